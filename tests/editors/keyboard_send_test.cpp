// From the register to the editors and back: free keys and function texts
// retrieved from an emulated serial register, one changed in its editor, then
// sent back as a send run sends them; the register's tables hold the change at
// its key's or text's place.

#include "register_round_trip.h"

#include "app/program_services.h"
#include "common/common_hooks.h"
#include "common/comms_setup.h"
#include "database/database_access.h"
#include "editors/frm_fkey_edit.h"
#include "editors/frm_free_keys.h"
#include "editors/frm_function_text.h"
#include "link/comms_context.h"
#include "link/frm_rv_progress.h"
#include "link/record_sender.h"
#include "link/veltra_comms.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/modal_script.h"
#include "receive/data_handlers.h"
#include "receive/rv_recv.h"
#include "regsim.h"
#include "send/rv_send.h"

#include <QTest>
#include <memory>

using namespace platform::forms;

namespace {

class FreeKeysRoundTrip : public RegisterRoundTrip<frmFreeKeys> {
protected:
    FreeKeysRoundTrip() : RegisterRoundTrip(QStringLiteral("frmFreeKeys"), &frmMain::cmdFreeKey) {}
};

class FunctionTextsRoundTrip : public RegisterRoundTrip<frmFunctionText> {
protected:
    FunctionTextsRoundTrip() : RegisterRoundTrip(QStringLiteral("frmFunctionText"), &frmMain::cmdFunctionText) {}
};

TEST_F(FreeKeysRoundTrip, AKeyChosenInTheEditorReachesItsPlaceInTable195)
{
    makeRegister(1020);
    addCatalogueRow(1020, 258, QStringLiteral("CHEQUE"));
    addCatalogueRow(1020, 261, QStringLiteral("CASH"));
    addCatalogueRow(1020, 264, QStringLiteral("ALPHA"));
    // A 1020 sends each key low byte first: 05 01 is 261.
    setTable(195, QByteArray::fromHex("050102010501"));
    ASSERT_TRUE(request(GetFreeKeyTable, true)) << commsErrorCode;
    ASSERT_EQ(count(QStringLiteral("FreeKey WHERE RegisterNumber = '000012'")), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT KeyValue FROM FreeKey WHERE RegisterNumber = '000012' AND KeyNumber = 1"))
                  .toInt(),
              261);

    openWindow([&](frmFreeKeys& f) {
        FlexGrid* g = f.vsFgFreeKeys;
        EXPECT_EQ(gridColumn(g, 1), (QStringList{"CASH", "CHEQUE", "CASH"}));
        modals->onModal(QStringLiteral("frFkeyEdit"), [](Form& form) {
            auto& c = static_cast<frFkeyEdit&>(form);
            c.lstKeyFunctions->setListIndex(0);  // ALPHA, 264
            c.btOK->click();
        });
        g->setRow(2);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("ALPHA"));
        close(f);
    });

    store->tables.remove(195);
    ASSERT_TRUE(request(SendFreeKeyTable, false)) << commsErrorCode;
    EXPECT_EQ(table(195, 0, 6), QByteArray::fromHex("050108010501"));
}

TEST_F(FunctionTextsRoundTrip, ATextEditedLandsAtEightTimesItsNumberLessOneInTable214)
{
    makeRegister(1040);
    setTable(214, QByteArray("CASH    CHEQUE  CREDIT  "));
    ASSERT_TRUE(request(GetFuncText, true)) << commsErrorCode;
    ASSERT_EQ(count(QStringLiteral("FuncText WHERE RegisterNumber = '000012'")), 3);

    openWindow([&](frmFunctionText& f) {
        FlexGrid* g = f.vsFgFuncText;
        EXPECT_EQ(gridColumn(g, 1), (QStringList{"CASH    ", "CHEQUE  ", "CREDIT  "}));
        g->setRow(2);
        g->setFocus();
        dialogs->answerInput(QStringLiteral("VOID"), QStringLiteral("CHEQUE"));
        QTest::keyClick(g, Qt::Key_Return);
        close(f);
    });

    store->tables.remove(214);
    ASSERT_TRUE(request(SendFuncTextTable, false)) << commsErrorCode;
    EXPECT_EQ(table(214, 0, 24), QByteArray("CASH    VOID    CREDIT  "));
}

}  // namespace
