#include "transport/scan/FileUtilities.h"

#include "LowIoFakes.h"

#include <gtest/gtest.h>

using Core::SysMod::FileInfo;
using Core::SysMod::FileReader;

namespace {

std::vector<std::string> paths(const FileInfoList& list) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(entry.Path());
    return out;
}

TEST(PathText, DirectoryAndBaseNames) {
    struct Case { std::string path, dir, base; };
    const Case cases[] = {
        {"/a/b/c", "/a/b", "c"}, {"/a/b/", "/a", "b"}, {"c", ".", "c"},
        {"/", "/", "/"}, {"", ".", "."}, {"/a", "/", "a"}, {"a//b", "a", "b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryName(c.path), c.dir) << c.path;
        EXPECT_EQ(BaseName(c.path), c.base) << c.path;
    }
}

TEST(FileUtilities, ListingCanonicalPathsLinksAndErrors) {
    lowiotest::FakeMachine m;
    m.files.dir("/sys/block/sda");
    m.files.dir("/sys/block/sdb");
    m.files.dir("/sys/class");
    m.files.dir("/empty");
    m.files.link("/sys/linked", "block");

    FileInfo block("/sys/class/../block");
    FileInfoList list;
    EXPECT_EQ(ListDirectory(block, list), 2);
    EXPECT_EQ(paths(list), (std::vector<std::string>{"/sys/block/sda", "/sys/block/sdb"}));
    EXPECT_FALSE(list.front().StatusValid());

    FileInfo empty("/empty");
    EXPECT_EQ(ListDirectory(empty, list), 0);
    EXPECT_TRUE(list.empty());

    FileInfo missing("/nothing");
    EXPECT_EQ(ListDirectory(missing, list), 0);
    EXPECT_EQ(missing.LastError(), ENOENT);

    FileInfo linked("/sys/linked");
    EXPECT_TRUE(linked.Refresh());
    EXPECT_EQ(ListDirectory(linked, list), 0);
    Canonicalize(linked);
    EXPECT_EQ(linked.Path(), "/sys/block");
    EXPECT_EQ(ListDirectory(linked, list), 2);
}

TEST(FileUtilities, PatternSearchOrderAndDepth) {
    lowiotest::FakeMachine m;
    m.files.dir("/a/host2");
    m.files.dir("/a/host1");
    m.files.dir("/a/x/host9");
    m.files.dir("/b/one/blockA");
    m.files.dir("/b/one/blockB");
    m.files.dir("/b/two/block");
    m.files.dir("/b/z/block1");
    m.files.file("/b/blocky", "");

    FileInfo a("/a");
    EXPECT_EQ(FindFirstMatch(a, "host*", false), "/a/host1");
    FileInfo x("/a/../a/x");
    EXPECT_EQ(FindFirstMatch(x, "host*", false), "/a/../a/x/host9");
    FileInfo top("/a");
    EXPECT_EQ(FindFirstMatch(top, "nothing*", true), "");
    FileInfo b("/b");
    EXPECT_EQ(FindFirstMatch(b, "blockB", true), "/b/one/blockB");
    EXPECT_EQ(FindFirstMatch(b, "one/block*", true), "");

    FileInfoList found;
    EXPECT_EQ(FindAllMatches(b, "block*", found, true, false), 5);
    EXPECT_EQ(paths(found), (std::vector<std::string>{"/b/blocky", "/b/one/blockA", "/b/one/blockB",
                                                      "/b/two/block", "/b/z/block1"}));
    found.clear();
    // "blocky" matches first at the top, so no subdirectory is visited there.
    EXPECT_EQ(FindAllMatches(b, "block*", found, true, true), 1);
    found.clear();
    EXPECT_EQ(FindAllMatches(b, "block[A-Z0-9]", found, true, true), 2);
    EXPECT_EQ(paths(found), (std::vector<std::string>{"/b/one/blockA", "/b/z/block1"}));
}

TEST(FileUtilities, FirstLinesLinksAndDepth) {
    lowiotest::FakeMachine m;
    m.files.file("/a/b/c", "first line\nsecond\n");
    m.files.file("/long", std::string(200, 'x'));
    m.files.link("/a/link", "b/c");

    FileInfo c("/a/b/c");
    EXPECT_EQ(ReadFirstLine(c), "first line\n");
    FileInfo lng("/long");
    EXPECT_EQ(ReadFirstLine(lng), std::string(79, 'x'));
    FileInfo dir("/a/b");
    EXPECT_EQ(ReadFirstLine(dir), "");
    FileInfo link("/a/link");
    EXPECT_EQ(ReadFirstLine(link), "");
    EXPECT_EQ(ReadSymbolicLink(link), "b/c");
    EXPECT_EQ(ReadSymbolicLink(c), "");

    EXPECT_EQ(PathDepth("/a/b/c"), 3u);
    EXPECT_EQ(PathDepth("/"), 0u);
    EXPECT_EQ(PathDepth("/missing"), 1u);
    EXPECT_EQ(AncestorPath("/a/b/c", 1), "/a/b");
    EXPECT_EQ(AncestorPath("/a/b/c", 5), "/");
    EXPECT_EQ(AncestorPath("/a/b/c", 0), "c");
    EXPECT_EQ(AncestorPath("/a/link", 0), "c");
    EXPECT_EQ(RealPath("/a/link"), "/a/b/c");
    EXPECT_EQ(RealPath("/missing"), "");
}

TEST(FileReader, FindsLinesInPiecesAndContinuesAfterAFind) {
    lowiotest::FakeMachine m;
    m.files.file("/pci.ids", "# comment\n1000  Vendor One\n\t0001  Device A\n\t0002  Device B\n"
                            "1001  Vendor Two\n\t0002  Other B\n");
    std::string longLine = std::string(79, 'a') + "PREFIX" + std::string(115, 'b') + "\n";
    m.files.file("/long", longLine);

    FileReader reader("/pci.ids");
    ASSERT_TRUE(reader.Open());
    std::string line;
    EXPECT_TRUE(reader.FindLine("1000", line));
    EXPECT_EQ(line, "1000  Vendor One\n");
    EXPECT_TRUE(reader.FindLine("\t0002", line));
    EXPECT_EQ(line, "\t0002  Device B\n");
    EXPECT_TRUE(reader.FindLine("\t0002", line));
    EXPECT_EQ(line, "\t0002  Other B\n");
    EXPECT_FALSE(reader.FindLine("\t0002", line));
    EXPECT_TRUE(reader.FindLine("1001", line, 0));
    EXPECT_FALSE(reader.FindLine("", line, 0));
    reader.Close();
    EXPECT_FALSE(reader.FindLine("1000", line, 0));

    FileReader pieces("/long");
    ASSERT_TRUE(pieces.Open());
    EXPECT_TRUE(pieces.FindLine("PREFIX", line));
    EXPECT_EQ(line, "PREFIX" + std::string(73, 'b'));
    EXPECT_TRUE(pieces.FindLine("b", line));
    EXPECT_EQ(line, std::string(42, 'b') + "\n");

    FileReader directory("/");
    EXPECT_FALSE(directory.Open());
}

} // namespace
