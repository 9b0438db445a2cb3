// From the editors to an emulated serial register: auto keys retrieved,
// changed by a quick-edit key and sent back, and logo lines edited and sent;
// the register's file or table holds each change at its place.

#include "register_round_trip.h"

#include "app/program_services.h"
#include "editors/fr_auto_keys.h"
#include "editors/frm_register_logo.h"
#include "platform/forms/modal_script.h"
#include "receive/rv_recv.h"
#include "send/rv_send.h"

using namespace platform::forms;

namespace {

// Each test changes a key in the editor and then looks at what the emulated register received, so
// the editor, the table and the sending code are checked together.
class AutoKeysRoundTrip : public RegisterRoundTrip<frAutoKeys> {
protected:
    AutoKeysRoundTrip() : RegisterRoundTrip(QStringLiteral("frAutoKeys"), &frmMain::cmdAutoKeys) {}

    // Edit, a quick-edit key on one keystroke, Ok.
    void typeAndSave(int keystroke, char key)
    {
        // The typed code reaches the table with the second btEdit click, so a send requested after
        // this call finds it there.
        openWindow([&](frAutoKeys& f) {
            f.btEdit->click();
            f.cmdKey[size_t(keystroke)]->setFocus();
            QTest::keyClick(f.cmdKey[size_t(keystroke)], key);
            f.btEdit->click();
            close(f);
        });
    }
};

class LogoRoundTrip : public RegisterRoundTrip<frmRegisterLogo> {
protected:
    LogoRoundTrip() : RegisterRoundTrip(QStringLiteral("frmRegisterLogo"), &frmMain::cmdLogoText) {}
};

TEST_F(AutoKeysRoundTrip, AKeystrokeTypedOnA1300ReachesItsSlotOfTheFile181Record)
{
    makeRegister(1300);
    exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize, "
                        "F1Size) VALUES ('000012', 1300, 181, 1, 25, 1, 50)"));
    // The one field has 50 bytes: 25 keystrokes of two bytes each. The FDS row above must give the
    // same sizes.
    store->defineFile(181, 25, 1, {50});
    // The record is held as hex digits: 0101 and 0102 are the first two keystrokes and 23 times
    // FFFF fills the rest, 100 digits for 50 bytes.
    store->file(181)->rows[QByteArray("01")] = {QByteArray("01010102") + QByteArray("FFFF").repeated(23)};
    ASSERT_TRUE(request(GetAutoKeys, true)) << commsErrorCode;
    // 0102 in hex is 258, so the high byte comes first in this file.
    ASSERT_EQ(value(QStringLiteral("SELECT SKSN2 FROM tblAutoKey WHERE RegisterNumber = '000012'")).toInt(), 258);

    typeAndSave(3, '5');

    // Emptied first, so that a record found below must have come from the send.
    store->file(181)->rows.clear();
    ASSERT_TRUE(request(SendAutoKeys, false)) << commsErrorCode;
    // The emulated register may store the record after the request has returned, so the test waits
    // up to three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->file(181)->rows.contains("01"); }, 3000));
    // Sixteen digits are four keystrokes: the two retrieved ones unchanged, the typed 5 as 0105,
    // and the unused fourth.
    EXPECT_EQ(store->file(181)->rows.value("01").value(0).mid(0, 16), QByteArray("010101020105FFFF"));
}

TEST_F(AutoKeysRoundTrip, A1020SendsTheTypedCodeLowByteFirstInTable212)
{
    makeRegister(1020);
    QString columns = QStringLiteral("RegisterNumber, RegType, KeyNumber");
    QString marks = QStringLiteral("'000012', 1020, 1");
    QVariantList values;
    for (int i = 1; i <= 25; ++i) {
        columns += QStringLiteral(", SKSN%1, Layout%1").arg(i);
        marks += QStringLiteral(", ?, 0");
        // Keystroke 2 starts as 258, so the 5 typed over it is seen to replace a used code.
        values << (i == 1 ? 257 : i == 2 ? 258 : 65535);
    }
    exec(QStringLiteral("INSERT INTO tblAutoKey (%1) VALUES (%2)").arg(columns, marks), values);

    typeAndSave(2, '5');

    ASSERT_TRUE(request(SendAutoKeys, false)) << commsErrorCode;
    // Here the low byte goes first: the typed 261 is 0105 in hex and is sent as 05 01.
    EXPECT_EQ(table(212, 0, 6), QByteArray::fromHex("01010501FFFF"));
}

TEST_F(LogoRoundTrip, A1150LogoEditedIsSentAsCentredLinesOfTable210)
{
    makeRegister(1150);
    for (int line = 1; line <= 6; ++line)
        exec(QStringLiteral("INSERT INTO tblLogoText (RegisterNumber, regtype, LogoLine, LogoText) "
                            "VALUES ('000012', 1150, ?, ?)"),
             {line, QStringLiteral("LINE %1").arg(line)});

    openWindow([&](frmRegisterLogo& f) {
        EXPECT_EQ(f.txtLogoLine[1]->MaxLength(), 21);
        f.btEdit->click();
        f.txtLogoLine[1]->setFocus();
        // The old text is selected so that typing replaces it instead of adding to it.
        f.txtLogoLine[1]->selectAll();
        QTest::keyClicks(f.txtLogoLine[1], QStringLiteral("THE BAR"));
        f.btEdit->click();
        close(f);
    });

    ASSERT_TRUE(request([](comms_t& ct) { return SendLogoFile(ct, CommsParams.logoWidth, false); }, false))
        << commsErrorCode;
    EXPECT_EQ(table(210, 0, 42), QByteArray("       THE BAR       ") + QByteArray("       LINE 2        "));
}

}  // namespace
