#pragma once
// Session primitives: open a session, send the job, send one packet and wait
// for the register's answer, end a transmission. Each branches once on the link
// kind; the serial line is built in, the other kinds install their operations.

#include "link/comms_context.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Wait for one control character from the register (serial link): 1 it came,
// 2 EOT, -1 NAK, 0 time-out or fault, 3 stopped.
int16_t wait_for_resp(comms_t& ct, int16_t resp_char, double timeout);
int16_t sendIdEnq(comms_t& ct);
int16_t sendJob(comms_t& ct, const QString& Text);
int16_t sendMsg(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag);
int16_t sendEot(comms_t& ct, bool wait_for_enq);
// Ends the link of a session: closes the socket of TCP links and the keyboard
// file of the keyboard-file target; nothing on the serial line.
void closeSessionLink(comms_t& ct);

namespace rvlink {

// The operations of one link kind other than the serial line. An operation left
// empty makes the primitive fail (0, or an empty packet).
struct LinkOps {
    std::function<int16_t(comms_t&)> sendIdEnq;
    std::function<int16_t(comms_t&, const QString& job)> sendJob;  // only when the kind has its own
    std::function<int16_t(comms_t&, pktType_t, const QByteArray&, bool lastFlag)> sendMsg;
    std::function<int16_t(comms_t&, bool wait_for_enq)> sendEot;
    std::function<QByteArray(comms_t&, pktType_t, const QByteArray&, bool lastFlag, bool endFlag)> buildPacket;
    std::function<int16_t(comms_t&, bool abort, bool wait, QByteArray& buf, bool flagsOnlyForData)> sendAck;
    std::function<void(comms_t&)> flushInput;
    std::function<void(comms_t&, const QByteArray&)> sendData;
    std::function<void(comms_t&)> closeLink;
};
void setLinkOps(int32_t commsType, LinkOps ops);
const LinkOps* linkOps(int32_t commsType);

}  // namespace rvlink
