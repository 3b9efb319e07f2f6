#include "transport/scan/AdapterIterator.h"

#include "transport/cache/CachedScans.h"

StorageAdapterIterator::StorageAdapterIterator() {
    IteratorDiscoveryPredicate predicate;
    cachedEnumerateAdapters(m_ArrayControllers, m_CSMIAdapters, m_NVMEDevices, m_OtherAdapters, predicate);
}
