/*
 * Checks ScanCSV, which splits one line into the global CsvFields and sets CsvFieldCount, and
 * csvFieldNumber, which reads one of those fields as a 32-bit whole number. Every scan replaces
 * the result of the one before, so callers must take what they need first.
 */
#include "common/csv.h"

#include <gtest/gtest.h>

namespace {

// When the quote is never closed, count covers the finished fields only, yet the text of the open
// one is still stored: x,"ab gives a count of 1 but two fields.
struct CsvCase {
    const char* line;
    bool ok;
    int count;
    std::vector<const char*> fields;  // nullptr = unset
};

class ScanCsvCases : public ::testing::TestWithParam<CsvCase> {};

TEST_P(ScanCsvCases, SplitsAsTheReadersExpect)
{
    const CsvCase& c = GetParam();
    EXPECT_EQ(ScanCSV(QString::fromUtf8(c.line)), c.ok);
    EXPECT_EQ(CsvFieldCount, c.count);
    for (size_t i = 0; i < c.fields.size(); ++i) {
        if (c.fields[i] == nullptr)
            EXPECT_FALSE(CsvFields[i].isValid()) << "field " << i;
        else
            EXPECT_EQ(CsvFields[i].toString(), QString::fromUtf8(c.fields[i])) << "field " << i;
    }
    // Checks the rest of the array too, so text left over from an earlier case would be noticed.
    for (size_t i = c.fields.size(); i < CsvFields.size(); ++i)
        EXPECT_FALSE(CsvFields[i].isValid()) << "field " << i;
}

// A quote opens a quoted field only as its first character; after a blank it is plain text. Text
// after the closing quote is appended, so "a" x gives a x. An empty field is unset even when
// quoted, and an empty line has no fields while a single comma makes two. The literals with \xA0
// are split because a following digit would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScanCsvCases,
    ::testing::Values(CsvCase{"", true, 0, {}}, CsvCase{"a,b,c", true, 3, {"a", "b", "c"}},
                      CsvCase{"a,", true, 2, {"a", nullptr}}, CsvCase{",a", true, 2, {nullptr, "a"}},
                      CsvCase{"\"a,b\",c", true, 2, {"a,b", "c"}}, CsvCase{"\"\"", true, 1, {nullptr}},
                      CsvCase{" \"a\"", true, 1, {" \"a\""}}, CsvCase{"\"a\" x", true, 1, {"a x"}},
                      CsvCase{"a\"b", true, 1, {"a\"b"}}, CsvCase{"\"a\"\"b\"", true, 1, {"a\"b\""}},
                      CsvCase{"\"abc", false, 0, {"abc"}}, CsvCase{"x,\"ab", false, 1, {"x", "ab"}},
                      CsvCase{" a ,\tb", true, 2, {" a ", "\tb"}}, CsvCase{",", true, 2, {nullptr, nullptr}},
                      CsvCase{",,", true, 3, {nullptr, nullptr, nullptr}}, CsvCase{"a", true, 1, {"a"}},
                      CsvCase{"0,1,1,1,00FF", true, 5, {"0", "1", "1", "1", "00FF"}},
                      CsvCase{" 12 ,+3,-4,\t5\t,AB,CD,", true, 7, {" 12 ", "+3", "-4", "\t5\t", "AB", "CD", nullptr}},
                      CsvCase{"x,,y", true, 3, {"x", nullptr, "y"}}, CsvCase{"1 2,3", true, 2, {"1 2", "3"}},
                      CsvCase{"\"a\",1", true, 2, {"a", "1"}},
                      CsvCase{"\xC2\xA0" "1,2", true, 2, {"\xC2\xA0" "1", "2"}},
                      CsvCase{"1,\xC3\xA9", true, 2, {"1", "\xC3\xA9"}}));

TEST(ScanCsv, HoldsAtMost256Fields)
{
    QStringList fields;
    for (int i = 0; i < 256; ++i)
        fields << QString::number(i);
    EXPECT_TRUE(ScanCSV(fields.join(QLatin1Char(','))));
    EXPECT_EQ(CsvFieldCount, 256);
    EXPECT_EQ(CsvFields[255].toString(), QStringLiteral("255"));

    // A comma that would begin a 257th field, with or without a field after it.
    EXPECT_FALSE(ScanCSV(fields.join(QLatin1Char(',')) + QLatin1Char(',')));
    // The line is refused, but the 256 fields read before the extra comma stay available, numbered
    // 0 to 255.
    EXPECT_EQ(CsvFieldCount, 256);
    fields << QStringLiteral("256");
    EXPECT_FALSE(ScanCSV(fields.join(QLatin1Char(','))));
    EXPECT_EQ(CsvFieldCount, 256);
    EXPECT_EQ(CsvFields[0].toString(), QStringLiteral("0"));
    EXPECT_EQ(CsvFields[255].toString(), QStringLiteral("255"));

    // A short line after a long one leaves no trace of it.
    EXPECT_TRUE(ScanCSV(QStringLiteral("x")));
    EXPECT_EQ(CsvFieldCount, 1);
    EXPECT_FALSE(CsvFields[1].isValid());
    EXPECT_FALSE(CsvFields[255].isValid());
}

// A field read as a whole number: blanks around it are dropped, anything
// else but a sign and digits of the 32-bit range is refused.
TEST(CsvFieldNumber, ReadsTheTrimmedTextOfAField)
{
    // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int before the sign is applied.
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"", false, 0},           {" ", false, 0},       {"0", true, 0},          {"12", true, 12},
        {" 12 ", true, 12},       {"+3", true, 3},       {"-4", true, -4},        {"\t5\r", true, 5},
        {"1 2", false, 0},        {"0x1F", false, 0},    {"1e3", false, 0},       {"1.0", false, 0},
        {"1,0", false, 0},        {"00012", true, 12},   {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1},         {"A", false, 0},
    };
    for (const auto& c : cases) {
        // The field is set directly, so the number rules are tested apart from the splitting.
        CsvFields[3] = QString::fromLatin1(c.text);
        int32_t v = 99;
        EXPECT_EQ(csvFieldNumber(3, v), c.ok) << c.text;
        // The value is compared only on success; what a refusal leaves in v is not part of the
        // check.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    CsvFields[3] = QVariant();
    int32_t v = 99;
    EXPECT_FALSE(csvFieldNumber(3, v));  // an unset field
}

}  // namespace
