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
    ReturnZero,  // HTTP: the final answer is "Return=0"
    Drop,        // close the connection instead of answering
    Silent,      // take the connection and never answer
    RefuseJob,   // HTTP: "HTTP/1.0 403 Forbidden"; MWS: a frame of code 130 to the job
    Code130,     // MWS: a frame of code 130 in answer to the last record of a send
    SplitFrames, // MWS: frames go out one byte per write
    MergeFrames, // MWS: all frames of an answer go out in one write
    EndlessLine, // HTTP: 8 MB without CR LF, the connection left open
    ShortFrame,  // MWS: a job answered by a frame whose length field is 1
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
    std::shared_ptr<RecordStore> sharedStore() const { return store_; }
    void setRealm(const QString& user, const QString& password);
    void addFault(TcpFault f) { faults_.append(f); }
    // A fault at the k-th record packet (from 1) of the next send job: Drop
    // closes the connection as it arrives; RefuseJob answers it with
    // "Return=0" (HTTP) or a frame of code 130 (MWS) and takes no more.
    void addRecordFault(TcpFault f, int k) { recordFaults_.append({f, k}); }
    void clearFaults() { faults_.clear(); }
    // Record packets per block answer (990 or 242 characters by type).
    int maxChars() const;

    // ---- what the register saw ----
    QList<QByteArray> requestHeads() const { return heads_; }  // HTTP request heads
    QList<QByteArray> jobs() const { return jobs_; }
    // Packet texts of send jobs as received (hex form; MWS bytes converted).
    QList<QByteArray> received() const { return received_; }
    // Raw MWS frames received, in order.
    QList<QByteArray> mwsFrames() const { return mwsIn_; }
    int connections() const { return connections_; }
    // Time spent inside the register's own handlers (to tell it from the program's).
    qint64 serviceNs() const { return serviceNs_; }

signals:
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
    std::unique_ptr<QTcpServer> http_, mws_;
    std::shared_ptr<RecordStore> store_ = std::make_shared<RecordStore>();
    QList<TcpFault> faults_;
    QList<QPair<TcpFault, int>> recordFaults_;
    QList<QByteArray> heads_, jobs_, received_, mwsIn_;
    int connections_ = 0;
    qint64 serviceNs_ = 0;
    std::vector<std::unique_ptr<Conn>> conns_;
};


}  // namespace regsim
