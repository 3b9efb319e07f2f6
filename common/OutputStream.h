#pragma once
// Where the system's text goes: memory, a file, standard output or the debug
// log. A stream is used by one thread at a time and holds no lock.

#include "common/DataBuffer.h"

#include <cstddef>
#include <cstdio>
#include <list>
#include <memory>
#include <string>

namespace Common {

class OutputStream {
public:
    virtual ~OutputStream() = default;
    // Appends exactly length bytes.
    virtual void write(const char* data, const std::size_t& length) = 0;
};

// Collects what is written in fixed 8192-byte blocks and joins them into one
// string only when the text is asked for.
class OutputStreamToBuffer : public virtual DataBuffer, public virtual OutputStream {
public:
    static constexpr std::size_t kBlockSize = 8192;

    OutputStreamToBuffer() = default;
    ~OutputStreamToBuffer() override = default;

    void write(const char* data, const std::size_t& length) override;
    // Moves every pending block into the collected string.
    void consolidate() override;

    const std::string& getString();
    const char* c_str();
    std::size_t size() const;
    bool isEmpty() const { return size() == 0; }
    void clear();
    // Copies collected bytes from offset into destination, whose first length
    // bytes are first filled with blanks; the number of bytes copied.
    std::size_t read(std::size_t offset, char* destination, std::size_t length) const;

private:
    std::list<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockFill = 0;   // used bytes of the last block
};

class OutputStreamToFile : public OutputStream {
public:
    // Mode "ab" when appending, else "wb" (create or truncate). A file that
    // cannot be opened leaves a stream that ignores every write.
    OutputStreamToFile(const std::string& path, const bool& append);
    // The application's log file in the current directory.
    explicit OutputStreamToFile(const bool& append);
    OutputStreamToFile(const char*) = delete;   // a lone path would otherwise pick the flag form
    ~OutputStreamToFile() override;
    OutputStreamToFile(const OutputStreamToFile&) = delete;
    OutputStreamToFile& operator=(const OutputStreamToFile&) = delete;

    // Writes and flushes.
    void write(const char* data, const std::size_t& length) override;
    void close();
    bool isOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
};

// Standard output, flushed after every write. Text ends at its first NUL.
class OutputStreamToConsole : public OutputStream {
public:
    void write(const char* data, const std::size_t& length) override;
};

// One debug-log line per write (general trace category); dropped while the
// debug log is off.
class OutputStreamToLog : public OutputStream {
public:
    void write(const char* data, const std::size_t& length) override;
};

// The stem of the system's own log and dump file names.
std::string getApplicationName();

} // namespace Common
