#include "link/link_session.h"

#include "faults/fs_guard.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/comm/mscomm.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/os.h"

#include <QElapsedTimer>
#include <map>

namespace rvlink {

namespace {
std::map<int32_t, LinkOps>& registry()
{
    static std::map<int32_t, LinkOps> ops;
    return ops;
}
}  // namespace

void setLinkOps(int32_t commsType, LinkOps ops)
{
    FS_PROC("VeltraComms", "Sub setLinkOps", faults::fsArgs("commsType", commsType));
    registry()[commsType] = std::move(ops);
}

const LinkOps* linkOps(int32_t commsType)
{
    FS_PROC("VeltraComms", "Function linkOps", faults::fsArgs("commsType", commsType));
    const auto it = registry().find(commsType);
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace rvlink

int16_t wait_for_resp(comms_t& ct, int16_t resp_char, double timeout)
{
    FS_PROC("VeltraComms", "Function wait_for_resp",
            faults::fsArgs("resp_char", resp_char, "timeout", timeout));
    try {
        platform::comm::MSComm* port = ct.serialPort;
        if (!port)
            platform::raise(91);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeout * 1000.0 && !userAborted) {
            if (port->InBufferCount() <= 0) {
                platform::forms::waitForEvents(10);
                continue;
            }
            QByteArray input = port->Input();
            fixHighBits(input);
            rvlink::trace(QStringLiteral("Recv: ") + fixComms(input, true));
            for (const char c : input) {
                if (c == NAK)
                    return -1;
                if (c == EOT)
                    return 2;
                if (c == char(resp_char))
                    return 1;
            }
        }
        if (userAborted) {
            commsErrorCode = 22;
            return 3;
        }
        commsErrorCode = 42;
        return 0;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        commsErrorCode = 46;
        commsErrorNumber = e.number();
        commsErrorSource = QStringLiteral("Wait For Response");
        return 0;
    }
}

namespace {

int16_t serialIdEnq(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function serialIdEnq");
    int16_t result = 0;
    for (int attempt = 0; attempt <= ct.retries; ++attempt) {
        Wait(float(rvlink::timing().idPauseSeconds));
        QByteArray id(3, EOT);
        id += platform::os::toCp1252(RNFormat(ct.registerNumber));
        id += ENQ;
        ct.serialPort->setInBufferCount(0);
        rvlink::trace(QStringLiteral("Send: ") + fixComms(id));
        ct.serialPort->Output(id);
        WaitForOutputToFlush(ct);
        result = wait_for_resp(ct, ACK, rvlink::timing().responseSeconds);
        if (userAborted || result == 1)
            break;
    }
    if (userAborted) {
        commsErrorCode = 22;
        return 3;
    }
    return result;
}

}  // namespace

int16_t sendIdEnq(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function sendIdEnq");
    if (ct.commsType == commsKbdFile)
        return 1;
    if (ct.commsType == commsSerial) {
        if (!ct.serialPort)
            platform::raise(91);
        return serialIdEnq(ct);
    }
    const rvlink::LinkOps* ops = rvlink::linkOps(ct.commsType);
    if (!ops || !ops->sendIdEnq)
        return 0;
    return ops->sendIdEnq(ct);
}

int16_t sendJob(comms_t& ct, const QString& Text)
{
    FS_PROC("VeltraComms", "Function sendJob", faults::fsArgs("Text", Text));
    ct.isSendJob = isSendJob(Text);
    ct.isRJEJob = isRJEJob(Text);
    ct.isRamSendJob = isRamSendJob(Text);
    if (ct.commsType == commsKbdFile) {
        const rvlink::LinkOps* ops = rvlink::linkOps(ct.commsType);
        if (!ops || !ops->sendJob)
            return 0;
        return ops->sendJob(ct, Text);
    }
    return sendMsg(ct, pktJob, platform::os::toCp1252(Text), false);
}

int16_t sendMsg(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag)
{
    FS_PROC("VeltraComms", "Function sendMsg", faults::fsArgs("pktType", pktType, "lastFlag", lastFlag));
    try {
        if (ct.commsType != commsSerial) {
            const rvlink::LinkOps* ops = rvlink::linkOps(ct.commsType);
            if (!ops || !ops->sendMsg)
                return 0;
            return ops->sendMsg(ct, pktType, Text, lastFlag);
        }
        for (int attempt = 0; attempt <= ct.retries; ++attempt) {
            flushInputBuffer(ct);
            const QByteArray packet = buildPacket(ct, pktType, Text, lastFlag, false);
            rvlink::trace(QStringLiteral("Send: ") + fixComms(packet));
            sendDataToLink(ct, packet);
            const int16_t r = wait_for_resp(ct, ACK, rvlink::timing().responseSeconds);
            if (r == 1 || r == 2)
                return r;
        }
        return 0;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return 0;
    }
}

int16_t sendEot(comms_t& ct, bool wait_for_enq)
{
    FS_PROC("VeltraComms", "Function sendEot", faults::fsArgs("wait_for_enq", wait_for_enq));
    if (ct.commsType == commsKbdFile || ct.commsType == commsMws)
        return 1;  // the MWS end of a send is a packet of its own
    if (ct.commsType != commsSerial) {
        const rvlink::LinkOps* ops = rvlink::linkOps(ct.commsType);
        if (!ops || !ops->sendEot)
            return 0;
        return ops->sendEot(ct, wait_for_enq);
    }
    try {
        if (!ct.serialPort)
            platform::raise(91);
        for (int attempt = 0; attempt <= ct.retries; ++attempt) {
            const QByteArray eot(1, EOT);
            rvlink::trace(QStringLiteral("Send: ") + fixComms(eot));
            ct.serialPort->Output(eot);
            WaitForOutputToFlush(ct);
            if (!wait_for_enq)
                return 1;
            if (wait_for_resp(ct, ENQ, rvlink::timing().responseSeconds) == 1)
                return 1;
            if (userAborted)
                break;
        }
        return 0;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return 0;
    }
}

void closeSessionLink(comms_t& ct)
{
    FS_PROC("VeltraComms", "Sub closeSessionLink");
    if (ct.commsType == commsSerial)
        return;
    const rvlink::LinkOps* ops = rvlink::linkOps(ct.commsType);
    if (ops && ops->closeLink)
        ops->closeLink(ct);
}
