#include "FakeTree.h"

#include "core/VisitorDebugXML.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const char* const kGoldenDump =
    "<ATTR_VALUE_TYPE_FAKE_CONTROLLER>"
    "<Attribute ATTR_NAME_TYPE=\"ATTR_VALUE_TYPE_FAKE_CONTROLLER\" />"
    "<Attribute ATTR_NAME_UNIQUE_ID=\"C1\" />"
    "<Operation Name=\"OPERATION_DISCOVER_FAKE_DRIVES\"></Operation>"
    "<Operation Name=\"OPERATION_READ_FAKE_CONTROLLER\"></Operation>"
    "<Operation Name=\"OPERATION_READ_FAKE_ON_REQUEST\"></Operation>"
    "<Association name=\"ASSOCIATION_FAKE_DRIVE\">"
    "<device ATTR_NAME_UNIQUE_ID=\"D1\" />"
    "<device ATTR_NAME_UNIQUE_ID=\"D2\" />"
    "</Association>"
    "<ATTR_VALUE_TYPE_FAKE_DRIVE>"
    "<Attribute ATTR_NAME_SEEN=\"yes\" />"
    "<Attribute ATTR_NAME_TYPE=\"ATTR_VALUE_TYPE_FAKE_DRIVE\" />"
    "<Attribute ATTR_NAME_UNIQUE_ID=\"D1\" />"
    "<Operation Name=\"OPERATION_READ_FAKE_DRIVE\"></Operation>"
    "<Operation Name=\"OPERATION_WRITE_FAKE_DRIVE\">"
    "<ATTR_NAME_CAPABILITY>"
    "<ATTR_NAME_CAPABILITY_CLASS ATTR_NAME_ACTION=\"ATTR_VALUE_ACTION_ABSOLUTE\" ATTR_NAME_ATTRIBUTE_NAME=\"ATTR_NAME_MODE\""
    " ATTR_NAME_CARDINALITY=\"ATTR_VALUE_CARDINALITY_SINGLE\" ATTR_NAME_INSTANCE_RANGE=\"ATTR_VALUE_INSTANCE_RANGE_CLOSED\""
    " ATTR_NAME_INSTANCE_TYPE=\"ATTR_VALUE_INSTANCE_TYPE_STRING\">"
    "<ATTR_NAME_CAPABILITY_INSTANCE ATTR_NAME_DEFAULT_VALUE=\"ATTR_VALUE_DEFAULT_VALUE_TRUE\" ATTR_NAME_MODE=\"FAST\">"
    "</ATTR_NAME_CAPABILITY_INSTANCE>"
    "<ATTR_NAME_CAPABILITY_INSTANCE ATTR_NAME_CURRENT_VALUE=\"ATTR_VALUE_CURRENT_VALUE_TRUE\" ATTR_NAME_MODE=\"SLOW\">"
    "</ATTR_NAME_CAPABILITY_INSTANCE>"
    "</ATTR_NAME_CAPABILITY_CLASS>"
    "</ATTR_NAME_CAPABILITY>"
    "</Operation>"
    "</ATTR_VALUE_TYPE_FAKE_DRIVE>"
    "<ATTR_VALUE_TYPE_FAKE_DRIVE>"
    "<Attribute ATTR_NAME_SEEN=\"yes\" />"
    "<Attribute ATTR_NAME_TYPE=\"ATTR_VALUE_TYPE_FAKE_DRIVE\" />"
    "<Attribute ATTR_NAME_UNIQUE_ID=\"D2\" />"
    "<Operation Name=\"OPERATION_READ_FAKE_DRIVE\"></Operation>"
    "<UnavailableOperation  ATTR_NAME_OPERATION_NAME=\"OPERATION_WRITE_FAKE_DRIVE\""
    " ATTR_NAME_UNAVAILABLE_REASON=\"ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN\""
    " ATTR_NAME_UNAVAILABLE_REASON_COMMENT=\"The drive is busy\"/>"
    "</ATTR_VALUE_TYPE_FAKE_DRIVE>"
    "</ATTR_VALUE_TYPE_FAKE_CONTROLLER>";

std::string dump(Core::Device& device) {
    auto* buffer = new Common::OutputStreamToBuffer();
    Common::shared_ptr<Common::OutputStream> stream(buffer);
    VisitorDebugXML visitor(stream);
    EXPECT_TRUE(visitor.visit(device).IsSuccess());
    return buffer->getString();
}

struct Untyped : Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Untyped> {
    std::string UniqueIdImpl() override { return "U"; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override { return Core::OperationReturn(); }
};

} // namespace

TEST(DebugDump, WritesTheTreeAsOneLine) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    fake::script().refused = {"D2"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    EXPECT_EQ(dump(*tree.controller), kGoldenDump);

    Untyped bare;
    bare.SetAttribute(Core::AttributePair("ATTR_NAME_Q", Core::AttributeValue("a\"<b")));
    EXPECT_EQ(dump(bare), "<><Attribute ATTR_NAME_Q=\"a\"<b\" /></>");
}

TEST(DebugDump, ReenumerationRewritesTheFileWhenSwitchedOn) {
    char directory[] = "/tmp/coredumpXXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(directory), 0);

    fake::Tree tree = fake::MakeTree("C1");
    Core::Device::ReenumeratePredicate predicate;
    Interface::KeelMod::m_enableDebugXMLFile = true;
    {
        std::ofstream stale("application.exe.xml");
        stale << "stale text that is longer than any dump of an empty root";
    }
    tree.controller->Reenumerate(predicate);
    Interface::KeelMod::m_enableDebugXMLFile = false;

    std::ifstream file("application.exe.xml");
    std::stringstream text;
    text << file.rdbuf();
    Core::DevicePtr root = Core::DeviceFactory().GetRoot();
    const std::string id = root->GetUniqueId();
    EXPECT_EQ(text.str(), "<ATTR_VALUE_TYPE_MOD_ROOT><Attribute ATTR_NAME_KEELMOD_VERSION=\"8.50.1.0\" />"
                          "<Attribute ATTR_NAME_TYPE=\"ATTR_VALUE_TYPE_MOD_ROOT\" /><Attribute ATTR_NAME_UNIQUE_ID=\"" +
                              id + "\" /></ATTR_VALUE_TYPE_MOD_ROOT>");
    std::remove("application.exe.xml");
    ASSERT_EQ(chdir(previous), 0);
    rmdir(directory);
}
