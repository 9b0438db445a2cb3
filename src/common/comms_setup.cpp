/*
 * Turns a register's stored row into a working link in two steps. setCommsParamsForRegno reads the
 * row into the shared CommsParams, and setRvCtFromCommsParams copies from there into currentComms
 * and, for a serial register, opens the port unless the modem already holds the line. The second
 * step depends on the first; setUpRegisterComms runs them in that order and tells a database fault
 * from a port that would not open.
 */
#include "common/comms_setup.h"

#include "common/common_hooks.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/realm_password.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "link/link_session.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/comm/mscomm.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"

#include <QFileInfo>

CommsParams_t CommsParams;

namespace {

int16_t asInt16(const QVariant& v)
{
    int32_t n = 0;
    // Text that is no number and values outside 16 bits both become 0: a stored 40000 gives 0, not
    // a wrapped -25536.
    if (!toInt32HalfEven(NullSafeNum(v), n) || n < -32768 || n > 32767)
        return 0;
    return int16_t(n);
}

int32_t asInt32(const QVariant& v)
{
    int32_t n = 0;
    return toInt32HalfEven(NullSafeNum(v), n) ? n : 0;
}

// " COM7 is /dev/ttyS6, which does not exist.": the port and the device it
// stands for, for the warning of a port that could not be used.
QString portWhere(int port)
{
    FS_PROC("CommsSetup", "Function portWhere", faults::fsArgs("port", port));
    if (port < 1 || port > 255)
        return {};
    const QString device = platform::comm::portDevice(port);
    QString where = QStringLiteral(" COM%1 is %2").arg(port).arg(device);
    if (!QFileInfo::exists(device))
        where += QStringLiteral(", which does not exist");
    return where + QLatin1Char('.');
}

}  // namespace

void packetLimits(int16_t regtype, int16_t& maxPacketData, int16_t& countDigits)
{
    FS_PROC("CommsSetup", "Sub packetLimits", faults::fsArgs("regtype", regtype));
    const rvlink::regtypes::RegisterType& t = rvlink::regtypes::registerType(regtype);
    maxPacketData = t.maxPacketData;
    countDigits = t.countDigits;
}

void setCommsParamsForRegno(const QString& regno)
{
    FS_PROC("CommsSetup", "Sub setCommsParamsForRegno", faults::fsArgs("regno", regno));
    // kind steers the choice of transport below; 1 stands for a network address.
    regno_type_t kind = 2;
    verifyRegisterNumber(regno, kind, false);
    if (!TheDatabase)
        platform::raise(91, {}, QStringLiteral("CommsSetup"));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                                         platform::dao::dbOpenSnapshot, platform::dao::Parameters{regno});
    // Callers pass numbers listed from the table; a missing row raises 3021 here.
    auto f = [&](const char* name) { return rs->Fields(QString::fromLatin1(name)).Value(); };
    // The settings are overwritten in place. connectedNumber and modemConnected are not touched,
    // because they describe the line the modem holds, which can outlast the change to another
    // register.
    CommsParams_t& p = CommsParams;
    p.regnoType = kind;
    p.registerNumber = rs->Fields(QStringLiteral("RegisterNumber")).text();
    p.regtype = asInt16(f("RegType"));
    p.registerName = NullSafeStr(f("RegisterName")).toString();
    if (p.registerName.isEmpty())
        p.registerName = QStringLiteral("Register ") + p.registerNumber;
    p.comPort = asInt16(f("RegisterPort"));
    p.baudRate = asInt32(f("RegisterBaudRate"));
    // The port settings text takes one letter, so "Even" is kept as "E" and later gives text such
    // as "9600,E,8,1".
    p.parity = NullSafeStr(f("RegisterParity")).toString().left(1);
    p.dataBits = asInt16(f("RegisterDataBits"));
    p.stopBits = asInt16(f("RegisterStopBits"));
    p.phoneNumber = NullSafeStr(f("RegisterModemNumber")).toString();
    p.modemHangup = NullSafeBoolean(f("RegisterModemHangup"));
    p.retries = asInt16(f("RegisterCommsRetries"));
    p.modemTimeout = asInt16(f("RegisterModemTimeout"));
    p.logCommsSetting = NullSafeStr(f("RegisterCommsLog")).toString();
    p.logoWidth = asInt16(f("RegisterLogoWidth"));
    p.netName = NullSafeStr(f("RegisterNetName")).toString();
    p.netPassword = UnprotectRealmPassword(NullSafeStr(f("RegisterNetPassword")).toString());
    // A Null column first becomes 0 for kinds 0 and 1. For an address that 0 is only a step on the
    // way: the last test replaces anything but 1 or 2, giving 2 where the register type defaults
    // to MWS and 1 elsewhere.
    const QVariant transport = f("RegisterTransportType");
    if (!platform::dao::isNull(transport))
        p.transportType = asInt16(transport);
    else if (kind == 0 || kind == 1)
        p.transportType = 0;
    // An address whose row names no TCP/IP link (Null, or Serial as a register
    // converted to an address keeps it) takes the link a Null row derives.
    if (kind == 1 && p.transportType != 1 && p.transportType != 2)
        p.transportType = rvlink::regtypes::defaultsToMws(p.regtype) ? 2 : 1;
    rs->Close();
}

// Gives false only when the serial port could not be set up, after a message has said so.
// currentComms then already has its new link type and port but still the earlier register number,
// type and packet limits, so it must not be used for a run.
bool setRvCtFromCommsParams()
{
    FS_PROC("CommsSetup", "Function setRvCtFromCommsParams");
    const CommsParams_t& p = CommsParams;
    comms_t& ct = currentComms;
    if (p.regnoType != 0) {
        ct.link.tcpSocket = common::hooks().mainSocket();
        ct.link.synchronousTcp = NullSafeBoolean(getConfig(31));
        if (p.transportType == 1)
            ct.link.commsType = commsHttp;
        else if (p.transportType == 2)
            ct.link.commsType = commsMws;
    } else if (rvlink::regtypes::isKeyboardFileType(p.regtype)) {
        ct.link.commsType = commsKbdFile;
    } else {
        ct.link.commsType = commsSerial;
        platform::comm::MSComm* const mainSerial = common::hooks().mainSerialPort();
        ct.link.serialPort = mainSerial;
        // The empty test matters: with no modem in use both numbers are empty and equal, and would
        // otherwise pass for a held line. When the line is up the port is left as it is, since
        // closing it could end the call.
        const bool modemLineUp = !p.phoneNumber.isEmpty() && p.phoneNumber == p.connectedNumber;
        if (!modemLineUp) {
            bool failed = false;
            platform::ErrObject last;
            // Runs one port step and turns a raised error into the failed flag, keeping a copy of
            // the error for the message. A missing port control is raised inside the try, so it is
            // reported like other port errors.
            auto attempt = [&](auto&& step) {
                try {
                    if (!mainSerial)
                        platform::raise(91, {}, QStringLiteral("CommsSetup"));
                    step();
                } catch (const platform::RuntimeError& e) {
                    platform::noteError(e);
                    last = platform::Err;
                    failed = true;
                }
            };
            // The port has to be closed first, since MSComm refuses a change of port number while
            // it is open. A failure here does not skip the next step, but it stays recorded and
            // stops the later ones.
            attempt([&] {
                if (mainSerial->PortOpen())
                    mainSerial->setPortOpen(false);
            });
            attempt([&] { mainSerial->setCommPort(p.comPort); });
            // A dial leaves RTS handshaking on; a direct line without CTS
            // could not send with it.
            if (!failed && !isNumericValue(p.phoneNumber))
                attempt([&] { mainSerial->setHandshaking(platform::comm::comNone); });
            if (!failed)
                attempt([&] {
                    mainSerial->setSettings(
                        QStringLiteral("%1,%2,%3,%4").arg(p.baudRate).arg(p.parity).arg(p.dataBits).arg(p.stopBits));
                });
            if (!failed)
                attempt([&] { mainSerial->setPortOpen(true); });
            if (failed) {
                // A port left open by the failed set-up is closed again. An error here is noted
                // but not shown, because the message is about the failed step held in last.
                try {
                    if (mainSerial && mainSerial->PortOpen())
                        mainSerial->setPortOpen(false);
                } catch (const platform::RuntimeError& e) {
                    platform::noteError(e);
                }
                platform::forms::MsgBox(
                    QStringLiteral("Error ") + QString::number(int16_t(last.Number)) + QStringLiteral(" (") +
                        last.Description + QStringLiteral(") when trying to use Comm port.") + portWhere(p.comPort),
                    platform::forms::vbOKOnly | platform::forms::vbExclamation, QStringLiteral("Action"));
                return false;
            }
        }
    }
    ct.layout.setRegisterNumber(p.registerNumber);
    ct.layout.registerName = p.registerName;
    ct.layout.regtype = p.regtype;
    ct.link.retries = p.retries;
    // Works from the regtype just stored, so it must follow that assignment.
    packetLimits(ct.layout.regtype, ct.layout.maxPacketData, ct.layout.countDigits);
    ct.link.realmUser = p.netName;
    ct.link.realmPassword = p.netPassword;
    rvlink::addTraceSecret(ct.link.realmPassword);
    return true;
}

QString CommsSettings(const comms_t& ct)
{
    FS_PROC("CommsSetup", "Function CommsSettings", faults::fsArgs("ct", "<comms_t>"));
    const QString head =
        QStringLiteral("ECR ") + ct.layout.registerNumber() + QStringLiteral(", ") + EcrDescription(ct.layout.regtype);
    if (rvlink::linkOps(ct).overTcpip)
        return head + QStringLiteral(" using TCP/IP");
    // The port figures come from CommsParams while the head comes from ct, so both must describe
    // the same register.
    const CommsParams_t& p = CommsParams;
    return head +
        QStringLiteral(" on COM%1 at %2,%3,%4,%5")
            .arg(p.comPort)
            .arg(p.baudRate)
            .arg(p.parity)
            .arg(p.dataBits)
            .arg(p.stopBits);
}

QString setUpRegisterComms(const QString& regno, bool& setUp)
{
    FS_PROC("CommsSetup", "Function setUpRegisterComms");
    // False stands if the database fails before the second step is done. An empty result with
    // setUp false therefore means a port failure, which has already been shown in a message.
    setUp = false;
    return database::storageFault([&] {
        setCommsParamsForRegno(regno);
        setUp = setRvCtFromCommsParams();
    });
}

bool commsParamsUseSerialPort()
{
    FS_PROC("CommsSetup", "Function commsParamsUseSerialPort");
    // The same test picks the serial branch in setRvCtFromCommsParams, so the two must change
    // together.
    return CommsParams.regnoType == 0 && !rvlink::regtypes::isKeyboardFileType(CommsParams.regtype);
}

QString GetCommsType(const comms_t& ct)
{
    FS_PROC("CommsSetup", "Function GetCommsType", faults::fsArgs("ct", "<comms_t>"));
    return QString::fromLatin1(rvlink::linkOps(ct).name);
}
