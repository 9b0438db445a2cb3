/*
 * Checks the number readers, trimming and formatting of platform::vb against tables of input and
 * expected result. The readers differ in strictness: Val takes a leading number out of whatever
 * follows, while the is...Number functions accept or refuse the whole text and hand the value back
 * through a pointer. A second family follows the default QLocale, so the last test switches that
 * process-wide setting and puts it back. Format, Val and isNumericValue must give the same results
 * under either locale.
 */
#include "platform/vb_runtime.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

using namespace platform::vb;

// Val skips blanks and tabs, even between digits, so "1 2 3" is 123. It stops at the first
// character that cannot continue the number: "2e" gives 2, "12,5" gives 12, and text with no
// leading number gives 0.
TEST(VbRuntime, ValReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},        {"abc", 0},    {"12abc", 12}, {"  7", 7}, {"1 2 3", 123}, {"\t-4.5x", -4.5}, {"+3", 3},
        {"1.2.3", 1.2}, {"2E3", 2000}, {"2e", 2},     {"-", 0},   {"1-2", 1},     {".5", 0.5},       {"12,5", 12},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(VbRuntime, TrimTakesBlanksOnly)
{
    EXPECT_EQ(Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // Tabs and line ends are no blanks here, so they stay, unlike with QString::trimmed.
    EXPECT_EQ(Trim(QStringLiteral("\ta\r\n")), QStringLiteral("\ta\r\n"));
    EXPECT_EQ(LTrim(QStringLiteral("  a  ")), QStringLiteral("a  "));
    EXPECT_EQ(RTrim(QStringLiteral("  a  ")), QStringLiteral("  a"));
    EXPECT_EQ(Trim(QStringLiteral("   ")), QString());
}

TEST(VbRuntime, FormatNamedNumberAndDatePatterns)
{
    struct Case {
        QVariant value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {QVariant(), "0000", ""},
        {7, "0000", "0007"},
        {QStringLiteral(" 1234.5 "), "#,##0.00", "1,234.50"},
        {2.5, "0", "3"},
        {-2, "0;(0)", "(2)"},
        {0, "0;(0);zero", "zero"},
        {1, "Yes/No", "Yes"},
        {0, "True/False", "False"},
        {0.256, "Percent", "25.60%"},
        {1234.5, "Standard", "1,234.50"},
        {QStringLiteral("abc"), "0.00", "abc"},
        {QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), "dd/mm/yyyy hh:nn:ss", "04/03/2026 05:06:07"},
        {QDate(2026, 3, 4), "yyyymmdd", "20260304"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected)) << c.pattern;
    // The named pattern holds the date letter d, yet must not count as a date format.
    EXPECT_FALSE(isDateFormat(QStringLiteral("Standard")));
    EXPECT_TRUE(isDateFormat(QStringLiteral("dd/mm/yy")));
}

// A comma is accepted only between a first group of one to three digits and full groups of three:
// "1,500" passes, "1,50" and "1234,567" do not. Numbers without commas and blanks around the
// number are fine.
TEST(VbRuntime, GroupedNumbersAsTheProgramWritesThem)
{
    struct Case {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {
        {"1,500", true, 1500},       {"1,000,000", true, 1000000}, {" -12,345 ", true, -12345},
        {"1,500.25", true, 1500.25}, {"999", true, 999},           {"1500", true, 1500},
        {"0", true, 0},              {"1,5,0", false, 0},          {"1,50", false, 0},
        {"1,5000", false, 0},        {",500", false, 0},           {"1234,567", false, 0},
        {"1,500,", false, 0},        {"1,500.2,5", false, 0},      {"", false, 0},
        {"abc", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -1, so a reader that returns true without writing the value fails below.
        // After a refusal the value is left unchecked.
        double n = -1;
        EXPECT_EQ(isGroupedNumber(QString::fromLatin1(c.text), &n), c.numeric) << c.text;
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(n, c.value) << c.text;
        }
    }
    // isNumericValue keeps its own meaning: no grouping.
    EXPECT_FALSE(isNumericValue(QStringLiteral("1,500")));
    // Round trip: Format writes "1,000,000" and the grouped reader takes it back.
    double n = 0;
    EXPECT_TRUE(isGroupedNumber(Format(1000000, QStringLiteral("##,##0")), &n));
    EXPECT_DOUBLE_EQ(n, 1000000);
}

// Needs a digit before the point but none after it, so "5." passes and ".5" does not. Blanks
// around the number are allowed, a tab is not; exponents, hex forms and commas are refused.
TEST(VbRuntime, StrictDecimalNumbers)
{
    struct Case {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {
        {"7", true, 7},       {" 7 ", true, 7},     {"05", true, 5},     {"5.5", true, 5.5},  {"-3", true, -3},
        {"+3", true, 3},      {"5.", true, 5},      {"0", true, 0},      {"100", true, 100},  {"1e1", false, 0},
        {".5", false, 0},     {"", false, 0},       {"   ", false, 0},   {"abc", false, 0},   {"5a", false, 0},
        {"1,500", false, 0},  {"5.5.5", false, 0},  {"- 5", false, 0},   {"\t7", false, 0},   {"0x10", false, 0},
        {"&H10", false, 0},   {"+", false, 0},      {"1 2", false, 0},
    };
    for (const auto& c : cases) {
        double n = -1;
        EXPECT_EQ(isDecimalNumber(QString::fromLatin1(c.text), &n), c.numeric) << c.text;
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(n, c.value) << c.text;
        }
    }
    EXPECT_TRUE(isNumericValue(QStringLiteral("1e1")));  // the looser reader takes it
}

TEST(VbRuntime, RegionalNumbersFollowTheLocaleAndFormatKeepsPointAndComma)
{
    struct Case {
        QLocale locale;
        // The refused text of each locale is the typed text of the other, so a reader that ignored
        // the locale would fail in one of the two.
        const char *rate, *grouped, *currency, *general, *typed, *refused;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "1,500000", "1.234.567", "$1.234,50", "0,25", "1.500,25", "1,500.25"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1.500000", "1,234,567", "$1,234.50", "0.25", "1,500.25",
         "1.500,25"},
    };
    // A default-constructed QLocale copies the current default, so it must be taken before the
    // loop changes it. The checks in between are EXPECTs, which do not return early, so the
    // restore at the end is reached.
    const QLocale saved;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        EXPECT_EQ(FormatRegional(1.5, QStringLiteral("0.000000")), QString::fromLatin1(c.rate));
        EXPECT_EQ(FormatRegional(1234567, QStringLiteral("##,##0")), QString::fromLatin1(c.grouped));
        // Only the separators follow the locale; the dollar sign stays under the German one.
        EXPECT_EQ(FormatRegional(1234.5, QStringLiteral("Currency")), QString::fromLatin1(c.currency));
        EXPECT_EQ(FormatRegional(0.25, QStringLiteral("General Number")), QString::fromLatin1(c.general));
        double n = 0;
        EXPECT_TRUE(isRegionalGroupedNumber(QString::fromLatin1(c.typed), &n));
        EXPECT_DOUBLE_EQ(n, 1500.25);
        EXPECT_FALSE(isRegionalGroupedNumber(QString::fromLatin1(c.refused)));
        EXPECT_TRUE(isRegionalNumber(regionalFromPlain(QStringLiteral("-12.5")), &n));
        EXPECT_DOUBLE_EQ(n, -12.5);
        EXPECT_EQ(plainFromRegional(regionalFromPlain(QStringLiteral("-12.5"))), QStringLiteral("-12.5"));
        // Files, the wire and SQL: "." and "," whatever the locale.
        EXPECT_EQ(Format(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1,234.50"));
        EXPECT_EQ(Format(1.5, QStringLiteral("0.000000")), QStringLiteral("1.500000"));
        EXPECT_DOUBLE_EQ(Val(QStringLiteral("12.5")), 12.5);
        EXPECT_TRUE(isNumericValue(QStringLiteral("12.5"), &n));
        EXPECT_DOUBLE_EQ(n, 12.5);
    }
    QLocale::setDefault(saved);
}
