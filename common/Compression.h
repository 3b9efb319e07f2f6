#pragma once
// Zip archives built and read in memory, whole-stream compression and
// Adler-32 checksums, over zlib and minizip.
//
// An archive handle is minizip's zip or unzip handle, passed through as an
// opaque pointer; every function accepts a null handle and then does nothing.

#include <cstdint>
#include <ctime>
#include <list>
#include <string>

struct zlib_filefunc_def_s;

namespace Common {

class InputStream;
class OutputStream;

namespace Compression {

// A growable memory block that minizip uses as its file through the callback
// table of getFileFuncs. The handle the open callback returns is the block
// pointer itself; the callbacks act on the object passed as their opaque
// pointer.
class _ZipInMemoryFile {
public:
    static constexpr std::uint64_t kPage = 4096;

    _ZipInMemoryFile() = default;
    // Copies the data written so far; the copy is closed and has no callback
    // table of its own yet.
    _ZipInMemoryFile(const _ZipInMemoryFile& other);
    _ZipInMemoryFile& operator=(const _ZipInMemoryFile&) = delete;
    virtual ~_ZipInMemoryFile();

    zlib_filefunc_def_s* getFileFuncs();
    // One write of the archive bytes; nothing when none were written.
    OutputStream& writeTo(OutputStream& stream) const;
    void copyTo(std::string& text) const;

    std::uint64_t capacity() const { return m_capacity; }
    std::int64_t position() const { return m_position; }
    std::uint64_t length() const { return m_length; }
    bool isOpen() const { return m_open; }

    // minizip's file callbacks.
    static void* _ZIMF_open_file(void* opaque, const char* filename, int mode);
    static unsigned long _ZIMF_read_file(void* opaque, void* stream, void* destination, unsigned long size);
    static unsigned long _ZIMF_write_file(void* opaque, void* stream, const void* source, unsigned long size);
    static long _ZIMF_tell_file(void* opaque, void* stream);
    static long _ZIMF_seek_file(void* opaque, void* stream, unsigned long offset, int origin);
    static int _ZIMF_close_file(void* opaque, void* stream);
    static int _ZIMF_error_file(void* opaque, void* stream);

private:
    void* makeBlock();
    void release();

    char* m_buffer = nullptr;
    std::uint64_t m_capacity = 0;
    std::int64_t m_position = -1;
    std::uint64_t m_length = 0;   // the highest offset ever written
    bool m_open = false;
    zlib_filefunc_def_s* m_callbacks = nullptr;
};

OutputStream& operator<<(OutputStream& stream, const _ZipInMemoryFile& file);

// Writing archives.
void* zipOpenInMemory(_ZipInMemoryFile& file);
void* zipOpenFile(const std::string& path);
// Adds one deflated member dated *when, or now when when is null (local time).
void zipAddFile(void* zip, const std::string& name, const std::time_t* when, const void* data,
                unsigned long length);
// Writes the central directory and closes the archive.
void zipClose(void* zip);

// Reading archives.
void* unzipOpen(const std::string& path);
void* unzipOpenInMemory(_ZipInMemoryFile& file);
void unzipClose(void* unzip);
// The member's uncompressed size; false, with size unchanged, when the archive
// does not hold it or there is no archive.
bool unzipGetMemberSize(void* unzip, const std::string& name, unsigned long& size);
// Reads up to length bytes of the member into data.
void unzipReadMember(void* unzip, const std::string& name, void* data, unsigned long length);
// The member names in archive order; minizip's end-of-list code (-100) after
// the last one, or the code of the first step that failed.
int unzipListMembers(void* unzip, std::list<std::string>& names);

// Whole-stream zlib compression (zlib format); false on any zlib failure.
bool compressStream(InputStream& input, OutputStream& output);
// Output of more than 8 MiB fails.
bool uncompressStream(InputStream& input, OutputStream& output);

std::uint32_t adler32OfBuffer(const void* data, unsigned length);
// 0 when the file cannot be opened.
std::uint32_t adler32OfFile(const std::string& path);

} // namespace Compression
} // namespace Common
