#include "cli/console/CommandLinePreprocessor.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLinePreprocessor, CanonicalForms) {
    struct Case {
        const char* typed;
        const char* canonical;
    };
    const Case cases[] = {
        {"ctrl slot=1 ld 2 modify ss=64", "controller slot=1 logicaldrive 2 modify stripsize=64"},
        {"CTRL SLOT=1 ARRAY a SHOW", "controller slot=1 array A show"},
        {"ctrl slot=1 array all show", "controller slot=1 array all show"},
        {"ctrl slot=1 array ALL show", "controller slot=1 array all show"},
        {"ctrl slot=1 array show", "controller slot=1 array SHOW"},
        {"ctrl slot=1 create type=ld drives=au raid=5",
         "controller slot=1 create type=logicaldrive drives=allunassigned raid=5"},
        {"ctrl slot=1 create type=\"ld\"", "controller slot=1 create type=logicaldrive"},
        {"ldl=ld", "logicaldrivelabel=ld"},
        {"ctrl slot=1 ld 1 modify ldl=\"My Disk\"", "controller slot=1 logicaldrive 1 modify logicaldrivelabel=\"My Disk\""},
        {"LogicalDriveLabel=MiXeD", "logicaldrivelabel=MiXeD"},
        {"PassWord=SeCreT File=Out.ZIP", "password=SeCreT file=Out.ZIP"},
        {"ctrl sn=P123ABC show", "controller serialnumber=p123abc show"},
        {"ctrl slot=1 pd 1I:1:1 show", "controller slot=1 physicaldrive 1i:1:1 show"},
        {"X", "exit"},
        {"x=1", "exit=1"},
        {"ctrl\tall\tshow", "controller all show"},
        {"   ctrl    all   show  ", "controller all show"},
        {"ctrl slot=1 ld 1 modify ldl=\"two  blanks\"", "controller slot=1 logicaldrive 1 modify logicaldrivelabel=\"two  blanks\""},
        {"enc all show", "enclosure all show"},
        {"ctrl slot=1 modify dwc=enable nbwc=disable eoe=enable", "controller slot=1 modify drivewritecache=enable nobatterywritecache=disable exitonerror=enable"},
        {"ctrl slot=1 modify rc=rc", "controller slot=1 modify readcache=readcache"},
        {"set eoe=x", "set exitonerror=exit"},
        {"show ssdpd", "show ssdphysicaldrive"},
        {"ctrl slot=1 td all show", "controller slot=1 tapedrive all show"},
        {"", ""},
        {"     ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PreprocessCommandLine(c.typed), c.canonical);
    }
}

}  // namespace
