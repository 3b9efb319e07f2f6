#include "registry/service/PathFunctions.h"

#include "transport/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace DRXKAL_PRIVATE;

struct SplitCase {
    const char* path;
    const char* parent;
    const char* stripped;
    const char* directory;
    const char* fileName;
    const char* extension;
    const char* baseName;
};

constexpr SplitCase kSplits[] = {
    {"a\\b/c", "a", "a\\b/c", "a\\b/", "c", "", "c"},
    {"name", "name", "name", "", "", "", ""},
    {"/x", "", "/x", "/", "x", "", "x"},
    {"/", "", "", "/", "", "", ""},
    {"a//\\", "a//", "a", "a//", "\\", "", "\\"},
    {"a/b\\c", "a/b", "a/b\\c", "a/", "b\\c", "", "b\\c"},
    {"/a.b/c", "/a.b", "/a.b/c", "/a.b/", "c", ".b/c", "c"},
    {"/x/y.tar.gz", "/x", "/x/y.tar.gz", "/x/", "y.tar.gz", ".gz", "y.tar"},
    {"dir/", "dir", "dir", "dir/", "", "", ""},
};

TEST(ServicePaths, SplittingFollowsEachFunctionsSeparatorPreference) {
    for (const auto& c : kSplits) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetParentPath(c.path), c.parent);
        EXPECT_EQ(StripTrailingSeparators(c.path), c.stripped);
        EXPECT_EQ(GetDirectoryPart(c.path), c.directory);
        EXPECT_EQ(GetFileName(c.path), c.fileName);
        EXPECT_EQ(GetFileExtension(c.path), c.extension);
        EXPECT_EQ(GetFileBaseName(c.path), c.baseName);
        EXPECT_EQ(StringCopy(c.path), c.path);
    }
}

class TempDirectory {
public:
    TempDirectory() {
        char pattern[] = "/tmp/drxpathsXXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDirectory() { std::filesystem::remove_all(path); }
    void file(const std::string& name, const std::string& content) const {
        std::ofstream(path + "/" + name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string path;
};

TEST(ServicePaths, FileTestsFollowLinksAndMakeDirectoryAcceptsAnythingPresent) {
    TempDirectory dir;
    dir.file("plain", "x");
    std::filesystem::create_symlink(dir.path + "/plain", dir.path + "/link");
    std::filesystem::create_directory(dir.path + "/sub");

    EXPECT_TRUE(IsRegularFile(dir.path + "/plain"));
    EXPECT_TRUE(IsRegularFile(dir.path + "/link"));
    EXPECT_FALSE(IsRegularFile(dir.path + "/sub"));
    EXPECT_FALSE(IsRegularFile(dir.path + "/missing"));
    EXPECT_TRUE(IsDirectory(dir.path + "/sub"));
    EXPECT_FALSE(IsDirectory(dir.path + "/plain"));
    EXPECT_TRUE(IsReadableFile(dir.path + "/link"));
    EXPECT_FALSE(IsReadableFile(dir.path + "/sub"));

    EXPECT_TRUE(MakeDirectory(dir.path + "/new"));
    EXPECT_TRUE(IsDirectory(dir.path + "/new"));
    EXPECT_TRUE(MakeDirectory(dir.path + "/plain"));
    EXPECT_FALSE(MakeDirectory(dir.path + "/missing/child"));
}

TEST(ServicePaths, CopyFileCopiesWholeContentAndLeavesDestinationAloneWithoutSource) {
    TempDirectory from, to;
    std::string content("line\n\0binary", 12);
    from.file("image.bin", content);

    EXPECT_TRUE(CopyFile(from.path + "//", to.path, "image.bin"));
    EXPECT_EQ(to.read("image.bin"), content);

    EXPECT_FALSE(CopyFile(from.path, to.path, "absent.bin"));
    EXPECT_FALSE(std::filesystem::exists(to.path + "/absent.bin"));
    EXPECT_FALSE(CopyFile(from.path, to.path + "/missing", "image.bin"));
}

TEST(ServicePaths, CopyFileOntoItselfKeepsTheContent) {
    TempDirectory dir;
    dir.file("same.txt", "keep me");
    CopyFile(dir.path, dir.path + "/", "same.txt");
    EXPECT_EQ(dir.read("same.txt"), "keep me");
}

// Answers for the process's own exe link; everything else is not there.
class ProcFileSystem final : public platform::FileSystem {
public:
    bool exeExists = true;
    std::optional<std::string> exeTarget;

    std::optional<platform::FileStatus> stat(const std::string& p) override {
        if (p == selfExe() && exeExists) return platform::FileStatus{S_IFREG | 0755, 0, 0};
        return std::nullopt;
    }
    std::optional<platform::FileStatus> lstat(const std::string& p) override { return stat(p); }
    std::optional<std::string> readLink(const std::string& p) override {
        return p == selfExe() ? exeTarget : std::nullopt;
    }
    std::optional<std::string> realPath(const std::string&) override { return std::nullopt; }
    std::optional<std::vector<std::string>> listDirectory(const std::string&) override { return std::nullopt; }
    std::optional<std::string> readFile(const std::string&, std::size_t) override { return std::nullopt; }
    int writeFile(const std::string&, const std::string&) override { return -EPERM; }
    int makeDirectory(const std::string&, mode_t) override { return -EPERM; }
    int makeDeviceNode(const std::string&, mode_t, dev_t) override { return -EPERM; }
    int unlink(const std::string&) override { return -EPERM; }

    static std::string selfExe() { return "/proc/" + std::to_string(::getpid()) + "/exe"; }
};

struct ProcPlatform {
    ProcFileSystem files;
    platform::Platform platform{files, platform::native().devices(), platform::native().processes()};
};

TEST(ServicePaths, ExecutableDirectoryFromTheExeLinkOrTheInstallConvention) {
    struct Case {
        bool exists;
        std::optional<std::string> target;
        const char* subPath;
        const char* expected;
    };
    const std::string longDir(120, 'd');
    const Case cases[] = {
        {true, std::string("/opt/qz/qzdrxcli/bin/qzdrxcli"), "", "/opt/qz/qzdrxcli/bin"},
        {true, std::string("/opt/qz/qzdrxcli/bin/qzdrxcli"), "lib", "/opt/qz/qzdrxcli/bin/lib"},
        {true, std::string("/usr/sbin/qzdrxcli"), "/x", "/usr/sbin//x"},
        {false, std::nullopt, "", "/opt/qz/qzdrx/bin"},
        {true, std::nullopt, "", ""},
        {true, std::nullopt, "sub", "/sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ProcPlatform fake;
        fake.files.exeExists = c.exists;
        fake.files.exeTarget = c.target;
        platform::ScopedPlatform scoped(fake.platform);
        EXPECT_EQ(GetExecutableDirectory("qzdrx", c.subPath), c.expected);
    }

    // A long installation path is kept whole.
    ProcPlatform fake;
    fake.files.exeTarget = "/" + longDir + "/bin/qzdrx";
    platform::ScopedPlatform scoped(fake.platform);
    EXPECT_EQ(GetExecutableDirectory("qzdrx", ""), "/" + longDir + "/bin");
}

TEST(ServicePaths, HtmlResourcePathByApplicationAndOverride) {
    ProcPlatform fake;
    fake.files.exeTarget = "/opt/qz/qzdrx/bin/qzdrx";
    platform::ScopedPlatform scoped(fake.platform);

    ::unsetenv("QZDRX_HTML_PATH");
    EXPECT_EQ(GetHtmlResourcePath("qzdrx", ""), "/opt/qz/qzdrx/HTML/DRX1");
    EXPECT_EQ(GetHtmlResourcePath("ris", "/page.htm"), "/opt/qz/qzdrx/HTML/RIS/page.htm");
    EXPECT_EQ(GetHtmlResourcePath("other", "page.htm"), "/opt/qz/qzdrx/HTML//page.htm");
    EXPECT_EQ(GetHtmlResourcePath("QZDRX", ""), "/opt/qz/qzdrx/HTML/");

    ::setenv("QZDRX_HTML_PATH", "/srv/html", 1);
    EXPECT_EQ(GetHtmlResourcePath("qzdrx", "a.htm"), "/srv/html/a.htm");
    ::setenv("QZDRX_HTML_PATH", "", 1);
    EXPECT_EQ(GetHtmlResourcePath("qzdrx", ""), "/opt/qz/qzdrx/HTML/DRX1");
    ::unsetenv("QZDRX_HTML_PATH");

    fake.files.exeExists = false;
    EXPECT_EQ(GetHtmlResourcePath("qzdrx", ""), "/opt/qz/qzdrx/HTML/DRX1");
}

} // namespace
