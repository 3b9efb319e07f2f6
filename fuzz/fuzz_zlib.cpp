// A zlib stream from outside, inflated by uncompressStream.

#include "FuzzSupport.h"

#include "common/Compression.h"
#include "common/InputStream.h"
#include "common/OutputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::FakeMachine machine(in);
    Common::InputStreamFromBuffer input(in.restText());
    Common::OutputStreamToBuffer output;
    Common::Compression::uncompressStream(input, output);
    return 0;
}
