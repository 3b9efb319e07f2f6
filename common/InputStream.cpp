#include "common/InputStream.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Common {
namespace {

// The C-library readers shared by file and console streams. A read error
// ends the data like the end of the file.

bool fileAtEnd(std::FILE* file) { return !file || std::feof(file) || std::ferror(file); }

void readCharFrom(std::FILE* file, std::string& text) {
    text.clear();
    if (fileAtEnd(file)) return;
    const int c = std::fgetc(file);
    if (c != EOF) text.assign(1, static_cast<char>(c));
}

void readLineFrom(std::FILE* file, std::string& text) {
    if (fileAtEnd(file)) return;
    text.clear();
    int c = std::fgetc(file);
    // The end is seen only once a read has failed, so a final "\n" is
    // followed by one more, empty, line.
    while (c != EOF && c != '\n') {
        if (c != '\r') text.push_back(static_cast<char>(c));
        c = std::fgetc(file);
    }
}

void readRestFrom(std::FILE* file, std::string& text) {
    if (fileAtEnd(file)) return;
    std::int64_t remaining = 0;
    fpos_t position;
    if (std::fgetpos(file, &position) == 0) {
        const long offset = std::ftell(file);
        if (offset >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
            const long end = std::ftell(file);
            if (end > offset) remaining = end - offset;
        }
        std::fsetpos(file, &position);
    }
    // A source that cannot seek (a pipe, a terminal) reports nothing remaining.
    // The remaining length is only what the file system claims (a directory
    // claims the largest offset there is), so the bytes are read in pieces
    // and the text grows only by what was really read.
    std::string rest;
    std::vector<char> piece(65536);
    while (remaining > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, std::int64_t(piece.size())));
        const std::size_t got = std::fread(piece.data(), 1, want, file);
        rest.append(piece.data(), got);
        if (got < want) break;
        remaining -= static_cast<std::int64_t>(got);
    }
    text.swap(rest);
}

} // namespace

InputStreamFromFile::InputStreamFromFile(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")) {}

InputStreamFromFile::~InputStreamFromFile() {
    if (m_file) std::fclose(m_file);
}

bool InputStreamFromFile::atEnd() { return fileAtEnd(m_file); }
void InputStreamFromFile::readChar(std::string& text) { readCharFrom(m_file, text); }
void InputStreamFromFile::readLine(std::string& text) { readLineFrom(m_file, text); }
void InputStreamFromFile::readBuffer(std::string& text) { readRestFrom(m_file, text); }

bool InputStreamFromConsole::atEnd() { return fileAtEnd(stdin); }
void InputStreamFromConsole::readChar(std::string& text) { readCharFrom(stdin, text); }
void InputStreamFromConsole::readLine(std::string& text) { readLineFrom(stdin, text); }
void InputStreamFromConsole::readBuffer(std::string& text) { readRestFrom(stdin, text); }

bool InputStreamFromBuffer::atEnd() {
    consolidate();
    return m_data.empty();
}

void InputStreamFromBuffer::readChar(std::string& text) {
    text.clear();
    if (atEnd()) return;
    consolidate();
    text.assign(1, m_data[0]);
    m_data.erase(0, 1);
}

void InputStreamFromBuffer::readLine(std::string& text) {
    if (atEnd()) return;
    consolidate();
    const std::size_t lineEnd = m_data.find('\n');
    if (lineEnd == std::string::npos) {
        text.swap(m_data);
        m_data.clear();
        return;
    }
    text.assign(m_data, 0, lineEnd);
    std::size_t consumed = lineEnd + 1;
    if (consumed < m_data.size() && m_data[consumed] == '\r') ++consumed;
    m_data.erase(0, consumed);
}

void InputStreamFromBuffer::readBuffer(std::string& text) {
    if (atEnd()) return;
    consolidate();
    text.swap(m_data);
    m_data.clear();
}

} // namespace Common
