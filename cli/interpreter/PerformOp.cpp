#include "cli/interpreter/PerformOp.h"

#include "cli/facade/CMFacade.h"

#include "core/DeviceOperation.h"

CPerformOp::CPerformOp(const CLIPrinter& printer) : m_printer(printer) {}

CPerformOp::CPerformOp(const CPerformOp& other) : m_printer(other.m_printer) {}

CPerformOp& CPerformOp::operator=(const CPerformOp& other) {
    m_printer = other.m_printer;
    return *this;
}

CPerformOp::~CPerformOp() = default;

bool CPerformOp::Execute(const Common::shared_ptr<Core::Device>&, Common::shared_ptr<Core::DeviceOperation>&) {
    return true;
}

void CPerformOp::operator()(Common::pair<Common::shared_ptr<Core::Device>, bool>& entry) { (*this)(entry.first); }

void CPerformOp::operator()(const Common::shared_ptr<Core::Device>& device) {
    Common::shared_ptr<Core::DeviceOperation> operation;
    if (!Execute(device, operation)) return;
    if (device.isNull()) return;
    CMFacade facade(m_printer);
    facade.CheckResult(device->PerformOperation(operation));
}
