#pragma once
// Availability filters that configuration operations share as preconditions:
// the owning controller is OK (and, for most, not locked by a missing
// encryption boot password), it is not in HBA mode, the device is a data
// array or data logical drive, and everything that creating a logical drive
// in an array needs. Each Apply starts available; the first failing test
// decides the reason and comment. A filter that applies another takes over
// its verdict whole.

#include "core/Filter.h"

class FilterControllerStatusNoEncryptionLockoutCheck : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class FilterControllerStatus : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class FilterControllerStatusHBAMode : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class FilterIsDataLogicalDevice : public Core::Filter {
public:
    explicit FilterIsDataLogicalDevice(bool cacheArray) : m_cacheArray(cacheArray) {}
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;

private:
    bool m_cacheArray;
};

class FilterCreateLogicalDrive : public Core::Filter {
public:
    FilterCreateLogicalDrive(bool skipLogicalDriveCountCheck, bool cachingLogicalDrive)
        : m_skipLogicalDriveCountCheck(skipLogicalDriveCountCheck), m_cachingLogicalDrive(cachingLogicalDrive) {}
    // The device is the array in which a logical drive is to be created.
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;

protected:
    bool m_skipLogicalDriveCountCheck;
    bool m_cachingLogicalDrive;
};
