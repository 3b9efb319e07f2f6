#include "common/OutputStream.h"

#include "common/DebugLog.h"

#include <algorithm>
#include <cstring>

namespace Common {

void OutputStreamToBuffer::write(const char* data, const std::size_t& length) {
    if (m_blocks.empty()) m_blocks.push_back(std::make_unique<char[]>(kBlockSize));
    std::size_t done = 0;
    while (done < length) {
        const std::size_t n = std::min(length - done, kBlockSize - m_blockFill);
        std::memcpy(m_blocks.back().get() + m_blockFill, data + done, n);
        m_blockFill += n;
        done += n;
        if (m_blockFill == kBlockSize) {
            m_blocks.push_back(std::make_unique<char[]>(kBlockSize));
            m_blockFill = 0;
        }
    }
}

void OutputStreamToBuffer::consolidate() {
    if (m_blocks.empty()) return;
    std::string joined;
    joined.reserve(size());
    joined = m_data;
    while (!m_blocks.empty()) {
        const bool last = m_blocks.size() == 1;
        joined.append(m_blocks.front().get(), last ? m_blockFill : kBlockSize);
        m_blocks.pop_front();
    }
    m_blockFill = 0;
    m_data.swap(joined);
}

const std::string& OutputStreamToBuffer::getString() {
    consolidate();
    return m_data;
}

const char* OutputStreamToBuffer::c_str() { return getString().c_str(); }

std::size_t OutputStreamToBuffer::size() const {
    if (m_blocks.empty()) return m_data.size();
    return m_data.size() + kBlockSize * (m_blocks.size() - 1) + m_blockFill;
}

void OutputStreamToBuffer::clear() {
    m_blocks.clear();
    m_blockFill = 0;
    m_data.clear();
}

std::size_t OutputStreamToBuffer::read(std::size_t offset, char* destination, std::size_t length) const {
    std::memset(destination, ' ', length);
    if (offset > size()) return 0;
    std::size_t copied = 0;
    auto copyFrom = [&](const char* source, std::size_t available) {
        if (copied == length) return;
        if (offset >= available) {
            offset -= available;
            return;
        }
        const std::size_t n = std::min(available - offset, length - copied);
        std::memcpy(destination + copied, source + offset, n);
        copied += n;
        offset = 0;
    };
    copyFrom(m_data.data(), m_data.size());
    std::size_t index = 0;
    for (const auto& block : m_blocks) {
        const bool last = ++index == m_blocks.size();
        copyFrom(block.get(), last ? m_blockFill : kBlockSize);
    }
    return copied;
}

OutputStreamToFile::OutputStreamToFile(const std::string& path, const bool& append)
    : m_file(std::fopen(path.c_str(), append ? "ab" : "wb")) {}

OutputStreamToFile::OutputStreamToFile(const bool& append)
    : OutputStreamToFile(getApplicationName() + ".log", append) {}

OutputStreamToFile::~OutputStreamToFile() { close(); }

void OutputStreamToFile::write(const char* data, const std::size_t& length) {
    if (!m_file) return;
    std::fwrite(data, length, 1, m_file);
    std::fflush(m_file);
}

void OutputStreamToFile::close() {
    if (!m_file) return;
    std::fclose(m_file);
    m_file = nullptr;
}

void OutputStreamToConsole::write(const char* data, const std::size_t& length) {
    // Stops at the first NUL, as a C text would, but never reads past length.
    std::fwrite(data, 1, strnlen(data, length), stdout);
    std::fflush(stdout);
}

void OutputStreamToLog::write(const char* data, const std::size_t& length) {
    DebugTrace("%.*s", static_cast<int>(strnlen(data, length)), data);
}

std::string getApplicationName() { return "application.exe"; }

} // namespace Common
