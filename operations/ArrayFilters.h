#pragma once
// The tests that array transformations, and the logical drive operations
// that move or re-key data, apply before their own: no failed or
// encryption-locked logical drive, no stripe too large for the controller to
// transform, and no backup half of a split mirror.

#include "core/Filter.h"

class FilterArrayLDStatus : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The same stripe test, told apart only by their comments.
class FilterArrayLDTransformStatus : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class FilterArrayTransformationCapable : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class FilterIsNotBackupLogicalDevice : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};
