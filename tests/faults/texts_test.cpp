// The kit's texts, error categories and internal-error report.

#include "kit_fixture.h"

#include "faults/fs_texts.h"
#include "platform/forms/msgbox.h"

using namespace faults;

// The expected texts carry their padding: " error" starts with a space so it can follow a category
// name, and "Module" ends in four. The two capture lines contain a date and time, so they match
// only while the kit reads the clock as 12-31-2004 13:45:01.
TEST_F(KitTest, KitTexts)
{
    EXPECT_EQ(pfMsg(16), QStringLiteral(" error"));
    EXPECT_EQ(pfMsg(19), QStringLiteral("Module    "));
    EXPECT_EQ(pfMsg(20), QStringLiteral("12-31-2004 13:45:01 - start data capture"));
    EXPECT_EQ(pfMsg(31), QStringLiteral("12-31-2004 13:45:01 - stop data capture"));
    EXPECT_EQ(pfMsg(32), QStringLiteral("FailSafe(tm) : Program START"));
    EXPECT_EQ(pfMsg(24), QStringLiteral(" - Internal Error Handler"));
    // Ids without a text give an empty string rather than a placeholder.
    for (int16_t id : {0, 2, 100, 63})
        EXPECT_TRUE(pfMsg(id).isEmpty()) << id;
}

TEST_F(KitTest, VersionTextPadsAndCuts)
{
    setProgramVersion({1, 2, 34});
    EXPECT_EQ(pfMsg(62), programDir() + QStringLiteral("/VeltraLink ver 1.02.WD [build 0034, dbVer = 12]"));
    // Minor version and build keep only their last digits: 123 shows as 23 and 123456 as 3456.
    // With the database version source emptied, dbVer falls back to 0.
    setProgramVersion({1, 123, 123456});
    setDatabaseVersionSource({});
    EXPECT_EQ(pfVersionText(), QStringLiteral("1.23.WD [build 3456, dbVer = 0]"));
}

TEST_F(KitTest, ErrorCategories)
{
    struct Case {
        int32_t number;
        int16_t category;
    };
    // Neighbouring numbers pin the edges of ranges: 32001 and 32015 give 45, while 32000 and 32016
    // give 14.
    const Case cases[] = {
        {0, 15},     {1, 15},     {2, 15},     {3, 2},      {46, 2},     {47, 3},     {70, 60},    {71, 3},
        {77, 15},    {-1, 62},    {91, 4},     {260, 6},    {426, 7},    {3454, 54},  {3455, 63},  {3464, 15},
        {3006, 59},  {32000, 14}, {32001, 45}, {32015, 45}, {32016, 14}, {32767, 14}, {32751, 47}, {40516, 66},
        {40517, 15}, {457, 46},   {35600, 64}, {31003, 57}, {785, 12},   {458, 13},   {482, 11},   {485, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pfErrCategory(c.number), c.category) << c.number;
    // The two spaces are right: the category name ends in one and message 16 begins with one.
    EXPECT_EQ(pfCategoryName(pfErrCategory(70)) + pfMsg(16), QStringLiteral("Network  error"));
    EXPECT_EQ(pfCategoryName(15), QStringLiteral("User defined "));
    EXPECT_EQ(pfCategoryName(4), QStringLiteral("Non-initialzed object or variant"));
    for (int16_t id : {1, 16, 48})
        EXPECT_EQ(pfCategoryName(id), QStringLiteral("Unknown Error Class")) << id;
}

TEST_F(KitTest, InternalErrorReport)
{
    // The answer must be queued before pfErr, which raises the dialog during the call.
    dialogs->answer(platform::forms::vbOK);
    pfErr(5, QStringLiteral("fsSTART()"));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    const auto& p = dialogs->prompts()[0];
    EXPECT_EQ(p.text,
              QStringLiteral("fsSTART() generated error 5, 'Invalid procedure call or argument', inside FAILSAFE\r\n"));
    EXPECT_EQ(p.title, QStringLiteral("FailSafe - Internal Error Handler"));
    EXPECT_EQ(p.icon(), platform::forms::vbCritical);
    EXPECT_EQ(p.buttonSet(), platform::forms::vbOKOnly);
}
