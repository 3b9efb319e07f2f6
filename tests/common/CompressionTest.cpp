#include "common/Compression.h"
#include "common/InputStream.h"
#include "common/OutputStream.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using Common::Compression::_ZipInMemoryFile;
namespace zip = Common::Compression;

namespace {

constexpr int kRead = 1, kReadWriteCreate = 11;

// A file opened for writing, with `length` bytes written from the start.
void fill(_ZipInMemoryFile& file, std::size_t length) {
    void* handle = _ZipInMemoryFile::_ZIMF_open_file(&file, "", kReadWriteCreate);
    const std::string bytes(length, 'q');
    EXPECT_EQ(_ZipInMemoryFile::_ZIMF_write_file(&file, handle, bytes.data(), length), length);
}

unsigned le16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

} // namespace

TEST(ZipInMemoryFile, BlockGrowsByPagesAndLeavesARoomyEnd) {
    const struct {
        std::size_t written;
        std::uint64_t capacity;
    } cases[] = {{0, 4096}, {4095, 4096}, {4096, 4096}, {4097, 8192}, {5000, 8192}, {8192, 12288}, {20000, 20480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        _ZipInMemoryFile file;
        fill(file, c.written);
        EXPECT_EQ(file.capacity(), c.capacity);
        EXPECT_EQ(file.length(), c.written);
        EXPECT_EQ(file.position(), std::int64_t(c.written));
    }
}

TEST(ZipInMemoryFile, SeekTellAndReadStayInsideTheData) {
    _ZipInMemoryFile file;
    fill(file, 200);
    void* handle = _ZipInMemoryFile::_ZIMF_open_file(&file, "", kRead);
    ASSERT_NE(handle, nullptr);
    const struct {
        long from;
        unsigned long offset;
        int origin;
        long position;
    } seeks[] = {
        {100, 10, 1, 110}, {100, 0, 2, 200}, {100, 42, 0, 42}, {100, 5, 7, 100},
        {100, static_cast<unsigned long>(-30L), 1, 70},
    };
    for (const auto& s : seeks) {
        SCOPED_TRACE(testing::Message() << "origin " << s.origin << " offset " << s.offset);
        _ZipInMemoryFile::_ZIMF_seek_file(&file, handle, s.from, 0);
        EXPECT_EQ(_ZipInMemoryFile::_ZIMF_seek_file(&file, handle, s.offset, s.origin), 0);
        EXPECT_EQ(_ZipInMemoryFile::_ZIMF_tell_file(&file, handle), s.position);
    }
    char out[64];
    _ZipInMemoryFile::_ZIMF_seek_file(&file, handle, 150, 0);
    EXPECT_EQ(_ZipInMemoryFile::_ZIMF_read_file(&file, handle, out, 51), 0u);   // one past the end
    EXPECT_EQ(file.position(), 150);
    EXPECT_EQ(_ZipInMemoryFile::_ZIMF_read_file(&file, handle, out, 50), 50u);   // exactly to the end
    EXPECT_EQ(file.position(), 200);
    // A seek before the start reads and writes nothing.
    _ZipInMemoryFile::_ZIMF_seek_file(&file, handle, static_cast<unsigned long>(-1L), 0);
    EXPECT_EQ(_ZipInMemoryFile::_ZIMF_read_file(&file, handle, out, 1), 0u);
    EXPECT_EQ(_ZipInMemoryFile::_ZIMF_write_file(&file, handle, out, 1), 0u);
    // Null handles are refused.
    EXPECT_EQ(_ZipInMemoryFile::_ZIMF_tell_file(&file, nullptr), -1);
    EXPECT_EQ(_ZipInMemoryFile::_ZIMF_open_file(nullptr, "", kRead), nullptr);
}

TEST(ZipInMemoryFile, GapAfterASeekBeyondTheEndIsZero) {
    _ZipInMemoryFile file;
    void* handle = _ZipInMemoryFile::_ZIMF_open_file(&file, "", kReadWriteCreate);
    _ZipInMemoryFile::_ZIMF_write_file(&file, handle, "ab", 2);
    _ZipInMemoryFile::_ZIMF_seek_file(&file, handle, 5000, 0);
    _ZipInMemoryFile::_ZIMF_write_file(&file, handle, "z", 1);
    std::string bytes;
    file.copyTo(bytes);
    EXPECT_EQ(bytes, "ab" + std::string(4998, '\0') + "z");
}

TEST(ZipInMemoryFile, NeverOpenedWritesNothing) {
    _ZipInMemoryFile file;
    Common::OutputStreamToBuffer out;
    file.writeTo(out);
    out << file;
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(_ZipInMemoryFile::_ZIMF_open_file(&file, "", kRead), nullptr);   // nothing to read yet
}

TEST(ZipArchive, WrittenInMemoryReadsBackWithNamesDatesAndContents) {
    setenv("TZ", "UTC", 1);
    tzset();
    testsupport::FakeClock clock;   // 2027-01-15 08:00:00 UTC
    Common::ScopedClock installed(clock);
    const std::string html = "<html><body>" + std::string(10000, 'r') + "</body></html>";
    const std::string text("line one\nline two\0binary\xff", 25);
    const std::time_t earlier = clock.wallTime() - 86400 - 3600 - 61;   // 2027-01-14 06:58:59

    _ZipInMemoryFile file;
    void* archive = zip::zipOpenInMemory(file);
    ASSERT_NE(archive, nullptr);
    zip::zipAddFile(archive, "report.html", nullptr, html.data(), html.size());
    zip::zipAddFile(archive, "data/info.txt", &earlier, text.data(), text.size());
    zip::zipClose(archive);
    EXPECT_FALSE(file.isOpen());

    Common::OutputStreamToBuffer out;
    file.writeTo(out);
    const std::string bytes = out.getString();
    ASSERT_EQ(bytes.size(), file.length());
    ASSERT_GE(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(le16(bytes, 8), 8u);                    // deflated
    EXPECT_EQ(le16(bytes, 10), 0x4000u);              // 08:00:00
    EXPECT_EQ(le16(bytes, 12), 0x5E2Fu);              // 2027-01-15
    const std::size_t second = bytes.find(std::string("PK\x03\x04", 4), 4);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(le16(bytes, second + 10), 0x375Du);     // 06:58:58, in two-second steps
    EXPECT_EQ(le16(bytes, second + 12), 0x5E2Eu);     // 2027-01-14

    // Read back from the same memory, and from a copy of it.
    _ZipInMemoryFile copy(file);
    for (_ZipInMemoryFile* source : {&file, &copy}) {
        void* reader = zip::unzipOpenInMemory(*source);
        ASSERT_NE(reader, nullptr);
        std::list<std::string> names;
        EXPECT_EQ(zip::unzipListMembers(reader, names), -100);
        EXPECT_EQ(names, (std::list<std::string>{"report.html", "data/info.txt"}));

        unsigned long size = 7;
        EXPECT_FALSE(zip::unzipGetMemberSize(reader, "absent.txt", size));
        EXPECT_EQ(size, 7u);
        ASSERT_TRUE(zip::unzipGetMemberSize(reader, "data/info.txt", size));
        ASSERT_EQ(size, text.size());
        std::string member(size, '\0');
        zip::unzipReadMember(reader, "data/info.txt", member.data(), size);
        EXPECT_EQ(member, text);
        ASSERT_TRUE(zip::unzipGetMemberSize(reader, "report.html", size));
        member.assign(size, '\0');
        zip::unzipReadMember(reader, "report.html", member.data(), size);
        EXPECT_EQ(member, html);
        zip::unzipClose(reader);
    }

    // The same bytes on disk are a zip file minizip opens by path.
    char path[] = "/tmp/drxzipXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        Common::OutputStreamToFile disk(path, false);
        file.writeTo(disk);
    }
    void* fromDisk = zip::unzipOpen(path);
    ASSERT_NE(fromDisk, nullptr);
    unsigned long size = 0;
    EXPECT_TRUE(zip::unzipGetMemberSize(fromDisk, "report.html", size));
    EXPECT_EQ(size, html.size());
    zip::unzipClose(fromDisk);
    EXPECT_EQ(zip::adler32OfFile(path), zip::adler32OfBuffer(bytes.data(), static_cast<unsigned>(bytes.size())));

    // An archive written straight to disk reads back the same way.
    void* onDisk = zip::zipOpenFile(path);
    ASSERT_NE(onDisk, nullptr);
    zip::zipAddFile(onDisk, "only.txt", &earlier, text.data(), text.size());
    zip::zipClose(onDisk);
    void* reread = zip::unzipOpen(path);
    ASSERT_NE(reread, nullptr);
    std::list<std::string> names;
    EXPECT_EQ(zip::unzipListMembers(reread, names), -100);
    EXPECT_EQ(names, std::list<std::string>{"only.txt"});
    std::string member(text.size(), '\0');
    zip::unzipReadMember(reread, "only.txt", member.data(), member.size());
    EXPECT_EQ(member, text);
    zip::unzipClose(reread);
    std::remove(path);

    // Null handles do nothing.
    zip::zipAddFile(nullptr, "x", nullptr, "x", 1);
    zip::zipClose(nullptr);
    zip::unzipClose(nullptr);
    EXPECT_FALSE(zip::unzipGetMemberSize(nullptr, "x", size));
    EXPECT_EQ(zip::unzipOpen("/tmp/drx-no-such.zip"), nullptr);
}

TEST(Compression, StreamRoundTripRestoresTheInput) {
    std::string large(300000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7919) % 251);
    const std::string inputs[] = {"", "a", std::string("zero\0bytes", 10), large};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.size());
        Common::InputStreamFromBuffer source(input);
        Common::OutputStreamToBuffer packed;
        ASSERT_TRUE(zip::compressStream(source, packed));
        const std::string compressed = packed.getString();
        ASSERT_GE(compressed.size(), 6u);
        EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x78);   // zlib header
        Common::InputStreamFromBuffer again(compressed);
        Common::OutputStreamToBuffer unpacked;
        ASSERT_TRUE(zip::uncompressStream(again, unpacked));
        EXPECT_EQ(unpacked.getString(), input);
    }
    // The decompression buffer holds 8 MiB: exactly that much comes back, one
    // byte more fails and writes nothing.
    for (const std::size_t size : {std::size_t(8388608), std::size_t(8388609)}) {
        SCOPED_TRACE(size);
        Common::InputStreamFromBuffer source(std::string(size, 'm'));
        Common::OutputStreamToBuffer packed;
        ASSERT_TRUE(zip::compressStream(source, packed));
        Common::InputStreamFromBuffer again(packed.getString());
        Common::OutputStreamToBuffer unpacked;
        EXPECT_EQ(zip::uncompressStream(again, unpacked), size == 8388608);
        EXPECT_EQ(unpacked.size(), size == 8388608 ? size : 0u);
    }
    Common::InputStreamFromBuffer garbage("not zlib data");
    Common::OutputStreamToBuffer nothing;
    EXPECT_FALSE(zip::uncompressStream(garbage, nothing));
    EXPECT_TRUE(nothing.isEmpty());
}

TEST(Compression, Adler32MatchesThePublishedValues) {
    const struct {
        const char* text;
        std::uint32_t sum;
    } cases[] = {{"", 1u}, {"a", 0x00620062u}, {"Wikipedia", 0x11E60398u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zip::adler32OfBuffer(c.text, static_cast<unsigned>(std::strlen(c.text))), c.sum);
    }
    EXPECT_EQ(zip::adler32OfFile("/tmp/drx-no-such-file"), 0u);

    // A file larger than one read piece; A = 1 + n*97 and B = n + 97*n*(n+1)/2, modulo 65521.
    char path[] = "/tmp/drxadlerXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string large(200000, 'a');
    EXPECT_EQ(write(fd, large.data(), large.size()), ssize_t(large.size()));
    close(fd);
    EXPECT_EQ(zip::adler32OfFile(path), 0xCCEE1699u);
    std::remove(path);
    // A directory opens but claims the largest size there is: it holds no data.
    EXPECT_EQ(zip::adler32OfFile("/tmp"), 1u);
}
