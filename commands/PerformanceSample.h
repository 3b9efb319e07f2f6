#pragma once
// The controller's performance monitoring sample: a header, an array of records
// and a second array of entries, whose places and lengths depend on the
// sample's version.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"

#include <cstdint>

struct PerformanceSampleLayout {
    std::uint32_t recordStride = 64;
    std::uint32_t entryStride = 52;
    std::uint32_t recordConvertedLength = 32;
    std::uint32_t entryConvertedLength = 0;
    std::uint32_t firstRecordOffset = 88;
    std::uint32_t secondArrayOffset = 0;
};

// Brings the sample's header, records and entries from controller byte order
// into host order and works out where the records and entries lie. Offsets that
// the sample itself declares are outside input: nothing beyond size is touched.
PerformanceSampleLayout computePerformanceSampleLayout(std::uint8_t* sample, std::uint32_t size, bool ownOffsets,
                                                       std::uint16_t recordCount, std::uint16_t entryCount);

// The sample command: a self-sizing sense command whose Complete computes the layout.
class SamplePerformanceDataCommand : public SenseControllerCommand<SamplePMSDataTrait> {
public:
    SamplePerformanceDataCommand(bool ownOffsets, std::uint16_t recordCount, std::uint16_t entryCount)
        : m_ownOffsets(ownOffsets), m_recordCount(recordCount), m_entryCount(entryCount) {}
    void Complete() override;
    const PerformanceSampleLayout& GetLayout() const { return m_layout; }

private:
    bool m_ownOffsets;
    std::uint16_t m_recordCount;
    std::uint16_t m_entryCount;
    PerformanceSampleLayout m_layout;
};
