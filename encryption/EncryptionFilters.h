#pragma once
// Availability tests that encryption operations, and the array, logical
// drive and caching operations of the rest of the library, share. Each Apply
// starts available; the first failing test decides the reason, comment and
// fix advice.

#include "core/Device.h"
#include "core/Filter.h"

// Encryption supported and its self-test not failed.
class FilterEncryptionStatus : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The above, then a crypto-officer password set and a login that has not expired.
class FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Not locked for want of its boot-time password.
class FilterEncryptionCheckControllerLockout : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Not set up in one-button mode.
class FilterEncryptionCheckControllerOneButtonMode : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Always available: operations test their privilege bit themselves.
class FilterEncryptionCheckPrivilege : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The owning controller's cache is usable.
class FilterCacheStatus : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The caching logical drive that serves a cached volume is healthy.
class FilterIsCacheVolumeStatusOK : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Neither is nor holds the backup half of a split mirror.
class FilterIsNotBackupSet : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The array at or above the device can have its data transformed.
class FilterTransformationCapable : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The array at or above the device: a list of one, or empty.
Core::DeviceList FindChildArrays(const Core::DevicePtr& device);
