#include "diagnostics/ReadLinkErrors.h"

#include "diagnostics/DiagnosticNames.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/ScsiCommand.h"
#include "common/Convert.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "schema/SendCommand.h"

#include <bit>
#include <cstring>

namespace Operations {

namespace {

using Status = Interface::KeelMod::OperationReturn;
using Reason = Interface::KeelMod::UnavailableOperationReason;

constexpr std::uint32_t kInternalPorts = 496;
constexpr std::uint32_t kExternalPorts = 592;
constexpr std::uint32_t kPortRecord = 12;
constexpr std::uint32_t kGetLinkErrors = 22;
constexpr std::uint32_t kBlockLength = 48;

std::uint32_t little32(const std::uint8_t* bytes) {
    return bytes[0] | static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]) << 16 |
           static_cast<std::uint32_t>(bytes[3]) << 24;
}

void putLittle32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The CSMI get-link-errors block, carried both ways in a BMIC write of opcode 0x68.
class LinkErrorsRequest : public ScsiCommand {
public:
    explicit LinkErrorsRequest(std::uint8_t phy) {
        putLittle32(m_block, 28);
        putLittle32(m_block + 12, 60);
        putLittle32(m_block + 16, kGetLinkErrors);
        putLittle32(m_block + 24, 20);
        m_block[28] = phy;
        SetTimeout(60);
        SetSkipCacheLookup(true);
        SetSkipCacheStore(true);
    }
    bool Execute(SCSIDevice& device) override {
        std::uint8_t cdb[16] = {0x27, 0, 0, 0, 0, kGetLinkErrors, 0x68, 0, kBlockLength};
        m_request.sense = nullptr;
        m_request.senseLength = 0;
        return SubmitCdb(device, cdb, sizeof cdb, Interface::SysMod::Command::kDirectionBoth, m_block, kBlockLength);
    }
    const std::uint8_t* block() const { return m_block; }

private:
    std::uint8_t m_block[kBlockLength] = {};
};

} // namespace

std::string ReadLinkErrors::NameImpl() const { return Interface::DiagnosticMod::ArrayController::OPERATION_READ_LINK_ERRORS; }

Common::shared_ptr<Core::Filter> ReadLinkErrors::pFilterImpl() const {
    class ReadLinkErrorsFilter : public Core::Filter {
    public:
        Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
            Core::FilterReturn verdict;
            if (!device || !device->HasAttributeValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
                verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
                verdict.SetUnavailableReasonComment("The operation can only be registered to array controllers.");
            } else if (Common::toUpper(device->GetValueAsString("ATTR_NAME_DEVICE_ID_HEX")) != "9005028D") {
                verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
                verdict.SetUnavailableReasonComment("This controller does not support the operation.");
            }
            return verdict;
        }
    };
    return Common::shared_ptr<Core::Filter>(new ReadLinkErrorsFilter());
}

unsigned ReadLinkErrors::CountPhys(const std::uint8_t* reply, std::uint64_t size) {
    unsigned count = 0;
    for (std::uint32_t base : {kInternalPorts, kExternalPorts})
        for (std::uint32_t record = 0; record < 8; ++record) {
            const std::uint64_t at = base + record * kPortRecord;
            if (at + 8 > size) continue;
            std::uint64_t map = 0;
            for (int i = 7; i >= 0; --i) map = map << 8 | reply[at + i];
            count += static_cast<unsigned>(std::popcount(map));
        }
    return count < kMaxPhys ? count : kMaxPhys;
}

void ReadLinkErrors::ReadPhyLinkErrors(SCSIDevice& controller, Core::OperationReturn& result, std::uint8_t phy) {
    LinkErrorsRequest request(phy);
    if (!request.Send(controller) || little32(request.block() + 20) != 0) {
        result.SetAttribute(Core::AttributePair(Status::ATTR_NAME_STATUS,
                                                Core::AttributeValue(Status::ATTR_VALUE_STATUS_FAILURE)));
        return;
    }
    const std::string n = std::to_string(phy);
    const char* names[] = {"INVALID_DWORD_COUNT_PHY_", "RUNNING_DISPARITY_ERROR_COUNT_PHY_",
                           "LOSS_OF_DWORD_SYNC_COUNT_PHY_", "PHY_RESET_PROBLEM_COUNT_PHY_"};
    for (int k = 0; k < 4; ++k)
        result.SetAttribute(Core::AttributePair(std::string(names[k]) + n,
                                                Core::AttributeValue(little32(request.block() + 32 + 4 * k))));
}

Core::OperationReturn ReadLinkErrors::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
    SenseControllerCommand<SenseSubsystemInformationTrait> information;
    if (!SendCommand(information, controller, result) || !result.IsSuccess()) return result;
    // The count is bounded by the request's one-byte phy number: phys 0-255.
    const unsigned phys = CountPhys(information.GetBuffer(), information.GetBufferSize());
    result.SetAttribute(Core::AttributePair("ATTR_NAME_PHY_COUNT", Core::AttributeValue(static_cast<std::uint32_t>(phys))));
    SCSIDevice& transport = controller;
    for (unsigned phy = 0; phy < phys; ++phy) ReadPhyLinkErrors(transport, result, static_cast<std::uint8_t>(phy));
    return result;
}

} // namespace Operations
