#include "platform/vb_runtime.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace platform::vb;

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
    EXPECT_FALSE(isDateFormat(QStringLiteral("Standard")));
    EXPECT_TRUE(isDateFormat(QStringLiteral("dd/mm/yy")));
}
