#include "mediascan/Main.h"

#include "mediascan/RemovableMediaFinder.h"

#include <cstdio>

int mediascanMain(int, char**) {
    Common::map<std::string, std::string> media;
    if (!FindRemovableMedia(media)) return 0;
    const std::string line = FormatRemovableMedia(media);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return 1;
}
