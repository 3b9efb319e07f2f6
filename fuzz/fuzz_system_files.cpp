// Text and records the library reads from the system rather than from a
// device: descriptor and address strings, the mount tables, the PCI name
// database, firmware variables and the system ROM's boot tables. The first
// byte picks the parser.

#include "FuzzSupport.h"

#include "transport/scan/AdapterIdentity.h"
#include "transport/scan/AdapterPredicate.h"
#include "transport/scan/BlockDeviceScan.h"
#include "transport/systemrom/BootRecords.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/systemrom/EfiVariables.h"

namespace {

volatile std::size_t g_sink;

void descriptor(fuzzing::Input& in) {
    const std::string text = in.field();
    const std::string other = in.field();
    DescriptorFields fields;
    ParseDeviceDescriptor(text, fields);
    const std::string rebuilt = BuildDeviceDescriptor(fields);
    DescriptorFields again;
    ParseDeviceDescriptor(rebuilt, again);
    g_sink = GetDescriptorControllerKey(text).size() + GetDescriptorNumber(text) + GetDescriptorBoxIndex(text) +
             GetDescriptorAddress(text).size() + GetDescriptorPort(text) + GetDescriptorAttachedPort(text) +
             GetDescriptorAttachedSASAddress(text).size() + GetDescriptorDeviceKind(text) +
             IsExpanderDescriptor(text) + IsSameDeviceDescriptor(text, other);
    std::uint8_t lun[8] = {};
    GetDescriptorLUNAddress(text, lun);
    std::uint8_t bus = 0, target = 0, unit = 0;
    ParseSCSIAddress(other, bus, target, unit);
    std::uint8_t port = 0;
    std::string sas;
    SplitCSMIAddress(other, port, sas);
    g_sink = lun[7] + bus + target + unit + port + sas.size();
}

void mountTables(fuzzing::Input& in, sim::MemoryFileSystem& files) {
    files.addFile("/etc/mtab", in.text(true));
    if (!in.empty()) files.addFile("/etc/fstab", in.restText());
    rebuildPartitionMountMap();
    for (const auto& entry : Interface::SysMod::Discovery::s_PartitionMountMap) g_sink = entry.second.size();
}

void pciNames(fuzzing::Input& in, sim::MemoryFileSystem& files) {
    const std::string id = in.text();
    const std::uint8_t where = in.byte();
    files.addFile(where & 1 ? "/usr/share/hwdata/pci.ids" : "/usr/share/pci.ids", in.restText());
    g_sink = lookupPciAdapterName(id).size();
}

void efiVariables(fuzzing::Input& in, sim::MemoryFileSystem& files) {
    files.addFile("/sys/firmware/efi/systab", "");
    EFIVariable variable;
    variable.name = EfiSettings::kVariableName;
    variable.vendorGuid = EfiSettings::kRaidConfigGuid;
    std::string name;
    EFIVariableFileName(variable, name);
    files.addFile(std::string(EfiSettings::kVariablesDirectory) + "/" + name, in.text(true));
    const auto length = static_cast<std::int32_t>(in.u32());
    std::uint8_t buffer[64] = {};
    ReadEFIEnvironmentVariable(EfiSettings::kRequestedName, buffer, length < 64 ? length : 64);
    std::uint8_t data[300] = {};
    variable.dataSize = in.u16() % (sizeof data + 1);
    variable.data = data;
    ReadEFIVariable(&variable);
    WriteEFIEnvironmentVariable(EfiSettings::kRequestedName, buffer, in.byte() % 48);
    g_sink = buffer[0] + data[0];
}

void bootTables(fuzzing::Input& in) {
    using namespace Core::SysMod;
    BootOrder::Reset();
    BootUtils::Reset();
    auto order = in.bytes(BootOrder::kOrderBytes);
    order.resize(BootOrder::kOrderBytes, 0xFF);
    const std::uint8_t used = in.byte();
    // The update records as the firmware variable held them, then the edits
    // the programs make to them.
    auto records = in.bytes(sizeof BootUtils::m_records);
    records.resize(sizeof BootUtils::m_records);
    std::memcpy(BootUtils::m_records, records.data(), records.size());
    BootUtils::m_recordsLength = static_cast<std::int32_t>(in.u32());
    BootUtils::m_bRecordsValid = true;
    const std::uint32_t id = in.u32();
    const std::uint8_t slot = in.byte();
    std::string first;
    g_sink = BootUtils::FindRecord(slot, id) + BootUtils::IsFirstRecord(slot, id) + BootUtils::GetFirstRecordId(first);
    if (slot & 1) BootUtils::ClearLastRecord();
    else BootUtils::AddRecord(id, slot, 1, 2);
    BootUtils::MakeFirstRecord(slot, id);
    const auto image = in.rest();
    BootOrder::ParseSystemIPLImage(image.data(), image.size());
    for (const auto& entry : BootOrder::m_systemIPLTable) g_sink = entry.second.description.size();
    // Walk the order the firmware keeps over the table just parsed.
    std::memcpy(BootOrder::m_THWIPLTable, order.data(), BootOrder::kOrderBytes);
    BootOrder::m_THWIPLTableLength = used % (BootOrder::kOrderBytes + 1);
    BootOrder::m_bootDevicesTableValid = true;
    for (const auto& type : BootOrder::GetBootDeviceOrder()) g_sink = type.size();
    g_sink = BootDeviceTypeName(static_cast<std::uint16_t>(used << 8 | order[0])).size();
    BootOrder::Reset();
    BootUtils::Reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::FakeMachine machine(in);
    switch (in.byte() % 5) {
    case 0: descriptor(in); break;
    case 1: mountTables(in, machine.files); break;
    case 2: pciNames(in, machine.files); break;
    case 3: efiVariables(in, machine.files); break;
    default: bootTables(in); break;
    }
    return 0;
}
