#pragma once
// A register's TCP/IP interface on a loopback address: the web server's
// comms.cgi (bare answer lines, no status line; "HTTP/1.0 401 Unauthorized"
// for a wrong realm password) and the MWS port with binary frames, over one
// store of record files that send jobs write and retrieve jobs read.
//
// Runs on the event loop of the process that owns it; nothing here uses the
// program's own link code.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>
#include <memory>

#include "regsim_store.h"

class QTcpServer;
class QTcpSocket;

namespace regsim {

enum class TcpFault {
    ReturnZero,   // HTTP: the final answer is "Return=0"
    Drop,         // close the connection instead of answering
    Silent,       // take the connection and never answer
    RefuseJob,    // HTTP: "HTTP/1.0 403 Forbidden"; MWS: a frame of code 130 to the job
    Code130,      // MWS: a frame of code 130 in answer to the last record of a send
    SplitFrames,  // MWS: frames go out one byte per write
    MergeFrames,  // MWS: all frames of an answer go out in one write
    EndlessLine,  // HTTP: 8 MB without CR LF, the connection left open
    ShortFrame,   // MWS: a job answered by a frame whose length field is 1
};

class TcpRegister : public QObject {
    Q_OBJECT
public:
    TcpRegister(int type, const QString& address, int httpPort, QObject* parent = nullptr);
    ~TcpRegister() override;

    // Binds the HTTP port and MWS port 49152 on the address.
    bool listen();
    bool listenHttp();
    bool listenMws();
    QString address() const { return address_; }
    int httpPort() const { return httpPort_; }
    int type() const { return type_; }

    RecordStore& store() { return *store_; }
    // Shares one record store with other registers (a serial register of the same number).
    void shareStore(std::shared_ptr<RecordStore> store) { store_ = std::move(store); }
    void setRealm(const QString& user, const QString& password);
    // Answers HTTP without asking for credentials (any or none are taken).
    void setOpenRealm() { openRealm_ = true; }
    void addFault(TcpFault f) { faults_.append(f); }
    // A fault at the k-th record packet (from 1) of the next send job: Drop
    // closes the connection as it arrives; RefuseJob answers it with
    // "Return=0" (HTTP) or a frame of code 130 (MWS) and takes no more.
    void addRecordFault(TcpFault f, int k) { recordFaults_.append({f, k}); }
    // Mid-transfer faults of the next retrieve whose job begins with prefix:
    // HTTP sends k packet lines and then drops the connection (or answers
    // Return=0); MWS sends k frames and drops the connection.
    void cutAfterLines(const QByteArray& prefix, int k, bool returnZero)
    {
        cutJob_ = prefix, cutLines_ = k, cutReturnZero_ = returnZero;
    }
    void dropAfterFrames(const QByteArray& prefix, int k) { cutJob_ = prefix, dropFrames_ = k; }
    // Record packets per block answer (990 or 242 characters by type).
    int maxChars() const;
    // Refuses the "/20-" jobs of one file or table number (HTTP "403
    // Forbidden", MWS a frame of code 130), as a register without it does.
    void refuseFile(int number) { refusedFiles_.append(number); }
    // Drops the connection of the "/20-" job that follows the first k ones.
    void dropAfterFileJobs(int k) { dropAfter_ = k; }
    // The synchronous web interface ("scomms.cgi") answers a "*" line after
    // every tenth packet of a memory-image send; it writes it this long after
    // the packet came (ms), so a program that waits for it shows.
    void setStarDelay(int ms) { starDelayMs_ = ms; }
    // MWS: each frame of an answer goes out this long after the one before
    // (ms), as a register's own pace sends them.
    void setFrameDelay(int ms) { frameDelayMs_ = ms; }

    // ---- what the register saw ----
    QList<QByteArray> requestHeads() const { return heads_; }  // HTTP request heads
    QList<QByteArray> jobs() const { return jobs_; }
    // Packet texts of send jobs as received (hex form; MWS bytes converted).
    QList<QByteArray> received() const { return received_; }
    // Raw MWS frames received, in order.
    QList<QByteArray> mwsFrames() const { return mwsIn_; }
    int connections() const { return connections_; }
    // Star lines written, and those after which the program's next packet
    // came (it waited for the line before sending on).
    int starLines() const { return starLines_; }
    int starsWaitedFor() const { return starsWaitedFor_; }
    // Time spent inside the register's own handlers (to tell it from the program's).
    qint64 serviceNs() const { return serviceNs_; }

signals:
    // A job taken on either interface, before it is answered (its text as
    // jobs() lists it). A test presses Stop at the k-th job here.
    void jobReceived(const QByteArray& job);
    // A packet of a send job taken: 0 is the layout header, k the k-th record
    // packet. A test presses Stop here.
    void packetReceived(int index);

private:
    struct Conn;
    void onHttp(Conn& c);
    void onMws(Conn& c);
    void answerHttp(Conn& c);
    void mwsSend(Conn& c, QList<QByteArray> frames);
    QByteArray mwsFrame(int code, const QByteArray& text, int block);
    bool takeFault(TcpFault f);
    // The record fault scheduled for record packet k of a send, if any.
    bool takeRecordFault(int k, TcpFault& f);
    void accept(QTcpServer* server, bool http);

    int type_;
    QString address_;
    int httpPort_;
    QString user_ = QStringLiteral("admin"), password_ = QStringLiteral("secret");
    bool openRealm_ = false;
    std::unique_ptr<QTcpServer> http_, mws_;
    std::shared_ptr<RecordStore> store_ = std::make_shared<RecordStore>();
    bool takeFileFault(Conn& c, const QByteArray& job, bool http);
    void countRamFrames(Conn& c);
    void writeStar(Conn& c);

    QList<TcpFault> faults_;
    QList<int> refusedFiles_;
    int dropAfter_ = -1, fileJobs_ = 0;
    int starDelayMs_ = 0, starLines_ = 0, starsWaitedFor_ = 0;
    int frameDelayMs_ = 0;
    QList<QPair<TcpFault, int>> recordFaults_;
    QList<QByteArray> heads_, jobs_, received_, mwsIn_;
    int connections_ = 0;
    qint64 serviceNs_ = 0;
    int cutLines_ = -1, dropFrames_ = -1;
    bool cutReturnZero_ = false;
    QByteArray cutJob_;
    std::vector<std::unique_ptr<Conn>> conns_;
};

}  // namespace regsim
