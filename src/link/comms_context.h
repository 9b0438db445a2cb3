#pragma once
// The comms context: the one record every transfer with a register works on,
// and the program-wide link state (abort flag, failure code, trace switches).

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QFile;

namespace platform::comm {
class MSComm;
class Winsock;
}  // namespace platform::comm

namespace platform::dao {
class Workspace;
class Database;
class Recordset;
}  // namespace platform::dao

// Kind of a framed packet handed to sendMsg / buildPacket.
using pktType_t = int32_t;
constexpr pktType_t pktJob = 0;             // the job, first packet of a session
constexpr pktType_t pktMwsRecvClose = 1;    // closing packet of an MWS receive
constexpr pktType_t pktFdsHeader = 3;       // file-layout header
constexpr pktType_t pktRecordData = 4;      // record data
constexpr pktType_t pktRamData = 5;         // memory-image data
constexpr pktType_t pktMwsSendClose = 129;  // closing packet of an MWS send

// Link kinds (LinkState::commsType).
constexpr int32_t commsSerial = 0;
constexpr int32_t commsHttp = 1;
constexpr int32_t commsMws = 2;
constexpr int32_t commsKbdFile = 3;

// Field sizes of the records to send: entry i is the byte size of field i+1.
using dataSize_t = std::array<int16_t, 79>;

// One FDS row in memory.
struct FDSEntry {
    QString registerNumber;
    int16_t FileNumber = 0;
    int16_t numfields = 0;
    int32_t NumRecords = 0;
    int16_t labelsize = 0;
    std::array<int16_t, 79> fieldSize{};          // entry i = F<i+1>Size
    std::array<int16_t, 80> fieldSizeByNumber{};  // entry k = F<k>Size, 0 unused
};

// What a job asks of the link, from its text (isSendJob, isRJEJob, isRamSendJob).
struct JobKind {
    bool send = false;     // it sends data to the register
    bool rje = false;      // it is a report job
    bool ramSend = false;  // it sends a memory image
};

// The link's state: its kind, its port, socket or keyboard file and what they
// have received, the job of the session and its packet counts.
struct LinkState {
    int32_t commsType = 0;
    platform::comm::MSComm* serialPort = nullptr;
    QString baudText;
    int16_t fileNumber = 0;
    std::shared_ptr<QFile> kbdStream;
    platform::comm::Winsock* tcpSocket = nullptr;
    bool rxPending = false;
    bool txComplete = false;
    int32_t txBytesRemaining = 0;
    bool socketError = false;
    QByteArray rxBuffer;  // socket bytes not yet consumed
    bool mwsLastPacket = false;
    QString realmUser;
    QString realmPassword;
    bool synchronousTcp = false;  // setting "Synchronous TCPIP Comms" of a TCP/IP register
    int16_t retries = 0;
    QString jobString;
    JobKind jobKind;  // of the job sendJob sent last
    int32_t blockNumber = 0;
    int32_t packetCount = 0;
    int16_t keyboardNumber = 0;
    QByteArray lastRxFrame;  // block digit and text of the last serial frame received
};

// The register and its layout: its identity and model facts, the file
// description last cached and the fields of the file being received.
struct RegisterLayout {
    // The register's number as every per-register table keys it: six digits
    // with leading zeros, or a dotted IPv4 address unchanged.
    const QString& registerNumber() const { return registerNumber_; }
    // Takes a number in any form (typed, listed, read from a row or an
    // argument) and keeps it in that keyed form.
    void setRegisterNumber(const QVariant& number);

    int16_t regtype = 0;
    QString registerName;
    bool hasFds15 = false;
    int16_t maxPacketData = 0;
    int16_t countDigits = 0;
    int16_t NumPluDigits = 0;
    FDSEntry cachedFds;
    int16_t rxFileNumber = 0;
    std::array<int16_t, 80> fieldOffset{};
    std::array<int16_t, 80> fieldOffsetByNumber{};
    std::array<int16_t, 80> fieldLength{};
    std::array<int16_t, 80> fieldLengthByNumber{};
    int16_t fieldCount = 0;
    int16_t recordLength = 0;
    int16_t rxHdrFlagA = 0;
    int16_t rxHdrFlagB = 0;

private:
    QString registerNumber_;
};

// The send buffer: records buffered for the register and the layout header
// they go under.
struct SendBuffer {
    int16_t pendingFile = 0;
    int16_t hdrRecordFile = 0;
    int16_t hdrAddressedFile = 0;
    QByteArray sendBuffer;
    int32_t bufferFirstAddress = 0;
    int32_t bufferRecordCount = 0;
    int16_t sendType = 0;
    dataSize_t hdrFieldSizes{};
    int32_t hdrMaxRecord = 0;
    int16_t hdrLabelSize = 0;
    bool sendSessionOpen = false;
    int16_t hdrFlagA = 0;
    int16_t hdrFlagB = 0;
};

// The customer records of a transfer come in runs, one customer each.
struct CustomerRun {
    QString key;           // the previous record's customer
    int32_t position = 0;  // the record's place in its run, from 1
};

// The database objects of the current run.
struct RunObjects {
    platform::dao::Workspace* runWorkspace = nullptr;
    platform::dao::Database* runDatabase = nullptr;
    platform::dao::Recordset* currentRecordset = nullptr;
};

// The on-line check: the code the requester awaits (staticInt1) and what the
// register reported; the fault trace prints the three statics.
struct OnLineCheck {
    QString staticString;
    int32_t staticInt1 = 0;
    int32_t staticInt2 = 0;
    int16_t onLineStatus = 0;  // -1 when the register reported the awaited code
};

// What receive handlers keep from one packet to the next of a transfer.
struct HandlerState {
    QByteArray tableText;      // a function or logo text gathered a byte at a time
    int32_t srvHighByte = 0;   // an SRV value's high byte, times 256, until its low byte comes
    int32_t tcpConfigEnd = 0;  // TCP/IP interface: -1 asked, 42 data came, 0 its end record stored
    CustomerRun customerRun;   // customer sales and presets
    QString tlogHeader;        // the T-Log's last header record
};

struct comms_t {
    LinkState link;
    RegisterLayout layout;
    SendBuffer send;
    RunObjects run;
    OnLineCheck onLine;
    HandlerState rx;
};

// ---- program-wide link state ------------------------------------------------
extern comms_t currentComms;
extern bool userAborted;          // the user or a run asked to stop
extern bool modemAborted;         // Stop through ModemStopComms: ends every Wait
extern bool hangupRequested;      // the Hangup was pressed; an unanswered modem wait reports it
extern int32_t commsErrorCode;    // code of the last communication failure
extern int32_t commsErrorNumber;  // run-time error number behind code 46
extern QString commsErrorSource;  // step of that error
// What the system said behind code 47 (a file not written) or the HTTP status
// the register answered (kHttpStatusAnswer); set with the code.
extern QString commsErrorDetail;
// The last row store's error (0 and empty after a good store).
extern int32_t lastDbErrorNumber;
extern QString lastDbErrorText;
extern bool commsTraceEnabled;    // setting "Debugging Mode"
extern bool commsLogActive;       // the comms log is open for a run
extern bool registerLogEnabled;   // result lines also go to the comms log
extern QString versionText;       // the program's version, in the log's header blocks

// Job-kind tests on characters 2 and 3 of a job text.
bool isRJEJob(const QString& job);
bool isSendJob(const QString& job);
bool isRamSendJob(const QString& job);

namespace rvlink {

// True while trace lines are written (the log is open and tracing is on);
// nothing is formatted for the trace otherwise.
bool tracing();
// Writes a trace line to the comms log when tracing; secrets are masked.
void trace(const QString& line);
// Writes a message block to the comms log; secrets are masked.
void logNonComms(const QString& line);

// Every packet the link sends or receives is traced through these two: a
// "Send: " or "Recv: " line, formed only while tracing, with the credentials
// of an Authorization header left out and every secret masked. A note gives
// the line "Recv: <note> (<data>)".
enum class TraceForm {
    controlNames,  // control characters by name (<STX>, <CR>)
    hex,           // every non-printable as <xNN>
};
void traceSent(const QByteArray& data, TraceForm form = TraceForm::controlNames);
void traceReceived(const QByteArray& data, TraceForm form = TraceForm::controlNames, QStringView note = {});
// A received packet whose payload begins at payloadAt of the traced data
// (rawBytes: one byte per character, as on MWS): traced as above, with the
// data of the password records hidden while the transfer is of file 15 (by
// the layout header ct last read). Those passwords become trace secrets
// first, whether tracing or not.
void traceReceivedPacket(const RegisterLayout& layout, const QByteArray& data, qsizetype payloadAt, bool rawBytes,
                         TraceForm form = TraceForm::controlNames);

// File 15, the TCP/IP interface: one record per kind; the data of kinds 6 and
// 12 are the ISP and realm passwords.
constexpr int16_t tcpConfigFile = 15;
bool isPasswordKind(int32_t kind);
// A record of file 15 about to be sent (hex text: label of labelSize bytes,
// then its data): the password of a password record becomes a trace secret.
void notePasswordRecord(int16_t file, int16_t labelSize, const QByteArray& hexRecord);
// The passwords of a received packet (as traceReceivedPacket takes it) become
// trace secrets: a link calls it as soon as a frame is whole, before anything
// that traces its arguments sees the frame.
void noteReceivedPasswords(const RegisterLayout& layout, const QByteArray& data, qsizetype payloadAt, bool rawBytes);

// Texts no trace line, fault-kit trace or error log may show: the realm and
// ISP passwords and passwords the senders put into packets. Each is masked as
// itself, as its hex pairs and as its readable trace form.
void addTraceSecret(const QString& secret);
void clearTraceSecrets();
QString maskSecrets(QString line);

// The receive dispatcher (hook handlerDispatch): handler number, packet index
// from 0, packet text. Returns 0 when the packet was accepted.
int16_t handler_dispatch(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf);

// Fixed waits of the serial link, in seconds. They are the register's values;
// tests shorten them to keep the suite fast.
struct LinkTiming {
    double responseSeconds = 5.0;     // ACK, ENQ and frame waits
    double idPauseSeconds = 0.3;      // pause before every identification
    double tcpConnectSeconds = 10.0;  // TCP connection wait
};
LinkTiming& timing();

}  // namespace rvlink
