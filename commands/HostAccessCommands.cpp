#include "commands/HostAccessCommands.h"

#include "common/ByteOrder.h"
#include "common/DebugLog.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kAccessControlIn = 0x86;
constexpr std::uint8_t kAccessControlOut = 0x87;

void storeText8(std::uint8_t* field, const std::string& text) {
    std::memset(field, 0, 8);
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), 8));
}

// Entries a reply announces, cut to the room of the reply.
std::uint32_t announcedEntries(std::uint32_t dataLength, std::uint32_t entrySize, std::uint32_t room) {
    if (dataLength < 4) return 0;
    return std::min((dataLength - 4) / entrySize, room);
}

} // namespace

void AccessControlCommand::StoreKey(std::uint8_t* field) const { storeText8(field, m_key); }

bool SSP1ReportACL::Execute(SCSIDevice& device) {
    m_entries->clear();
    std::vector<std::uint8_t> reply(kLength, 0);
    std::uint8_t cdb[16] = {kAccessControlIn, 0x00};
    StoreKey(cdb + 2);
    storeBigEndian32(cdb + 10, kLength);
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, reply.data(), kLength)) return false;
    DebugTrace("Data Buffer: ");
    *m_flag = reply[1] & 1;
    const std::uint32_t count = std::min<std::uint32_t>(loadBigEndian16(&reply[2]), kMaxEntries);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &reply[8 + 40 * i];
        AclEntry acl;
        std::memcpy(acl.firstValue.data(), entry + 32, 8);
        std::memcpy(acl.secondValue.data(), entry + 24, 8);
        m_entries->push_back(acl);
    }
    return true;
}

bool ReportHostAttributes::Execute(SCSIDevice& device) {
    std::vector<std::uint8_t> reply(kLength, 0);
    m_records->clear();
    std::uint8_t cdb[16] = {kAccessControlIn, 0x19};
    StoreKey(cdb + 2);
    storeBigEndian32(cdb + 10, kLength);
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, reply.data(), kLength)) return false;
    *m_value = loadBigEndian32(&reply[4]);
    const std::uint32_t count = announcedEntries(loadBigEndian32(&reply[0]), 40, kMaxEntries);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &reply[8 + 40 * i];
        HostAttributeRecord record;
        record.firstByte = entry[0];
        record.secondByte = entry[1];
        std::memcpy(record.field24.data(), entry + 8, 24);
        std::memcpy(record.field4.data(), entry + 32, 4);
        m_records->push_back(record);
    }
    return true;
}

bool ReportHostModes::Execute(SCSIDevice& device) {
    std::vector<std::uint8_t> reply(kLength, 0);
    m_modes->clear();
    std::uint8_t cdb[16] = {kAccessControlIn, 0x18};
    StoreKey(cdb + 2);
    storeBigEndian32(cdb + 10, kLength);
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, reply.data(), kLength)) return false;
    *m_value = loadBigEndian32(&reply[4]);
    const std::uint32_t count = announcedEntries(loadBigEndian32(&reply[0]), 20, kMaxEntries);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &reply[8 + 20 * i];
        const char* name = reinterpret_cast<const char*>(entry + 4);
        (*m_modes)[entry[0]] = std::string(name, strnlen(name, 16));
    }
    return true;
}

bool MaintainHostAttributes::Execute(SCSIDevice& device) {
    const std::uint32_t count = static_cast<std::uint32_t>(m_records->size());
    const std::uint32_t length = 40 * count + 28;
    std::vector<std::uint8_t> parameters(length, 0);
    StoreKey(&parameters[4]);
    storeText8(&parameters[12], m_header);
    storeBigEndian32(&parameters[24], m_value);
    std::uint32_t slot = 0;
    for (const auto& record : *m_records) {
        if (slot == kMaxRecords) break;
        std::uint8_t* out = &parameters[28 + 40 * slot];
        out[0] = record.firstByte;
        out[1] = record.flag ? 0x80 : 0x00;
        std::memcpy(out + 8, record.field24.data(), 24);
        ++slot;
    }
    std::uint8_t cdb[16] = {kAccessControlOut, 0x19};
    storeBigEndian32(cdb + 10, length);
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionOut, parameters.data(), length);
}
