#pragma once
// Whether a logical drive may be deleted, and whether its controller is free
// of SSD caching. The array's last logical drive (by offset) is spared the
// tests that concern moving data: deleting any other one moves the later
// drives into the freed space, which needs a controller and an array fit for
// a transformation.

#include "core/Filter.h"

class FilterDeleteableLogicalDrive : public Core::Filter {
public:
    FilterDeleteableLogicalDrive() = default;
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;

private:
    // A cached volume asks the filter of its cache drive; that drive's own
    // partner is not followed again, so drives that name each other cannot
    // send the check round in circles.
    explicit FilterDeleteableLogicalDrive(bool followPartner) : m_followPartner(followPartner) {}
    bool m_followPartner = true;
};

// Unavailable while the owning controller has a cache array or a cache logical drive.
class FilterIsNotCaching : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};
