// The memory-image and smart-card tools between emulated registers: an image
// retrieved, exported, imported onto another register and sent to it; a
// register converted to its smart-card type and sent to as that type.

#include "command_fixture.h"

#include "common/local_names.h"
#include "database/database_access.h"
#include "link/comms_results.h"
#include "link/frm_comms_results.h"
#include "platform/forms/events.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"
#include "tools/frm_change_type.h"

#include <QDir>

using namespace platform::forms;
using platform::dao::Parameters;

namespace cmdtest {
namespace {

class ToolRuns : public CommandFixture {
protected:
    void menu(const char* item)
    {
        MenuItem* m = main().menu(QString::fromLatin1(item));
        ASSERT_NE(m, nullptr) << item;
        m->setVisible(true);
        m->action()->trigger();
        doEvents();
    }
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
    const QList<QByteArray> packets{"0A0B0C0D0E0F", "00112233445566778899AABBCCDDEEFF", "FFEE"};
    Emulated& source = serialRegister(12, 1170);
    source.pty->setMemoryImage(packets);
    main().chkGetAllRamData->setValue(vbChecked);
    main().optCallingSales(3).setValue(true);
    dialogs->answer(vbOK, QStringLiteral("NB. THIS DATA IS NOT EDITABLE!"));
    choose();
    main().cmdRetrieve->click();
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM AllRam WHERE RegisterNumber = '000012'")).toInt(), 3);
    closeResults();

    choose();
    menu("mnuExportAllRam");
    const QString file = QDir(dataDirectory).filePath(QStringLiteral("XT1170R000012.are"));
    ASSERT_TRUE(QFileInfo::exists(file));
    closeResults();

    Emulated& target = serialRegister(13, 1170);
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
    EXPECT_EQ(target.pty->received(), packets);
    for (const Line& l : linesOf(target.number))
        EXPECT_EQ(l.word, QStringLiteral("Ok")) << l.op.toStdString() << ": " << l.reason.toStdString();
}

}  // namespace
}  // namespace cmdtest
