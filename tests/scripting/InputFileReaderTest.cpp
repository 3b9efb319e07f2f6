#include "scripting/InputFileReader.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scripting::CError;
using Scripting::CommandDictionary;
using Scripting::InputFileReader;
using scripttest::TempDir;
using scripttest::writeText;

namespace {

// Every command filed, section by section: "KIND stored (raw) @line".
std::vector<std::string> commands(const CommandDictionary& dictionary) {
    std::vector<std::string> out;
    for (unsigned s = 0; s < dictionary.GetControllerCount(); ++s) {
        out.push_back("-- section " + std::to_string(s));
        for (const auto* c : *dictionary.GetControllerCommands(s))
            out.push_back(std::string(c->KindName(c->m_command)) + " " + c->m_text + " (" + c->m_rawValue + ") @" +
                          std::to_string(c->m_line));
    }
    return out;
}

std::vector<std::string> errorLines(const CError& errors) {
    std::vector<std::string> out;
    for (const auto& entry : errors.Entries()) out.push_back(CError::FormatEntry(entry));
    return out;
}

struct Read {
    bool result;
    std::string action, method;
    std::vector<std::string> commands;
    std::vector<std::string> errors;
};

Read readScript(const std::string& name, const std::string& text) {
    TempDir dir;
    writeText(dir.file(name), text);
    CError errors(dir.file("error.ini"));
    InputFileReader reader(dir.file(name), false, &errors);
    Read read{reader.m_readResult, reader.m_dictionary.m_action, reader.m_dictionary.m_method,
              commands(reader.m_dictionary), errorLines(errors)};
    return read;
}

} // namespace

TEST(InputFileReaderIni, LinesBecomeItems) {
    const Read read = readScript("script.ini",
                                 "  Action  =  Configure  \r\n"
                                 "no equals sign here\n"
                                 "=starts with equals\n"
                                 "\xFF" "Method= Custom\n"
                                 "Controller= Slot 1\n"
                                 "ChassisName= a=b\xFF" "c\xFF\n"
                                 "; Date captured=x\n"
                                 "$ScriptDrv= 1i:1:1\n"
                                 "Drive= $scriptdrv\n"
                                 "Raid = 5");
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.action, "CONFIGURE");
    EXPECT_EQ(read.method, "CUSTOM");
    EXPECT_EQ(read.commands, (std::vector<std::string>{
                                 "-- section 0",
                                 "CONTROLLER SLOT 1 (Slot 1) @5",
                                 "CHASSIS_NAME a=bc\xFF (a=bc\xFF) @6",
                                 "DRIVE 1I:1:1 ($scriptdrv) @9",
                                 "RAID ATTR_VALUE_RAID_5 (5) @10",
                             }));
    EXPECT_TRUE(read.errors.empty());
}

TEST(InputFileReaderIni, ARefusedLineDoesNotStopTheRead) {
    const Read read = readScript("script.ini",
                                 "Controller= Slot 1\n"
                                 "ReadCache= 10\n"
                                 "Raid= 7\n"
                                 "ControllerPasswords= Hunter2\n"
                                 "WriteCache= 90\n");
    EXPECT_FALSE(read.result);
    EXPECT_EQ(read.commands, (std::vector<std::string>{
                                 "-- section 0",
                                 "CONTROLLER SLOT 1 (Slot 1) @1",
                                 "READ_CACHE 10 (10) @2",
                                 "WRITE_CACHE 90 (90) @5",
                             }));
    EXPECT_EQ(read.errors, (std::vector<std::string>{
                               "ERROR: (2842) Invalid Raid, line 3: \"RAID= 7\"\n",
                               "ERROR: (3001) Invalid Command, line 4: \"CONTROLLERPASSWORDS= ********\"\n",
                           }));
}

TEST(InputFileReader, TheFormFollowsTheName) {
    const std::string xml = "<?xml version=\"1.0\"?><Config.document><Action>Configure</Action></Config.document>";
    const std::string ini = "Action= Reconfigure\n";
    struct Case {
        const char* name;
        bool isXml;
    };
    const Case cases[] = {
        {"a.xml", true}, {"CONFIG.Xml", true}, {"s.XmL", true}, {".xml", false}, {"a.xmlx", false}, {"xml", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InputFileReader::IsXmlName(c.name), c.isXml);
        // Read from a folder, the whole path counts: ".xml" would end a longer name.
        if (std::string(c.name) == ".xml") continue;
        const Read read = readScript(c.name, c.isXml ? xml : ini);
        EXPECT_EQ(read.action, c.isXml ? "CONFIGURE" : "RECONFIGURE");
    }
}

TEST(InputFileReaderXml, ElementsBecomeItemsInDocumentOrder) {
    const Read read = readScript("script.xml",
                                 "<?xml version=\"1.0\"?>\n"
                                 "<Config.document>\n"
                                 "  <Action>Configure</Action>\n"
                                 "  <Controller ID=\"Slot 1\">\n"
                                 "    <Array ID=\"A\">\n"
                                 "      <LogicalDrive ID=\"1\"><Raid>kvr</Raid></LogicalDrive>\n"
                                 "    </Array>\n"
                                 "    <ChassisName>Rack\n"
                                 " four</ChassisName>\n"
                                 "    <Bogus>x</Bogus>\n"
                                 "  </Controller>\n"
                                 "</Config.document>\n");
    EXPECT_FALSE(read.result);
    EXPECT_EQ(read.action, "CONFIGURE");
    EXPECT_EQ(read.commands, (std::vector<std::string>{
                                 "-- section 0",
                                 "CONTROLLER Slot 1 () @0",
                                 "ARRAY A () @0",
                                 "LOGICAL_DRIVE 1 () @0",
                                 "RAID ATTR_VALUE_RAID_6 (kvr) @0",
                                 "CHASSIS_NAME Rack four (Rack four) @0",
                             }));
    EXPECT_EQ(read.errors, std::vector<std::string>{"ERROR: (3001) Invalid Command, line 0: \"BOGUS= X\"\n"});
}

TEST(InputFileReaderXml, WithoutTheDeclarationNothingIsHandedOver) {
    const Read read = readScript("script.xml", "<Config.document><Action>Configure</Action></Config.document>");
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.action, "");
    EXPECT_TRUE(read.commands.empty());
}

TEST(InputFileReader, AMissingFileReadsAsEmpty) {
    TempDir dir;
    CError errors(dir.file("error.ini"));
    InputFileReader reader(dir.file("absent.ini"), true, &errors);
    EXPECT_TRUE(reader.m_readResult);
    EXPECT_TRUE(reader.m_reset);
    EXPECT_EQ(reader.m_dictionary.GetControllerCount(), 0u);
    EXPECT_FALSE(reader.IsActionConfigure());
    EXPECT_FALSE(reader.IsMethodCustom());
}

TEST(InputFileReader, PortLinesOfACaptureAreAccepted) {
    const Read ini = readScript("capture.ini",
                                "Controller= Slot 1\n"
                                "\n; PORT Specifications\n"
                                "Port=1I\n"
                                "PortMode= Mixed\n");
    EXPECT_TRUE(ini.result);
    EXPECT_EQ(ini.commands, (std::vector<std::string>{
                                "-- section 0",
                                "CONTROLLER SLOT 1 (Slot 1) @1",
                                "PORT 1I (1I) @4",
                                "PORT_MODE MIXED (Mixed) @5",
                            }));
    const Read xml = readScript("capture.xml",
                                "<?xml version=\"1.0\"?>\n<Config.document>\n<Controller ID=\"Slot 1\">\n"
                                "\n<!-- PORT Specifications -->\n<Port ID=\"2I\">\n\t<PortMode>RAID</PortMode>\n"
                                "</Port>\n</Controller>\n</Config.document>\n");
    EXPECT_TRUE(xml.result);
    EXPECT_EQ(xml.commands, (std::vector<std::string>{
                                "-- section 0",
                                "CONTROLLER Slot 1 () @0",
                                "PORT 2I () @0",
                                "PORT_MODE RAID (RAID) @0",
                            }));
}
