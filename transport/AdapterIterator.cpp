#include "transport/AdapterIterator.h"

#include "transport/CachedScans.h"

StorageAdapterIterator::StorageAdapterIterator() {
    IteratorDiscoveryPredicate predicate;
    cachedEnumerateAdapters(m_ArrayControllers, m_CSMIAdapters, m_NVMEDevices, m_OtherAdapters, predicate);
}
