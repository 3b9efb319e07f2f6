#pragma once
// Reading a file, standard input or a text held in memory: by character, by
// line, or the whole rest.

#include "common/DataBuffer.h"

#include <cstdio>
#include <string>

namespace Common {

class InputStream {
public:
    using Reader = void (*)(InputStream&, std::string&);

    InputStream() = default;
    virtual ~InputStream() = default;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    virtual bool isOpen() = 0;
    virtual bool atEnd() = 0;
    // The next character as a one-character string; empty at the end.
    virtual void readChar(std::string& text) = 0;
    // The next line without its line end; at the end the text is unchanged.
    virtual void readLine(std::string& text) = 0;
    // Everything that remains; at the end the text is unchanged.
    virtual void readBuffer(std::string& text) = 0;

    // The reading modes that setReader selects.
    static void readChar(InputStream& stream, std::string& text) { stream.readChar(text); }
    static void readLine(InputStream& stream, std::string& text) { stream.readLine(text); }
    static void readBuffer(InputStream& stream, std::string& text) { stream.readBuffer(text); }

    InputStream& setReader(Reader reader) {
        m_reader = reader;
        return *this;
    }
    // Reads in the selected mode (the rest, unless another was selected).
    InputStream& read(std::string& text) {
        m_reader(*this, text);
        return *this;
    }

private:
    Reader m_reader = &InputStream::readBuffer;
};

// Opened with mode "rb"; a file that cannot be opened gives a stream that is
// not open and is at its end from the start.
class InputStreamFromFile : public InputStream {
public:
    explicit InputStreamFromFile(const std::string& path);
    ~InputStreamFromFile() override;

    bool isOpen() override { return m_file != nullptr; }
    bool atEnd() override;
    void readChar(std::string& text) override;
    void readLine(std::string& text) override;
    void readBuffer(std::string& text) override;
    using InputStream::readBuffer;
    using InputStream::readChar;
    using InputStream::readLine;

private:
    std::FILE* m_file;
};

class InputStreamFromConsole : public InputStream {
public:
    bool isOpen() override { return true; }
    bool atEnd() override;
    void readChar(std::string& text) override;
    void readLine(std::string& text) override;
    void readBuffer(std::string& text) override;
    using InputStream::readBuffer;
    using InputStream::readChar;
    using InputStream::readLine;
};

// Every read removes what it returns from the front of the text.
class InputStreamFromBuffer : public virtual DataBuffer, public virtual InputStream {
public:
    explicit InputStreamFromBuffer(const std::string& text) : DataBuffer(text) {}

    bool isOpen() override { return true; }
    bool atEnd() override;
    void readChar(std::string& text) override;
    // A "\r" before the "\n" stays with the line; one right after it is dropped.
    void readLine(std::string& text) override;
    void readBuffer(std::string& text) override;
    using InputStream::readBuffer;
    using InputStream::readChar;
    using InputStream::readLine;
};

} // namespace Common
