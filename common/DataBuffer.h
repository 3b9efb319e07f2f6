#pragma once
// Text held in memory, shared by the in-memory output and input streams.

#include <string>

namespace Common {

class DataBuffer {
public:
    DataBuffer() = default;
    explicit DataBuffer(const std::string& data) : m_data(data) {}
    virtual ~DataBuffer() = default;

    // Brings m_data up to date with data a derived class holds elsewhere.
    virtual void consolidate() {}

protected:
    std::string m_data;
};

} // namespace Common
