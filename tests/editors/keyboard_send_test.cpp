// From the register to the editors and back: free keys and function texts
// retrieved from an emulated serial register, one changed in its editor, then
// sent back as a send run sends them; the register's tables hold the change at
// its key's or text's place.

#include "editor_fixture.h"
#include "link_timings.h"

#include "app/program_services.h"
#include "common/common_hooks.h"
#include "common/comms_setup.h"
#include "database/database_access.h"
#include "editors/keyboards/fr_auto_keys.h"
#include "editors/keyboards/fr_dkey_edit.h"
#include "editors/keyboards/fr_dkeys.h"
#include "editors/keyboards/frm_fkey_edit.h"
#include "editors/keyboards/frm_free_keys.h"
#include "editors/keyboards/frm_function_text.h"
#include "editors/keyboards/frm_register_logo.h"
#include "link/comms_context.h"
#include "link/forms/frm_rv_progress.h"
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

// Register 000012 of a type on a pseudo-terminal at port 1, its tables in store.
template <class F>
class RegisterRoundTrip : public EditorFixture<F> {
protected:
    using Base = EditorFixture<F>;
    using Base::Base;

    void TearDown() override
    {
        resetFDSSender(currentComms.send);
        currentComms = comms_t{};
        frmRVProgress::unload();
        if (platform::comm::MSComm* port = common::hooks().mainSerialPort(); port->PortOpen())
            port->setPortOpen(false);
        platform::comm::setPortDevice(1, QString());
        rvlink::timing() = saved;
        reg.reset();
        Base::TearDown();
    }
    void makeRegister(int type)
    {
        saved = rvlink::timing();
        testsupport::useFastLinkTimings();
        reg = std::make_unique<regsim::PtyRegister>(type, 12);
        reg->useStore(store);
        ASSERT_TRUE(reg->open());
        platform::comm::setPortDevice(1, reg->devicePath());
        this->addRegister(QStringLiteral("000012"), type);
    }
    void setTable(int number, const QByteArray& bytes)
    {
        for (int a = 0; a < bytes.size(); ++a)
            store->tables[number][a] = uint8_t(bytes[a]);
    }
    // The bytes the register took from a send (it stores them at the send's end).
    QByteArray table(int number, int from, int size) const
    {
        if (!QTest::qWaitFor([&] { return store->tables.contains(number); }, 3000))
            ADD_FAILURE() << "table " << number << " was not sent";
        QByteArray out;
        for (int a = from; a < from + size; ++a)
            out.append(char(store->tables.value(number).value(a, 0xEE)));
        return out;
    }
    // A request of the register as the runs make it: currentComms filled from
    // its settings, a retrieve inside a transaction of workspace 0.
    bool request(const std::function<bool(comms_t&)>& call, bool retrieve)
    {
        setCommsParamsForRegno(QStringLiteral("000012"));
        if (!setRvCtFromCommsParams())
            return false;
        currentComms.run.runDatabase = TheDatabase.get();
        currentComms.run.runWorkspace = mainWorkspace;
        if (!retrieve)
            return call(currentComms);
        mainWorkspace->BeginTrans();
        const bool ok = call(currentComms);
        if (ok)
            mainWorkspace->CommitTrans();
        else
            mainWorkspace->Rollback();
        return ok;
    }

    std::shared_ptr<regsim::RecordStore> store = std::make_shared<regsim::RecordStore>();
    std::unique_ptr<regsim::PtyRegister> reg;
    rvlink::LinkTiming saved;
};

class DirectKeysRoundTrip : public RegisterRoundTrip<frDKeys> {
protected:
    DirectKeysRoundTrip() : RegisterRoundTrip(QStringLiteral("frDKeys"), &frmMain::cmdDirectKeys) {}

    void layoutRow(int type, int file, int label, int f1)
    {
        exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize, "
                            "F1Size) VALUES ('000012', ?, ?, 1, 200, ?, ?)"),
             {type, file, label, f1});
    }
    // Row 1's level 1 edited in the level editor: kind and value, then OK.
    void editLevelOne(const QString& kind, const QString& typed)
    {
        openWindow([&](frDKeys& f) {
            ASSERT_EQ(gridColumn(f.vsFgDkeys, 0).size(), 1);
            modals->onModal(QStringLiteral("frDkeyEdit"), [&](Form& form) {
                auto& e = static_cast<frDkeyEdit&>(form);
                makeReady(e);
                ComboBox& list = e.cboKeyType(0);
                for (int i = 0; i < list.ListCount(); ++i)
                    if (list.List(i) == kind)
                        list.setListIndex(i);
                e.medLevel(0).setText(typed);
                e.medLevel(0).setFocus();
                e.btOK->click();
            });
            f.vsFgDkeys->setRow(1);
            f.vsFgDkeys->setFocus();
            QTest::keyClick(f.vsFgDkeys, Qt::Key_Return);
            close(f);
        });
    }
};

class AutoKeysRoundTrip : public RegisterRoundTrip<frAutoKeys> {
protected:
    AutoKeysRoundTrip() : RegisterRoundTrip(QStringLiteral("frAutoKeys"), &frmMain::cmdAutoKeys) {}

    // A quick-edit key typed on one keystroke of the first auto key, then Ok.
    void typeOn(int keystroke, Qt::Key key)
    {
        openWindow([&](frAutoKeys& f) {
            f.btEdit->click();
            f.cmdKey(keystroke).setFocus();
            QTest::keyClick(&f.cmdKey(keystroke), key);
            f.btEdit->click();
            close(f);
        });
    }
};

class LogoRoundTrip : public RegisterRoundTrip<frmRegisterLogo> {
protected:
    LogoRoundTrip() : RegisterRoundTrip(QStringLiteral("frmRegisterLogo"), &frmMain::cmdLogoText) {}
};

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

TEST_F(DirectKeysRoundTrip, A1370KeyEditedToDepartment7GoesOutInItsFile179Record)
{
    makeRegister(1370);
    layoutRow(1370, 17, 7, 6);
    layoutRow(1370, 179, 1, 70);
    store->defineFile(179, 200, 1, {70});
    const QByteArray inhibited = "FF000000000000";
    store->file(179)->rows["2A"] = {"00000000001234" + inhibited.repeated(9)};
    // Free key 1 carries direct key 2A (42): the retrieve marks it preset.
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) "
                        "VALUES ('000012', 1370, 1, 42)"));
    ASSERT_TRUE(request(GetDirectKeyTable, true)) << commsErrorCode;
    ASSERT_EQ(value(QStringLiteral("SELECT CodeLevel1 FROM DirectKey WHERE KeyNumber = 42")).toString(),
              QStringLiteral("00000000001234"));

    editLevelOne(QStringLiteral("Dept"), QStringLiteral("7"));

    store->file(179)->rows.clear();
    ASSERT_TRUE(request(SendDirectKeyTable, false)) << commsErrorCode;
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->file(179)->rows.contains("2A"); }, 3000));
    EXPECT_EQ(store->file(179)->rows["2A"].value(0), "FE000000000007" + inhibited.repeated(9));
}

TEST_F(DirectKeysRoundTrip, A1060PluEditedGoesOutInItsTable213SlotAndComesBackUnchanged)
{
    // Label 7, but table 213 carries a level in three bytes.
    makeRegister(1060);
    layoutRow(1060, 17, 7, 6);
    setTable(213, QByteArray::fromHex("000001"));
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) "
                        "VALUES ('000012', 1060, 1, 1)"));
    ASSERT_TRUE(request(GetDirectKeyTable, true)) << commsErrorCode;

    editLevelOne(QStringLiteral("PLU"), QStringLiteral("1234"));
    EXPECT_EQ(value(QStringLiteral("SELECT CodeLevel1 FROM DirectKey WHERE KeyNumber = 1")).toString(),
              QStringLiteral("001234"));

    store->tables.remove(213);
    ASSERT_TRUE(request(SendDirectKeyTable, false)) << commsErrorCode;
    EXPECT_EQ(table(213, 0, 3), QByteArray::fromHex("001234"));
    ASSERT_TRUE(request(GetDirectKeyTable, true)) << commsErrorCode;
    EXPECT_EQ(value(QStringLiteral("SELECT CodeLevel1 FROM DirectKey WHERE KeyNumber = 1")).toString(),
              QStringLiteral("001234"));
}

TEST_F(LogoRoundTrip, A1150LogoLineEditedGoesOutCentredInTable210)
{
    // A 1150 sends its logo as one text that the retrieve cuts into lines of 21.
    makeRegister(1150);
    const QByteArray shop = "       MY SHOP       ", welcome = "       WELCOME       ";
    setTable(210, shop + welcome);
    ASSERT_TRUE(request(GetLogo, true)) << commsErrorCode;
    ASSERT_EQ(count(QStringLiteral("tblLogoText WHERE RegisterNumber = '000012'")), 2);

    openWindow([&](frmRegisterLogo& f) {
        EXPECT_EQ(f.lblNumberOfLogoCharacters->Caption(), QStringLiteral("Logo length for this ECR is 21 characters."));
        f.btEdit->click();
        f.txtLogoLine(2).setText(QStringLiteral("THANK YOU"));
        f.txtLogoLine(3).setText(QStringLiteral("^BYE"));
        f.btEdit->click();
        f.btClose->click();
    });

    store->tables.remove(210);
    ASSERT_TRUE(request([](comms_t& ct) { return SendLogoFile(ct, CommsParams.logoWidth, false); }, false))
        << commsErrorCode;
    // Centred in the 21 places of a line; "^" goes out as the 1150's double-width marker 253.
    const QByteArray bye = QByteArray(8, ' ') + char(0xFD) + "BYE" + QByteArray(9, ' ');
    EXPECT_EQ(table(210, 0, 63), shop + "      THANK YOU      " + bye);
}

TEST_F(AutoKeysRoundTrip, A1300KeystrokeTypedInTheEditorGoesOutInItsFile181Slot)
{
    makeRegister(1300);
    exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize, "
                        "F1Size) VALUES ('000012', 1300, 17, 1, 200, 7, 6), ('000012', 1300, 181, 1, 25, 1, 50)"));
    store->defineFile(181, 25, 1, {50});
    store->file(181)->rows["01"] = {"01050106" + QByteArray("FFFF").repeated(23)};
    ASSERT_TRUE(request(GetAutoKeys, true)) << commsErrorCode;
    ASSERT_EQ(value(QStringLiteral("SELECT SKSN2 FROM tblAutoKey WHERE KeyNumber = 1")).toInt(), 262);

    typeOn(3, Qt::Key_5);

    store->file(181)->rows.clear();
    ASSERT_TRUE(request(SendAutoKeys, false)) << commsErrorCode;
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->file(181)->rows.contains("01"); }, 3000));
    EXPECT_EQ(store->file(181)->rows["01"].value(0).left(16), "010501060105FFFF");
}

TEST_F(AutoKeysRoundTrip, A1020KeystrokeGoesOutLowByteFirstInTable212)
{
    makeRegister(1020);
    setTable(212, QByteArray::fromHex("0501") + QByteArray(48, char(0xFF)));
    ASSERT_TRUE(request(GetAutoKeys, true)) << commsErrorCode;
    ASSERT_EQ(value(QStringLiteral("SELECT SKSN1 FROM tblAutoKey WHERE KeyNumber = 1")).toInt(), 261);

    typeOn(2, Qt::Key_T);  // TL/CASH: 1537

    store->tables.remove(212);
    ASSERT_TRUE(request(SendAutoKeys, false)) << commsErrorCode;
    EXPECT_EQ(table(212, 0, 6), QByteArray::fromHex("05010106FFFF"));
}

}  // namespace
