#include "core/AttributeComposite.h"

namespace Core {

void AttributeComposite::OnAttributeCompositeDeleted(const AttributeCompositePtr& child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child.get()) {
            m_children.erase(it);
            return;
        }
    }
}

} // namespace Core
