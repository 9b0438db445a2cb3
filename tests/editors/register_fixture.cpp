#include "register_fixture.h"

#include "app/frm_main.h"
#include "app/program_services.h"
#include "common/comms_log.h"
#include "common/gui_common.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "editors/frm_rom_version.h"
#include "link/frm_comms_results.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/events.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace platform::forms;

void RegisterWindowFixture::SetUp()
{
    AppFixture::SetUp();
    start();
    ASSERT_TRUE(frmMain::loaded());
}

void RegisterWindowFixture::TearDown()
{
    frmRomVersion::unload();
    frCommSettings::unload();
    frmCommsResult::unload();
    CloseTheLogFile();
    if (frmMain::loaded() && frmMain::instance().MSComm1->PortOpen())
        frmMain::instance().MSComm1->setPortOpen(false);
    platform::comm::setPortDevice(1, QString());
    lastRegisterNumberUsed.clear();
    developerPc = false;
    EditState = 0;
    AppFixture::TearDown();
}

void RegisterWindowFixture::openWindow(const std::function<void(frCommSettings&)>& action)
{
    modals->onModal(QStringLiteral("frCommSettings"), [action](Form& form) {
        auto& f = static_cast<frCommSettings&>(form);
        ready(f);
        action(f);
    });
    frmMain::instance().cmdEditECR->click();
}

void RegisterWindowFixture::ready(frCommSettings& f)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::setActiveWindow(&f);
    doEvents();
}

void RegisterWindowFixture::exec(const QString& sql, const platform::dao::Parameters& params)
{
    TheDatabase->Execute(sql, params);
}

QVariant RegisterWindowFixture::value(const QString& sql, const platform::dao::Parameters& params)
{
    auto rs = TheDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot, params);
    const QVariant v = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    return v;
}

int RegisterWindowFixture::count(const QString& sql, const platform::dao::Parameters& params)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + sql, params).toInt();
}

void RegisterWindowFixture::addRegister(const QString& regno, int type, const QString& name)
{
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, RegisterPort, "
                        "RegisterBaudRate, RegisterParity, RegisterDataBits, RegisterStopBits, RegisterCommsRetries, "
                        "RegisterLogoWidth, RegisterCommsLog, RegisterModemTimeout, RegisterTransportType) "
                        "VALUES (?, ?, ?, 1, 9600, 'None', 8, 1, '2', '30', 'No', 60, 0)"),
         {regno, type, name});
}

void RegisterWindowFixture::chooseType(frCommSettings& f, int type)
{
    for (int i = 0; i < f.cbRegisterType->ListCount(); ++i) {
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
    return QFile::exists(path) ? QString::fromLatin1(readFile(path)) : QString();
}
