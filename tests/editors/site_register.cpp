/*
 * Sets up an emulated register and the database rows and comms globals that lead to it, and undoes
 * the process-wide part on destruction. Everything hangs on one shared record store: it is filled
 * first, handed to the serial or TCP emulator, then read back to write the FDS rows, so both sides
 * hold the same layouts. The comms globals are loaded last, because they are looked up by the
 * register number just inserted. A failed ASSERT returns from open() at once, so ready() is true
 * only after every step passed. The database rows are not removed here.
 */
#include "site_register.h"
#include "link_timings.h"

#include "app/frm_main.h"
#include "common/comms_setup.h"
#include "database/database_access.h"
#include "link/forms/frm_rv_progress.h"
#include "link/record_sender.h"
#include "platform/comm/mscomm.h"

#include <gtest/gtest.h>

using platform::dao::Parameters;

SiteRegister::SiteRegister(int16_t type, int kind, const QString& number)
    : savedTiming_(rvlink::timing()), savedTcp_(rvlink::tcpLinks())
{
    testsupport::useFastLinkTimings();
    commsErrorCode = -1;
    open(type, kind, number);
}

// Separate from the constructor because the ASSERT macros return from the function they stand in,
// which must return void.
void SiteRegister::open(int16_t type, int kind, const QString& number)
{
    regsim::defineProductFiles(*store_, type);
    if (kind == commsSerial) {
        pty_ = std::make_unique<regsim::PtyRegister>(type, number.toInt());
        pty_->useStore(store_);
        ASSERT_TRUE(pty_->open());
        platform::comm::setPortDevice(1, pty_->devicePath());
    } else {
        tcp_ = std::make_unique<regsim::TcpRegister>(type, number, 80);
        if (!tcp_->listenHttp()) {  // no right to bind port 80: a high port
            tcp_ = std::make_unique<regsim::TcpRegister>(type, number, 18000 + number.section('.', 3).toInt());
            ASSERT_TRUE(tcp_->listenHttp());
        }
        ASSERT_TRUE(tcp_->listenMws());
        tcp_->shareStore(store_);
        rvlink::tcpLinks().httpPort = tcp_->httpPort();
    }
    // A serial number is padded to six digits, so 12 becomes 000012; an address is used as it is.
    const QString regno = kind == commsSerial ? QStringLiteral("%1").arg(number.toInt(), 6, 10, QLatin1Char('0')) : number;
    TheDatabase->Execute(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterPort, "
                                        "RegisterBaudRate, RegisterParity, RegisterDataBits, RegisterStopBits, "
                                        "RegisterCommsRetries, RegisterLogoWidth, RegisterNetName, "
                                        "RegisterNetPassword, RegisterTransportType, RegisterCommsLog) "
                                        "VALUES (?, ?, 1, 9600, 'None', 8, 1, '0', '0', 'admin', 'secret', ?, 'No')"),
                         platform::dao::dbFailOnError, Parameters{regno, type, kind == commsMws ? 2 : 1});
    // Columns, marks and values must grow together, since the values are matched by position: a
    // file of three fields adds F1Size to F3Size, three marks and three sizes.
    for (auto it = store_->files().begin(); it != store_->files().end(); ++it) {
        QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
        QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
        Parameters p{regno, type, it.key(), int(it->sizes.size()), it->numRecords, it->labelSize};
        for (int i = 0; i < it->sizes.size(); ++i) {
            cols += QStringLiteral(", F%1Size").arg(i + 1);
            marks += QStringLiteral(", ?");
            p.append(it->sizes[i]);
        }
        TheDatabase->Execute(QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks),
                             platform::dao::dbFailOnError, p);
    }
    setCommsParamsForRegno(regno);
    ASSERT_TRUE(setRvCtFromCommsParams());
    currentComms.run.runDatabase = TheDatabase.get();
    currentComms.run.runWorkspace = mainWorkspace;
    // Checks that the transport type stored in the row leads back to the kind asked for.
    ASSERT_EQ(currentComms.link.commsType, kind);
    ready_ = true;
}

SiteRegister::~SiteRegister()
{
    // The sender is reset while currentComms still holds it, and the port is closed before the
    // emulator at its other end goes.
    resetFDSSender(currentComms.send);
    currentComms = comms_t{};
    if (frmMain::loaded() && frmMain::instance().MSComm1->PortOpen())
        frmMain::instance().MSComm1->setPortOpen(false);
    tcp_.reset();
    pty_.reset();
    platform::comm::setPortDevice(1, QString());
    frmRVProgress::unload();
    // These copies were taken in the initialiser list, before the constructor body shortened the
    // waits and open() set the HTTP port.
    rvlink::timing() = savedTiming_;
    rvlink::tcpLinks() = savedTcp_;
}

// A file the store does not hold gives an empty list, the same as a file without records.
QStringList SiteRegister::keys(int file) const
{
    QStringList out;
    if (const auto* f = store_->file(file))
        for (const QByteArray& k : f->rows.keys())
            out << QString::fromLatin1(k);
    return out;
}
