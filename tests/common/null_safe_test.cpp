/*
 * Pins down how the helpers turn a QVariant that may be null, blank or not a number into a usable
 * list index, number text, truth value or text. The index cases run as one table through a
 * parameterised test; the other helpers are called directly, with the fallback cases beside the
 * converted ones.
 */
#include "common/null_safe.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

struct ListIndexCase {
    QVariant i;
    int32_t count;
    int32_t def;
    int32_t expected;
};

class ListIndex : public ::testing::TestWithParam<ListIndexCase> {};

TEST_P(ListIndex, GivesTheIndexOrTheDefault)
{
    const auto& c = GetParam();
    EXPECT_EQ(NullSafeListIndex(c.i, c.count, c.def), c.expected) << c.i.toString().toStdString();
}

// An index counts only from 0 up to count - 1: 4 of 5 passes, while 5 of 5 and -1 give the
// default. Halves round to even, so 2.5 gives 2 and 3.5 gives 4. 1e10 does not fit int32_t and
// falls back as well.
INSTANTIATE_TEST_SUITE_P(Values, ListIndex,
                         ::testing::Values(ListIndexCase{QVariant(), 5, 0, 0},
                                           ListIndexCase{QStringLiteral("3"), 5, 0, 3}, ListIndexCase{4, 5, 0, 4},
                                           ListIndexCase{5, 5, 0, 0}, ListIndexCase{-1, 5, 2, 2},
                                           ListIndexCase{QStringLiteral("abc"), 5, -1, -1}, ListIndexCase{2.5, 5, 0, 2},
                                           ListIndexCase{3.5, 5, 0, 4}, ListIndexCase{QStringLiteral(" 2 "), 5, 0, 2},
                                           ListIndexCase{0, 0, 7, 7}, ListIndexCase{1e10, 5, 3, 3},
                                           ListIndexCase{0, std::numeric_limits<int32_t>::min(), 9, 9},
                                           ListIndexCase{QString(), 5, 1, 1}));

TEST(NullSafe, NumGivesTrimmedTextOrZero)
{
    EXPECT_EQ(NullSafeNum(QVariant()), QVariant(0));
    EXPECT_EQ(NullSafeNum(QString()), QVariant(0));
    EXPECT_EQ(NullSafeNum(QStringLiteral("abc")), QVariant(0));
    EXPECT_EQ(NullSafeNum(QDate(2024, 1, 2)), QVariant(0));
    EXPECT_EQ(NullSafeNum(QStringLiteral(" 250 ")), QVariant(QStringLiteral("250")));
    // The result stays text, so leading zeros survive.
    EXPECT_EQ(NullSafeNum(QStringLiteral("007")), QVariant(QStringLiteral("007")));
    EXPECT_EQ(NullSafeNum(1200), QVariant(QStringLiteral("1200")));
}

TEST(NullSafe, BooleanAndStr)
{
    EXPECT_FALSE(NullSafeBoolean(QVariant()));
    EXPECT_TRUE(NullSafeBoolean(QVariant(), true));
    EXPECT_FALSE(NullSafeBoolean(0));
    EXPECT_TRUE(NullSafeBoolean(-1));
    EXPECT_TRUE(NullSafeBoolean(5));
    EXPECT_TRUE(NullSafeBoolean(QStringLiteral("true")));
    EXPECT_FALSE(NullSafeBoolean(QStringLiteral("FALSE"), true));
    // "Yes" is not a recognised word, so the default decides.
    EXPECT_TRUE(NullSafeBoolean(QStringLiteral("Yes"), true));
    EXPECT_FALSE(NullSafeBoolean(QStringLiteral("Yes"), false));
    EXPECT_EQ(NullSafeStr(QVariant()), QVariant(QString()));
    // A value that is not null keeps its type; 12 does not become text.
    EXPECT_EQ(NullSafeStr(12), QVariant(12));
}

}  // namespace
