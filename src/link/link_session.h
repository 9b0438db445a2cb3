#pragma once
// Session primitives: open a session, send the job, send one packet and wait
// for the register's answer, end a transmission. Each hands its step to the
// operations of the context's link kind (LinkOps).

#include "link/comms_context.h"

#include <QByteArray>
#include <QString>

// Wait for one control character from the register (serial link): 1 it came,
// 2 EOT, -1 NAK, 0 time-out or fault, 3 stopped.
int16_t wait_for_resp(LinkState& link, int16_t resp_char, double timeout);
int16_t sendIdEnq(comms_t& ct);
int16_t sendJob(comms_t& ct, const QString& Text);
int16_t sendMsg(comms_t& ct, pktType_t pktType, const QByteArray& Text, bool lastFlag);
int16_t sendEot(comms_t& ct, bool wait_for_enq);
// Ends the link of a session: closes the socket of TCP links and the keyboard
// file of the keyboard-file target; nothing on the serial line.
void closeSessionLink(comms_t& ct);

namespace rvlink {

// Everything that differs between the link kinds. Each kind's module fills
// every member (veltra_serial, veltra_http, veltra_mws, keyboard_files); the
// primitives, the record sender and the session drivers ask these and never
// test the kind themselves.
struct LinkOps {
    const char* name;  // as the comms type is shown: "Serial", "WEB", "MWS", "File"

    // ---- session steps (results as the primitives of the same names)
    int16_t (*sendIdEnq)(comms_t&);
    int16_t (*sendJob)(comms_t&, const QString& job);
    int16_t (*sendMsg)(comms_t&, pktType_t, const QByteArray& text, bool lastFlag);
    int16_t (*sendEot)(comms_t&, bool wait_for_enq);
    QByteArray (*buildPacket)(comms_t&, pktType_t, const QByteArray& text, bool lastFlag, bool endFlag);
    int16_t (*sendAck)(comms_t&, bool abort, bool wait_for_response, QByteArray& buf, bool flagsOnlyForData);
    void (*flushInput)(comms_t&);
    void (*sendData)(comms_t&, const QByteArray&);
    void (*closeLink)(comms_t&);

    // ---- what the record sender asks
    // Characters a record byte takes in the buffer: 2 (hex pairs), 1 (raw bytes).
    int16_t charsPerByte;
    // The caller's hex pairs in the form the link carries.
    QByteArray (*recordData)(const QByteArray& hexPairs);
    // Block numbers wrap to 0 after this one.
    int32_t lastBlockNumber;
    // The "/HDR1/" layout header of the pending file.
    QByteArray (*fdsHeader)(const comms_t&);
    // The text of a record packet: first address, count (and end mark) and the
    // buffered data; last is set for the last packet of a block or send.
    QByteArray (*recordPacket)(const comms_t&, bool last);
    // Ends a send after its last record packet went (EOT, or MWS's closing
    // packet); false when the register did not confirm it.
    bool (*endSend)(comms_t&);

    // ---- what the receive readers ask
    // A received packet as the bytes of its block, in place; false for a
    // packet that cannot be read so (see rvlink::receivedBytes).
    bool (*recordBytes)(QByteArray& packet);
    // Record blocks as MWS frames them: the address and a two-byte count,
    // the records from byte 5, an empty block ending the transfer, a zero
    // byte read as the zero character; else the count is as wide as the
    // register type's and a mark follows it, and a zero byte reads as none.
    bool binaryBlocks;

    // ---- session facts
    const char* loopBackJob;  // job of the communications test
    bool reportInRequest;     // a report job is answered within its own request
    bool overTcpip;           // shown as "using TCP/IP"
    bool keepsLayouts;        // file layouts read on this kind are stored for the register
    bool loopBackAfterStop;   // a stopped run tests the line again
    bool pacesByStarLines;    // with synchronous TCP, a star line answers every tenth row
};

// The operations of a link kind, chosen by a fixed switch. An unknown kind
// gets operations that fail every step (0, or an empty packet).
const LinkOps& linkOps(int32_t commsType);
inline const LinkOps& linkOps(const comms_t& ct)
{
    return linkOps(ct.link.commsType);
}
// The job step of the kinds whose job is a packet like any other.
int16_t sendJobAsPacket(comms_t& ct, const QString& job);

}  // namespace rvlink
