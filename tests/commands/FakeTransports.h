#pragma once
// Recording transports: each keeps what every submission carried and answers
// from a queue of scripted replies (a GOOD, empty reply once the queue is empty).

#include "commands/ATACommand.h"
#include "commands/BmicCommand.h"
#include "commands/NVMECommand.h"
#include "commands/ScsiCommand.h"
#include "commands/SMPCommand.h"
#include "transport/senders/CommandBuilders.h"
#include "commands/transport/Transports.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

struct Reply {
    bool delivered = true;          // what Submit returns
    std::int32_t lowLevelStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint8_t scsiStatus = 0;
    Bytes sense;
    Bytes data;                     // copied into the request's buffer, at most its length
};

inline Reply checkCondition(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq = 0) {
    Reply reply;
    reply.scsiStatus = 2;
    reply.sense.assign(18, 0);
    reply.sense[0] = 0x70;
    reply.sense[2] = senseKey;
    reply.sense[7] = 10;
    reply.sense[12] = asc;
    reply.sense[13] = ascq;
    return reply;
}

inline Reply dataReply(Bytes data) {
    Reply reply;
    reply.data = std::move(data);
    return reply;
}

struct ScsiSubmission {
    Bytes cdb;
    std::uint32_t direction;
    std::uint32_t dataLength;
    Bytes dataOut;                  // the bytes sent, for data-out commands
    std::uint32_t timeout;
};

template <class Request>
void applyReply(Request& request, const Reply& reply) {
    request.lowLevelError = reply.lowLevelStatus;
    request.commandStatus = reply.commandStatus;
    request.scsiStatus = reply.scsiStatus;
    if (request.sense != nullptr) {
        const auto count = std::min<std::size_t>(reply.sense.size(), request.senseLength);
        if (count != 0) std::memcpy(request.sense, reply.sense.data(), count);
        request.senseLength = static_cast<std::uint32_t>(count);
    }
    if (request.data != nullptr && !reply.data.empty())
        std::memcpy(request.data, reply.data.data(), std::min<std::size_t>(reply.data.size(), request.dataLength));
}

class FakeScsiDevice : public SCSIDevice {
public:
    bool Submit(ScsiCommand& command) override {
        auto& request = *command.GetRequest();
        ScsiSubmission seen{Bytes(request.cdb, request.cdb + request.cdbLength), request.direction,
                            request.dataLength, {}, request.timeout};
        if (request.direction == Interface::SysMod::Command::kDirectionOut && request.data != nullptr)
            seen.dataOut.assign(static_cast<std::uint8_t*>(request.data),
                                static_cast<std::uint8_t*>(request.data) + request.dataLength);
        submissions.push_back(std::move(seen));
        skipFlags.push_back({command.GetSkipCacheLookup(), command.GetSkipCacheStore()});
        const Reply reply = next();
        applyReply(request, reply);
        return reply.delivered;
    }
    bool Rescan() override { return true; }
    bool IsExpander() override { return false; }
    bool SubmitSMP(SMPCommand& command) override {
        ++smpSubmissions;
        const Reply reply = next();
        command.GetRequest()->lowLevelError = reply.lowLevelStatus;
        return reply.delivered;
    }
    bool ResetAdapter(std::uint32_t) override { return true; }

    Reply next() {
        if (replies.empty()) return repeat;
        Reply reply = replies.front();
        replies.pop_front();
        return reply;
    }

    std::deque<Reply> replies;
    Reply repeat;                   // answered once the queue is empty
    std::vector<ScsiSubmission> submissions;
    std::vector<std::pair<bool, bool>> skipFlags;   // (skip lookup, skip store) per submission
    int smpSubmissions = 0;
};

struct BmicSubmission {
    Bytes cdb;
    std::uint32_t dataLength;
    std::uint32_t direction;
};

class FakeBmicDevice : public BMICDevice {
public:
    std::uint16_t GetMaxLogicalDevices() override { return maxLogical; }
    std::uint16_t GetMaxPhysicalDevices() override { return maxPhysical; }
    bool Submit(BmicCommand& command) override {
        auto& request = *command.GetRequest();
        Bytes cdb(10);
        BuildBMICCommandBlock(cdb.data(), request.direction, request.opcode, request.driveIndex,
                              request.blockField, request.dataLength, request.blockCount);
        submissions.push_back({cdb, request.dataLength, request.direction});
        Reply reply;
        if (!replies.empty()) {
            reply = replies.front();
            replies.pop_front();
        } else {
            reply = repeat;
        }
        applyReply(request, reply);
        return reply.delivered;
    }
    std::uint32_t GetTransferLength(const std::uint8_t& opcode) override {
        auto found = lengths.find(opcode);
        return found == lengths.end() ? 0 : found->second;
    }
    void SetTransferLength(const std::uint8_t& opcode, const std::uint32_t& length) override {
        lengths[opcode] = length;
    }

    std::uint16_t maxLogical = 32;
    std::uint16_t maxPhysical = 128;
    std::deque<Reply> replies;
    Reply repeat;
    std::vector<BmicSubmission> submissions;
    std::map<std::uint8_t, std::uint32_t> lengths;
};

} // namespace testsupport
