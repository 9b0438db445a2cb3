// Names of retrieved files, clerk and cashier files, the sales columns of the
// register-type table.

#include "sales_fixture.h"

#include "link/register_types.h"
#include "sales/rtv_file_names.h"

#include <gtest/gtest.h>

namespace {

TEST(RetrievedFileNames, SalesGluAndTotals)
{
    const QDate day(2026, 3, 14);
    struct Case {
        const char* letter;
        const char* regno;
        bool totals, glu;
        const char* name;
    } cases[] = {
        {"X", "12", false, false, "20260314R000012X.CSV"},
        {"X", "5", false, false, "20260314R0000005X.CSV"},
        {"X", "12", false, true, "20260314R000012XGLU.CSV"},
        {"X", "12", true, true, "20260314R000012XGLU.CSV"},
        {"Z", "123456", false, false, "20260314R123456Z.CSV"},
        {"Z", "12", true, false, "000012.TXT"},
        {"X", "5", true, false, "0000005.TXT"},
        {"X", "1.2.3.4", false, false, "20260314R01.2.3.4X.CSV"},
        {"X", "10.0.0.7", false, false, "20260314R10.0.0.7X.CSV"},
    };
    for (const Case& c : cases) {
        ReportModeLetter = QString::fromLatin1(c.letter);
        EXPECT_EQ(BuildRtvFileName(QString::fromLatin1(c.regno), c.totals, c.glu, day), QString::fromLatin1(c.name));
    }
    // The letter is a global that outlives the test, so it goes back to X for whatever runs next.
    ReportModeLetter = QStringLiteral("X");
}

TEST(RetrievedFileNames, ClerkAndCashierFiles)
{
    struct Case {
        int16_t type, clerk, cashier;
    } cases[] = {{801, 81, 0},  {820, 0, 81},   {1040, 65, 81}, {1150, 0, 65}, {1300, 81, 65},
                 {1370, 81, 0}, {1050, 81, 65}, {3999, 81, 65}, {4242, 81, 65}};
    for (const Case& c : cases) {
        // Both start at -1, a value no case expects, so an argument the call left unset would
        // show. The expected 0 has to be written by the call.
        int16_t clerk = -1, cashier = -1;
        setClerkFileDefinitions(c.type, clerk, cashier);
        EXPECT_EQ(clerk, c.clerk) << c.type;
        EXPECT_EQ(cashier, c.cashier) << c.type;
    }
}

TEST(SalesFacts, UnknownCodesGetTheDefaultRow)
{
    // A type without a row still gives a usable reference, whose code 0 tells it from a real row.
    const rvlink::regtypes::SalesFacts& u = rvlink::regtypes::salesFacts(4242);
    EXPECT_EQ(u.code, 0);
    EXPECT_FALSE(u.noItemDescription);
    EXPECT_FALSE(u.noEanSales);
    EXPECT_EQ(u.customerFile, 146);
    EXPECT_EQ(u.glu, rvlink::regtypes::GluFamily::None);
    EXPECT_EQ(rvlink::regtypes::salesFacts(1300).customerFile, 95);
    EXPECT_TRUE(rvlink::regtypes::salesFacts(1300).rjeTailsAndPolls);
    EXPECT_EQ(rvlink::regtypes::salesFacts(3900).glu, rvlink::regtypes::GluFamily::F3900);
}

}  // namespace
