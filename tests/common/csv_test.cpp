#include "common/csv.h"

#include <gtest/gtest.h>

namespace {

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
    for (size_t i = c.fields.size(); i < CsvFields.size(); ++i)
        EXPECT_FALSE(CsvFields[i].isValid()) << "field " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScanCsvCases,
    ::testing::Values(CsvCase{"", true, 0, {}}, CsvCase{"a,b,c", true, 3, {"a", "b", "c"}},
                      CsvCase{"a,", true, 2, {"a", nullptr}}, CsvCase{",a", true, 2, {nullptr, "a"}},
                      CsvCase{"\"a,b\",c", true, 2, {"a,b", "c"}}, CsvCase{"\"\"", true, 1, {nullptr}},
                      CsvCase{" \"a\"", true, 1, {" \"a\""}}, CsvCase{"\"a\" x", true, 1, {"a x"}},
                      CsvCase{"a\"b", true, 1, {"a\"b"}}, CsvCase{"\"a\"\"b\"", true, 1, {"a\"b\""}},
                      CsvCase{"\"abc", false, 0, {"abc"}}, CsvCase{"x,\"ab", false, 1, {"x", "ab"}},
                      CsvCase{" a ,\tb", true, 2, {" a ", "\tb"}}));

TEST(ScanCsv, HoldsAtMost256Fields)
{
    QStringList fields;
    for (int i = 0; i < 256; ++i)
        fields << QString::number(i);
    EXPECT_TRUE(ScanCSV(fields.join(QLatin1Char(','))));
    EXPECT_EQ(CsvFieldCount, 256);
    EXPECT_EQ(CsvFields[255].toString(), QStringLiteral("255"));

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

// The plain split and number reading stand in for ScanCSV and the text
// number for every line they accept: both read each line here alike.
TEST(PlainCsv, ReadsAsScanCsvAndTextNumbers)
{
    QStringList many;
    for (int i = 0; i < 256; ++i)
        many << QString::number(i);
    const QByteArray full = many.join(QLatin1Char(',')).toLatin1();
    const QByteArray lines[] = {"",
                                ",",
                                ",,",
                                "a",
                                "a,",
                                ",a",
                                "0,1,1,1,00FF",
                                " 12 ,+3,-4,\t5\t,AB,CD,",
                                "1,2,3",
                                "x,,y",
                                "1 2,3",
                                full,
                                full + ",256",
                                full + ",",
                                "a\"b",
                                "\"a\",1",
                                "\xA0"
                                "1,2",
                                "1,\xE9"};
    for (const QByteArray& line : lines) {
        PlainCsvLine plain;
        const bool accepted = splitPlainCsv(line, plain);
        EXPECT_EQ(accepted, !line.contains('"') && !line.contains('\xA0') && !line.contains('\xE9')) << line.data();
        if (!accepted)
            continue;
        EXPECT_EQ(plain.ok, ScanCSV(QString::fromLatin1(line))) << line.data();
        EXPECT_EQ(plain.count, CsvFieldCount) << line.data();
        for (int i = 0; i < plain.count; ++i) {
            const QByteArrayView f = plain.fields[size_t(i)];
            EXPECT_EQ(f.isEmpty(), !CsvFields[size_t(i)].isValid()) << line.data() << " field " << i;
            EXPECT_EQ(QString::fromLatin1(f), CsvFields[size_t(i)].toString()) << line.data() << " field " << i;
        }
    }

    const char* numbers[] = {"",     " ",   "0",   "12",  " 12 ",  "+3",         "-4",         "\t5\r",       "1 2",
                             "0x1F", "1e3", "1.0", "1,0", "00012", "2147483647", "2147483648", "-2147483648", "A"};
    for (const char* text : numbers) {
        bool textOk = false;
        const int fromText = QString::fromLatin1(text).trimmed().toInt(&textOk);
        int32_t plainValue = 0;
        EXPECT_EQ(plainCsvInt(QByteArrayView(text), plainValue), textOk) << text;
        EXPECT_EQ(plainValue, fromText) << text;
    }
}

}  // namespace
