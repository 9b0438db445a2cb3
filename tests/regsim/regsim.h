#pragma once
// A register's side of the serial link: the identification answered with ACK,
// framed packets with block digit and checksum acknowledged, the turn of the
// line (EOT answered by ENQ), the packets of a retrieve sent one per ACK and
// closed by EOT.
//
// RegisterEngine is the protocol alone: bytes go in through feed() and its
// answers leave through its output. PtyRegister puts an engine on the far end
// of a pseudo-terminal; the modem emulator (tests/modemsim) feeds engines from
// its line once a call is up. Both run on the event loop of the process that
// owns them; nothing here uses the program's own link code.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "regsim_store.h"

class QSocketNotifier;
class QTimer;

namespace regsim {

// Named ways to misbehave. Each scripted fault is used once, at the first
// occasion it fits after `skip` such occasions have passed.
enum class Fault {
    NakId,        // answer the identification with NAK
    NakFrame,     // answer a received frame with NAK
    EotFrame,     // answer a received frame with EOT
    EotOnNak,     // answer the program's NAK with EOT instead of sending again
    Silent,       // send nothing for the next transmission
    BadChecksum,  // next frame sent carries a wrong checksum
    Truncated,    // next frame sent stops half way (no CR)
    Noise,        // noise bytes before the next transmission
    HighBits,     // bit 7 set on every byte of the next transmission
    Flood,        // 6,000 digits without a CR before the next frame
    AckLost,      // the ACK of a frame sent is lost: the same frame is sent again
};

class RegisterEngine : public QObject {
    Q_OBJECT
public:
    RegisterEngine(int type, int number, QObject* parent = nullptr);
    ~RegisterEngine() override;

    int type() const { return type_; }
    int number() const { return number_; }

    // Bytes from the program's side of the line.
    void feed(const char* data, qsizetype size);
    void feed(const QByteArray& bytes) { feed(bytes.constData(), bytes.size()); }
    // Where the register's answers go (nothing is sent while it is unset).
    void setOutput(std::function<void(const QByteArray&)> output) { output_ = std::move(output); }

    // ---- the register's data ----
    // Packet texts of one register file (its "/HDR1/" layout first, then record
    // blocks), sent for "/20-" and "/21-" jobs naming that file.
    void setFile(int fileNumber, const QList<QByteArray>& packets);
    // Layout packets sent for "/90-00/", memory image for "/50-00/" (without
    // them: the store's layouts and the image a "/40-00/" send left there).
    void setLayouts(const QList<QByteArray>& packets) { layouts_ = packets; }
    void setMemoryImage(const QList<QByteArray>& packets) { ramImage_ = packets; }
    // A record store the register writes on send jobs ("/10-" records and
    // tables, the "/40-" memory image) and answers "/20-" jobs from (files
    // without canned packets), shared with a TCP/IP register.
    void useStore(std::shared_ptr<RecordStore> store) { store_ = std::move(store); }
    // Refuses (answers EOT to) every job whose text begins with prefix.
    void refuseJobs(const QByteArray& prefix) { refused_.append(prefix); }
    // On-line mark reported for the completion code of the last report job.
    void setOnLineMark(int mark) { onLineMark_ = mark; }

    // A register switched off: it reads the line and answers nothing.
    void setSilent(bool silent) { silent_ = silent; }
    void addFault(Fault fault, int skip = 0);
    // The retrieve whose job begins with prefix sends k frames and then
    // falls silent for the rest of that transfer.
    void cutAfterFrames(const QByteArray& prefix, int k) { cutJob_ = prefix, cutFrames_ = k; }
    int pendingFaults() const { return int(faults_.size()); }

    // ---- what the register saw ----
    int identifications() const { return identifications_; }  // addressed to it
    QList<QByteArray> jobs() const { return jobs_; }
    // Packets of send jobs ("/10-", "/40-", "/92-"), in order.
    QList<QByteArray> received() const { return received_; }
    QList<QByteArray> reports() const { return reports_; }
    int naksReceived() const { return naks_; }
    int eotsReceived() const { return eots_; }
    int framesReceived() const { return framesReceived_; }  // with a valid checksum
    // Every byte the program sent (bit 7 cleared), up to 1 MiB.
    QByteArray rawInput() const { return raw_; }
    // No transfer under way (and, on a transport, nothing left to send).
    virtual bool idle() const { return state_ == State::Idle; }

    // The frame a register sends for a text at a block digit.
    static QByteArray frame(int block, const QByteArray& text);

signals:
    void jobReceived(const QByteArray& job);
    // A packet of a send job taken (and about to be acknowledged): 0 is the
    // layout header, k the k-th record packet. A test presses Stop here.
    void packetReceived(int index);
    void transferEnded();

private:
    enum class State { Idle, AwaitJob, ReceiveData, AwaitEnd, AwaitTurn, Sending };

    void process();
    void handleIdle();
    bool takeFrame(QByteArray& text, bool& valid);
    void startJob(const QByteArray& job);
    void sendNext();
    void transmit(QByteArray bytes, bool isFrame);
    bool takeFault(Fault f);

    int type_, number_;
    std::function<void(const QByteArray&)> output_;

    State state_ = State::Idle;
    QByteArray in_;
    QList<QByteArray> outgoing_;
    int nextIndex_ = 0;      // next packet of outgoing_ to send
    bool lastSent_ = false;  // a frame of outgoing_ is on the line and awaits ACK
    bool eotSent_ = false;
    QByteArray lastFrameText_;
    int lastBlock_ = 0;
    QByteArray currentJob_;

    QMap<int, QList<QByteArray>> files_;
    std::shared_ptr<RecordStore> store_;
    qsizetype sendStart_ = 0;  // first packet of the current send job in received_
    QList<QByteArray> layouts_, ramImage_, refused_;
    int onLineMark_ = 1;
    int completionCode_ = 0;

    struct Step {
        Fault fault;
        int skip;
    };
    QList<Step> faults_;

    bool silent_ = false;
    QByteArray cutJob_;
    int cutFrames_ = -1;
    QByteArray raw_;
    int framesReceived_ = 0;
    int identifications_ = 0, naks_ = 0, acks_ = 0, eots_ = 0, framesSent_ = 0;
    QList<QByteArray> jobs_, received_, reports_;
};

// A register on the far end of a pseudo-terminal: the engine's answers are
// written to the master side, optionally paced at a line rate.
class PtyRegister : public RegisterEngine {
public:
    PtyRegister(int type, int number, QObject* parent = nullptr);
    ~PtyRegister() override;

    // Creates the pseudo-terminal (both sides raw). False on failure.
    bool open();
    // The device the program opens.
    QString devicePath() const { return slavePath_; }

    // Paces what the register sends at this line rate (8 data bits, 1 start,
    // 1 stop bit: baud / 10 bytes per second); 0 sends at once.
    void setBaud(int baud) { baud_ = baud; }

    // Bytes written to the line.
    qint64 bytesSent() const { return bytesSent_; }
    bool idle() const override { return RegisterEngine::idle() && out_.isEmpty(); }
    // Takes what is still on the line until the register is idle (at most
    // timeoutMs); true when it is. The EOT that ends a send gets no answer,
    // so it may still wait on the line when the program's call returns.
    bool settle(int timeoutMs = 2000);

private:
    void readInput();
    void flushOut();

    int masterFd_ = -1, slaveFd_ = -1;
    QString slavePath_;
    std::unique_ptr<QSocketNotifier> readNotifier_, writeNotifier_;
    std::unique_ptr<QTimer> paceTimer_;
    QElapsedTimer paceClock_;
    double credit_ = 0;
    int baud_ = 0;
    QByteArray out_;
    qint64 bytesSent_ = 0;
};

}  // namespace regsim

namespace regsim {
// A record file of `packets` packets: a "/HDR1/" layout (label 2 bytes, one
// field of 3 bytes) followed by record blocks of about textLen hex characters.
QList<QByteArray> syntheticFile(int fileNumber, int packets, int textLen);
}  // namespace regsim
