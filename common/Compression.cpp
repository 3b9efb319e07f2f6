#include "common/Compression.h"

#include "common/Clock.h"
#include "common/InputStream.h"
#include "common/OutputStream.h"

#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace Common::Compression {
namespace {

_ZipInMemoryFile* self(void* opaque) { return static_cast<_ZipInMemoryFile*>(opaque); }

constexpr std::size_t kCompressChunk = 65536;
constexpr std::size_t kUncompressLimit = 8388608;

} // namespace

_ZipInMemoryFile::_ZipInMemoryFile(const _ZipInMemoryFile& other) {
    if (!other.m_buffer) return;
    m_buffer = new char[other.m_capacity]();
    std::memcpy(m_buffer, other.m_buffer, other.m_length);
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    m_position = other.m_position;
}

_ZipInMemoryFile::~_ZipInMemoryFile() {
    release();
    delete m_callbacks;
}

void _ZipInMemoryFile::release() {
    delete[] m_buffer;
    m_buffer = nullptr;
    m_capacity = 0;
    m_position = -1;
    m_length = 0;
}

void* _ZipInMemoryFile::makeBlock() {
    release();
    // Zero-filled, so that a gap left by a seek beyond the end never carries
    // stale memory into an archive.
    m_buffer = new char[kPage]();
    m_capacity = kPage;
    m_position = 0;
    m_length = 0;
    m_open = true;
    return m_buffer;
}

zlib_filefunc_def_s* _ZipInMemoryFile::getFileFuncs() {
    if (!m_callbacks) {
        m_callbacks = new zlib_filefunc_def{};
        m_callbacks->zopen_file = _ZIMF_open_file;
        m_callbacks->zread_file = _ZIMF_read_file;
        m_callbacks->zwrite_file = _ZIMF_write_file;
        m_callbacks->ztell_file = _ZIMF_tell_file;
        m_callbacks->zseek_file = _ZIMF_seek_file;
        m_callbacks->zclose_file = _ZIMF_close_file;
        m_callbacks->zerror_file = _ZIMF_error_file;
        m_callbacks->opaque = this;
    }
    return m_callbacks;
}

OutputStream& _ZipInMemoryFile::writeTo(OutputStream& stream) const {
    if (m_length != 0) stream.write(m_buffer, static_cast<std::size_t>(m_length));
    return stream;
}

void _ZipInMemoryFile::copyTo(std::string& text) const {
    if (m_buffer)
        text.assign(m_buffer, static_cast<std::size_t>(m_length));
    else
        text.clear();
}

OutputStream& operator<<(OutputStream& stream, const _ZipInMemoryFile& file) { return file.writeTo(stream); }

void* _ZipInMemoryFile::_ZIMF_open_file(void* opaque, const char*, int mode) {
    if (!opaque) return nullptr;
    _ZipInMemoryFile& file = *self(opaque);
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ) {
        file.m_open = true;
        return file.m_buffer;
    }
    if (mode & ZLIB_FILEFUNC_MODE_EXISTING) {
        if (!file.m_buffer) return file.makeBlock();
        file.m_open = true;
        return file.m_buffer;
    }
    if (mode & ZLIB_FILEFUNC_MODE_CREATE) return file.makeBlock();
    file.m_open = true;
    return file.m_buffer;
}

unsigned long _ZipInMemoryFile::_ZIMF_read_file(void* opaque, void* stream, void* destination,
                                                unsigned long size) {
    if (!opaque || !stream) return 0;
    _ZipInMemoryFile& file = *self(opaque);
    // A position before the start (after a seek) reads nothing.
    if (file.m_position < 0 || static_cast<std::uint64_t>(file.m_position) + size > file.m_length) return 0;
    std::memcpy(destination, file.m_buffer + file.m_position, size);
    file.m_position += static_cast<std::int64_t>(size);
    return size;
}

unsigned long _ZipInMemoryFile::_ZIMF_write_file(void* opaque, void* stream, const void* source,
                                                 unsigned long size) {
    if (!opaque || !stream) return 0;
    _ZipInMemoryFile& file = *self(opaque);
    if (file.m_position < 0 || !file.m_buffer) return 0;
    const std::uint64_t end = static_cast<std::uint64_t>(file.m_position) + size;
    if (end > file.m_capacity) {
        const std::uint64_t grow = (end - file.m_capacity) / kPage * kPage + kPage;
        char* larger = new char[file.m_capacity + grow]();
        std::memcpy(larger, file.m_buffer, file.m_length);
        delete[] file.m_buffer;
        file.m_buffer = larger;
        file.m_capacity += grow;
    }
    if (end > file.m_length) file.m_length = end;
    std::memcpy(file.m_buffer + file.m_position, source, size);
    file.m_position = static_cast<std::int64_t>(end);
    return size;
}

long _ZipInMemoryFile::_ZIMF_tell_file(void* opaque, void* stream) {
    if (!opaque || !stream) return -1;
    return static_cast<long>(self(opaque)->m_position);
}

long _ZipInMemoryFile::_ZIMF_seek_file(void* opaque, void* stream, unsigned long offset, int origin) {
    if (!opaque || !stream) return -1;
    _ZipInMemoryFile& file = *self(opaque);
    const auto signedOffset = static_cast<std::int64_t>(offset);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: file.m_position = signedOffset; break;
    case ZLIB_FILEFUNC_SEEK_CUR: file.m_position += signedOffset; break;
    case ZLIB_FILEFUNC_SEEK_END: file.m_position = static_cast<std::int64_t>(file.m_length) + signedOffset; break;
    default: break;
    }
    return 0;
}

int _ZipInMemoryFile::_ZIMF_close_file(void* opaque, void*) {
    if (opaque) self(opaque)->m_open = false;
    return 0;
}

int _ZipInMemoryFile::_ZIMF_error_file(void*, void*) { return 0; }

void* zipOpenInMemory(_ZipInMemoryFile& file) {
    return ::zipOpen2("", APPEND_STATUS_CREATE, nullptr, file.getFileFuncs());
}

void* zipOpenFile(const std::string& path) { return ::zipOpen(path.c_str(), APPEND_STATUS_CREATE); }

void zipAddFile(void* zip, const std::string& name, const std::time_t* when, const void* data,
                unsigned long length) {
    if (!zip) return;
    const std::time_t moment = when ? *when : Common::clock().wallTime();
    std::tm local{};
    localtime_r(&moment, &local);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year);
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa = 0;
    ::zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          Z_DEFAULT_COMPRESSION);
    ::zipWriteInFileInZip(zip, data, static_cast<unsigned>(length));
    ::zipCloseFileInZip(zip);
}

void zipClose(void* zip) {
    if (zip) ::zipClose(zip, nullptr);
}

void* unzipOpen(const std::string& path) { return ::unzOpen(path.c_str()); }

void* unzipOpenInMemory(_ZipInMemoryFile& file) { return ::unzOpen2(nullptr, file.getFileFuncs()); }

void unzipClose(void* unzip) {
    if (unzip) ::unzClose(unzip);
}

bool unzipGetMemberSize(void* unzip, const std::string& name, unsigned long& size) {
    if (!unzip || ::unzLocateFile(unzip, name.c_str(), 0) != UNZ_OK) return false;
    unz_file_info info{};
    if (::unzGetCurrentFileInfo(unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    size = info.uncompressed_size;
    return true;
}

void unzipReadMember(void* unzip, const std::string& name, void* data, unsigned long length) {
    if (!unzip || ::unzLocateFile(unzip, name.c_str(), 0) != UNZ_OK) return;
    if (::unzOpenCurrentFile(unzip) != UNZ_OK) return;
    ::unzReadCurrentFile(unzip, data, static_cast<unsigned>(length));
    ::unzCloseCurrentFile(unzip);
}

int unzipListMembers(void* unzip, std::list<std::string>& names) {
    names.clear();
    if (!unzip) return UNZ_PARAMERROR;
    int code = ::unzGoToFirstFile(unzip);
    if (code != UNZ_OK) return code;
    do {
        char name[1024] = {};
        unz_file_info info{};
        // A longer name is cut to the buffer; minizip terminates it.
        ::unzGetCurrentFileInfo(unzip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names.emplace_back(name);
        code = ::unzGoToNextFile(unzip);
    } while (code == UNZ_OK);
    return code;
}

bool compressStream(InputStream& input, OutputStream& output) {
    std::vector<unsigned char> out(kCompressChunk, 0);
    z_stream zs{};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) {
        deflateEnd(&zs);
        return false;
    }
    std::string text;
    input.readBuffer(text);
    zs.next_in = reinterpret_cast<Bytef*>(text.data());
    zs.avail_in = static_cast<uInt>(text.size());

    auto flushOut = [&] {
        const std::size_t produced = kCompressChunk - zs.avail_out;
        output.write(reinterpret_cast<const char*>(out.data()), produced);
        std::memset(out.data(), 0, produced);
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(kCompressChunk);
    };
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(kCompressChunk);

    bool ok = true;
    while (ok && zs.avail_in > 0) {
        ok = deflate(&zs, Z_NO_FLUSH) == Z_OK;
        if (ok) flushOut();
    }
    if (ok) {
        int result;
        do {
            result = deflate(&zs, Z_FINISH);
            flushOut();
        } while (result == Z_OK);
        ok = result == Z_STREAM_END;
    }
    return deflateEnd(&zs) == Z_OK && ok;
}

bool uncompressStream(InputStream& input, OutputStream& output) {
    std::vector<unsigned char> out(kUncompressLimit, 0);
    std::string text;
    input.readBuffer(text);
    z_stream zs{};
    zs.next_in = reinterpret_cast<Bytef*>(text.data());
    zs.avail_in = static_cast<uInt>(text.size());
    if (inflateInit(&zs) != Z_OK) {
        inflateEnd(&zs);
        return false;
    }
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(kUncompressLimit);
    if (inflate(&zs, Z_FINISH) != Z_STREAM_END) {
        inflateEnd(&zs);
        return false;
    }
    output.write(reinterpret_cast<const char*>(out.data()), zs.total_out);
    return inflateEnd(&zs) == Z_OK;
}

std::uint32_t adler32OfBuffer(const void* data, unsigned length) {
    const uLong start = adler32(0L, Z_NULL, 0);
    if (!data || length == 0) return static_cast<std::uint32_t>(start);
    return static_cast<std::uint32_t>(adler32(start, static_cast<const Bytef*>(data), length));
}

std::uint32_t adler32OfFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // The size is only what the file system claims (a directory claims the
    // largest offset there is), so the checksum runs over pieces as they are
    // read instead of over one block of the claimed size.
    uLong sum = adler32(0L, Z_NULL, 0);
    std::vector<unsigned char> piece(kCompressChunk);
    unsigned long left = size > 0 ? static_cast<unsigned long>(size) : 0;
    while (left > 0) {
        const std::size_t want = left < piece.size() ? left : piece.size();
        const std::size_t got = std::fread(piece.data(), 1, want, file);
        sum = adler32(sum, piece.data(), static_cast<uInt>(got));
        if (got < want) break;
        left -= got;
    }
    std::fclose(file);
    return static_cast<std::uint32_t>(sum);
}

} // namespace Common::Compression
