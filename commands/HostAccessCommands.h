#pragma once
// ACCESS CONTROL IN/OUT: the access control list, host attributes and host modes.

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>

struct AclEntry {
    std::array<std::uint8_t, 8> firstValue{};
    std::array<std::uint8_t, 8> secondValue{};
    bool flag = false;
};

struct HostAttributeRecord {
    std::uint8_t firstByte = 0;
    std::uint8_t secondByte = 0;
    std::array<std::uint8_t, 24> field24{};
    std::array<std::uint8_t, 4> field4{};
    bool flag = false;
};

// The management identifier key that the commands carry.
class AccessControlCommand : public ScsiCommand {
public:
    void SetManagementIdentifierKey(const std::string& key) { m_key = key; }

protected:
    // The key as an 8-byte field: its first 8 bytes, zero-padded.
    void StoreKey(std::uint8_t* field) const;
    std::string m_key;
};

class SSP1ReportACL : public AccessControlCommand {
public:
    static constexpr std::uint32_t kLength = 2568;
    static constexpr std::uint32_t kMaxEntries = 64;
    SSP1ReportACL(std::uint8_t* flag, std::list<AclEntry>* entries) : m_flag(flag), m_entries(entries) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_flag;
    std::list<AclEntry>* m_entries;
};

class ReportHostAttributes : public AccessControlCommand {
public:
    static constexpr std::uint32_t kLength = 5088;
    static constexpr std::uint32_t kMaxEntries = 127;
    ReportHostAttributes(std::list<HostAttributeRecord>* records, std::uint32_t* value)
        : m_records(records), m_value(value) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::list<HostAttributeRecord>* m_records;
    std::uint32_t* m_value;
};

class ReportHostModes : public AccessControlCommand {
public:
    static constexpr std::uint32_t kLength = 2588;
    static constexpr std::uint32_t kMaxEntries = 129;
    ReportHostModes(std::map<unsigned char, std::string>* modes, std::uint32_t* value)
        : m_modes(modes), m_value(value) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::map<unsigned char, std::string>* m_modes;
    std::uint32_t* m_value;
};

class MaintainHostAttributes : public AccessControlCommand {
public:
    static constexpr std::uint32_t kMaxRecords = 127;
    MaintainHostAttributes(const std::list<HostAttributeRecord>* records, const std::string& header,
                           const std::uint32_t& value)
        : m_header(header), m_records(records), m_value(value) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::string m_header;
    const std::list<HostAttributeRecord>* m_records;
    std::uint32_t m_value;
};
