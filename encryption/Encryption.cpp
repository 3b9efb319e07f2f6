#include "encryption/Encryption.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "common/Clock.h"
#include "common/Convertible.h"
#include "core/KeelMod.h"
#include "operations/ConfigNames.h"
#include "schema/Controllers.h"
#include "schema/SendCommand.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using namespace cfgnames;
using Names = Interface::KeelMod::OperationReturn;

constexpr std::size_t kIdentifyEncryptionStatus = 282;
constexpr unsigned kMaxRoleRecords = 10;
constexpr std::size_t kRoleRecordLength = 20;
constexpr std::uint32_t kSetPasswordBit = 0x8;

std::time_t now() { return Common::clock().wallTime(); }

std::uint32_t little32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

std::string textOf(const std::array<std::uint8_t, Encryption::kCredentialLength>& field) {
    const auto* begin = reinterpret_cast<const char*>(field.data());
    return std::string(begin, strnlen(begin, field.size()));
}

const std::uint8_t* roleRecord(const std::array<std::uint8_t, Encryption::kRoleAttributesLength>& reply, unsigned index) {
    return reply.data() + 4 + kRoleRecordLength * index;
}

} // namespace

std::map<std::string, Encryption::sInfo> Encryption::m_InfoMap;

Encryption::Encryption(const Core::DevicePtr& device)
    : m_controller(dynamic_cast<Schema::ArrayController*>(device.get())) {}

std::string Encryption::key() const {
    return m_controller ? m_controller->GetValueAsString(ATTR_NAME_UNIQUE_ID) : std::string();
}

Encryption::sInfo* Encryption::entry() const {
    auto it = m_InfoMap.find(key());
    return it == m_InfoMap.end() ? nullptr : &it->second;
}

void Encryption::setLoginStatus(const char* value) {
    if (m_controller)
        m_controller->SetAttribute(Core::AttributePair(ATTR_NAME_ENCRYPTION_LOGIN_STATUS, Core::AttributeValue(value)));
}

void Encryption::removeLoginStatus() {
    if (m_controller) m_controller->RemoveAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
}

bool Encryption::Login(int role, std::string& password) {
    (void)password;
    // Verifying a password needs the controller's encryption requests, which
    // this library does not send yet: the login is refused as a failed one,
    // and the password stays with the caller.
    if (sInfo* info = entry()) {
        if (role == 0) info->cryptoOfficer.fill(0);
        if (role == 1) info->user.fill(0);
        info->loginTime = -1;
    }
    removeLoginStatus();
    return false;
}

bool Encryption::Logout() {
    sInfo* info = entry();
    if (info) {
        info->cryptoOfficer.fill(0);
        info->user.fill(0);
        info->loginTime = -1;
    }
    removeLoginStatus();
    return info != nullptr;
}

std::string Encryption::GetCredential(int role) const {
    if (!m_controller || !m_controller->HasAttribute(ATTR_NAME_UNIQUE_ID)) return std::string();
    const sInfo* info = entry();
    if (!info) return std::string();
    if (role == 0) return textOf(info->cryptoOfficer);
    if (role == 1) return textOf(info->user);
    return std::string();
}

void Encryption::CopyCredential(std::uint8_t* destination, int role) const {
    const std::string credential = GetCredential(role);
    std::memcpy(destination, credential.data(), std::min(credential.size(), kCredentialLength));
}

int Encryption::GetLoggedInRole() const {
    if (HasCredential(1)) return 1;
    if (HasCredential(0)) return 0;
    return -1;
}

void Encryption::FillRequestHeader(std::uint8_t* request) const {
    const int role = GetLoggedInRole();
    if (role >= 0) CopyCredential(request, role);
}

bool Encryption::IsSessionValid() {
    const sInfo* info = entry();
    if (!info) return false;
    if (info->loginTime != -1 && now() < info->loginTime + kSessionSeconds) return true;
    setLoginStatus(ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT);
    return false;
}

void Encryption::TouchSession() {
    if (IsLoggedIn() && IsSessionValid()) entry()->loginTime = now();
}

bool Encryption::IsPasswordLocked(int role) const {
    const char* name = role == 0   ? ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO
                       : role == 1 ? ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER
                                   : nullptr;
    if (!name || !m_controller) return false;
    std::uint16_t attempts = 10;
    if (m_controller->HasAttribute(name)) attempts = Common::Convertible::toUInt16(m_controller->GetValueAsString(name));
    return attempts == 0;
}

bool Encryption::IsBootPasswordLocked() const {
    if (!m_controller) return false;
    std::uint16_t attempts = 3;
    if (m_controller->HasAttribute(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS))
        attempts = Common::Convertible::toUInt16(m_controller->GetValueAsString(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS));
    return attempts == 0;
}

bool Encryption::IsValidPassword(const std::string& password) {
    if (password.size() < 8 || password.size() > 16) return false;
    bool upper = false, lower = false, digit = false, blank = false, other = false;
    for (unsigned char c : password) {
        if (std::isupper(c) && c < 0x80) upper = true;
        if (std::islower(c) && c < 0x80) lower = true;
        if (c >= '0' && c <= '9') digit = true;
        if (c == ' ') blank = true;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9')) other = true;
    }
    return upper && lower && digit && !blank && other;
}

void Encryption::SenseRoleAttributes(std::uint8_t* reply, Core::OperationReturn& result) {
    std::memset(reply, 0, kRoleAttributesLength);
    if (!m_controller) return;
    SenseEncryptionClass<SenseControllerCommand<SenseEncryptionRoleAttributesTrait>, SenseEncryptionRoleAttributesTrait, 2>
        request;
    const bool wasSuccess = result.IsSuccess();
    SendCommand(request, *m_controller, result);
    if (wasSuccess && result.IsSuccess())
        std::memcpy(reply, request.GetBuffer(), std::min<std::size_t>(request.GetBufferSize(), kRoleAttributesLength));
}

bool Encryption::readRoles(std::array<std::uint8_t, kRoleAttributesLength>& reply) {
    Core::OperationReturn result;
    SenseRoleAttributes(reply.data(), result);
    return m_controller && result.IsSuccess();
}

unsigned Encryption::GetRoleCount() {
    std::array<std::uint8_t, kRoleAttributesLength> reply{};
    return readRoles(reply) ? little32(reply.data()) : 2;
}

const char* Encryption::GetRoleName(unsigned index) {
    static char name[16];
    std::memset(name, 0, sizeof name);
    std::array<std::uint8_t, kRoleAttributesLength> reply{};
    if (readRoles(reply) && index < little32(reply.data()) && index < kMaxRoleRecords)
        std::memcpy(name, roleRecord(reply, index) + 1, 15);
    return name;
}

std::int16_t Encryption::GetRoleId(unsigned index) {
    std::array<std::uint8_t, kRoleAttributesLength> reply{};
    if (readRoles(reply) && index < little32(reply.data()) && index < kMaxRoleRecords) return roleRecord(reply, index)[0];
    return -1;
}

std::uint32_t Encryption::GetRoleCapabilities(unsigned index) {
    std::array<std::uint8_t, kRoleAttributesLength> reply{};
    if (readRoles(reply) && index < little32(reply.data()) && index < kMaxRoleRecords)
        return little32(roleRecord(reply, index) + 16);
    return 0;
}

bool Encryption::RoleHasCapability(std::uint32_t bits, int role) {
    if (bits == 0) return true;
    std::array<std::uint8_t, kRoleAttributesLength> reply{};
    if (!readRoles(reply)) return false;
    if (role != 0 && role != 1) return false;
    const std::uint8_t* record = roleRecord(reply, unsigned(role));
    return record[0] == role && (bits & little32(record + 16)) != 0;
}

bool Encryption::HasPrivilege(std::uint32_t bits) {
    if (bits == 0) return true;
    std::array<std::uint8_t, kRoleAttributesLength> reply{};
    if (!readRoles(reply)) return false;
    if (!IsLoggedIn()) return bits == kSetPasswordBit || (bits & little32(roleRecord(reply, 2) + 16)) != 0;
    if (HasCredential(0) && roleRecord(reply, 0)[0] == 0) return (bits & little32(roleRecord(reply, 0) + 16)) != 0;
    return HasCredential(1) && roleRecord(reply, 1)[0] == 1 && (bits & little32(roleRecord(reply, 1) + 16)) != 0;
}

std::uint32_t Encryption::identifyEncryptionStatus(bool& answered) {
    answered = false;
    if (!m_controller) return 0;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    Core::OperationReturn result;
    SendCommand(identify, *m_controller, result);
    if (!result.IsSuccess() || identify.GetBufferSize() < kIdentifyEncryptionStatus + 4) return 0;
    answered = true;
    return little32(identify.GetBuffer() + kIdentifyEncryptionStatus);
}

bool Encryption::IsEncryptionEnabled() {
    bool answered = false;
    const std::uint32_t status = identifyEncryptionStatus(answered);
    return answered && (status & 0x1) != 0;
}

bool Encryption::IsStandaloneMode() {
    bool answered = false;
    const std::uint32_t status = identifyEncryptionStatus(answered);
    return !answered || (status & 0x4) != 0;
}

bool Encryption::IsMixedVolumesEnabled() {
    bool answered = false;
    const std::uint32_t status = identifyEncryptionStatus(answered);
    return answered && (status & 0x80000) != 0;
}

bool Encryption::IsSelfTestFailed() {
    bool answered = false;
    const std::uint32_t status = identifyEncryptionStatus(answered);
    return answered && (status & 0x8) != 0;
}

void Encryption::CheckKeyManagerStatus(Core::OperationReturn& result) {
    auto fail = [&result](const char* reason) {
        result = Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE);
        result.SetAttribute(Core::AttributePair(Names::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(reason)));
    };
    if (!m_controller) return fail("ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_RETRIEVAL_STATUS_NOT_VALID");
    const auto& c = *m_controller;
    if (c.HasAttributeValue(ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED))
        return;
    if (!c.HasAttributeValue(ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID))
        return fail("ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_RETRIEVAL_STATUS_NOT_VALID");
    const char* connection = ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS;
    if (c.HasAttributeValue(connection, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED))
        return fail("ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NOT_CONFIGURED");
    if (c.HasAttributeValue(connection, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION) ||
        c.HasAttributeValue(connection, ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION))
        return fail("ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NO_CONNECTION");
}

void Encryption::unsupported(Core::OperationReturn& result) {
    // The rekey request belongs to the encryption requests this library does
    // not send yet: it fails as an unsupported operation.
    if (result.IsSuccess()) result = Core::OperationReturn(Names::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    TouchSession();
}

void Encryption::RekeyVolume(std::uint32_t, Core::OperationReturn& result) { unsupported(result); }

void Encryption::RekeyVolumeNoPreserve(std::uint32_t, Core::OperationReturn& result) { unsupported(result); }
