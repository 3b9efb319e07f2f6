#pragma once
// Speaking to the encryption firmware of one array controller. The controller
// keeps no login state for the host: the host remembers, per controller, the
// credential of the role logged in and the time of its last activity, and
// puts that credential in front of every request. A login left idle for 1200
// seconds has expired; only a new login starts a new period.
//
// Role 0 is the crypto officer, role 1 the user; requests carry the role
// logged in (-1 for nobody).

#include "core/Attributes.h"
#include "core/Device.h"
#include "core/OperationReturn.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>

namespace Schema {
class ArrayController;
}

class Encryption : public Core::AttributePublisher {
public:
    static constexpr std::time_t kSessionSeconds = 1200;
    static constexpr std::size_t kCredentialLength = 16;
    static constexpr std::size_t kRoleAttributesLength = 512;

    struct sInfo {
        std::array<std::uint8_t, kCredentialLength> cryptoOfficer{};
        std::array<std::uint8_t, kCredentialLength> user{};
        std::time_t loginTime = -1;
    };

    explicit Encryption(Schema::ArrayController* controller) : m_controller(controller) {}
    // Bound only when the device is an array controller.
    explicit Encryption(const Core::DevicePtr& device);
    ~Encryption() override = default;

    bool IsBound() const { return m_controller != nullptr; }

    // Login cache and time-out.
    bool Login(int role, std::string& password);
    bool Logout();
    std::string GetCredential(int role) const;
    void CopyCredential(std::uint8_t* destination, int role) const;
    bool HasCredential(int role) const { return !GetCredential(role).empty(); }
    int GetLoggedInRole() const;
    void FillRequestHeader(std::uint8_t* request) const;
    bool IsLoggedIn() const { return HasCredential(0) || HasCredential(1); }
    bool IsSessionValid();
    bool IsSessionExpired() { return !IsSessionValid(); }
    void TouchSession();
    bool IsPasswordLocked(int role) const;
    bool IsBootPasswordLocked() const;
    static bool IsValidPassword(const std::string& password);

    // Role records; every query reads them afresh from the controller.
    void SenseRoleAttributes(std::uint8_t* reply, Core::OperationReturn& result);
    unsigned GetRoleCount();
    const char* GetRoleName(unsigned index);
    std::int16_t GetRoleId(unsigned index);
    std::uint32_t GetRoleCapabilities(unsigned index);
    bool RoleHasCapability(std::uint32_t bits, int role);
    bool HasPrivilege(std::uint32_t bits);

    // The controller's encryption state from its identify data.
    bool IsEncryptionEnabled();
    bool IsStandaloneMode();
    bool IsMixedVolumesEnabled();
    bool IsSelfTestFailed();
    // The remote key manager's state from the controller's attributes.
    void CheckKeyManagerStatus(Core::OperationReturn& result);

    // Rekey requests of a volume; the data kept, or not.
    void RekeyVolume(std::uint32_t logicalDrive, Core::OperationReturn& result);
    void RekeyVolumeNoPreserve(std::uint32_t logicalDrive, Core::OperationReturn& result);

    // The login cache, for tests and for a return to factory.
    static void ClearLoginCache() { m_InfoMap.clear(); }

private:
    std::string key() const;
    sInfo* entry() const;
    void setLoginStatus(const char* value);
    void removeLoginStatus();
    // The record buffer of the last role-attributes request; empty when it failed.
    bool readRoles(std::array<std::uint8_t, kRoleAttributesLength>& reply);
    std::uint32_t identifyEncryptionStatus(bool& answered);
    void unsupported(Core::OperationReturn& result);

    Schema::ArrayController* m_controller;
    static std::map<std::string, sInfo> m_InfoMap;
};
