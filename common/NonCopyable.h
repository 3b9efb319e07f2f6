#pragma once
// Private base of the objects that own an operating-system primitive and must
// never be duplicated (mutexes, scope locks, named locks).

namespace Common {

class NonCopyable {
public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;

protected:
    NonCopyable() = default;
    virtual ~NonCopyable() = default;
};

} // namespace Common
