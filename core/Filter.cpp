#include "core/Filter.h"

namespace Core {

void FilterReturn::SetUnavailableReason(const char* reason) {
    m_available = false;
    SetAttribute(AttributePair(Interface::KeelMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON,
                               AttributeValue(reason)));
}

void FilterReturn::SetUnavailableReasonComment(const char* comment) {
    SetAttribute(AttributePair("ATTR_NAME_UNAVAILABLE_REASON_COMMENT", AttributeValue(comment)));
}

void FilterReturn::SetFixAdvice(const char* advice) {
    SetAttribute(AttributePair("ATTR_NAME_FIX_ADVICE", AttributeValue(advice)));
}

FilterReturn NullFilter::Apply(Common::shared_ptr<Device>) { return FilterReturn(); }

} // namespace Core
