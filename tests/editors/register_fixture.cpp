/*
 * Drives the register settings window for the tests and cleans up after each one. Adding a
 * register presses the same button twice, to open the entry and to save it, with the number typed
 * and the type chosen in between. Teardown releases windows, log and port before the base
 * fixture's own teardown.
 */
#include "register_fixture.h"

#include "app/frm_main.h"
#include "app/program_services.h"
#include "common/comms_log.h"
#include "common/forms/gui_common.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "editors/register_settings/frm_rom_version.h"
#include "link/forms/frm_comms_results.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/events.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace platform::forms;

void RegisterWindowFixture::TearDown()
{
    frmRomVersion::unload();
    frmCommsResult::unload();
    CloseTheLogFile();
    // An open port has to be closed before the next statement takes its device away.
    if (frmMain::loaded() && frmMain::instance().MSComm1->PortOpen())
        frmMain::instance().MSComm1->setPortOpen(false);
    platform::comm::setPortDevice(1, QString());
    developerPc = false;
    EditorFixture::TearDown();
}

void RegisterWindowFixture::chooseType(frCommSettings& f, int type)
{
    for (int i = 0; i < f.cbRegisterType->ListCount(); ++i) {
        // The blank after the number makes the match exact: 117 does not find "1170 ...".
        if (f.cbRegisterType->List(i).startsWith(QString::number(type) + QLatin1Char(' '))) {
            f.cbRegisterType->setListIndex(i);
            return;
        }
    }
    ADD_FAILURE() << "no type " << type;
}

void RegisterWindowFixture::addThroughWindow(frCommSettings& f, const QString& number, int type)
{
    QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
    f.tbRegno->setFocus();
    doEvents();
    QTest::keyClicks(f.tbRegno, number);
    chooseType(f, type);
    QTest::mouseClick(f.btAddRegister, Qt::LeftButton);
}

QString RegisterWindowFixture::commsLog() const
{
    const QString path = QDir::current().filePath(logFileName);
    // With no log file the text is empty.
    return QFile::exists(path) ? QString::fromLatin1(readFile(path)) : QString();
}
