// The common layer's readers of outside bytes: zip archives read from memory,
// the text conversions and the line reads of an input stream. The first byte
// picks the reader. (zlib streams have a harness of their own: each one costs
// an 8 MiB output buffer, which would slow the others down.)

#include "FuzzSupport.h"

#include "common/Compression.h"
#include "common/Convert.h"
#include "common/InputStream.h"
#include "common/OutputStream.h"

#include <list>

namespace {

namespace zip = Common::Compression;
using zip::_ZipInMemoryFile;

volatile std::size_t g_sink;

void archive(fuzzing::Input& in) {
    const std::string wanted = in.text();
    const auto bytes = in.rest();
    _ZipInMemoryFile file;
    void* handle = _ZipInMemoryFile::_ZIMF_open_file(&file, "", 11);
    if (!bytes.empty()) _ZipInMemoryFile::_ZIMF_write_file(&file, handle, bytes.data(), bytes.size());
    void* reader = zip::unzipOpenInMemory(file);
    if (!reader) return;
    std::list<std::string> names;
    zip::unzipListMembers(reader, names);
    names.push_back(wanted);
    for (const auto& name : names) {
        unsigned long size = 0;
        if (!zip::unzipGetMemberSize(reader, name, size)) continue;
        std::string member(std::min<unsigned long>(size, 1u << 20), '\0');
        zip::unzipReadMember(reader, name, member.data(), member.size());
        g_sink = member.size();
    }
    zip::unzipClose(reader);
}

void conversions(fuzzing::Input& in) {
    const std::string a = in.text();
    const std::string b = in.text();
    const std::string c = in.restText();
    std::string text = a + c;
    g_sink = Common::trim(text).size() + Common::toLower(text).size() + Common::toUpper(text).size() +
             Common::stripQuotes(text).size() + Common::splitString(text, b).size();
    Common::replaceAll(text, b, a);
    std::string numeric = c;
    g_sink = Common::isNumeric(numeric);
    unsigned char buffer[32] = {};
    HexStringToBytes(c, buffer, a.size() % (sizeof buffer + 1));
    g_sink = ToHexString(reinterpret_cast<const unsigned char*>(c.data()), c.size(), b).size() +
             FormatByteArrayHex(reinterpret_cast<const unsigned char*>(a.data()), a.size()).size();
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, buffer, sizeof bytes);
    g_sink = Common::formatSizeGBTB(bytes).size();
}

void lines(fuzzing::Input& in) {
    const std::uint8_t modes = in.byte();
    Common::InputStreamFromBuffer stream(in.restText());
    for (unsigned i = 0; i < 4096 && !stream.atEnd(); ++i) {
        std::string piece;
        switch ((modes >> (2 * (i % 4))) & 3) {
        case 0: stream.readLine(piece); break;
        case 1: stream.readChar(piece); break;
        case 2: stream.setReader(static_cast<Common::InputStream::Reader>(&Common::InputStream::readLine)).read(piece); break;
        default: stream.readBuffer(piece); break;
        }
        g_sink = piece.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::FakeMachine machine(in);
    switch (in.byte() % 3) {
    case 0: archive(in); break;
    case 1: conversions(in); break;
    default: lines(in); break;
    }
    return 0;
}
