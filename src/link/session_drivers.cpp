/*
 * Runs whole sessions with a register: open the link, send a job, take what comes back, close the
 * link. establishRecvComms does the receiving; the loop-back test and the on-line check only set
 * ct.link.jobString and call it with their own handler number, while establishRptComms sends a
 * report request without a packet loop. The session's state lives in ct, and failures are also
 * left in the global comms error fields. For a receive 1 means done, 0 failed or aborted, and
 * negative numbers name particular failures.
 */
#include "link/session_drivers.h"

#include "faults/fs_guard.h"
#include "link/comms_results.h"
#include "link/link_session.h"
#include "link/progress.h"
#include "link/veltra_comms.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/passed_faults.h"

#include <QElapsedTimer>
#include <memory>

namespace {
// Result of a session from the mode it ended in.
int16_t modeResult(int16_t mode)
{
    FS_PROC("VeltraComms", "Function modeResult", faults::fsArgs("mode", mode));
    // Reached only when no step has settled the result. Mode 0 becomes -2; other modes, such as
    // the 3 set on a user abort, become 0.
    return mode == 0 ? -2 : 0;
}
}  // namespace

int16_t establishRecvComms(comms_t& ct, int16_t Handler, bool gettingFDS, bool ResetProgressForm)
{
    FS_PROC("VeltraComms", "Function establishRecvComms",
            faults::fsArgs("Handler", Handler, "gettingFDS", gettingFDS, "ResetProgressForm", ResetProgressForm));
    int16_t result = 0;
    // Holds a copy of the fault, so that it can be thrown again after the link is closed.
    std::unique_ptr<platform::RuntimeError> storageFault;
    try {
        ct.link.packetCount = 0;
        rvlink::trace(QStringLiteral("Send: ") + ct.link.jobString + QStringLiteral(" for receive"));
        int16_t mode = sendIdEnq(ct);
        // Set once result is final, so that the mode left over from the last step doesn't
        // overwrite it.
        bool decided = false;
        if (mode == 1) {
            ct.link.blockNumber = 0;
            mode = sendJob(ct, ct.link.jobString);
            if (mode == 2) {
                result = -1;  // the register ended the transmission instead of taking the job
                commsErrorCode = kRefusedByRegister;
                decided = true;
            } else if (mode == 1) {
                // The job is ended with an EOT, and only answer 1 to it starts the packet loop.
                mode = sendEot(ct, true);
                if (mode == 1) {
                    int32_t packet = 0;
                    for (;;) {
                        // Looked at before each acknowledgement, so an abort takes effect between
                        // packets and not inside one.
                        if (userAborted) {
                            mode = 3;
                            break;
                        }
                        QByteArray buf;
                        mode = sendAck(ct, false, true, buf, !gettingFDS);
                        // Modes 1, 5 and 6 bring a packet in buf. Any other ends the loop: 2
                        // counts as a completed session below, the rest go through modeResult.
                        if (mode != 1 && mode != 5 && mode != 6)
                            break;
                        // The handler sees packet numbers from 0. If it returns nonzero, the
                        // register is told to stop and the result is -4, whatever the mode was.
                        if (rvlink::handler_dispatch(ct, Handler, packet, buf) != 0) {
                            sendEot(ct, false);
                            result = -4;
                            decided = true;
                            break;
                        }
                        // Tested after the handler, so that the packet that came with mode 6 is
                        // still processed.
                        if (mode == 6) {
                            mode = 2;
                            break;
                        }
                        // The last packet in this mode needs one more acknowledgement; its reply
                        // is ignored, since the data is already handled.
                        if (mode == 5 && ct.link.mwsLastPacket) {
                            QByteArray none;
                            sendAck(ct, false, false, none, true);
                            mode = 2;
                            break;
                        }
                        ++packet;
                    }
                    if (!decided && mode == 2) {
                        result = 1;
                        decided = true;
                    }
                }
            }
        }
        if (!decided)
            result = modeResult(mode);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        // A fault of the database's storage belongs to the step that runs
        // the session (it rolls back and says why), once the link is closed.
        if (platform::storageFaultPassesOn())
            storageFault = std::make_unique<platform::RuntimeError>(e);
        commsErrorCode = 46;
        commsErrorNumber = e.number();
        commsErrorSource = QStringLiteral("Establish Recv Comms");
        result = 0;
    }
    // A try of its own, so that the link is closed after a failed session too and a fault in
    // closing leaves the result as it is.
    try {
        closeSessionLink(ct);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);  // closing a keyboard file: errors are ignored
    }
    if (storageFault) {
        platform::noteRaisedStorageFault(true);
        throw *storageFault;
    }
    return result;
}

int16_t establishLoopBackComms(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function establishLoopBackComms");
    try {
        ct.link.jobString = QString::fromLatin1(rvlink::linkOps(ct).loopBackJob);
        return establishRecvComms(ct, 19, false, true);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return 0;
    }
}

int16_t registerCommsTest(comms_t& ct)
{
    FS_PROC("VeltraComms", "Function registerCommsTest");
    const int16_t r = establishLoopBackComms(ct);
    ShowCommsTestResult(r);
    Wait(0.5f);
    return r;
}

int16_t CheckOnLineStatus(comms_t& ct, int16_t discernmentCode)
{
    FS_PROC("VeltraComms", "Function CheckOnLineStatus", faults::fsArgs("discernmentCode", discernmentCode));
    try {
        ct.link.jobString = QStringLiteral("/99-01/");
        // Cleared first, so that a status from an earlier check can't pass for an answer to this
        // one.
        ct.onLine.onLineStatus = 0;
        ct.onLine.staticInt1 = discernmentCode;
        int16_t r = establishRecvComms(ct, 46, false, false);
        // The session ran to its end but no handler set a status: -6 instead of success.
        if (r == 1 && ct.onLine.onLineStatus == 0)
            r = -6;
        return r;
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return 0;
    }
}

int16_t registerOnLineStatusCheck(comms_t& ct, int16_t discernmentCode)
{
    FS_PROC("VeltraComms", "Function registerOnLineStatusCheck", faults::fsArgs("discernmentCode", discernmentCode));
    return CheckOnLineStatus(ct, discernmentCode);
}

int16_t establishRptComms(comms_t& ct, const QString& rptParams)
{
    FS_PROC("VeltraComms", "Function establishRptComms", faults::fsArgs("rptParams", rptParams));
    rvlink::trace(QStringLiteral("Send: ") + rptParams + QStringLiteral(" for receive"));
    const bool inRequest = rvlink::linkOps(ct).reportInRequest;
    int16_t mode = sendIdEnq(ct);
    if (mode == 1) {
        ct.link.blockNumber = 0;
        mode = sendJob(ct, rptParams);
        // Where the report comes within the request, no EOT is sent here.
        if (mode == 1 && !inRequest)
            sendEot(ct, false);
    }
    int16_t result;
    // In this case the caller gets the raw mode, not the 1, 0 or -2 of the branches below.
    if (inRequest)
        result = mode;
    else if (mode == 1 || mode == 5 || mode == 6)
        result = 1;
    else if (mode == 0)
        result = -2;
    else
        result = 0;
    closeSessionLink(ct);
    return result;
}

void Wait(float n)
{
    FS_PROC("VeltraComms", "Sub Wait", faults::fsArgs("n", n));
    QElapsedTimer clock;  // monotonic: a wait across midnight still ends
    clock.start();
    const double limitMs = double(n) * 1000.0;
    for (;;) {
        if (modemAborted)
            return;
        const double left = limitMs - double(clock.nsecsElapsed()) / 1e6;
        if (left <= 0)
            return;
        // Waits in slices of 1 to 10 ms so that modemAborted is noticed soon. With n = 0.5 the
        // limit is 500 ms; at 496 ms the last slice is 4 ms.
        platform::forms::waitForEvents(int(qBound(1.0, left, 10.0)));
    }
}
