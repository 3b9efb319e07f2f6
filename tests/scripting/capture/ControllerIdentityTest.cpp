#include "scripting/capture/ControllerIdentity.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using Scripting::ControllerIdentity;

namespace {

class Node : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Node> {
public:
    explicit Node(const std::map<std::string, std::string>& attributes) {
        for (const auto& [name, value] : attributes)
            SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }
    std::string UniqueIdImpl() override { return "c"; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override { return Core::OperationReturn(); }
};

ControllerIdentity identity(const std::map<std::string, std::string>& attributes) {
    ControllerIdentity id;
    id.Read(Core::DevicePtr(new Node(attributes)));
    return id;
}

} // namespace

TEST(ControllerIdentity, LocationSlotNameAndSerial) {
    struct Case {
        std::map<std::string, std::string> attributes;
        const char* location;
        int slotNumber;
        const char* name;
        const char* serial;
    };
    const Case cases[] = {
        {{{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_MARKETING_NAME", "Velar C310"},
          {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PSIMC01"}},
         "SLOT 3", 3, "Velar C310", "SerialNumber PSIMC01"},
        {{}, "SLOT ", 0, "", ""},
        {{{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
          {"ATTR_NAME_MARKETING_NAME", "Velar C310"}},
         "Unknown Slot", ControllerIdentity::kUnknownSlotNumber, "Velar C310 (HBA mode)", ""},
        {{{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}, {"ATTR_NAME_IO_CABINET", "1"}, {"ATTR_NAME_IO_BAY", "2"},
          {"ATTR_NAME_IO_CHASSIS", "3"}},
         "IOCABINET 1,IOBAY 2,IOCHASSIS 3,SLOT ATTR_VALUE_SLOT_UNKNOWN", ControllerIdentity::kUnknownSlotNumber, "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        const auto id = identity(c.attributes);
        EXPECT_EQ(id.locationText, c.location);
        EXPECT_EQ(id.slotNumber, c.slotNumber);
        EXPECT_EQ(id.name, c.name);
        EXPECT_EQ(id.serialNumber, c.serial);
    }
}

TEST(ControllerIdentity, SelectorsThatNameTheController) {
    const auto id = identity({{"ATTR_NAME_SLOT", "1"}, {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PSIMC01"},
                              {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION"}});
    const std::pair<const char*, bool> cases[] = {
        {"SLOT 1", true}, {"  slot 1 ", true}, {"Slot1", true}, {"S L O T 1", true}, {"", true}, {"   ", true},
        {"serialnumber psimc01", true}, {"PSIMC01", false}, {"SLOT 01", false}, {"SLOT 2", false},
    };
    for (const auto& [selector, matches] : cases) EXPECT_EQ(id.NameMatches(selector), matches) << selector;
    EXPECT_TRUE(id.NeedsUpdatedVersion());
    EXPECT_FALSE(identity({}).NeedsUpdatedVersion());
}

TEST(ControllerIdentity, Ordering) {
    const auto slot1 = identity({{"ATTR_NAME_SLOT", "1"}});
    const auto slot2 = identity({{"ATTR_NAME_SLOT", "2"}});
    const auto unknown = identity({{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}});
    const auto cabinet2 = identity({{"ATTR_NAME_SLOT", "1"}, {"ATTR_NAME_IO_CABINET", "2"}, {"ATTR_NAME_IO_BAY", "1"},
                                    {"ATTR_NAME_IO_CHASSIS", "1"}});
    const auto cabinet1 = identity({{"ATTR_NAME_SLOT", "5"}, {"ATTR_NAME_IO_CABINET", "1"}, {"ATTR_NAME_IO_BAY", "1"},
                                    {"ATTR_NAME_IO_CHASSIS", "1"}});
    EXPECT_TRUE(ControllerIdentity::SortPredicate(slot1, slot2));
    EXPECT_FALSE(ControllerIdentity::SortPredicate(slot2, slot1));
    EXPECT_TRUE(ControllerIdentity::SortPredicate(slot1, slot1));
    EXPECT_TRUE(ControllerIdentity::SortPredicate(slot2, unknown));
    EXPECT_FALSE(ControllerIdentity::SortPredicate(unknown, slot2));
    EXPECT_FALSE(ControllerIdentity::SortPredicate(cabinet2, cabinet1));
    EXPECT_FALSE(ControllerIdentity::SortPredicate(cabinet1, cabinet2));   // same gates, slot 5 after slot 1
}
