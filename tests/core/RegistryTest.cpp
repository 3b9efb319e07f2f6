#include "core/ModRoot.h"
#include "core/Registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TypeA {};
struct TypeB {};

template <const char* N>
class NamedOperation : public Core::DeviceOperation {
public:
    NamedOperation() : DeviceOperation(7) {}
    std::string NameImpl() const override { return N; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }
};

constexpr char kOne[] = "OPERATION_REG_ONE";
constexpr char kTwo[] = "OPERATION_REG_TWO";
using One = NamedOperation<kOne>;
using Two = NamedOperation<kTwo>;

// Another class that answers to the name of One.
class OneImpostor : public One {};

template <class Y>
Common::shared_ptr<DeviceOperationCreatorBase> creator() {
    return Common::shared_ptr<DeviceOperationCreatorBase>(new DeviceOperationCreator<Y>());
}

std::size_t count(const Core::OperationList& list) { return static_cast<std::size_t>(list.size()); }

} // namespace

TEST(Registration, OneInstancePerTypeAndOperation) {
    Core::OperationList& a = DeviceOperationRegistry<TypeA>::sm_operations;
    Core::OperationList& b = DeviceOperationRegistry<TypeB>::sm_operations;
    Core::OperationList other;

    // An enabled registration for a type not yet known records the pair only.
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_REG_A", creator<One>(), true);
    EXPECT_EQ(count(a), 0u);
    Core::RegisterDeviceType("ATTR_VALUE_TYPE_REG_A", &a);
    Core::RegisterDeviceType("ATTR_VALUE_TYPE_REG_A", &other);
    Core::RegisterDeviceType("ATTR_VALUE_TYPE_REG_B", &b);
    EXPECT_GE(Core::FindDeviceType("ATTR_VALUE_TYPE_REG_A"), 0);
    EXPECT_EQ(Core::FindDeviceType("ATTR_VALUE_TYPE_REG_C"), -1);

    Core::EnableOperation("ATTR_VALUE_TYPE_REG_A", kOne);
    Core::EnableOperation("ATTR_VALUE_TYPE_REG_A", kOne);
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_REG_A", creator<One>(), true);
    EXPECT_EQ(count(a), 1u);
    EXPECT_EQ(count(other), 0u);

    // Enabled at registration; a repeat creates nothing more.
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_REG_B", creator<Two>(), true);
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_REG_B", creator<Two>(), true);
    EXPECT_EQ(count(b), 1u);

    // One name for two types: two records; the second type's instance is its own.
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_REG_B", creator<One>(), false);
    EXPECT_EQ(count(b), 1u);
    Core::EnableOperation("ATTR_VALUE_TYPE_REG_B", kOne);
    EXPECT_EQ(count(b), 2u);
    EXPECT_FALSE(*a.begin() == *std::next(b.begin()));

    // Unregistered pairs and types change nothing.
    Core::EnableOperation("ATTR_VALUE_TYPE_REG_A", kTwo);
    Core::EnableOperation("ATTR_VALUE_TYPE_REG_C", kOne);
    EXPECT_EQ(count(a), 1u);
}

TEST(RegistrationDeathTest, TwoClassesWithOneNameAreCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_REG_D", creator<One>(), false);
    EXPECT_DEATH(Core::RegisterOperationCreator("ATTR_VALUE_TYPE_REG_E", creator<OneImpostor>(), false),
                 "two operation classes share one name");
}

TEST(ModRoot, NamesCountsAndOwnsItself) {
    auto* first = new Schema::ModRoot();
    auto* second = new Schema::ModRoot();
    const std::string firstId = first->GetUniqueId();
    ASSERT_EQ(firstId.rfind("MR:", 0), 0u);
    EXPECT_EQ(second->GetUniqueId(), "MR:" + std::to_string(std::stoul(firstId.substr(3)) + 1));
    Core::DevicePtr one = first->SharedFromThis();
    Core::DevicePtr two = first->SharedFromThis();
    EXPECT_EQ(one.useCount(), 2u);
    Core::DevicePtr owned = second->SharedFromThis();

    EXPECT_EQ(first->GetValueAsString("ATTR_NAME_KEELMOD_VERSION"), "8.50.1.0");
    EXPECT_EQ(first->GetValueAsString("ATTR_NAME_UNIQUE_ID"), firstId);
    EXPECT_EQ(first->Attributes().size(), 3u);

    Core::DevicePtr clone = first->Clone();
    EXPECT_EQ(clone->GetUniqueId(), firstId);
    EXPECT_TRUE(clone->IsSameDevice(first));
    EXPECT_FALSE(first->IsSameDevice(second));
    EXPECT_FALSE(first->IsSameDevice(nullptr));

    EXPECT_EQ(first->DispatchVisit(nullptr).GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");

    DeviceOperationRegistry<TypeA> registry;
    EXPECT_TRUE(DeviceOperationRegistry<struct Unused>().Begin() == DeviceOperationRegistry<struct Unused>().End());
    (void)registry;
}

TEST(ModRoot, FactoryMakesOneRootAndSwitchesAreSetOnce) {
    Core::DeviceFactory factory;
    Core::DevicePtr root = factory.GetRoot();
    EXPECT_TRUE(factory.GetRoot() == root);
    EXPECT_EQ(root->GetValueAsString("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_MOD_ROOT");

    Core::InitializeModelLibrary(false, false);
    Core::InitializeModelLibrary(true, true);
    EXPECT_FALSE(Interface::KeelMod::m_enableDebugXMLFile);
    EXPECT_FALSE(Interface::KeelMod::m_enableProfiling);
}
