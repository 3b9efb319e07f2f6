#pragma once
// Whether an operation can be performed on a device now: a filter's Apply
// gives a verdict, available or unavailable with a reason, a comment for
// people and, where there is one, advice on how to make it possible.

#include "core/Attributes.h"
#include "core/KeelMod.h"

#include "common/Pointers.h"

namespace Core {

class Device;

class FilterReturn : public AttributePublisher, public AttributeSource {
public:
    FilterReturn() = default;
    FilterReturn(const FilterReturn& other) = default;
    FilterReturn& operator=(const FilterReturn& other) = default;
    ~FilterReturn() override = default;

    bool IsAvailable() const { return m_available; }
    void SetUnavailableReason(const char* reason);
    void SetUnavailableReasonComment(const char* comment);
    void SetFixAdvice(const char* advice);

private:
    bool m_available = true;
};

class Filter {
public:
    virtual ~Filter() = default;
    virtual FilterReturn Apply(Common::shared_ptr<Device> device) = 0;

protected:
    // Sub-filters; kept for the shape of the interface, read by no filter.
    Common::list<Common::shared_ptr<Filter>> m_filters;
};

// Always available: the filter of every operation that defines none.
class NullFilter : public Filter {
public:
    ~NullFilter() override = default;
    FilterReturn Apply(Common::shared_ptr<Device> device) override;
};

} // namespace Core
