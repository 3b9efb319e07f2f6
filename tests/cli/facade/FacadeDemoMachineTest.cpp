// The facade on the bundled demo machine as the command-line program sees it:
// one controller on ports 1I and 2I; an enclosure on 1I whose cage holds the
// RAID 5 array A on bays 1-4 with the spare in bay 7 and the RAID 1 array B
// on bays 5-6 (solid-state SATA); two unassigned SATA drives on 2I:1:1-2.

#include "FacadeFakes.h"

#include "support/ProgramModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace facadetest;

// The command-line program's set-up, with every device by a short name.
class DemoMachine : public testsupport::ProgramModel {
public:
    DemoMachine() {
        std::function<void(const Core::DevicePtr&)> walk = [&](const Core::DevicePtr& d) {
            for (auto c = d->ChildrenBegin(); c != d->ChildrenEnd(); ++c) {
                std::string id = (*c)->GetUniqueId();
                // Short names: the part after the controller's id.
                std::string::size_type comma = id.find(',');
                byName[comma == std::string::npos ? "AC" : id.substr(comma + 1)] = *c;
                walk(*c);
            }
        };
        walk(root);
        controller = byName["AC"];
    }

    Core::DevicePtr operator[](const std::string& name) {
        EXPECT_TRUE(byName.count(name)) << name;
        return byName[name];
    }

    Core::DevicePtr controller;
    std::map<std::string, Core::DevicePtr> byName;
};

std::vector<std::string> namesOf(CMFacade& facade, const CMFacade::DeviceList& drives) {
    std::vector<std::string> names;
    for (auto it = drives.begin(); it != drives.end(); ++it)
        names.push_back(facade.GetDeviceName(*it, 0));
    return names;
}

using Names = std::vector<std::string>;

TEST(FacadeOnDemo, RelationsAndNames) {
    DemoMachine m;
    Printed p;
    ASSERT_FALSE(m.controller.isNull());
    EXPECT_EQ(CMFacade::GetController(m.root).get(), m.root.get());
    EXPECT_EQ(CMFacade::GetController(m.controller).get(), m.controller.get());
    EXPECT_EQ(CMFacade::GetController(m["PD:0"]).get(), m.controller.get());
    EXPECT_EQ(CMFacade::GetController(m["LD:0"]).get(), m.controller.get());

    EXPECT_EQ(p.facade.GetArray(m["PD:0"]).get(), m["A:0"].get());
    EXPECT_EQ(p.facade.GetArray(m["PD:5"]).get(), m["A:1"].get());
    EXPECT_EQ(p.facade.GetArray(m["PD:6"]).get(), m["A:0"].get());
    EXPECT_EQ(p.facade.GetArray(m["PD:7"]).get(), m["PD:7"].get());
    EXPECT_EQ(p.facade.GetArray(m["LD:1"]).get(), m["A:1"].get());
    EXPECT_EQ(p.facade.GetArray(m["A:0"]).get(), m["A:0"].get());

    EXPECT_EQ(p.facade.GetEnclosure(m["PD:0"]).get(), m["SE:SIMBP0100100"].get());
    EXPECT_EQ(p.facade.GetEnclosure(m["PD:7"]).get(), m["PD:7"].get());
    EXPECT_EQ(p.facade.GetEnclosure(m.controller).get(), m.controller.get());
    EXPECT_EQ(p.facade.GetPort(m["PD:0"]).get(), m["Port:0"].get());
    EXPECT_EQ(p.facade.GetPort(m["PD:8"]).get(), m["Port:1"].get());
    EXPECT_EQ(p.facade.GetPort(m["A:0"]).get(), m["A:0"].get());

    EXPECT_TRUE(p.facade.HaveSameInterface(m["PD:0"], m["PD:6"]));
    EXPECT_FALSE(p.facade.HaveSameInterface(m["PD:0"], m["PD:7"]));

    const std::pair<const char*, const char*> names[] = {
        {"PD:0", "physicaldrive 1I:1:1"},
        {"PD:6", "physicaldrive 1I:1:7"},
        {"PD:8", "physicaldrive 2I:1:2"},
        {"A:0", "array A"},
        {"A:1", "array B"},
        {"LD:0", "logicaldrive 1"},
        {"LD:1", "logicaldrive 2"},
    };
    for (const auto& [device, name] : names)
        EXPECT_EQ(p.facade.GetDeviceName(m[device], 0), name) << device;
    EXPECT_EQ(p.facade.GetDeviceName(m["PD:8"], 6), "physicaldrive 0002I:00001:00002");
    EXPECT_EQ(p.facade.GetDeviceName(m["LD:1"], 6), "logicaldrive 00002");
    EXPECT_EQ(p.facade.GetArrayName(m["LD:1"], 6), "array 0000B");
    EXPECT_EQ(p.facade.GetArrayName(m["PD:0"], 0), "");
    EXPECT_EQ(p.stream.text, "");
}

TEST(FacadeOnDemo, KeywordListsSelectTheUnassignedDrives) {
    DemoMachine m;
    Printed p;
    struct Case {
        const char* list;
        const char* driveType;
        Names drives;
    };
    const Case cases[] = {
        {"all", "", {"physicaldrive 2I:1:1", "physicaldrive 2I:1:2"}},
        {"allunassigned", "", {"physicaldrive 2I:1:1", "physicaldrive 2I:1:2"}},
        {"", "", {"physicaldrive 2I:1:1", "physicaldrive 2I:1:2"}},
        {"all", "sata", {"physicaldrive 2I:1:1", "physicaldrive 2I:1:2"}},
        {"all", "sas", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + "/" + c.driveType);
        std::string error;
        bool allUnassigned = false, rangeUnassigned = true;
        auto drives =
            p.facade.ParseDriveList(m.controller, error, c.list, c.driveType, allUnassigned, rangeUnassigned);
        EXPECT_EQ(namesOf(p.facade, drives), c.drives);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(allUnassigned);
        EXPECT_FALSE(rangeUnassigned);
    }
}

TEST(FacadeOnDemo, ItemListsNamesRangesAndTheirErrors) {
    DemoMachine m;
    Printed p;
    struct Case {
        const char* list;
        const char* driveType;
        Names drives;
        const char* error;
        bool allUnassigned;
        bool rangeUnassigned;
    };
    const char* duplicate = "There cannot be duplicate drives specified.";
    const Case cases[] = {
        {"2I:1:1,2I:1:2", "", {"physicaldrive 2I:1:1", "physicaldrive 2I:1:2"}, "", true, false},
        {"2I:1:2,1I:1:1", "", {"physicaldrive 2I:1:2", "physicaldrive 1I:1:1"}, "", false, false},
        // Range items alone never make the list "all unassigned".
        {"2I:1:1*,2I:1:2*", "", {"physicaldrive 2I:1:1", "physicaldrive 2I:1:2"}, "", false, true},
        {"1I:1:6*,1I:1:7*", "", {"physicaldrive 1I:1:6", "physicaldrive 1I:1:7"}, "", false, false},
        // A range may pass an empty bay; a bay named on its own may not.
        {"1I:1:7*,1I:1:8*,2I:1:1", "", {"physicaldrive 1I:1:7", "physicaldrive 2I:1:1"}, "", true, false},
        {"2I:1:1,1I:1:8",
         "",
         {"physicaldrive 2I:1:1"},
         "Cannot create array. Cannot add physical drive 1I:1:8",
         true,
         false},
        {"2I:1:1,2I:1:1", "", {"physicaldrive 2I:1:1"}, duplicate, true, false},
        {"2I:1:1*,2I:1:1", "", {"physicaldrive 2I:1:1"}, duplicate, true, true},
        {"2I:1:1,,2I:1:2,", "", {"physicaldrive 2I:1:1", "physicaldrive 2I:1:2"}, "", true, false},
        {"?", "", {}, "", true, false},
        {" 2I:1:1", "", {}, "Cannot create array. Cannot add physical drive  2I:1:1", true, false},
        {"2i:1:1", "", {}, "Cannot create array. Cannot add physical drive 2i:1:1", true, false},
        {"2I:1:1:1", "", {}, "Cannot create array. Cannot add physical drive 2I:1:1:1", true, false},
        {"1:1", "", {}, "Cannot create array. Cannot add physical drive 1:1", true, false},
        {"2I", "", {}, "Cannot create array. Cannot add physical drive 2I", true, false},
        // Drives of another type are left out without a word.
        {"2I:1:1,1I:1:1", "sas", {"physicaldrive 1I:1:1"}, "", false, false},
        {"1I:1:5", "ss_sata", {"physicaldrive 1I:1:5"}, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + "/" + c.driveType);
        std::string error;
        bool allUnassigned = !c.allUnassigned, rangeUnassigned = !c.rangeUnassigned;
        auto drives =
            p.facade.ParseDriveList(m.controller, error, c.list, c.driveType, allUnassigned, rangeUnassigned);
        EXPECT_EQ(namesOf(p.facade, drives), c.drives);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(allUnassigned, c.allUnassigned);
        EXPECT_EQ(rangeUnassigned, c.rangeUnassigned);
    }
    EXPECT_EQ(p.stream.text, "");
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST(FacadeOnDemo, AnArrayIsSearchedOnlyAmongItsDataDrives) {
    DemoMachine m;
    Printed p;
    auto parts = [](std::initializer_list<const char*> items) {
        CMFacade::LocationParts result;
        for (const char* item : items)
            result.push_back(item);
        return result;
    };
    EXPECT_EQ(p.facade.FindDrivesByLocation(m["A:0"], parts({"1I", "1", "2"})).get(), m["PD:1"].get());
    EXPECT_EQ(p.facade.FindDrivesByLocation(m["A:0"], parts({"1I", "1", "4*"})).get(), m["PD:3"].get());
    EXPECT_TRUE(p.facade.FindDrivesByLocation(m["A:0"], parts({"1I", "1", "5"})).isNull());
    EXPECT_TRUE(p.facade.FindDrivesByLocation(m["A:0"], parts({"1I", "1", "7"})).isNull());
    EXPECT_EQ(p.facade.FindDrivesByLocation(m.controller, parts({"1I", "1", "7"})).get(), m["PD:6"].get());
    EXPECT_EQ(p.facade.FindDrivesByLocation(m.root, parts({"2I", "1", "2"})).get(), m["PD:8"].get());

    Core::DevicePtr probe = m.controller;
    EXPECT_TRUE(p.facade.HasPortLocation(probe));
    EXPECT_EQ(probe.get(), m["PD:0"].get());
    probe = m["A:0"];
    EXPECT_FALSE(p.facade.HasBoxBayLocation(probe, false));
    EXPECT_TRUE(probe.isNull());
}

} // namespace
