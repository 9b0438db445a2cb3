// The memory-image and smart-card tools between emulated registers: an image
// retrieved, exported, imported onto another register and sent to it; a
// register converted to its smart-card type and sent to as that type.

#include "command_fixture.h"

#include "regsim_profiles.h"

#include "app/program_services.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "link/comms_results.h"
#include "link/forms/frm_comms_results.h"
#include "platform/forms/events.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"
#include "tools/frm_change_type.h"

#include <QDir>

using namespace platform::forms;
using platform::dao::Parameters;

namespace cmdtest {
namespace {

// Both tests work the main window as a user would, through its options, buttons and menu items,
// and then look at the database or at what the emulated register took in. The helpers cover the
// steps between: firing a menu item, reading one value, putting a row on port 7 and closing the
// results window.
class ToolRuns : public CommandFixture {
protected:
    // Shows the item before firing it, so the test does not depend on what would make it visible.
    // A missing item fails the test but returns from this helper alone, since a fatal assertion
    // does not leave its caller.
    void menu(const char* item)
    {
        MenuItem* m = main().menu(QString::fromLatin1(item));
        ASSERT_NE(m, nullptr) << item;
        m->setVisible(true);
        m->action()->trigger();
        doEvents();
    }
    // Gives the first column of the first row, or an invalid QVariant when no row matches; toInt()
    // makes 0 of that.
    QVariant value(const QString& sql, const Parameters& params = {})
    {
        auto rs = TheDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot, params);
        const QVariant v = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
        rs->Close();
        return v;
    }
    // The imported register's row reaches the emulator on port 7 again.
    void onPortSeven(const QString& number)
    {
        setRow(number,
               QStringLiteral("RegisterPort = 7, RegisterBaudRate = 9600, RegisterParity = 'None', "
                              "RegisterDataBits = 8, RegisterCommsRetries = '0'"),
               {});
    }
    void closeResults()
    {
        if (commsResultShown)
            frmCommsResult::unload();
    }
};

TEST_F(ToolRuns, AnImageExportedAndImportedOntoAnotherRegisterIsSentToItUnchanged)
{
    // Three lengths, so packets joined, split or swapped on the way would show in the final
    // comparison.
    const QList<QByteArray> packets{"0A0B0C0D0E0F", "00112233445566778899AABBCCDDEEFF", "FFEE"};
    Emulated& source = serialRegister(12, 1170);
    source.pty->setMemoryImage(packets);
    main().chkGetAllRamData->setValue(vbChecked);
    main().optCallingSales(3).setValue(true);
    dialogs->answer(vbOK, QStringLiteral("NB. THIS DATA IS NOT EDITABLE!"));
    choose();
    main().cmdRetrieve->click();
    // One row per packet. The test stops here on another count, as the steps below have no image
    // to carry without it.
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM AllRam WHERE RegisterNumber = '000012'")).toInt(), 3);
    closeResults();

    choose();
    menu("mnuExportAllRam");
    const QString file = QDir(dataDirectory).filePath(QStringLiteral("XT1170R000012.are"));
    ASSERT_TRUE(QFileInfo::exists(file));
    closeResults();

    Emulated& target = serialRegister(13, 1170);
    // The answers are queued first because the dialogs come up while menu() is still running.
    // Register 13 exists already, hence the confirmation between the number and the success
    // message.
    dialogs->answerOpen(file);
    dialogs->answerInput(QStringLiteral("13"));
    dialogs->answer(vbYes, QStringLiteral("Register 13 exists and all data"));
    dialogs->answer(vbOK, QStringLiteral("AllRam Data for register 000013 successfully imported"));
    menu("mnuImportAllRam");
    onPortSeven(target.number);

    // The source's row would reach the target's emulator too (port 7).
    TheDatabase->Execute(QStringLiteral("DELETE * FROM RegisterParameters WHERE RegisterNumber = ?"),
                         Parameters{source.number});
    main().chkSendAllRamData->setValue(vbChecked);
    choose();
    main().cmdSend->click();
    EXPECT_TRUE(target.pty->jobs().contains(QByteArray("/40-00/")));
    // Compares the whole list, so the number, order and limits of the packets must outlast
    // retrieve, export, import and send.
    EXPECT_EQ(target.pty->received(), packets);
    for (const Line& l : linesOf(target.number))
        EXPECT_EQ(l.word, QStringLiteral("Ok")) << l.op.toStdString() << ": " << l.reason.toStdString();
}

TEST_F(ToolRuns, ARegisterConvertedToItsSmartCardTypeTakesItsDataAsThatType)
{
    Emulated& r = serialRegister(12, 1371);
    regsim::defineProfile(*r.store, 1371);  // the files a layout retrieve brings
    // Stored as the model it was before its smart-card upgrade.
    for (const char* table : {"RegisterParameters", "FDS"})
        TheDatabase->Execute(QStringLiteral("UPDATE [%1] SET RegType = 1370").arg(QString::fromLatin1(table)));
    for (int line = 1; line <= 2; ++line)
        TheDatabase->Execute(QStringLiteral("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) "
                                            "VALUES (?, 1370, ?, ?)"),
                             Parameters{r.number, line, QStringLiteral("LINE %1").arg(line)});
    lastRegisterNumberUsed = r.number;
    dialogs->answer(vbOK, QStringLiteral("from a 1370 to a 1371."));
    dialogs->answer(vbOK, QStringLiteral("please ensure you retrieve the AllRam Data."));
    // Registered before the menu item fires, because the modal form opens inside that call and the
    // handler must press Convert from within.
    modals->onModal(QStringLiteral("frmChangeType"), [](Form& form) {
        doEvents();
        static_cast<frmChangeType&>(form).cmdConvert->click();
    });
    menu("mnuChangeType");
    // The conversion leaves no row of the old type, so the rows counted after the retrieve must
    // have come from the register.
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FDS")).toInt(), 0);

    main().chkGetAndUpdateFDS->setValue(vbChecked);
    choose();
    main().cmdRetrieve->click();
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM FDS WHERE RegType = 1371")).toInt(), 0);
    closeResults();
    main().chkGetAndUpdateFDS->setValue(vbUnchecked);

    main().ChkSendLogo->setValue(vbChecked);
    choose();
    main().cmdSend->click();
    const std::vector<Line> sent = linesOf(r.number);
    // An empty list would let the loop below pass without a check.
    ASSERT_FALSE(sent.empty());
    for (const Line& l : sent)
        EXPECT_EQ(l.word, QStringLiteral("Ok")) << l.op.toStdString() << ": " << l.reason.toStdString();
    // The logo lines stored for the old type reached the register.
    EXPECT_TRUE(r.pty->received().join().contains(QByteArray("LINE 1").toHex().toUpper()));
}

}  // namespace
}  // namespace cmdtest
