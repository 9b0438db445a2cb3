/*
 * Answers jobs on two listeners, HTTP and the binary MWS frames, both working on one RecordStore.
 * accept gives each connection a Conn, which gathers bytes until onHttp or onMws has a complete
 * request or frame. HTTP serves one job per connection, and a POST is complete at its "!!EOF"
 * line; MWS takes job after job on one connection and keeps the state of a running send in the
 * Conn. Armed faults are used up as they are taken, so the order of the checks decides which one
 * strikes. Jobs and received packets of both links go into common logs, the packets as hex text.
 */
#include "tcp_register.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace regsim {

namespace {

// Serial frame check: (0 - sum of digit and text) mod 256 as two hex digits.
bool frameText(const QByteArray& frame, QByteArray& text)
{
    // STX (2), a digit, one text character and two check digits make the least length of five. The
    // closing CR has been split off before.
    if (frame.size() < 5 || frame.at(0) != 2)
        return false;
    const QByteArray body = frame.mid(1, frame.size() - 3);
    int sum = 0;
    for (const char c : body)
        sum += uint8_t(c);
    // Digit "1" and text "A" add up to 0x72, so the check is "8E". hex2 writes upper case, so
    // lower-case check digits do not match.
    if (hex2((256 - sum % 256) % 256) != frame.right(2))
        return false;
    text = body.mid(1);
    return true;
}

}  // namespace

// ---- the interface ---------------------------------------------------------

struct TcpRegister::Conn {
    std::unique_ptr<QTcpSocket> sock;
    bool http = true;
    // Bytes received but not yet used up: a read can end in the middle of a head or a frame.
    QByteArray in;
    // HTTP
    QByteArray head;
    bool post = false;
    QByteArray job;
    bool authOk = false;
    // Set when the request is being answered or has been broken off; onHttp ignores what arrives
    // later.
    bool done = false;
    bool sync = false;     // the request named scomms.cgi
    int ramFrames = 0;     // frames of a memory-image POST counted so far
    int pendingStars = 0;  // star lines due but not yet written
    int starAt = -1;       // frames counted when the last star line went
    int framesSeen = 0;    // frames of the POST body signalled so far
    // MWS
    bool ramSending = false;  // a memory image is being received
    bool sending = false;     // a send job is being received
    // The packets of the running send as hex texts; in a record send the header comes first.
    QList<QByteArray> packets;
    int block = 0;
};

TcpRegister::TcpRegister(int type, const QString& address, int httpPort, QObject* parent)
    : QObject(parent), type_(type), address_(address), httpPort_(httpPort)
{
}

TcpRegister::~TcpRegister()
{
    // The socket handlers use members of this object, so they are cut off before those members are
    // destroyed.
    for (auto& c : conns_)
        if (c->sock)
            c->sock->disconnect(this);
}

void TcpRegister::setRealm(const QString& user, const QString& password)
{
    openRealm_ = false;
    user_ = user;
    password_ = password;
}

int TcpRegister::maxChars() const
{
    return packetChars(type_);
}

bool TcpRegister::takeFault(TcpFault f)
{
    // Taking a fault removes one entry, so a fault armed twice strikes twice.
    const int i = int(faults_.indexOf(f));
    if (i < 0)
        return false;
    faults_.removeAt(i);
    return true;
}

bool TcpRegister::takeRecordFault(int k, TcpFault& f)
{
    for (int i = 0; i < recordFaults_.size(); ++i)
        if (recordFaults_[i].second == k) {
            f = recordFaults_.takeAt(i).first;
            return true;
        }
    return false;
}

bool TcpRegister::listen()
{
    // If the HTTP port cannot be opened, the MWS port is not tried.
    return listenHttp() && listenMws();
}

bool TcpRegister::listenHttp()
{
    http_ = std::make_unique<QTcpServer>();
    if (!http_->listen(QHostAddress(address_), quint16(httpPort_)))
        return false;
    connect(http_.get(), &QTcpServer::newConnection, this, [this] { accept(http_.get(), true); });
    return true;
}

bool TcpRegister::listenMws()
{
    mws_ = std::make_unique<QTcpServer>();
    if (!mws_->listen(QHostAddress(address_), 49152))
        return false;
    connect(mws_.get(), &QTcpServer::newConnection, this, [this] { accept(mws_.get(), false); });
    return true;
}

void TcpRegister::accept(QTcpServer* server, bool http)
{
    // Taking a connection is the register's time too (HTTP takes one per request).
    QElapsedTimer taking;
    taking.start();
    // One signal can stand for several waiting connections, so the queue is emptied here.
    while (QTcpSocket* s = server->nextPendingConnection()) {
        ++connections_;
        auto c = std::make_unique<Conn>();
        c->sock.reset(s);
        // The server is the socket's parent and would delete it as well; the Conn has to be the
        // only owner.
        s->setParent(nullptr);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        c->http = http;
        // Handlers and timers keep this pointer. It stays good when conns_ grows, because the list
        // moves only the owning pointers and not the Conn.
        Conn* raw = c.get();
        conns_.push_back(std::move(c));
        connect(s, &QTcpSocket::readyRead, this, [this, raw] {
            QElapsedTimer clock;
            clock.start();
            raw->in += raw->sock->readAll();
            if (raw->http)
                onHttp(*raw);
            else
                onMws(*raw);
            serviceNs_ += clock.nsecsElapsed();
        });
    }
    serviceNs_ += taking.nsecsElapsed();
}

// ---- HTTP --------------------------------------------------------------------

void TcpRegister::onHttp(Conn& c)
{
    if (c.done)
        return;
    if (c.head.isEmpty()) {
        // The head may come in pieces, so nothing is read from it before its blank line. What
        // follows stays in c.in as the start of the body.
        const qsizetype end = c.in.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        c.head = c.in.left(end + 4);
        c.in.remove(0, end + 4);
        heads_.append(c.head);
        const QByteArray line = c.head.left(c.head.indexOf("\r\n"));
        c.post = line.startsWith("POST ");
        c.sync = line.contains(" /scomms.cgi");
        const qsizetype q = line.indexOf("job=");
        const qsizetype sp = line.lastIndexOf(' ');
        // The job reaches from "job=" to the last space of the request line and is taken
        // undecoded: "GET /x?job=/90-00/ HTTP/1.0" gives "/90-00/".
        c.job = q >= 0 ? line.mid(q + 4, sp - q - 4) : QByteArray();
        jobs_.append(c.job);
        // Noted with the head, so the send type is in place when the complete body is written.
        store_->noteJob(c.job);
        emit jobReceived(c.job);
        const qsizetype a = c.head.indexOf("Authorization: Basic ");
        if (a >= 0) {
            // 21 is the length of "Authorization: Basic " with its closing space.
            const qsizetype from = a + 21;
            const QByteArray cred = QByteArray::fromBase64(c.head.mid(from, c.head.indexOf("\r\n", from) - from));
            c.authOk = cred == (user_ + QLatin1Char(':') + password_).toLatin1();
        }
    }
    if (c.post && c.sync && c.job.startsWith("/40-"))
        countRamFrames(c);
    if (c.post) {
        // Packets of the body as they arrive, each a frame ended by CR.
        int frames = 0;
        // Each read counts the body from its start, and framesSeen keeps a packet from being
        // signalled twice. A half-received frame has no CR yet, and the "!!EOF" line does not
        // start with STX, so neither is counted.
        for (qsizetype from = 0, cr; (cr = c.in.indexOf('\r', from)) >= 0; from = cr + 1)
            if (c.in.at(from) == 2)
                ++frames;
        for (; c.framesSeen < frames; ++c.framesSeen) {
            emit packetReceived(c.framesSeen);
            TcpFault f{};
            // Packet 0, the header, is passed over without looking for a fault; 1 is the first
            // record packet.
            if (c.framesSeen == 0 || !takeRecordFault(c.framesSeen, f))
                continue;
            c.done = true;
            // abort closes at once without an answer, while disconnectFromHost first sends what is
            // still waiting.
            if (f == TcpFault::Drop) {
                c.sock->abort();
            } else {
                c.sock->write("Return=0\r\n");
                c.sock->disconnectFromHost();
            }
            return;
        }
    }
    // A GET is complete with its head. A POST waits for its end line; the length given in the head
    // is not used.
    if (c.post && !c.in.contains("!!EOF\r\n"))
        return;
    answerHttp(c);
}

void TcpRegister::countRamFrames(Conn& c)
{
    const qsizetype eof = c.in.indexOf("!!EOF\r\n");
    // The end line has a CR of its own, so once it is there only the part before it is counted.
    const int frames = int((eof < 0 ? c.in : c.in.left(eof)).count('\r'));
    while (c.ramFrames < frames) {
        ++c.ramFrames;
        // Counts a frame that comes directly after the count at which the last star line went,
        // provided no other star line is due.
        if (c.starAt >= 0 && c.ramFrames == c.starAt + 1 && c.pendingStars == 0)
            ++starsWaitedFor_;
        // Every tenth frame makes a star line due, written starDelayMs_ later: 25 frames make two.
        if (c.ramFrames % 10 == 0) {
            ++c.pendingStars;
            Conn* raw = &c;
            QTimer::singleShot(starDelayMs_, this, [this, raw] {
                // answerHttp may have written this star line already; the count is then 0 and done
                // is set, and the timer does nothing.
                if (raw->pendingStars > 0 && !raw->done)
                    writeStar(*raw);
            });
        }
    }
}

void TcpRegister::writeStar(Conn& c)
{
    --c.pendingStars;
    ++starLines_;
    c.starAt = c.ramFrames;
    c.sock->write("*\r\n");
    c.sock->flush();
}

bool TcpRegister::takeFileFault(Conn& c, const QByteArray& job, bool http)
{
    QTcpSocket* s = c.sock.get();
    if (!job.startsWith("/20-") && !job.startsWith("/21-"))
        return false;
    // With dropAfter_ at 2, two file jobs pass and the third loses its connection. The -1 disarms
    // it, so later file jobs get through.
    if (dropAfter_ >= 0 && fileJobs_ >= dropAfter_) {
        dropAfter_ = -1;
        s->abort();
        return true;
    }
    // Counted before the refusal check, so refused file jobs add to the count as well.
    ++fileJobs_;
    const QList<QByteArray> parts = job.split('/');
    bool ok = false;
    const int number = parts.size() > 2 ? parts[2].toInt(&ok, 16) : -1;
    if (!ok || !refusedFiles_.contains(number))
        return false;
    if (http) {
        s->write("HTTP/1.0 403 Forbidden\r\n");
        s->disconnectFromHost();
    } else {
        mwsSend(c, {mwsFrame(130, {}, 0)});
    }
    return true;
}

void TcpRegister::answerHttp(Conn& c)
{
    // Set first, so bytes that arrive during or after the answer cannot start a second one.
    c.done = true;
    QTcpSocket* s = c.sock.get();
    // Silent, Drop and EndlessLine come before the login check and so also strike requests with
    // wrong credentials. Silent leaves the connection open without sending a byte.
    if (takeFault(TcpFault::Silent))
        return;
    if (takeFault(TcpFault::Drop)) {
        s->abort();
        return;
    }
    if (takeFault(TcpFault::EndlessLine)) {
        // Eight megabytes without a line end, after which the connection stays open: a client
        // reading by lines never sees this one finish.
        for (int i = 0; i < 8; ++i)
            s->write(QByteArray(1024 * 1024, 'A'));
        return;
    }
    QByteArray out;
    auto finish = [&](const QByteArray& text) {
        s->write(text);
        s->disconnectFromHost();
    };
    if (!c.authOk && !openRealm_)
        return finish("HTTP/1.0 401 Unauthorized\r\n");
    while (c.pendingStars > 0)  // star lines due go before the answer
        writeStar(c);
    if (takeFileFault(c, c.job, true))
        return;
    // The fault is asked for first, so it is used up even by a job that would be refused anyway.
    if (takeFault(TcpFault::RefuseJob) || (c.job.startsWith("/90-") && !sendsOwnLayouts(type_)) ||
        store_->refuses(c.job))
        return finish("HTTP/1.0 403 Forbidden\r\n");
    // The fault changes the closing line only: a send is still stored and a retrieve still
    // delivers its lines before "Return=0".
    const QByteArray ret = takeFault(TcpFault::ReturnZero) ? "Return=0\r\n" : "Return=1\r\n";
    if (c.post) {
        const QByteArray body = c.in.left(c.in.indexOf("!!EOF\r\n"));
        QList<QByteArray> texts;
        for (const QByteArray& frame : body.split('\r')) {
            if (frame.isEmpty())
                continue;
            QByteArray text;
            // One bad frame refuses the whole body before anything is logged or stored.
            if (!frameText(frame, text))
                return finish("Return=0\r\n");
            texts.append(text);
        }
        received_.append(texts);
        // The first text is the header, the rest are its packets. Models with 990 characters use
        // the two-byte count in table packets.
        if (c.job.startsWith("/10-") && !texts.isEmpty())
            if (!store_->write(texts.first(), texts.mid(1), maxChars() == 990))
                return finish("Return=0\r\n");
        if (c.job.startsWith("/40-"))
            store_->memoryImage = texts;
        return finish(ret);
    }
    if (c.job.startsWith("/20-") || c.job.startsWith("/21-")) {
        const QList<QByteArray> texts = store_->retrieve(c.job, maxChars());
        for (int i = 0; i < texts.size(); ++i) {
            // With cutLines_ at 3 the description and two blocks go out, then the answer ends,
            // either with "Return=0" or by a broken connection. An answer of three lines or fewer
            // is not cut, and the fault stays armed.
            if (i == cutLines_ && c.job.startsWith(cutJob_)) {
                cutLines_ = -1;
                if (cutReturnZero_)
                    return finish(out + "Return=0\r\n");
                s->write(out);
                // abort throws away unsent data, so the lines before the cut are pushed out first.
                s->flush();
                s->abort();
                return;
            }
            out += texts[i] + "\r\n";
        }
    } else if (c.job.startsWith("/32-")) {
        // The result needs no check, because a refused job has already been answered with 403.
        store_->report(c.job);
    } else if (c.job == "/99-01/") {
        out += store_->statusRecord() + "\r\n";
    } else if (c.job.startsWith("/90-")) {
        for (const QByteArray& p : store_->layouts())
            out += p + "\r\n";
    } else if (c.job.startsWith("/50-")) {
        for (const QByteArray& p : store_->memoryImage)
            out += p + "\r\n";
    }
    // A job that fits none of the branches gets the closing line alone.
    finish(out + ret);
}

// ---- MWS -----------------------------------------------------------------------

QByteArray TcpRegister::mwsFrame(int code, const QByteArray& text, int block)
{
    // The length covers unit number, block, code, a zero byte and the text, but neither itself nor
    // the check byte; the whole frame is therefore L + 3 bytes, as onMws cuts it.
    const int L = int(text.size()) + 4;
    QByteArray f;
    f += char(L >> 8);
    f += char(L & 0xFF);
    f += char(address_.section('.', 3, 3).toInt());
    f += char(block & 0xFF);
    f += char(code);
    f += char(0);
    f += text;
    int sum = 0;
    for (const char ch : f)
        sum += uint8_t(ch);
    // The check is the plain sum of the bytes before it, modulo 256. An end frame (code 128, no
    // text, block 0) from unit 7 sums to 4 + 7 + 128 = 139.
    f += char(sum & 0xFF);
    return f;
}

void TcpRegister::mwsSend(Conn& c, QList<QByteArray> frames)
{
    // Each byte is written and flushed by itself, so the receiver has to put frames together from
    // pieces.
    if (takeFault(TcpFault::SplitFrames)) {
        for (const QByteArray& f : frames)
            for (const char ch : f) {
                c.sock->write(QByteArray(1, ch));
                c.sock->flush();
            }
        return;
    }
    if (frameDelayMs_ > 0) {
        // One frame a pace, the socket's own timers writing them in order.
        QTcpSocket* sock = c.sock.get();
        // With a delay of 20 ms the frames go at 20, 40 and 60 ms. The socket is the timers'
        // context, so they end with it.
        for (int i = 0; i < frames.size(); ++i)
            QTimer::singleShot(frameDelayMs_ * (i + 1), sock, [sock, f = frames[i]] {
                sock->write(f);
                sock->flush();
            });
        return;
    }
    // The frames go out in one write, so one read at the other end may hold several.
    const bool merge = takeFault(TcpFault::MergeFrames);
    QByteArray all;
    for (const QByteArray& f : frames) {
        if (merge)
            all += f;
        else
            c.sock->write(f), c.sock->flush();
    }
    if (merge)
        c.sock->write(all);
}

void TcpRegister::onMws(Conn& c)
{
    // Seven bytes are the shortest frame, one without text. The loop goes on because one read can
    // bring several frames.
    while (c.in.size() >= 7) {
        const int L = (uint8_t(c.in.at(0)) << 8) | uint8_t(c.in.at(1));
        if (L < 2) {  // shorter than its code byte: the stream is out of step
            c.sock->abort();
            return;
        }
        if (c.in.size() < L + 3)
            return;
        const QByteArray frame = c.in.left(L + 3);
        c.in.remove(0, L + 3);
        mwsIn_.append(frame);
        const int code = uint8_t(frame.at(4));
        const QByteArray text = frame.mid(6, L - 4);
        // The low six bits are the kind of frame, 64 marks the last one of a series and 128 an end
        // or a refusal. Kind 0 without 128 is a job.
        if ((code & 63) == 0 && !(code & 128)) {  // job
            jobs_.append(text);
            store_->noteJob(text);
            emit jobReceived(text);
            if (takeFault(TcpFault::Silent))
                continue;
            if (takeFault(TcpFault::Drop)) {
                c.sock->abort();
                return;
            }
            if (takeFault(TcpFault::RefuseJob) || (text.startsWith("/90-") && !sendsOwnLayouts(type_)) ||
                store_->refuses(text)) {
                mwsSend(c, {mwsFrame(130, {}, 0)});
                continue;
            }
            if (takeFault(TcpFault::ShortFrame)) {
                // The length field says 1, too short to reach the code byte 0x43 (3 + 64). It is
                // written directly, past the pacing and splitting in mwsSend.
                c.sock->write(QByteArray("\x00\x01\x00\x00\x43\x00\x00", 7));
                continue;
            }
            if (takeFileFault(c, text, false)) {
                // The fault either broke the connection, and then the Conn is finished, or sent a
                // refusal, and then the next job may follow.
                if (c.sock->state() != QAbstractSocket::ConnectedState)
                    return;
                continue;
            }
            if (text.startsWith("/40-")) {
                c.ramSending = true;
                // Leftovers of an earlier send must go, or they would be stored with this one.
                // Code 0 tells the program to start sending.
                c.packets.clear();
                mwsSend(c, {mwsFrame(0, {}, 0)});
                continue;
            }
            if (text.startsWith("/10-")) {
                c.sending = true;
                c.packets.clear();
                mwsSend(c, {mwsFrame(0, {}, 0)});
                continue;
            }
            QList<QByteArray> out;
            if (text.startsWith("/20-") || text.startsWith("/21-")) {
                const QList<QByteArray> texts = store_->retrieveMws(text, maxChars());
                for (int i = 0; i < texts.size(); ++i) {
                    if (i == 0 || texts[i].startsWith("/HDR1/")) {  // a block's header within the file: code 3
                        // A header and two blocks go out with codes 67, 4 and 68.
                        out.append(mwsFrame(i == 0 ? 3 + 64 : 3, texts[i], i));
                        continue;
                    }
                    // Binary block: address, two-byte count, records.
                    out.append(mwsFrame(i + 1 == texts.size() ? 4 + 64 : 4, texts[i], i));
                }
                // If the last text is a header, no block has carried the end mark, so an empty
                // frame with code 132 closes the answer. An unknown file gives no texts at all and
                // is refused with 130.
                if (texts.size() == 1)
                    out.append(mwsFrame(4 + 128, {}, 1));
                else if (texts.size() > 1 && texts.last().startsWith("/HDR1/"))  // a last section without records
                    out.append(mwsFrame(4 + 128, {}, int(texts.size())));
                else if (texts.isEmpty())
                    out.append(mwsFrame(130, {}, 0));
            } else if (text.startsWith("/50-")) {
                const QList<QByteArray>& image = store_->memoryImage;
                for (int i = 0; i < image.size(); ++i)
                    out.append(mwsFrame(i + 1 == image.size() ? 5 + 64 : 5, fromHex(image[i]), i));
                if (image.isEmpty())
                    out.append(mwsFrame(130, {}, 0));
            } else if (text.startsWith("/90-")) {
                const QList<QByteArray> texts = store_->layouts();
                for (int i = 0; i < texts.size(); ++i)
                    out.append(
                        mwsFrame(i + 1 == texts.size() ? 3 + 64 : 3, texts[i].left(6) + fromHex(texts[i].mid(6)), i));
                if (texts.isEmpty())
                    out.append(mwsFrame(128, {}, 0));
            } else if (text == "/99-01/") {
                out.append(mwsFrame(5 + 64, store_->statusRecord(), 0));  // hex text, as on the other links
            } else {
                if (text.startsWith("/32-"))
                    store_->report(text);
                out.append(mwsFrame(128, {}, 0));  // loop-back and everything else: end at once
            }
            // Only the first dropFrames_ frames are sent before the connection breaks. An answer
            // with no more frames than that goes out whole and leaves the fault armed.
            if (dropFrames_ >= 0 && dropFrames_ < out.size() && text.startsWith(cutJob_)) {
                out = out.mid(0, dropFrames_);
                dropFrames_ = -1;
                mwsSend(c, out);
                c.sock->flush();
                c.sock->abort();
                return;
            }
            mwsSend(c, out);
            continue;
        }
        if (c.ramSending && (code & 63) == 5) {
            c.packets.append(toHex(text));
            received_.append(toHex(text));
            // Only the last packet is answered. The old memory image stays until then, and the
            // fault below keeps it altogether.
            if (code & 64) {
                c.ramSending = false;
                if (takeFault(TcpFault::Code130)) {
                    mwsSend(c, {mwsFrame(130, {}, 0)});
                    continue;
                }
                store_->memoryImage = c.packets;
                mwsSend(c, {mwsFrame(0, {}, 0)});
            }
            continue;
        }
        if (!c.sending)
            continue;  // the program's end frame after a receive
        if ((code & 63) == 3) {
            const QByteArray hex = text.left(6) + toHex(text.mid(6));
            // The hex header carries the label size in decimal digits.
            QByteArray h = hex.left(24) + QByteArray::number(uint8_t(text.at(15))).rightJustified(2, '0') + hex.mid(26);
            c.packets.append(h);
            received_.append(h);
            emit packetReceived(0);
        } else if ((code & 63) == 4) {
            // Binary block: address (2), count (2), data; stored as the hex form.
            const int count = (uint8_t(text.at(2)) << 8) | uint8_t(text.at(3));
            // The log keeps the form of the hex links with its one-byte count, so 256 records
            // appear there as "00".
            const QByteArray h = toHex(text.left(2)) + hex2(count) + "00" + toHex(text.mid(4));
            // The store reads the full two-byte count.
            c.packets.append(toHex(text.left(4)) + "00" + toHex(text.mid(4)));
            received_.append(h);
            // The header is packet 0, so the first block after it is 1, as in an HTTP send.
            const int k = int(c.packets.size()) - 1;
            emit packetReceived(k);
            TcpFault f{};
            if (takeRecordFault(k, f)) {
                c.sending = false;
                if (f == TcpFault::Drop) {
                    c.sock->abort();
                    return;
                }
                mwsSend(c, {mwsFrame(130, {}, 0)});
                continue;
            }
            // Blocks before the last one get no answer. The last one hands the whole transmission
            // to the store, which takes or refuses it as a unit.
            if (code & 64) {
                if (takeFault(TcpFault::Code130)) {
                    mwsSend(c, {mwsFrame(130, {}, 0)});
                    continue;
                }
                if (!store_->write(c.packets.value(0), c.packets.mid(1), false, true)) {
                    mwsSend(c, {mwsFrame(130, {}, 0)});
                    continue;
                }
                mwsSend(c, {mwsFrame(0, {}, 0)});
            }
        } else if (code == 129) {
            c.sending = false;
        }
    }
}

}  // namespace regsim
