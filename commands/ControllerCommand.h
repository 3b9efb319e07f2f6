#pragma once
// Controller and logical-drive BMIC commands made from a trait. A trait fixes
// the opcode, the structure size (the default transfer length), the name of the
// structure's layout (for its byte-order conversion) and, for self-sizing
// structures, the offset of the 32-bit length field in the reply.

#include "commands/BmicCommand.h"
#include "commands/BmicStructureOrder.h"
#include "commands/transport/Transports.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace bmic {

// The controller CDB carries the transfer length in 16 bits: a reply that
// claims more cannot be read and is not learned.
constexpr std::uint32_t kMaxTransferLength = 0xFFFF;

// The length a self-sizing reply declares, or the structure size when the
// declared value is 0, unreadable or beyond what a command can carry.
std::uint32_t learnedLength(const std::vector<std::uint8_t>& buffer, std::uint32_t lengthField,
                            std::uint32_t structureSize);
// Whether the reply declares more than a command can carry: such a read
// fails (its structure would be cut short) and the low-level status says why.
bool declaresBeyondReach(const std::vector<std::uint8_t>& buffer, std::uint32_t lengthField);
constexpr std::int32_t kOverlongReplyStatus = 75;   // EOVERFLOW

} // namespace bmic

// The data buffer a BMIC command owns: one zero-filled structure, which an
// operation may replace by a larger copy before Send.
class BmicBuffer {
public:
    explicit BmicBuffer(std::uint32_t size) : m_bytes(size, 0) {}
    std::uint8_t* data() { return m_bytes.data(); }
    const std::uint8_t* data() const { return m_bytes.data(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    void replace(const void* bytes, std::uint32_t size) {
        m_bytes.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size);
    }
    void growTo(std::uint32_t size) {
        if (m_bytes.size() < size) m_bytes.assign(size, 0);
    }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

template <class Trait>
class ControllerCommand : public BmicCommand {
public:
    ControllerCommand() : m_buffer(Trait::size) {}

    std::uint8_t* GetBuffer() { return m_buffer.data(); }
    std::uint32_t GetBufferSize() const { return m_buffer.size(); }
    template <class T>
    T* GetData() { return reinterpret_cast<T*>(m_buffer.data()); }
    // Replaces the buffer by a copy of the given bytes; the data length sent is
    // always the buffer's size.
    void SetBuffer(const void* bytes, std::uint32_t size) { m_buffer.replace(bytes, size); }
    void SetBlock(std::uint32_t block) { m_block = block; }
    void SetDriveHigh(std::uint8_t driveHigh) { m_driveHigh = driveHigh; }
    void SetTransferLengthOverride(std::uint32_t length) { m_transferLength = length; }
    std::uint32_t GetDirection() const { return m_direction; }

    bool Execute(BMICDevice& device) override {
        using namespace Interface::SysMod::Command;
        const std::uint8_t opcode = Trait::opcode;
        m_request.opcode = opcode;
        m_request.data = nullptr;
        m_request.dataLength = 0;
        m_request.driveIndex = static_cast<std::uint16_t>(m_driveLow | m_driveHigh << 8);
        m_request.blockField = m_block;
        m_request.direction = m_direction;
        m_request.blockCount = m_transferLength;

        if (m_direction == kDirectionNone) return this->Submit(device);

        if (m_direction == kDirectionIn) {
            std::uint32_t length = device.GetTransferLength(opcode);
            if (length == 0) {
                length = Trait::size;
                device.SetTransferLength(opcode, length);
                if constexpr (Trait::lengthField != 0) {
                    attachBuffer();
                    const bool probed = this->Submit(device);
                    if (!probed || !replyDelivered()) return probed;
                    length = bmic::learnedLength(m_buffer.bytes(), Trait::lengthField, Trait::size);
                    device.SetTransferLength(opcode, length);
                    if (bmic::declaresBeyondReach(m_buffer.bytes(), Trait::lengthField)) {
                        m_request.lowLevelError = bmic::kOverlongReplyStatus;
                        return false;
                    }
                    if (m_buffer.size() >= length) return probed;
                }
            }
            m_buffer.growTo(length);
        }
        attachBuffer();
        return this->Submit(device);
    }

protected:
    void attachBuffer() {
        m_request.data = m_buffer.data();
        m_request.dataLength = m_buffer.size();
    }
    bool replyDelivered() const { return m_request.lowLevelError == 0 && m_request.scsiStatus == 0; }

    std::uint32_t m_block = 0;
    std::uint8_t m_driveLow = 0;   // the target's first byte: 0 but for the SSD cache requests
    std::uint8_t m_driveHigh = 0;
    BmicBuffer m_buffer;
    std::uint32_t m_direction = Interface::SysMod::Command::kDirectionNone;
    std::uint32_t m_transferLength = 0;
};

template <class Trait>
class LogicalDriveCommand : public BmicCommand {
public:
    explicit LogicalDriveCommand(std::uint16_t logicalDrive, std::uint32_t transferLength = 0)
        : m_logicalDrive(logicalDrive), m_transferLength(transferLength), m_buffer(Trait::size) {}

    std::uint8_t* GetBuffer() { return m_buffer.data(); }
    std::uint32_t GetBufferSize() const { return m_buffer.size(); }
    template <class T>
    T* GetData() { return reinterpret_cast<T*>(m_buffer.data()); }
    void SetBuffer(const void* bytes, std::uint32_t size) { m_buffer.replace(bytes, size); }
    std::uint16_t GetLogicalDrive() const { return m_logicalDrive; }
    std::uint32_t GetDirection() const { return m_direction; }

    bool Execute(BMICDevice& device) override {
        using namespace Interface::SysMod::Command;
        const std::uint8_t opcode = Trait::opcode;
        m_request.opcode = opcode;
        m_request.data = nullptr;
        m_request.dataLength = 0;
        m_request.driveIndex = m_logicalDrive;
        m_request.blockField = 0;
        m_request.direction = m_direction;
        m_request.blockCount = m_transferLength;

        if (m_direction == kDirectionNone) return this->Submit(device);

        if (m_direction == kDirectionIn) {
            std::uint32_t length = device.GetTransferLength(opcode);
            if (length == 0) {
                length = Trait::size;
                device.SetTransferLength(opcode, length);
                if constexpr (Trait::lengthField != 0) {
                    // Only controllers beyond the classic limits declare larger structures.
                    if (device.GetMaxLogicalDevices() > 32 || device.GetMaxPhysicalDevices() > 128) {
                        attachBuffer();
                        const bool delivered =
                            this->Submit(device) && m_request.lowLevelError == 0 && m_request.scsiStatus == 0;
                        if (delivered) length = bmic::learnedLength(m_buffer.bytes(), Trait::lengthField, Trait::size);
                        device.SetTransferLength(opcode, length);
                        if (delivered && bmic::declaresBeyondReach(m_buffer.bytes(), Trait::lengthField)) {
                            m_request.lowLevelError = bmic::kOverlongReplyStatus;
                            return false;
                        }
                    }
                }
            }
            m_buffer.growTo(length);
        }
        attachBuffer();
        return this->Submit(device);
    }

protected:
    void attachBuffer() {
        m_request.data = m_buffer.data();
        m_request.dataLength = m_buffer.size();
    }

    std::uint16_t m_logicalDrive;
    std::uint32_t m_transferLength;
    BmicBuffer m_buffer;
    std::uint32_t m_direction = Interface::SysMod::Command::kDirectionNone;
};

template <class Trait>
class SetControllerCommand : public ControllerCommand<Trait> {
public:
    SetControllerCommand() { this->m_direction = Interface::SysMod::Command::kDirectionOut; }
    void Prepare() override {
        bmic::convertStructure(Trait::layout, this->m_buffer.data(), this->m_buffer.size(),
                               Interface::SysMod::Command::kDirectionOut);
    }
};

template <class Trait>
class SenseControllerCommand : public ControllerCommand<Trait> {
public:
    SenseControllerCommand() { this->m_direction = Interface::SysMod::Command::kDirectionIn; }
    void Complete() override {
        bmic::convertStructure(Trait::layout, this->m_buffer.data(), this->m_buffer.size(),
                               Interface::SysMod::Command::kDirectionIn);
    }
};

template <class Trait>
class NoTransferControllerCommand : public ControllerCommand<Trait> {
public:
    NoTransferControllerCommand() { this->m_direction = Interface::SysMod::Command::kDirectionNone; }
};

template <class Trait>
class SetLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    explicit SetLogicalDriveCommand(std::uint16_t logicalDrive, std::uint32_t transferLength = 0)
        : LogicalDriveCommand<Trait>(logicalDrive, transferLength) {
        this->m_direction = Interface::SysMod::Command::kDirectionOut;
    }
    void Prepare() override {
        bmic::convertStructure(Trait::layout, this->m_buffer.data(), this->m_buffer.size(),
                               Interface::SysMod::Command::kDirectionOut);
    }
};

template <class Trait>
class SenseLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    explicit SenseLogicalDriveCommand(std::uint16_t logicalDrive, std::uint32_t transferLength = 0)
        : LogicalDriveCommand<Trait>(logicalDrive, transferLength) {
        this->m_direction = Interface::SysMod::Command::kDirectionIn;
    }
    void Complete() override {
        bmic::convertStructure(Trait::layout, this->m_buffer.data(), this->m_buffer.size(),
                               Interface::SysMod::Command::kDirectionIn);
    }
};

template <class Trait>
class NoTransferLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    explicit NoTransferLogicalDriveCommand(std::uint16_t logicalDrive, std::uint32_t transferLength = 0)
        : LogicalDriveCommand<Trait>(logicalDrive, transferLength) {
        this->m_direction = Interface::SysMod::Command::kDirectionNone;
    }
};

// A physical drive's index: low byte in the top byte of the block field (CDB
// byte 2), high byte in the drive-high byte (CDB byte 9).
template <class Trait, bool IdentifyFlag = false>
class SensePhysicalDriveCommand : public SenseControllerCommand<Trait> {
public:
    explicit SensePhysicalDriveCommand(std::uint16_t driveIndex) {
        this->m_block = static_cast<std::uint32_t>(driveIndex & 0xFF) << 24;
        this->m_driveHigh = static_cast<std::uint8_t>(driveIndex >> 8);
    }
};

template <class Trait, bool Flag = false>
class SetPhysicalDriveCommand : public SetControllerCommand<Trait> {
public:
    explicit SetPhysicalDriveCommand(std::uint16_t driveIndex) {
        this->m_block = static_cast<std::uint32_t>(driveIndex & 0xFF) << 24;
        this->m_driveHigh = static_cast<std::uint8_t>(driveIndex >> 8);
    }
};

// An encryption sense request: the sub-command travels in the block field (CDB byte 5).
template <class Base, class Trait, unsigned SubCommand>
class SenseEncryptionClass : public Base {
public:
    SenseEncryptionClass() { this->m_block = SubCommand; }
};
