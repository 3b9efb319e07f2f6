// Replies are outside input: short, empty and oversized replies must parse
// cleanly (the sanitizers watch every read).

#include "FakeTransports.h"

#include "commands/ControllerScsiCommands.h"
#include "commands/EnclosureCommands.h"
#include "commands/InquiryCommands.h"
#include "commands/ModeLogCommands.h"
#include "common/ByteOrder.h"

#include <memory>

#include <gtest/gtest.h>

#include <iterator>

using namespace testsupport;

namespace {

Bytes page83(std::uint8_t pageLength, std::initializer_list<Bytes> descriptors) {
    Bytes page = {0x00, 0x83, 0x00, pageLength};
    for (const auto& d : descriptors) page.insert(page.end(), d.begin(), d.end());
    return page;
}

Bytes designator(std::uint8_t codeSet, std::uint8_t typeAndAssociation, Bytes bytes) {
    Bytes d = {codeSet, typeAndAssociation, 0, static_cast<std::uint8_t>(bytes.size())};
    d.insert(d.end(), bytes.begin(), bytes.end());
    return d;
}

std::vector<VPDPage83::Identifier> identifiersOf(const VPDPage83& page) {
    return {page.IdentifiersBegin(), page.IdentifiersEnd()};
}

} // namespace

TEST(Vpd83, DescriptorsWithinThePageAndTheBuffer) {
    struct Case {
        const char* name;
        Bytes reply;
        std::vector<std::size_t> lengths;
    };
    Bytes oversized = page83(0xFF, {});
    while (oversized.size() < 157) {
        Bytes d = designator(1, 0x03, Bytes(16, 0x60));
        oversized.insert(oversized.end(), d.begin(), d.end());
    }
    const Case cases[] = {
        {"one descriptor of length 4", page83(8, {designator(2, 0x13, {1, 2, 3, 4})}), {4}},
        {"other page", Bytes{0x00, 0x00, 0x00, 0x08, 2, 1, 0, 4, 1, 2, 3, 4}, {}},
        {"page length 7", page83(7, {designator(2, 0x13, {1, 2, 3})}), {}},
        {"empty designator moves on by 4", page83(12, {designator(2, 1, {}), designator(1, 3, {9, 9, 9, 9})}),
         {0, 4}},
        {"descriptor running past the page end is dropped", page83(10, {designator(1, 3, Bytes(16, 7))}), {}},
        {"page length beyond the buffer", oversized, {16, 16, 16, 16, 16, 16, 16}},
        {"nothing returned", Bytes{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScsiDevice device;
        device.replies.push_back(dataReply(c.reply));
        VPDPage83 page;
        EXPECT_TRUE(page.Send(device));
        const auto identifiers = identifiersOf(page);
        ASSERT_EQ(identifiers.size(), c.lengths.size());
        for (std::size_t i = 0; i < identifiers.size(); ++i) {
            EXPECT_EQ(identifiers[i].bIdentifier.size(), c.lengths[i]);
            EXPECT_EQ(identifiers[i].bIdentifierLength, c.lengths[i]);
        }
    }
}

TEST(Vpd83, FieldsOfARecordAndARepeatedRun) {
    FakeScsiDevice device;
    device.replies.push_back(dataReply(page83(8, {designator(0x12, 0x93, {0xA, 0xB, 0xC, 0xD})})));
    device.replies.push_back(dataReply(page83(8, {designator(0x01, 0x21, {1, 2, 3, 4})})));
    VPDPage83 page;
    EXPECT_TRUE(page.Send(device));
    EXPECT_TRUE(page.Send(device));
    const auto identifiers = identifiersOf(page);
    ASSERT_EQ(identifiers.size(), 1u);
    EXPECT_EQ(identifiers[0].bCodeSet, 1);
    EXPECT_EQ(identifiers[0].bIdentifierType, 1);
    EXPECT_EQ(identifiers[0].bAssociation, 2);
    EXPECT_EQ(identifiers[0].bIdentifier, (Bytes{1, 2, 3, 4}));

    device.replies.push_back(checkCondition(5, 0x24));
    EXPECT_FALSE(page.Send(device));
    EXPECT_TRUE(identifiersOf(page).empty());
}

TEST(ModeSense, PagesWithinTheReply) {
    struct Case {
        const char* name;
        Bytes reply;
        bool sent;
        std::size_t headerSize;
        std::map<std::uint8_t, std::size_t> pages;
    };
    auto reply = [](std::uint16_t modeDataLength, std::uint16_t blockDescriptors, std::initializer_list<Bytes> pages) {
        Bytes r(8, 0);
        storeBigEndian16(r.data(), modeDataLength);
        storeBigEndian16(r.data() + 6, blockDescriptors);
        r.resize(8 + blockDescriptors, 0);
        for (const auto& p : pages) r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    auto page = [](std::uint8_t code, std::uint8_t bodyLength) {
        Bytes p(bodyLength + 2u, 0);
        p[0] = code;
        p[1] = bodyLength;
        return p;
    };
    const Case cases[] = {
        {"one page of 16 bytes", reply(0x16, 0, {page(0x08, 14)}), true, 8, {{0x08, 16}}},
        {"saved page code masked", reply(0x16, 0, {page(0x88, 14)}), true, 8, {{0x08, 16}}},
        {"same code twice keeps the later", reply(0x16, 0, {page(0x08, 4), page(0x08, 8)}), true, 8, {{0x08, 10}}},
        {"block descriptors only", reply(0x0E, 8, {}), false, 0, {}},
        {"all zero", Bytes(64, 0), false, 0, {}},
        {"page running past the total", reply(0x10, 0, {page(0x1C, 40)}), true, 8, {}},
        // Zero bytes after the page read as two-byte pages of code 0.
        {"total beyond the buffer", reply(0xFFF0, 0, {page(0x01, 10)}), true, 8, {{0x00, 2}, {0x01, 12}}},
        {"header beyond the buffer", reply(0xFFF0, 0xFFF0, {}), false, 0, {}},
        {"descriptor length that would wrap the header size", reply(0x0020, 0xFFF8, {}), false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScsiDevice device;
        device.replies.push_back(dataReply(c.reply));
        ModeSense10 modeSense;
        EXPECT_EQ(modeSense.Send(device), c.sent);
        EXPECT_EQ(modeSense.GetHeader().size(), c.headerSize);
        std::map<std::uint8_t, std::size_t> pages;
        for (auto it = modeSense.PagesBegin(); it != modeSense.PagesEnd(); ++it) pages[it->first] = it->second.size();
        EXPECT_EQ(pages, c.pages);
    }
}

TEST(LunReports, HeaderThenListWithinBounds) {
    auto header = [](std::uint32_t listLength, std::uint8_t format) {
        Bytes h(8, 0);
        storeBigEndian32(h.data(), listLength);
        h[4] = format;
        return h;
    };
    auto list = [&](std::uint32_t listLength, std::uint8_t format, std::uint8_t entries, std::uint8_t size) {
        Bytes r = header(listLength, format);
        for (std::uint8_t i = 0; i < entries; ++i) {
            Bytes entry(size, static_cast<std::uint8_t>(i + 1));
            r.insert(r.end(), entry.begin(), entry.end());
        }
        return r;
    };
    {
        SCOPED_TRACE("list length 20, plain entries");
        FakeScsiDevice device;
        device.replies = {dataReply(header(20, 0)), dataReply(list(20, 0, 2, 8))};
        ReportLogicalLuns report;
        EXPECT_TRUE(report.Send(device));
        ASSERT_EQ(device.submissions.size(), 2u);
        EXPECT_EQ(device.submissions[0].cdb, (Bytes{0xC2, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0}));
        EXPECT_EQ(device.submissions[1].cdb, (Bytes{0xC2, 0, 0, 0, 0, 0, 0, 0, 0, 28, 0, 0}));
        EXPECT_EQ(device.submissions[1].dataLength, 28u);
        EXPECT_EQ(std::distance(report.LunsBegin(), report.LunsEnd()), 2);
        EXPECT_EQ((*report.LunsBegin())[0], 1);
    }
    {
        SCOPED_TRACE("empty list");
        FakeScsiDevice device;
        device.replies = {dataReply(header(0, 0))};
        ReportLogicalLuns report;
        EXPECT_TRUE(report.Send(device));
        ASSERT_EQ(device.submissions.size(), 2u);
        EXPECT_EQ(device.submissions[1].dataLength, 8u);
        EXPECT_EQ(report.LunsBegin(), report.LunsEnd());
    }
    {
        SCOPED_TRACE("format not echoed");
        FakeScsiDevice device;
        device.replies = {dataReply(header(8, 1))};
        ReportLogicalLuns report;
        EXPECT_FALSE(report.Send(device));
        EXPECT_EQ(device.submissions.size(), 1u);
    }
    {
        SCOPED_TRACE("absurd list length");
        FakeScsiDevice device;
        device.replies = {dataReply(header(0xFFFFFFF8u, 0))};
        ReportLogicalLuns report;
        EXPECT_FALSE(report.Send(device));
        EXPECT_EQ(device.submissions.size(), 1u);
    }
    {
        SCOPED_TRACE("short second reply leaves zero entries, second stage failure is success");
        FakeScsiDevice device;
        device.replies = {dataReply(header(48, 1)), dataReply(header(48, 1))};
        ReportLogicalLunsEx report;
        EXPECT_TRUE(report.Send(device));
        EXPECT_EQ(std::distance(report.EntriesBegin(), report.EntriesEnd()), 2);
        EXPECT_EQ(report.LunsBegin(), report.LunsEnd());
        EXPECT_EQ((*report.EntriesBegin())[0], 0);

        FakeScsiDevice failing;
        failing.replies = {dataReply(header(48, 1)), checkCondition(5, 0x24)};
        ReportLogicalLunsEx again;
        EXPECT_FALSE(again.Send(failing));   // the refusal is recorded by Send
        EXPECT_EQ(again.EntriesBegin(), again.EntriesEnd());
    }
    {
        SCOPED_TRACE("physical report appends on every run");
        FakeScsiDevice device;
        device.replies = {dataReply(header(24, 2)), dataReply(list(24, 2, 1, 24)), dataReply(header(24, 2)),
                          dataReply(list(24, 2, 1, 24))};
        ReportPhysicalLunsType2 report;
        EXPECT_TRUE(report.Send(device));
        EXPECT_TRUE(report.Send(device));
        EXPECT_EQ(device.submissions[0].cdb[0], 0xC3);
        EXPECT_EQ(device.submissions[0].cdb[1], 2);
        EXPECT_EQ(std::distance(report.EntriesBegin(), report.EntriesEnd()), 2);
    }
}

TEST(VolumeIdentification, NaaSixAndVendorDesignators) {
    Bytes naa6(16, 0x11);
    naa6[0] = 0x61;
    Bytes naa5(8, 0x22);
    naa5[0] = 0x52;
    struct Case {
        const char* name;
        Bytes reply;
        bool found;
        std::uint8_t first, vendorFirst;
    };
    const Case cases[] = {
        {"NAA 6 and vendor", page83(28, {designator(1, 3, naa6), designator(2, 0, {5, 6, 7, 8})}), true, 0x61, 5},
        {"page length 27", page83(27, {designator(1, 3, naa6)}), false, 0, 0},
        {"NAA 5 only", page83(32, {designator(1, 3, naa5), designator(1, 3, naa5), designator(2, 0, {1, 1, 1, 1})}),
         false, 0, 1},
        {"page length beyond the buffer", page83(0xFF, {designator(1, 3, naa6), designator(1, 3, Bytes(200, 1))}),
         true, 0x61, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScsiDevice device;
        device.replies.push_back(dataReply(c.reply));
        std::uint8_t record[20] = {};
        VolumeIdentification identification(record);
        EXPECT_EQ(identification.Send(device), c.found);
        EXPECT_EQ(record[0], c.first);
        EXPECT_EQ(record[16], c.vendorFirst);
    }
}

TEST(ReadSob, SizedByItsOwnHeader) {
    auto sob = [](std::uint32_t declared, std::uint32_t total, bool bigEndianMarker, std::uint32_t layout = 0) {
        Bytes b(total, 0);
        if (bigEndianMarker) {
            storeBigEndian32(b.data(), layout);
            b[4] = 0xA5, b[5] = 0xA5, b[6] = 0x5A, b[7] = 0x5A;
            storeBigEndian32(b.data() + 8, declared);
        } else {
            std::memcpy(b.data() + 8, &declared, 4);
        }
        return b;
    };
    {
        SCOPED_TRACE("stops when the size holds");
        FakeScsiDevice device;
        device.replies = {dataReply(sob(2048, 1024, false)), dataReply(sob(2048, 2048, false))};
        ReadSOB read;
        EXPECT_TRUE(read.Send(device));
        ASSERT_EQ(device.submissions.size(), 2u);
        EXPECT_EQ(device.submissions[0].cdb, (Bytes{0x3C, 5, 0, 0, 0, 0, 0, 0x04, 0, 0}));
        EXPECT_EQ(device.submissions[1].dataLength, 2048u);
        std::unique_ptr<std::uint8_t[]> taken(read.GetBuffer());
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(read.GetBufferSize(), 2048u);
    }
    {
        SCOPED_TRACE("big-endian words are turned, size read after the turn");
        FakeScsiDevice device;
        device.replies = {dataReply(sob(1500, 1024, true, 2)), dataReply(sob(1500, 1500, true, 2))};
        ReadSOB read;
        EXPECT_TRUE(read.Send(device));
        EXPECT_EQ(device.submissions[1].dataLength, 1500u);
    }
    for (std::uint32_t layout : {1u, 2u}) {
        SCOPED_TRACE("layout selector " + std::to_string(layout) + ": words past 1024 bytes turned only for 0 and 1");
        Bytes full = sob(1500, 1500, true, layout);
        storeBigEndian32(full.data() + 1020, 7);
        storeBigEndian32(full.data() + 1024, 9);
        FakeScsiDevice device;
        device.replies = {dataReply(sob(1500, 1024, true, layout)), dataReply(full)};
        ReadSOB read;
        ASSERT_TRUE(read.Send(device));
        std::unique_ptr<std::uint8_t[]> taken(read.GetBuffer());
        std::uint32_t last, beyond;
        std::memcpy(&last, taken.get() + 1020, 4);
        std::memcpy(&beyond, taken.get() + 1024, 4);
        EXPECT_EQ(last, 7u);
        EXPECT_EQ(beyond, layout <= 1 ? 9u : fromBigEndian32(9u));
    }
    struct Refusal {
        const char* name;
        std::vector<Reply> replies;
    };
    std::vector<Reply> growing;
    for (std::uint32_t i = 0; i < 20; ++i) growing.push_back(dataReply(sob(2000 + i, 1024, false)));
    const Refusal refusals[] = {
        {"size below the header", {dataReply(sob(4, 1024, false))}},
        {"size beyond 24 bits", {dataReply(sob(0x7FFFFFFF, 1024, false))}},
        {"size never settles", growing},
        {"first read fails", {checkCondition(5, 0x24)}},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        FakeScsiDevice device;
        device.replies.assign(r.replies.begin(), r.replies.end());
        ReadSOB read;
        EXPECT_FALSE(read.Send(device));
        EXPECT_EQ(read.GetBuffer(), nullptr);
    }
}

namespace {

// A configuration page with the given elements per type descriptor header, and
// an element descriptor page built to match.
struct EnclosurePages {
    Bytes configuration = Bytes(1032, 0);
    Bytes elements = Bytes(1032, 0);
    std::size_t cursor = 8;

    void header(unsigned position, std::uint8_t possible) { configuration[12 + 4 * position + 1] = possible; }
    void descriptor(const std::string& text) {
        elements[cursor + 3] = static_cast<std::uint8_t>(text.size());
        std::memcpy(&elements[cursor + 4], text.data(), text.size());
        cursor += 4 + text.size();
    }
};

} // namespace

TEST(EnclosureVersions, ElementDescriptorWalk) {
    EnclosurePages pages;
    // Positions 0-2: no version kept; each has an overall descriptor and one element.
    for (unsigned p = 0; p < 3; ++p) {
        pages.header(p, 1);
        pages.descriptor("");
        pages.descriptor("x");
    }
    // Position 3: overall descriptor empty, four elements of 8 characters.
    pages.header(3, 4);
    pages.descriptor("");
    for (const char* v : {"0110abcd", "0112abcd", "    abcd", "1.20abcd"}) pages.descriptor(v);
    // Position 4: overall descriptor of 4 characters, three elements.
    pages.header(4, 3);
    pages.descriptor("2.00");
    for (int i = 0; i < 3; ++i) pages.descriptor("9.99");
    // Position 5: none possible, so no element descriptors follow.
    pages.header(5, 0);
    pages.descriptor("3.00");
    // Position 6 is left empty; 12 is filled.
    for (unsigned p = 6; p < 12; ++p) {
        pages.header(p, 0);
        pages.descriptor("");
    }
    pages.header(12, 1);
    pages.descriptor("0.50");
    pages.descriptor("");

    FakeScsiDevice device;
    device.replies.push_back(dataReply(pages.elements));
    std::uint8_t page7[1032] = {};
    ReadEnclosureSubcomponentVersions2 versions(page7);
    ASSERT_TRUE(versions.Send(device));
    EXPECT_TRUE(versions.ParseVersions(pages.configuration.data()));
    const auto& texts = versions.GetVersions();
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[3], "(1) 0110, (2) 0112, (3) 1.20");
    EXPECT_EQ(texts[4], "(1) 2.00");
    EXPECT_EQ(texts[5], "");
    EXPECT_EQ(texts[12], "(1) 0.50");
    EXPECT_EQ(texts[6], "(1) 0.50");
}

TEST(EnclosureVersions, PageCutOffAfterAnOverallDescriptorKeepsItsVersion) {
    EnclosurePages pages;
    for (unsigned p = 0; p < 3; ++p) {
        pages.header(p, 0);
        pages.descriptor(std::string(255, ' '));
    }
    // Position 3 ends so near the end of the page that its element
    // descriptors fall outside the 1032 bytes received.
    pages.header(3, 2);
    pages.descriptor("1.50" + std::string(236, ' '));
    ASSERT_GT(pages.cursor + 4, pages.elements.size());
    ReadEnclosureSubcomponentVersions2 versions(pages.elements.data());
    EXPECT_TRUE(versions.ParseVersions(pages.configuration.data()));
    EXPECT_EQ(versions.GetVersions()[3], "(1) 1.50");
}

TEST(EnclosureVersions, HostileLengthsStayInsideThePages) {
    struct Case {
        const char* name;
        std::uint8_t descriptorLength;
        std::uint8_t possible;
        std::uint8_t enclosureDescriptorLength;
    };
    const Case cases[] = {
        {"long descriptors and many elements", 0xFF, 0xFF, 0},
        {"headers beyond the page", 0xFF, 0xFF, 0xFF},
        {"zero lengths", 0, 0xFF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes configuration(1032, c.possible);
        configuration[11] = c.enclosureDescriptorLength;
        std::uint8_t page7[1032];
        std::memset(page7, c.descriptorLength, sizeof page7);
        ReadEnclosureSubcomponentVersions2 versions(page7);
        EXPECT_TRUE(versions.ParseVersions(configuration.data()));
    }
}

TEST(EnclosureVersions, TaggedVersionBuffer) {
    Bytes buffer(164, 0);
    auto entry = [&](unsigned i, std::uint8_t tag, std::uint8_t kind, const char* text) {
        buffer[4 + 8 * i] = tag;
        buffer[4 + 8 * i + 2] = kind;
        std::memcpy(&buffer[4 + 8 * i + 4], text, 4);
    };
    entry(0, 0x10, 2, "0110");
    entry(1, 0x10, 7, "9999");
    entry(2, 0x10, 2, "0112");
    entry(3, 0x10, 0, "A1.2");
    entry(4, 0x10, 0, "    ");
    entry(5, 0x00, 1, "5555");
    entry(6, 0x10, 1, "6666");
    FakeScsiDevice device;
    device.replies.push_back(dataReply(buffer));
    std::uint8_t received[164] = {};
    ReadEnclosureSubcomponentVersions versions(received);
    ASSERT_TRUE(versions.Send(device));
    EXPECT_TRUE(versions.ParseVersions());
    const auto& texts = versions.GetVersions();
    EXPECT_EQ(texts[2], "(1) 0110, (2) 0112");
    EXPECT_EQ(texts[0], "(1) 1.2");
    EXPECT_EQ(texts[1], "");
}

TEST(EnclosureVersions, ProductRevisionKeepsDigitsAndDots) {
    struct Case {
        Bytes revision;
        std::string text;
    };
    const Case cases[] = {{{'1', '.', '2', '0'}, "1.20"}, {{'0', '1', '3', '0'}, "0130"}, {{'A', ' ', '2', '0'}, "20"}};
    for (const auto& c : cases) {
        Bytes page(1032, 0);
        std::memcpy(&page[44], c.revision.data(), 4);
        FakeScsiDevice device;
        device.replies.push_back(dataReply(page));
        std::uint8_t received[1032] = {};
        ReadEnclosureConfigurationDiagnosticPage configuration(received);
        ASSERT_TRUE(configuration.Send(device));
        EXPECT_EQ(configuration.GetProductRevision(), c.text);
    }
}
