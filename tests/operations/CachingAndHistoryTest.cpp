// The SSD caching memory figures of a controller, and the history of undoable
// configuration changes.

#include "core/ModRoot.h"
#include "operations/CachingMemoryAccounting.h"
#include "operations/CommandManager.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Operations::CachingMemoryAccounting;
using Attrs = std::vector<std::pair<std::string, std::string>>;

// A controller with the given attributes and a logical drive below it.
struct Controller {
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr controller, drive;
    explicit Controller(const Attrs& attributes) {
        controller = Core::DevicePtr(new Schema::ArrayController("ctl", false, 32, 128, "SN"));
        root->OnDeviceAdded(controller);
        drive = Core::DevicePtr(new Schema::LogicalDrive(0, ""));
        controller->OnDeviceAdded(drive);
        for (const auto& [name, value] : attributes) controller->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }
};

Attrs algorithm(unsigned slot, const char* type, const char* header, const char* perLine, const char* cacheBits,
                const char* dataBits) {
    const std::string k = "ATTR_NAME_SSD_CACHING_ALGO" + std::to_string(slot) + "_";
    return {{k + "TYPE", type}, {k + "FIXED_HEADER_SIZE", header}, {k + "BYTES_PER_CACHE_LINE", perLine},
            {k + "MAXCACHEVOL_BITS", cacheBits}, {k + "MAXDATAVOL_BITS", dataBits}};
}

Attrs with(Attrs attributes, const char* available) {
    attributes.push_back({"ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE", available});
    return attributes;
}

TEST(CachingMemory, LimitsOfOneAlgorithm) {
    struct Case {
        const char* what;
        Attrs attributes;
        unsigned type;
        std::uint16_t budget;
        std::uint64_t cacheFactor, largestCache, largestData;
    };
    const Case cases[] = {
        {"1000 bytes, header 40, 2 a line", with(algorithm(0, "1", "40", "2", "20", "10"), "1000"), 1, 480, 1048576, 2000,
         480u * 1024},
        {"4000 bytes: the budget is capped", with(algorithm(0, "1", "40", "2", "20", "10"), "4000"), 1, 512, 1048576, 8000,
         512u * 1024},
        {"64 bits of cache volume", with(algorithm(0, "1", "40", "2", "64", "0"), "1000"), 1, 480, (1ull << 56) - 1, 2000, 0},
        {"no cache volume bits", with(algorithm(0, "1", "40", "2", "0", "10"), "1000"), 1, 480, 0, 0, 480u * 1024},
        {"memory smaller than the header", with(algorithm(0, "1", "40", "2", "20", "10"), "30"), 1, 0, 1048576, 0, 0},
        {"type 2 fills entry 1 only", with(algorithm(0, "2", "40", "2", "20", "10"), "1000"), 1, 0, 0, 0, 0},
        {"type 2 asked as type 2", with(algorithm(0, "2", "40", "2", "20", "10"), "1000"), 2, 480, 1048576, 2000, 480u * 1024},
        {"a slot of type 0 is skipped", with(algorithm(1, "0", "40", "2", "20", "10"), "1000"), 2, 0, 0, 0, 0},
        {"3 GiB of memory", with(algorithm(0, "4", "0", "1", "1", "1"), "3221225472"), 4, 512, 2, 1024, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Controller controller(c.attributes);
        CachingMemoryAccounting::LoadCachingInfo(controller.drive);
        EXPECT_EQ(CachingMemoryAccounting::GetCacheLineBudget(c.type), c.budget);
        EXPECT_EQ(CachingMemoryAccounting::GetCacheVolumeFactor(c.type), c.cacheFactor);
        EXPECT_EQ(CachingMemoryAccounting::GetLargestCacheVolumeBlocks(c.type), c.largestCache);
        EXPECT_EQ(CachingMemoryAccounting::GetLargestDataVolumeBlocks(c.type), c.largestData);
    }
}

// A recorded change that notes what was run.
class Recorded : public ConfigMod::Command {
public:
    Recorded(std::string name, std::vector<std::string>& journal, bool succeeds = true)
        : m_name(std::move(name)), m_journal(journal), m_succeeds(succeeds) {}
    ~Recorded() override { m_journal.push_back("deleted " + m_name); }
    bool Undo() override {
        m_journal.push_back("undo " + m_name);
        return m_succeeds;
    }
    bool Redo() override {
        m_journal.push_back("redo " + m_name);
        return m_succeeds;
    }
    std::string GetDescription() override { return "Change " + m_name; }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
    bool m_succeeds;
};

TEST(CommandHistory, UndoRedoAndBranches) {
    std::vector<std::string> journal;
    ConfigMod::CommandManager history;
    EXPECT_EQ(history.UndoCount("AC:1"), 0);
    EXPECT_EQ(history.GetUndoDescription("AC:1"), "");
    EXPECT_FALSE(history.Undo("AC:1"));
    EXPECT_FALSE(history.Redo("AC:1"));

    history.Push("AC:1", new Recorded("A", journal));
    history.Push("AC:1", new Recorded("B", journal));
    history.Push("AC:2", new Recorded("X", journal));
    EXPECT_EQ(history.GetUndoDescription("AC:1"), "Change B");
    EXPECT_TRUE(history.Undo("AC:1"));
    EXPECT_EQ(history.UndoCount("AC:1"), 1);
    EXPECT_EQ(history.RedoCount("AC:1"), 1);
    EXPECT_EQ(history.GetUndoDescription("AC:1"), "Change A");
    EXPECT_TRUE(history.Redo("AC:1"));
    EXPECT_EQ(history.UndoCount("AC:1"), 2);
    EXPECT_EQ(history.RedoCount("AC:1"), 0);

    // A push after an undo discards what was undone.
    EXPECT_TRUE(history.Undo("AC:1"));
    history.Push("AC:1", new Recorded("C", journal));
    EXPECT_EQ(history.RedoCount("AC:1"), 0);
    EXPECT_FALSE(history.Redo("AC:1"));
    // The other controller's history is its own.
    EXPECT_EQ(history.UndoCount("AC:2"), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"undo B", "redo B", "undo B", "deleted B"}));
}

TEST(CommandHistory, AFailedUndoStillMovesTheCommand) {
    std::vector<std::string> journal;
    ConfigMod::CommandManager history;
    history.Push("AC:1", new Recorded("A", journal, false));
    EXPECT_FALSE(history.Undo("AC:1"));
    EXPECT_EQ(history.UndoCount("AC:1"), 0);
    EXPECT_EQ(history.RedoCount("AC:1"), 1);
}

} // namespace
