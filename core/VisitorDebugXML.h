#pragma once
// Writes a device and everything below it as one line of nested XML: its
// attributes, its operations with their capability trees, the operations
// refused on it with the filter's verdict, its associations, then its
// children. Texts are written as they are, without escaping.

#include "core/Capability.h"
#include "core/OperationReturn.h"

#include "common/OutputStream.h"
#include "common/Pointers.h"

#include <string>

namespace Core {
class Device;
}

class VisitorDebugXML : public Core::VisitorDevice {
public:
    explicit VisitorDebugXML(const Common::shared_ptr<Common::OutputStream>& stream) : m_stream(stream) {}
    ~VisitorDebugXML() override = default;

    Core::OperationReturn visit(Core::Device& device) override;
    void writeCapability(Core::Capability* capability);

private:
    void write(const std::string& text);

    Common::shared_ptr<Common::OutputStream> m_stream;
};
