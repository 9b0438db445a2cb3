/*
 * Plays a modem on the master end of a pseudo-terminal, driven by notifiers and timers of the
 * event loop. Input runs from readInput through take, which holds back a possible escape, to
 * plain, which sorts each character into the command line or, during a call, the data for the
 * registers bound to the number called. A dial command starts a timed script, and the script's
 * last reply may switch to data mode. Echo, replies and register output share one queue, so they
 * leave in the order they were made. open() creates the descriptor, notifiers and timers that the
 * rest works with, so it comes first.
 */
#include "modemsim.h"

#include "pseudo_terminal.h"
#include "regsim.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace modemsim {

namespace {

constexpr char CR = 13, LF = 10, BS = 8;

bool isLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

DialScript DialScript::connect(int rate, int delayMs)
{
    DialScript s;
    s.replies.append({{rate > 0 ? "CONNECT " + QByteArray::number(rate) : QByteArray("CONNECT")}, delayMs});
    s.connects = true;
    return s;
}

// connects stays false, and nextDialReply looks at that flag and not at the text: even
// answer("CONNECT") brings no call up.
DialScript DialScript::answer(const QByteArray& text, int delayMs)
{
    DialScript s;
    s.replies.append({{text}, delayMs});
    return s;
}

PtyModem::PtyModem(QObject* parent) : QObject(parent) {}

PtyModem::~PtyModem()
{
    // The notifiers go before the descriptor is closed, so neither is left watching a number the
    // system may hand out again.
    readNotifier_.reset();
    writeNotifier_.reset();
    // The output callbacks set in bindRegister capture this. An engine that outlives the modem
    // must lose its callback; one already destroyed shows as a null QPointer.
    for (const QList<QPointer<regsim::RegisterEngine>>& regs : std::as_const(registers_)) {
        for (regsim::RegisterEngine* reg : regs) {
            if (reg)
                reg->setOutput({});
        }
    }
    if (masterFd_ >= 0)
        ::close(masterFd_);
}

bool PtyModem::open()
{
    // The line is raw before the program first opens it; closing the slave
    // again leaves the modem on-hook until then.
    int slave = -1;
    if (!regsim::openPseudoTerminal(masterFd_, slave, slavePath_))
        return false;
    ::close(slave);
    // Matches the slave just closed, so the first watchLine sees no change and does not count a
    // port close.
    hungUp_ = true;

    readNotifier_ = std::make_unique<QSocketNotifier>(masterFd_, QSocketNotifier::Read);
    readNotifier_->setEnabled(false);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &PtyModem::readInput);
    writeNotifier_ = std::make_unique<QSocketNotifier>(masterFd_, QSocketNotifier::Write);
    // A line with room to write would fire this notifier continually; flushOut enables it only
    // while a write is left unfinished.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &PtyModem::flushOut);
    auto timer = [this](bool single, void (PtyModem::*slot)()) {
        auto t = std::make_unique<QTimer>();
        t->setSingleShot(single);
        t->setTimerType(Qt::PreciseTimer);
        connect(t.get(), &QTimer::timeout, this, slot);
        return t;
    };
    // A closed slave reads as POLLHUP for ever: watched by polling, never by
    // the notifier, which would fire without end.
    lineWatch_ = timer(false, &PtyModem::watchLine);
    lineWatch_->start(5);
    guardTimer_ = timer(true, &PtyModem::escaped);
    dialTimer_ = timer(true, &PtyModem::nextDialReply);
    chunkTimer_ = timer(true, &PtyModem::flushOut);
    return true;
}

void PtyModem::bindRegister(const QByteArray& number, regsim::RegisterEngine* reg)
{
    registers_[number].append(reg);
    // Register output produced outside data mode, or during a call to another number, is dropped
    // and not queued for later.
    reg->setOutput([this, number](const QByteArray& bytes) {
        if (online_ && mode_ == Mode::Data && callNumber_ == number)
            send(bytes);
    });
}

void PtyModem::replyTo(const QByteArray& command, const QByteArray& reply)
{
    replies_[command.toUpper()] = reply;
}

// May be called before open(): the flag is kept, and watchLine respects it when the program opens
// the port.
void PtyModem::setStalled(bool stalled)
{
    stalled_ = stalled;
    if (readNotifier_)
        readNotifier_->setEnabled(!stalled_ && !hungUp_);
}

void PtyModem::watchLine()
{
    pollfd p{masterFd_, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return;
    const bool hup = (p.revents & POLLHUP) != 0;
    // Only a change against hungUp_ acts, so a port that stays closed over many ticks counts as
    // one close.
    if (hup && !hungUp_) {
        if (!stalled_)
            readInput();  // what the program wrote before it closed
        hungUp_ = true;
        readNotifier_->setEnabled(false);
        ++portCloses_;
        // A held "+" or half a command line belongs to the session that ended; kept, it would run
        // into the first command of the next one.
        guardTimer_->stop();
        pluses_ = 0;
        line_.clear();
        endCall();
    } else if (!hup && hungUp_) {
        hungUp_ = false;
        readNotifier_->setEnabled(!stalled_);
    }
}

void PtyModem::readInput()
{
    bool slaveClosed = false;
    const QByteArray got = regsim::readWaiting(masterFd_, &slaveClosed);
    if (slaveClosed)
        readNotifier_->setEnabled(false);  // watchLine takes over until the port opens again
    // A silent modem has still drained the line, so the program's writes do not back up as under a
    // stall, but the bytes are neither recorded nor passed on.
    if (!got.isEmpty() && !silent_)
        take(got);
}

void PtyModem::take(const QByteArray& bytes)
{
    // Must be taken before the restart below. The very first input counts as following silence,
    // since the timer has not run yet.
    const bool quietBefore = !sinceInput_.isValid() || sinceInput_.elapsed() >= guardMs_;
    sinceInput_.restart();
    guardTimer_->stop();
    QByteArray data;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // A run starts only on the first byte after silence, but may go on in later chunks. After
        // a pause, "+++A" holds three and then releases them at the "A" as plain characters; in
        // "a+++" none is held.
        if (c == '+' && pluses_ < 3 && (pluses_ > 0 || (i == 0 && quietBefore))) {
            ++pluses_;
            continue;
        }
        for (; pluses_ > 0; --pluses_)
            plain('+', data);
        plain(c, data);
    }
    if (!data.isEmpty())
        passOn(data);
    if (pluses_ > 0)
        guardTimer_->start(guardMs_);
}

// A character that is no part of an escape: data during a call, else a
// command character.
void PtyModem::plain(char c, QByteArray& data)
{
    if (mode_ == Mode::Data) {
        data += c;
        return;
    }
    // The character that ends the dial is not swallowed: it goes on to commandChar as part of a
    // command line.
    if (mode_ == Mode::Dialling) {  // any character ends the dial
        dialTimer_->stop();
        mode_ = Mode::Command;
    }
    commandChar(c);
}

void PtyModem::escaped()
{
    if (pluses_ < 3) {  // not an escape after all
        QByteArray data;
        for (; pluses_ > 0; --pluses_)
            plain('+', data);
        if (!data.isEmpty())
            passOn(data);
        return;
    }
    // Three pluses followed by silence. The call itself stays up, since online_ is not touched; in
    // command mode the escape is only recorded, and a dial is stopped without a reply.
    pluses_ = 0;
    commands_.append("+++");
    emit commandReceived("+++");
    if (mode_ == Mode::Data) {
        mode_ = Mode::Command;
        reply("OK");
    } else if (mode_ == Mode::Dialling) {
        dialTimer_->stop();
        mode_ = Mode::Command;
    }
}

void PtyModem::passOn(const QByteArray& bytes)
{
    if (!online_)
        return;
    QByteArray part = bytes;
    bool drop = false;
    if (dropAfter_ >= 0 && passed_ + part.size() >= dropAfter_) {
        part.truncate(qsizetype(dropAfter_ - passed_));
        drop = true;
    }
    passed_ += part.size();
    if (!part.isEmpty()) {
        const QList<QPointer<regsim::RegisterEngine>> regs = registers_.value(callNumber_);
        for (regsim::RegisterEngine* reg : regs) {
            if (reg)
                reg->feed(part);
        }
    }
    if (drop) {
        dropAfter_ = -1;
        dropCarrier();
    }
}

void PtyModem::commandChar(char c)
{
    // Echoing comes before the command runs, so the line "ATE0" is itself echoed to its carriage
    // return and the echo precedes the reply.
    if (echo_)
        send(QByteArray(1, c));
    if (c == CR) {
        const QByteArray line = line_ + CR;
        line_.clear();
        execute(line);
        return;
    }
    if (c == LF)
        return;
    if (c == BS) {
        line_.chop(1);
        return;
    }
    line_ += c;
    // Bounds a line that never ends: the 1025th character cuts it to the last two, enough to keep
    // an "AT" that arrives just there.
    if (line_.size() > 1024)
        line_ = line_.right(2);
    // Runs at once and empties line_; a carriage return sent after it makes a line without "AT",
    // which execute ignores.
    if (line_.toUpper().endsWith("AT&F."))
        execute(std::exchange(line_, QByteArray()));
}

void PtyModem::execute(const QByteArray& line)
{
    const qsizetype at = line.toUpper().indexOf("AT");
    if (at < 0)
        return;  // no command: a modem looks for "AT" and drops the rest
    const QByteArray command = line.mid(at);
    commands_.append(command);
    emit commandReceived(command);
    QByteArray key = command.toUpper();
    if (key.endsWith(CR))
        key.chop(1);
    // A fixed reply replaces the command altogether: with one set for "ATE0", echo stays on.
    if (const auto it = replies_.constFind(key); it != replies_.constEnd()) {
        if (!it->isEmpty())
            reply(*it);
        return;
    }
    // Commands ahead of a faulty one have already taken effect: "ATE0%" turns echo off and then
    // gives "ERROR". A dial gets no "OK", as its script answers.
    QByteArray number;
    if (!runCommands(key.mid(2), number))
        reply("ERROR");
    else if (!number.isEmpty())
        startDial(number);
    else
        reply("OK");
}

// Runs the commands of one line (upper case, without "AT"); false on one it
// cannot parse. A dial takes the rest of the line.
bool PtyModem::runCommands(const QByteArray& body, QByteArray& dial)
{
    qsizetype i = 0;
    // Reads digits at i and moves past them; no digits give 0, so "ATH" equals "ATH0".
    auto number = [&] {
        int n = 0;
        while (i < body.size() && isDigit(body.at(i)))
            n = n * 10 + (body.at(i++) - '0');
        return n;
    };
    while (i < body.size()) {
        const char c = body.at(i++);
        if (c == ' ')
            continue;
        // Keeps digits, "*" and "#" and skips the rest, so "DT9,555-12" dials "955512". A dial
        // with none of these is an error.
        if (c == 'D') {
            for (; i < body.size(); ++i) {
                const char d = body.at(i);
                if (isDigit(d) || d == '*' || d == '#')
                    dial += d;
            }
            return !dial.isEmpty();
        }
        if (c == '&') {
            if (i >= body.size() || !isLetter(body.at(i)))
                return false;
            const char what = body.at(i++);
            number();
            if (what == 'F') {
                echo_ = true, quiet_ = false;
                if (i < body.size() && body.at(i) == '.')
                    ++i;  // the "&F." of some modems
            }
            continue;
        }
        if (c == '+') {  // an extended command runs to the next ';'
            while (i < body.size() && body.at(i) != ';')
                ++i;
            if (i < body.size())
                ++i;
            continue;
        }
        // Setting or querying an S-register is parsed and answered with "OK" alone; "S12=50" does
        // not alter guardMs_.
        if (c == 'S') {
            number();
            if (i < body.size() && body.at(i) == '=') {
                ++i;
                number();
            } else if (i < body.size() && body.at(i) == '?') {
                ++i;
            }
            continue;
        }
        if (!isLetter(c))
            return false;
        // Any other letter is accepted with its number and has no effect, so "X4" or "H1" still
        // yields "OK".
        const int n = number();
        if (c == 'E')
            echo_ = n != 0;
        else if (c == 'Q')
            quiet_ = n != 0;
        else if (c == 'Z')
            echo_ = true, quiet_ = false;
        else if (c == 'H' && n == 0)
            endCall();
    }
    return true;
}

void PtyModem::startDial(const QByteArray& number)
{
    if (online_) {
        reply("ERROR");
        return;
    }
    dialNumber_ = number;
    // A script wins over bound registers. It is copied, so a later scriptDial does not disturb a
    // dial under way.
    if (const auto it = scripts_.constFind(number); it != scripts_.constEnd())
        dialing_ = *it;
    else if (registers_.contains(number))
        dialing_ = DialScript::connect();
    else
        dialing_ = DialScript::answer("NO CARRIER");
    dialStep_ = 0;
    mode_ = Mode::Dialling;
    // With no replies no timer starts, and the modem stays in Dialling until a character, an
    // escape or a closed port ends it.
    if (!dialing_.replies.isEmpty())
        dialTimer_->start(dialing_.replies.first().delayMs);
}

void PtyModem::nextDialReply()
{
    if (mode_ != Mode::Dialling || dialStep_ >= dialing_.replies.size())
        return;
    const Reply& r = dialing_.replies.at(dialStep_++);
    // Quiet mode drops only the text; the delays and the connection go on as scripted.
    if (!quiet_) {
        QByteArray bytes;
        for (const QByteArray& text : r.texts)
            bytes += QByteArray("\r\n") + text + "\r\n";
        // Applies to the CR LF around the text too: "C" (0x43) goes out as 0xC3 and CR (0x0D) as
        // 0x8D.
        if (dialing_.highBits) {
            for (char& c : bytes)
                c = char(uint8_t(c) | 0x80);
        }
        send(bytes, dialing_.split);
    }
    if (dialStep_ < dialing_.replies.size()) {
        dialTimer_->start(dialing_.replies.at(dialStep_).delayMs);
        return;
    }
    if (!dialing_.connects) {
        mode_ = Mode::Command;
        return;
    }
    // Set after the last reply is queued, so register data follows it, and before the signal, so a
    // handler finds online() true.
    online_ = true;
    callNumber_ = dialNumber_;
    mode_ = Mode::Data;
    passed_ = 0;
    emit callConnected(callNumber_);
}

// Shared by ATH0, a closed port and a lost carrier. It also stops a dial under way, but counts and
// signals only a call that was up.
void PtyModem::endCall()
{
    dialTimer_->stop();
    mode_ = Mode::Command;
    if (!online_)
        return;
    online_ = false;
    callNumber_.clear();
    ++callsEnded_;
    emit callEnded();
}

void PtyModem::dropCarrier()
{
    if (!online_)
        return;
    endCall();
    reply("NO CARRIER");
}

void PtyModem::reply(const QByteArray& text)
{
    if (!quiet_)
        send(QByteArray("\r\n") + text + "\r\n");
}

void PtyModem::send(const QByteArray& bytes, bool split)
{
    if (split) {
        for (char c : bytes)
            out_.append(QByteArray(1, c));
        // Pacing holds until the queue is empty, so a chunk added meanwhile waits its turn as
        // well.
        spaced_ = true;
    } else {
        out_.append(bytes);
    }
    flushOut();
}

void PtyModem::flushOut()
{
    while (!out_.isEmpty()) {
        if (chunkTimer_->isActive())
            return;  // the next of a split reply waits for its turn
        QByteArray& chunk = out_.first();
        const ssize_t n = ::write(masterFd_, chunk.constData(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        // What was not written stays at the front: if 5 of 12 bytes went out, the other 7 go first
        // when the notifier fires.
        if (n < 0 || n < chunk.size()) {
            if (n > 0)
                chunk.remove(0, n);
            writeNotifier_->setEnabled(true);
            return;
        }
        out_.removeFirst();
        // From here the timer drives the queue and not the notifier, leaving 2 ms between writes;
        // a split reply of 3 bytes has two such gaps.
        if (spaced_ && !out_.isEmpty()) {
            chunkTimer_->start(2);
            writeNotifier_->setEnabled(false);
            return;
        }
    }
    spaced_ = false;
    writeNotifier_->setEnabled(false);
}

}  // namespace modemsim
