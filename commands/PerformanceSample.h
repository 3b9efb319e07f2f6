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

// The sample command: a self-sizing sense command. The request word asks
// for raw counts (0x0200) or averages, a reset of the counters (0x0100), and
// always carries 0x0C00, so that the sample's own entry offsets are used.
// Execute notes the controller's drive maxima; Complete converts the sample
// and works out its layout.
class SamplePMSData : public SenseControllerCommand<SamplePMSDataTrait> {
public:
    explicit SamplePMSData(std::uint32_t requestWord) : m_requestWord(requestWord) { this->m_block = requestWord; }
    bool Execute(BMICDevice& device) override;
    void Complete() override;

    std::uint32_t GetRequestWord() const { return m_requestWord; }
    std::uint16_t GetMaxLogicalDrives() const { return m_maxLogicalDrives; }
    std::uint16_t GetMaxPhysicalDrives() const { return m_maxPhysicalDrives; }
    const PerformanceSampleLayout& GetLayout() const { return m_layout; }

private:
    std::uint32_t m_requestWord;
    std::uint16_t m_maxLogicalDrives = 0;
    std::uint16_t m_maxPhysicalDrives = 0;
    PerformanceSampleLayout m_layout;
};
