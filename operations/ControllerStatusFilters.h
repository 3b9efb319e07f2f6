#pragma once
// The shared filters that keep operations off a controller that cannot take
// them: one whose status is not OK, and one in (or going to) HBA mode or with
// drives on mismatched port modes. Both judge the owning array controller of
// the device they are given and read attributes only.

#include "core/Filter.h"

class FilterControllerStatusNoEncryptionLockoutCheck : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class FilterControllerStatusHBAMode : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};
