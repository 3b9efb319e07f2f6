// Narrowing the targets to the unassigned drives whose erase operation offers
// a pattern. The demo machine gets a third unassigned drive (SAS, 2I:1:3) and
// a stand-in erase operation: SATA drives offer zeros and crypto scramble,
// SAS drives zeros only.

#include "cli/utils/StorageUTILS.h"

#include "core/Registry.h"
#include "schema/Schema.h"

#include "DemoMachine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using utilstest::describe;

class EraseDrive : public Core::DeviceOperation {
public:
    EraseDrive() : Core::DeviceOperation(7) {}
    std::string NameImpl() const override { return "OPERATION_WRITE_ERASE_DRIVE"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override {
        Core::CapabilityPtr root(new Core::Capability());
        Core::CapabilityPtr entry(new Core::Capability());
        entry->SetAttribute(Core::AttributePair("ATTR_NAME_ATTRIBUTE_NAME", Core::AttributeValue("ATTR_NAME_ERASE_PATTERN")));
        std::vector<const char*> patterns{"ATTR_VALUE_ERASE_PATTERN_2"};
        if (device->GetValueAsString("ATTR_NAME_INTERFACE").find("SATA") != std::string::npos)
            patterns.push_back("ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE");
        for (const char* pattern : patterns) {
            Core::CapabilityPtr instance(new Core::Capability());
            instance->SetAttribute(Core::AttributePair("ATTR_NAME_ERASE_PATTERN", Core::AttributeValue(pattern)));
            entry->OnCapabilityAdded(instance);
        }
        root->OnCapabilityAdded(entry);
        return root;
    }
};

class SupportedValueFilter : public ::testing::Test {
protected:
    SupportedValueFilter() {
        auto& operations = DeviceOperationRegistry<Schema::PhysicalDrive>::sm_operations;
        operations.push_back(m_erase);
        utilstest::forEachDevice(model.root, [](const Core::DevicePtr& d) {
            if (d->HasAttributeValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) d->RegisterWriteOperations();
        });
    }
    ~SupportedValueFilter() override {
        auto& operations = DeviceOperationRegistry<Schema::PhysicalDrive>::sm_operations;
        for (auto it = operations.begin(); it != operations.end(); ++it)
            if (it->get() == m_erase.get()) {
                operations.erase(it);
                break;
            }
    }

    std::vector<std::string> filter(std::initializer_list<Core::DevicePtr> targets, const char* pattern) {
        utilstest::TextStream out;
        CLIPrinter printer(&out);
        StorageUTILS utils(printer, false);
        for (const auto& t : targets) utils.m_targets.push_back(Common::pair<Core::DevicePtr, bool>(t, true));
        utils.FilterTargetsBySupportedValue("ATTR_NAME_ERASE_PATTERN", "OPERATION_WRITE_ERASE_DRIVE", pattern);
        EXPECT_EQ(out.text, "");
        std::vector<std::string> kept;
        for (std::uint64_t i = 0; i < utils.m_targets.size(); ++i) {
            EXPECT_FALSE(utils.m_targets[i].second);
            kept.push_back(describe(utils.m_targets[i].first));
        }
        return kept;
    }

    utilstest::SimModel model{sim::defaultMachineText() +
                              "drive port=2I box=1 bay=3 vendor=VELAR model=SIM600SAS serial=SIMD6E firmware=VQA4 "
                              "size=600GB interface=sas rpm=15000\n"};
    Core::OperationPtr m_erase{new EraseDrive()};
};

TEST_F(SupportedValueFilter, KeepsUnassignedDrivesThatOfferThePattern) {
    ASSERT_TRUE(model.drive("2I", "1", "3")->HasOperation("OPERATION_WRITE_ERASE_DRIVE"));
    ASSERT_TRUE(model.drive("1I", "1", "1")->HasOperation("OPERATION_WRITE_ERASE_DRIVE"));
    const auto all = {model.controller, model.array("A"), model.drive("1I", "1", "1"), model.drive("2I", "1", "1"),
                      model.drive("2I", "1", "3"), model.drive("1I", "1", "7"), model.drive("2I", "1", "2")};
    EXPECT_EQ(filter(all, "crypto"), (std::vector<std::string>{"pd 2I:1:1", "pd 2I:1:2"}));
    EXPECT_EQ(filter(all, "zero"), (std::vector<std::string>{"pd 2I:1:1", "pd 2I:1:3", "pd 2I:1:2"}));
    EXPECT_TRUE(filter(all, "block").empty());
    EXPECT_TRUE(filter({model.controller}, "zero").empty());
}

} // namespace
