// Job texts: kinds, read jobs with key ranges, field masks.

#include "fds_rows.h"
#include "fixtures.h"
#include "link_doubles.h"
#include "link/comms_context.h"
#include "link/fds_layouts.h"
#include "link/job_strings.h"

#include <gtest/gtest.h>

namespace {

// The two digits after the first slash decide the kind. In these rows 30 and 32 are RJE jobs, 10,
// 40 and 92 are send jobs, and only 40 is also a RAM send. Texts too short to hold both digits
// must give false for all three.
TEST(JobKinds, FlagsFromCharactersTwoAndThree)
{
    const struct {
        const char* job;
        bool rje, send, ram;
    } cases[] = {
        {"/30-00/", true, false, false}, {"/32-11/0150/", true, false, false},
        {"/40-00/", false, true, true},  {"/92-00/", false, true, false},
        {"/10-01/", false, true, false}, {"/20-00/11/", false, false, false},
        {"/", false, false, false},      {"", false, false, false},
        {"ct", false, false, false},     {"/99-00/", false, false, false},
    };
    for (const auto& c : cases) {
        const QString job = QString::fromLatin1(c.job);
        EXPECT_EQ(isRJEJob(job), c.rje) << c.job;
        EXPECT_EQ(isSendJob(job), c.send) << c.job;
        EXPECT_EQ(isRamSendJob(job), c.ram) << c.job;
    }
}

// Builds job texts for register 000001, by default type 1020 on a serial link. Tests either put a
// layout straight into the cache or leave it empty to see what happens without one.
class JobStrings : public testsupport::ScriptedTest {
protected:
    void SetUp() override
    {
        testsupport::installLinkDoubles();
        ct.layout.setRegisterNumber(QStringLiteral("000001"));
        ct.layout.regtype = 1020;
        ct.link.commsType = commsSerial;
    }
    // Replaces the whole cached layout, so nothing from an earlier table row lingers; the field
    // sizes keep their defaults.
    void layout(int16_t file, int16_t labelSize, int32_t records, int16_t numfields = 8)
    {
        ct.layout.cachedFds = FDSEntry{};
        // The cache counts only for the register it names. With another number here the layout
        // would be passed over and a load attempted.
        ct.layout.cachedFds.registerNumber = ct.layout.registerNumber();
        ct.layout.cachedFds.FileNumber = file;
        ct.layout.cachedFds.labelsize = labelSize;
        ct.layout.cachedFds.NumRecords = records;
        ct.layout.cachedFds.numfields = numfields;
    }
    comms_t ct;
};

TEST_F(JobStrings, ReadJobNumberByTypeAndLink)
{
    // The read job is 21 for type 1020 on serial or HTTP and 20 in the other rows, including 1020
    // over MWS. Job type 2 becomes "02" and file 17 becomes hex "11".
    const struct {
        int regtype;
        int commsType;
        const char* job;
    } cases[] = {
        {1020, commsSerial, "/21-02/11/"}, {1020, commsHttp, "/21-02/11/"}, {1200, commsSerial, "/20-02/11/"},
        {1300, commsHttp, "/20-02/11/"},   {1020, commsMws, "/20-02/11/"},  {1350, commsMws, "/20-02/11/"},
    };
    for (const auto& c : cases) {
        ct.layout.regtype = int16_t(c.regtype);
        ct.link.commsType = c.commsType;
        comms_params_init(ct, true, 2, 17, false, false, 0, 0);
        EXPECT_EQ(ct.link.jobString, c.job) << c.regtype << " on link " << c.commsType;
        EXPECT_EQ(ct.link.fileNumber, 17);
    }
}

TEST_F(JobStrings, FileFieldsAndLiteralRequests)
{
    // The file field is two upper-case hex digits. The sign is dropped, so -212 gives D4 (212),
    // and only the low byte is kept, so 300 gives 2C (300 - 256 = 44).
    const struct {
        int file;
        const char* job;
    } cases[] = {
        {-212, "/20-00/D4/"}, {145, "/20-00/91/"}, {244, "/20-00/F4/"}, {243, "/20-00/F3/"}, {209, "/20-00/D1/"},
        {16, "/20-00/10/"},   {193, "/20-00/C1/"}, {195, "/20-00/C3/"}, {179, "/20-00/B3/"}, {213, "/20-00/D5/"},
        {181, "/20-00/B5/"},  {15, "/20-00/0F/"},  {164, "/20-00/A4/"}, {210, "/20-00/D2/"}, {214, "/20-00/D6/"},
        {146, "/20-00/92/"},  {300, "/20-00/2C/"},
    };
    for (const auto& c : cases) {
        comms_params_init(ct, false, 0, int16_t(c.file), false, false, 0, 0);
        EXPECT_EQ(ct.link.jobString, c.job) << c.file;
    }
    comms_params_init(ct, false, 123, 17, false, false, 0, 0);
    EXPECT_EQ(ct.link.jobString, "/20-23/11/");  // a longer job type keeps its last two digits
}

// Each key has two digits per label byte, in decimal or hex as the flag says: with a 2-byte label,
// 300 in hex is 012C.
TEST_F(JobStrings, KeyRanges)
{
    const struct {
        int regtype;
        int file;
        int labelSize;
        int records;
        bool hex;
        // A high of -2 stands for the layout's record count. A high of -1 stands for the largest
        // key of that width, such as 9999 or FF, except on types 801 and 820, where it also gives
        // the record count: 500 is 0500, or 01F4 in hex.
        int low, high;
        const char* job;
    } cases[] = {
        {801, 17, 2, 500, false, 1, -1, "/20-00/11//0001-0500/"},
        {1020, 17, 2, 500, false, 1, -1, "/20-00/11//0001-9999/"},
        {1020, 17, 2, 500, false, 1, -2, "/20-00/11//0001-0500/"},
        {1350, 161, 1, 20, true, 1, -1, "/20-00/A1//01-FF/"},
        {1200, 162, 2, 20, true, 1, 300, "/20-00/A2//0001-012C/"},
        {1200, 162, 2, 20, true, 1, -1, "/20-00/A2//0001-FFFF/"},
        {820, 17, 2, 500, true, 1, -1, "/20-00/11//0001-01F4/"},
    };
    for (const auto& c : cases) {
        ct.layout.regtype = int16_t(c.regtype);
        // Cached before the job text is built, because the key width and the record count are both
        // read from the layout.
        layout(int16_t(c.file), int16_t(c.labelSize), c.records);
        comms_params_init(ct, false, 0, int16_t(c.file), true, c.hex, c.low, c.high);
        EXPECT_EQ(ct.link.jobString, c.job) << c.regtype << " file " << c.file;
    }
}

TEST_F(JobStrings, FixedFilesAndMissingLayouts)
{
    // File 164 always has 130 records and a 2-byte label, stored layout or not.
    ct.layout.cachedFds = FDSEntry{};
    comms_params_init(ct, false, 0, 164, true, false, 1, -2);
    EXPECT_EQ(ct.link.jobString, "/20-00/A4//0001-0130/");
    // No layout: empty keys around the "-".
    comms_params_init(ct, false, 0, 161, true, true, 1, -1);
    EXPECT_EQ(ct.link.jobString, "/20-00/A1//-/");
    // Files 33 and 208 have label sizes that need no stored layout. File 17 has no such fallback,
    // so its record count is 0.
    EXPECT_EQ(fds_label_size(ct.layout, 33), 2);
    EXPECT_EQ(fds_label_size(ct.layout, 208), 1);
    EXPECT_EQ(fds_file_size(ct.layout, 164), 130);
    EXPECT_EQ(fds_file_size(ct.layout, 17), 0);
}

// A mask has one bit per field, field 1 highest, and one hex digit per four fields, rounded up.
// Fields 1, 3, 4 and 7 of 8 give 1011 0010, or B2; field 5 of 5 gives 0000 1000, or 08.
TEST_F(JobStrings, FieldMasks)
{
    const struct {
        // -1 selects every field. A 0 ends the list, so {1, 0, 3} marks field 1 alone (80), while
        // numbers outside the layout are skipped, so {1, 9, -5, 3} still marks 1 and 3 (A0).
        std::initializer_list<int16_t> fields;
        int numfields;
        const char* tail;
    } cases[] = {
        {{1, 3, 4, 7}, 8, "B2/"},
        {{-1}, 8, "FF/"},
        {{1, 0, 3}, 8, "80/"},
        {{1, 9, -5, 3}, 8, "A0/"},
        {{1, 4}, 4, "9/"},
        {{5}, 5, "08/"},
        {{2}, 2, "4/"},
        {{-1}, 80, "FFFFFFFFFFFFFFFFFFFF/"},
        {{80}, 80, "00000000000000000001/"},
    };
    for (const auto& c : cases) {
        layout(1, 2, 100, int16_t(c.numfields));
        ct.link.jobString = QStringLiteral("/20-00/11///");
        add_field_list(ct, c.fields);
        EXPECT_EQ(ct.link.jobString, QStringLiteral("/20-00/11///") + QLatin1String(c.tail)) << c.tail;
    }
}

TEST_F(JobStrings, MasksOfTwoFieldsAndWithoutLayout)
{
    layout(17, 2, 100, 8);
    comms_params_init(ct, true, 2, 17, false, false, 0, 0);
    ct.link.jobString += QStringLiteral("//");
    add_field_list(ct, {1, 3, 4, 7});
    // Each call appends its own mask and closing slash, so the order of calls is the order in the
    // job text. Fields 1 and 2 give 1100 0000, or C0.
    add_field_list(ct, {1, 2});
    EXPECT_EQ(ct.link.jobString, "/21-02/11///B2/C0/");

    // The cached layout belongs to another register and none can be loaded.
    ct.layout.cachedFds.registerNumber = QStringLiteral("000002");
    comms_params_init(ct, false, 0, 20, false, false, 0, 0);
    ct.link.jobString += QStringLiteral("//");
    // Without a layout the mask's width is unknown, so nothing is appended, not even a slash.
    add_field_list(ct, {1, 4});
    EXPECT_EQ(ct.link.jobString, "/20-00/14///");
}

TEST_F(JobStrings, LayoutLoaderFillsTheCacheOnce)
{
    testsupport::FdsRows fds;
    // All eight sizes are 0, yet they count as eight fields: the mask depends on the number of
    // fields, not on their sizes.
    fds.add(QStringLiteral("000001"), 1, 0, 2, {0, 0, 0, 0, 0, 0, 0, 0});
    ct.link.jobString = QStringLiteral("/20-00/01///");
    // The cache is still empty here, so this call loads the row itself. Fields 1, 3 and 4 give
    // 1011 0000, or B0.
    add_field_list(ct, {1, 3, 4});
    EXPECT_EQ(ct.link.jobString, "/20-00/01///B0/");
    // From here only the cache can answer for file 1.
    fds.remove(QStringLiteral("000001"), 1);
    EXPECT_TRUE(GetFDSEntry(ct.layout, 1));
    EXPECT_FALSE(GetFDSEntry(ct.layout, 2));
    EXPECT_TRUE(GetFDSEntry(ct.layout, 1));  // the failed look-up left the cache as it was
    EXPECT_EQ(ct.layout.cachedFds.numfields, 8);
}

TEST(JobBuilders, KeyBoundsAndBitWeights)
{
    EXPECT_EQ(max_key_value(4, true), "FFFF");
    EXPECT_EQ(max_key_value(4, false), "9999");
    // Zero digits give an empty key, not "0".
    EXPECT_EQ(max_key_value(0, true), "");
    // The weight of a field within its hex digit, starting again at 8 with field 5. Fields 1, 3
    // and 4 add up to 8 + 2 + 1 = 11, the digit B.
    const int16_t weights[] = {8, 4, 2, 1, 8, 4, 2, 1};
    for (int16_t f = 1; f <= 8; ++f)
        EXPECT_EQ(bitfld(f), weights[f - 1]) << f;
}

}  // namespace
