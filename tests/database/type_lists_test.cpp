// The blank site database against the register-type table: the types the
// register settings window offers, and the key-function catalogues each
// type's keyboard editors read.

#include "db_fixture.h"

#include "link/register_types.h"
#include "link/type_rows.h"

#include <QSet>

using namespace platform::dao;

namespace {

class BlankDatabaseTypes : public dbtest::SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        testsupport::copyBuiltSiteDatabase(sitePath);
        ASSERT_TRUE(OpenVeltraDbase(true));
    }
};

// tblRegisterTypes names exactly the types whose row says they are offered.
TEST_F(BlankDatabaseTypes, RegisterTypesAreTheOfferedTypes)
{
    QSet<int> stored;
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT RegisterCode FROM tblRegisterTypes"), dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext())
        stored.insert(rs->Fields(QStringLiteral("RegisterCode")).Value().toInt());
    rs->Close();
    for (int16_t code : rvlink::regtypes::kTypeCodes) {
        const bool offered = rvlink::regtypes::registerType(code).offered == rvlink::regtypes::Listed::Yes;
        EXPECT_EQ(stored.contains(code), offered) << code;
        stored.remove(code);
    }
    EXPECT_TRUE(stored.isEmpty()) << "codes the register-type table lacks: " << stored.size();
}

// A type whose keyboard row says its catalogues are shipped finds both; the
// others find neither of their own.
TEST_F(BlankDatabaseTypes, EachTypeFindsTheCataloguesItsRowPromises)
{
    auto& tables = TheDatabase->TableDefs();
    for (int16_t code : rvlink::regtypes::kTypeCodes) {
        SCOPED_TRACE(code);
        const bool shipped = rvlink::regtypes::keyboardFacts(code).cataloguesShipped;
        const bool freeKeys = tables.contains(rvlink::regtypes::freeKeyCatalogueTable(code));
        const bool autoKeys = tables.contains(rvlink::regtypes::autoKeyCatalogueTable(code));
        EXPECT_EQ(freeKeys && autoKeys, shipped);
        if (!shipped) {
            EXPECT_FALSE(freeKeys || autoKeys);
        }
    }
}

}  // namespace
