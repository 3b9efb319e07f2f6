#include "core/VisitorDebugXML.h"

#include "core/Device.h"
#include "core/DeviceOperation.h"

using DeviceNames = Interface::KeelMod::Device;

void VisitorDebugXML::write(const std::string& text) { m_stream->write(text.data(), text.size()); }

Core::OperationReturn VisitorDebugXML::visit(Core::Device& device) {
    const std::string type = device.GetValueAsString(DeviceNames::ATTR_NAME_TYPE);
    write("<");
    write(type);
    write(">");

    for (auto it = device.AttributesBegin(); it != device.AttributesEnd(); ++it) {
        write("<Attribute ");
        write(it->first);
        write("=\"");
        write(it->second.text());
        write("\" />");
    }

    for (auto it = device.OperationsBegin(); it != device.OperationsEnd(); ++it) {
        Core::CapabilityPtr capability = (*it)->BuildCapability(device.SharedFromThis());
        write("<Operation Name=\"");
        write((*it)->Name());
        write("\">");
        if (capability && capability->InstancesBegin() != capability->InstancesEnd())
            writeCapability(capability.get());
        write("</Operation>");
    }

    for (auto it = device.UnavailableOperationsBegin(); it != device.UnavailableOperationsEnd(); ++it) {
        write("<UnavailableOperation ");
        for (auto attribute = (*it)->AttributesBegin(); attribute != (*it)->AttributesEnd(); ++attribute) {
            write(" ");
            write(attribute->first);
            write("=\"");
            write(attribute->second.text());
            write("\"");
        }
        write("/>");
    }

    for (auto it = device.AssociationsBegin(); it != device.AssociationsEnd(); ++it) {
        write("<Association name=\"");
        write((*it)->GetName());
        write("\">");
        for (auto member = (*it)->DevicesBegin(); member != (*it)->DevicesEnd(); ++member) {
            write("<device ");
            write(DeviceNames::ATTR_NAME_UNIQUE_ID);
            write("=\"");
            write((*member)->GetValueAsString(DeviceNames::ATTR_NAME_UNIQUE_ID));
            write("\" />");
        }
        write("</Association>");
    }

    for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
        visit(**it);

    write("</");
    write(type);
    write(">");
    return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

void VisitorDebugXML::writeCapability(Core::Capability* capability) {
    const std::string element = capability->GetKind();
    write("<");
    write(element);
    for (auto it = capability->AttributesBegin(); it != capability->AttributesEnd(); ++it) {
        write(" ");
        write(it->first);
        write("=\"");
        write(it->second.text());
        write("\"");
    }
    write(">");
    for (auto it = capability->InstancesBegin(); it != capability->InstancesEnd(); ++it)
        writeCapability(it->get());
    write("</");
    write(element);
    write(">");
}
