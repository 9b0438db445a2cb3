// The keyboard, text and logo editors' column group of the register-type
// table: what an unknown code gets.

#include "fixtures.h"
#include "link/register_types.h"

namespace {

using rvlink::regtypes::DirectKeyRefusal;
using rvlink::regtypes::QuickEditKeys;

class RegisterTypeKeyboard : public testsupport::ScriptedTest {};

// Unknown codes: the catalogue of their own code, nothing else.
TEST_F(RegisterTypeKeyboard, AnUnknownCodeNamesItsOwnCatalogueAndNothingElse)
{
    for (const int16_t code : {int16_t(4242), int16_t(0)}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(rvlink::regtypes::freeKeyCatalogueTable(code), QStringLiteral("FreeKeyFunction%1").arg(code));
        EXPECT_EQ(rvlink::regtypes::autoKeyCatalogueTable(code), QStringLiteral("FreeKeyFunction%1").arg(code));
        EXPECT_EQ(rvlink::regtypes::keyGroupTableName(code), QString());
        EXPECT_EQ(rvlink::regtypes::editorLogoWidth(code, 40), 0);
        EXPECT_EQ(rvlink::regtypes::editorLogoWidth(code, 0), 0);
        EXPECT_EQ(rvlink::regtypes::keyboardFacts(code).quickEdit, QuickEditKeys::None);
        EXPECT_EQ(rvlink::regtypes::keyboardFacts(code).directKeys, DirectKeyRefusal::None);
    }
}

}  // namespace
