#include "commands/PerformanceSample.h"

#include "common/Convert.h"

#include <cstring>

namespace {

// Fields are converted in place between the controller's little-endian order
// and host order, only where the sample holds them.
class SampleView {
public:
    SampleView(std::uint8_t* sample, std::uint32_t size) : m_sample(sample), m_size(size) {}

    bool holds(std::uint64_t offset, std::uint64_t width) const { return offset + width <= m_size; }

    void convert32(std::uint64_t offset) {
        if (!holds(offset, 4)) return;
        convertInPlace<std::uint32_t>(offset, Common::toUInt32);
    }
    void convert16(std::uint64_t offset) {
        if (!holds(offset, 2)) return;
        convertInPlace<std::uint16_t>(offset, Common::toUInt16);
    }
    std::uint32_t word(std::uint64_t offset) const {
        if (!holds(offset, 4)) return 0;
        std::uint32_t value;
        std::memcpy(&value, m_sample + offset, sizeof value);
        return value;
    }

private:
    template <class T>
    void convertInPlace(std::uint64_t offset, T (*convert)(T)) {
        T value;
        std::memcpy(&value, m_sample + offset, sizeof value);
        value = convert(value);
        std::memcpy(m_sample + offset, &value, sizeof value);
    }

    std::uint8_t* m_sample;
    std::uint32_t m_size;
};

struct WordGroup {
    std::uint32_t firstWord;
    std::uint32_t words;
};
constexpr WordGroup kRecordGroups[] = {{24, 12}, {36, 12}, {48, 16}, {64, 16}};

} // namespace

PerformanceSampleLayout computePerformanceSampleLayout(std::uint8_t* sample, std::uint32_t size, bool ownOffsets,
                                                       std::uint16_t recordCount, std::uint16_t entryCount) {
    PerformanceSampleLayout layout;
    if (sample == nullptr) return layout;
    SampleView view(sample, size);

    for (std::uint32_t offset = 0; offset < 28; offset += 4) view.convert32(offset);
    const std::uint32_t version = view.word(4);
    if (version > 100) {
        view.convert32(28);
        view.convert32(32);
        layout.recordConvertedLength = 56;
        layout.entryConvertedLength = 12;
    }
    if (version > 101)
        for (std::uint32_t offset = 36; offset <= 68; offset += 4) view.convert32(offset);
    if (version > 102) view.convert32(72);
    if (version > 103) layout.entryConvertedLength = 20;
    if (version > 104) {
        view.convert16(76);
        view.convert16(78);
        if (ownOffsets) {
            view.convert32(80);
            view.convert32(84);
            layout.firstRecordOffset = view.word(80);
        }
    }
    if (version > 105) view.convert32(88);
    if (version > 106) {
        layout.recordConvertedLength = 64;
        layout.entryConvertedLength = 24;
    }
    if (version > 107) {
        layout.recordStride = 96;
        layout.recordConvertedLength = 84;
    }
    if (version > 108) layout.entryConvertedLength = 28;
    if (version > 109) {
        view.convert32(92);
        view.convert32(96);
        view.convert16(100);
        view.convert16(102);
        layout.recordStride = 320;
        layout.recordConvertedLength = 320;
    }

    if (ownOffsets && version > 104)
        layout.secondArrayOffset = view.word(84);
    else
        layout.secondArrayOffset = static_cast<std::uint32_t>(recordCount * layout.recordStride +
                                                              static_cast<std::uint64_t>(layout.firstRecordOffset));

    for (std::uint32_t r = 0; r < recordCount; ++r) {
        const std::uint64_t record = layout.firstRecordOffset + static_cast<std::uint64_t>(r) * layout.recordStride;
        if (!view.holds(record, 4)) break;
        for (std::uint32_t w = 0; w <= 21 && 4 * w < layout.recordConvertedLength; ++w) view.convert32(record + 4 * w);
        for (const auto& group : kRecordGroups) {
            if (layout.recordConvertedLength <= 4 * group.firstWord) continue;
            for (std::uint32_t w = group.firstWord; w < group.firstWord + group.words; ++w)
                view.convert32(record + 4 * w);
        }
    }
    for (std::uint32_t e = 0; e < entryCount; ++e) {
        const std::uint64_t entry = layout.secondArrayOffset + static_cast<std::uint64_t>(e) * layout.entryStride;
        if (!view.holds(entry, 4)) break;
        for (std::uint32_t w = 0; w < 7 && 4 * w < layout.entryConvertedLength; ++w) view.convert32(entry + 4 * w);
    }
    return layout;
}

bool SamplePMSData::Execute(BMICDevice& device) {
    m_maxLogicalDrives = device.GetMaxLogicalDevices();
    m_maxPhysicalDrives = device.GetMaxPhysicalDevices();
    return SenseControllerCommand<SamplePMSDataTrait>::Execute(device);
}

void SamplePMSData::Complete() {
    m_layout = computePerformanceSampleLayout(m_buffer.data(), m_buffer.size(), (m_requestWord & 0x0400) != 0,
                                              m_maxLogicalDrives, m_maxPhysicalDrives);
}
