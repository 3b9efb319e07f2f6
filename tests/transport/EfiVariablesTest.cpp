#include "transport/systemrom/EfiVariables.h"

#include "FixtureSystem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::string kEntry = "/sys/firmware/efi/efivars/RaidConfig-4c0b5f1e-8a3d-4d62-9e71-2f6a0c5b7d13";

std::string record(std::uint32_t attributes, std::string data) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &attributes, 4);
    return out + data;
}

TEST(EfiVariables, FileNameCarriesTheGuidInLowerCaseHex) {
    EFIVariable variable;
    std::string name = "untouched";
    EXPECT_EQ(EFIVariableFileName(variable, name), -1);
    EXPECT_EQ(name, "untouched");
    variable.name = "RaidConfig";
    variable.vendorGuid = {0x0A0B0C0D, 0x00EF, 0xABCD, {1, 2, 0xFE, 4, 5, 6, 7, 0x80}};
    EXPECT_EQ(EFIVariableFileName(variable, name), 47);
    EXPECT_EQ(name, "RaidConfig-0a0b0c0d-00ef-abcd-0102-fe0405060780");
}

TEST(EfiVariables, WriteReplacesTheWholeValue) {
    fixture::Machine m;
    m.files.file("/sys/firmware/efi/systab", "");
    m.files.file(kEntry, record(7, std::string(40, 'x')));
    std::uint8_t two = 2;
    ASSERT_TRUE(WriteEFIEnvironmentVariable("TWHRRAC", &two, 1));
    EXPECT_EQ(m.files.readFile(kEntry, 1000).value(), record(7, std::string(1, '\2') + std::string(39, '\0')));

    std::uint8_t back = 0xAA;
    ASSERT_TRUE(ReadEFIEnvironmentVariable("TWHRRAC", &back, 1));
    EXPECT_EQ(back, 2);
}

TEST(EfiVariables, ShortValuesReadAsZerosAndBrokenOnesFail) {
    fixture::Machine m;
    m.files.file("/proc/efi/systab", "");
    m.files.file(kEntry, record(7, "\x05"));
    std::uint8_t out[4] = {9, 9, 9, 9};
    ASSERT_TRUE(ReadEFIEnvironmentVariable("TWHRRAC", out, 4));
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), (std::vector<std::uint8_t>{5, 0, 0, 0}));

    m.files.file(kEntry, std::string(3, '\7'));
    EXPECT_FALSE(ReadEFIEnvironmentVariable("TWHRRAC", out, 1));

    // A longer value than the 40-byte area is taken only as far as it fits.
    m.files.file(kEntry, record(7, std::string(100, '\1')));
    std::uint8_t full[40] = {};
    ASSERT_TRUE(ReadEFIEnvironmentVariable("TWHRRAC", full, 40));
    EXPECT_EQ(full[39], 1);
    EXPECT_FALSE(ReadEFIEnvironmentVariable("TWHRRAC", full, 41));
}

TEST(EfiVariables, RefusesOtherNamesMissingEntriesAndLegacySystems) {
    fixture::Machine m;
    std::uint8_t byte = 0x55;
    m.files.file(kEntry, record(7, std::string(40, '\0')));
    EXPECT_FALSE(ReadEFIEnvironmentVariable("TWHRRAC", &byte, 1));   // no systab: legacy BIOS
    EXPECT_FALSE(WriteEFIEnvironmentVariable("TWHRRAC", &byte, 1));

    m.files.file("/sys/firmware/efi/systab", "");
    EXPECT_FALSE(ReadEFIEnvironmentVariable("TWHORD", &byte, 1));
    EXPECT_EQ(byte, 0x55);
    EXPECT_FALSE(WriteEFIEnvironmentVariable("TWHIPL", &byte, 1));

    m.files.remove(kEntry);
    EXPECT_FALSE(ReadEFIEnvironmentVariable("TWHRRAC", &byte, 1));
    EXPECT_FALSE(WriteEFIEnvironmentVariable("TWHRRAC", &byte, 1));
    EXPECT_FALSE(m.files.exists(kEntry));
    EXPECT_TRUE(m.files.writes.empty());
}

TEST(EfiVariables, SystemRomInterfaceOnlyWithoutEfi) {
    fixture::Machine m;
    EXPECT_FALSE(IsSystemROMInterfaceAvailable());   // legacy BIOS, library missing
    EXPECT_EQ(m.processes.loads.size(), 1u);
    m.files.file("/sys/firmware/efi/systab", "");
    EXPECT_FALSE(IsSystemROMInterfaceAvailable());
    EXPECT_EQ(m.processes.loads.size(), 1u);   // not even tried on an EFI system
}

} // namespace
