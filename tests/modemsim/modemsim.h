#pragma once
// A Hayes-command modem on the far end of a pseudo-terminal (the emulator owns
// the master side; the program opens the slave as its serial port).
//
// Command mode: characters up to a carriage return form a command line,
// echoed while echo is on (until ATE0); a line begins with "AT" in any case
// and may hold several commands ("ATE0Q0"); the factory reset "AT&F." of some
// modems is a whole line without the carriage return. Replies are verbose,
// with CR LF before and after them, unless ATQ1 made the modem quiet.
//
// ATD<number> plays the number's dial script: replies after delays, and on
// CONNECT the call is up: from then on bytes pass both ways between the line
// and the serial registers (regsim::RegisterEngine) bound to that number. A
// "+++" with a guard time of silence before and after it returns to command
// mode ("OK"); ATH0 ends the call. The program closing its port (the slave
// side) is the modem going on-hook, as DTR dropping would: the master then
// polls POLLHUP and reads EIO, which a timer watches for.
//
// It runs on the event loop of the process that owns it; nothing here uses
// the program's own code.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace regsim {
class RegisterEngine;
}

namespace modemsim {

// One reply of the modem: its texts written in one write, each with CR LF
// before and after it, after a delay counted from the previous reply.
struct Reply {
    QList<QByteArray> texts;
    int delayMs = 0;
};

// How a dialled number answers.
struct DialScript {
    QList<Reply> replies;   // none: the modem stays silent
    bool connects = false;  // the call is up after the last reply
    bool split = false;     // every byte of a reply in a write of its own
    bool highBits = false;  // bit 7 set on every byte of the replies

    // "CONNECT <rate>" ("CONNECT" for rate 0) after delayMs, then on line.
    static DialScript connect(int rate = 9600, int delayMs = 0);
    // One reply text after delayMs, and no call.
    static DialScript answer(const QByteArray& text, int delayMs = 0);
};

class PtyModem : public QObject {
    Q_OBJECT
public:
    explicit PtyModem(QObject* parent = nullptr);
    ~PtyModem() override;

    // Creates the pseudo-terminal (raw). False on failure.
    bool open();
    // The device the program opens.
    QString devicePath() const { return slavePath_; }

    // Silence needed before and after "+++" (1 s, as S12 = 50 gives).
    void setGuardMs(int ms) { guardMs_ = ms; }
    // The answer of a number. Without a script a number with registers bound
    // to it connects at 9600 at once; any other gives "NO CARRIER".
    void scriptDial(const QByteArray& number, const DialScript& script) { scripts_[number] = script; }
    // A serial register reached at number once a call to it is up; several may
    // share a number (one line, addressed by register number). The engine's
    // output is taken over; it stays the caller's.
    void bindRegister(const QByteArray& number, regsim::RegisterEngine* reg);
    // The reply to one command line, compared without its carriage return and
    // regardless of case ("AT&K3"); an empty reply is silence.
    void replyTo(const QByteArray& command, const QByteArray& reply);
    // Ends the call now: "NO CARRIER" and back to command mode.
    void dropCarrier();
    // Stops reading the line: what the program writes backs up.
    void setStalled(bool stalled);
    // A modem switched off: it takes what arrives and answers nothing, not
    // even the echo.
    void setSilent(bool silent) { silent_ = silent; }

    // ---- what the modem saw ----
    // Every command line as it arrived, carriage return included ("ATD123\r"),
    // and each "+++" escape.
    QList<QByteArray> commands() const { return commands_; }
    bool online() const { return online_; }
    // Times the program closed its port.
    int portCloses() const { return portCloses_; }

signals:
    void commandReceived(const QByteArray& command);
    void callConnected(const QByteArray& number);
    void callEnded();

private:
    enum class Mode { Command, Dialling, Data };

    void readInput();
    void watchLine();
    void take(const QByteArray& bytes);
    void plain(char c, QByteArray& data);
    void passOn(const QByteArray& bytes);
    void commandChar(char c);
    void execute(const QByteArray& line);
    bool runCommands(const QByteArray& body, QByteArray& dial);
    void startDial(const QByteArray& number);
    void nextDialReply();
    void escaped();
    void endCall();
    void reply(const QByteArray& text);
    void send(const QByteArray& bytes, bool split = false);
    void flushOut();

    int masterFd_ = -1;
    QString slavePath_;
    std::unique_ptr<QSocketNotifier> readNotifier_, writeNotifier_;
    std::unique_ptr<QTimer> lineWatch_, guardTimer_, dialTimer_, chunkTimer_;
    QElapsedTimer sinceInput_;
    bool hungUp_ = false, stalled_ = false, silent_ = false;

    Mode mode_ = Mode::Command;
    bool echo_ = true, quiet_ = false;
    int guardMs_ = 1000;
    int pluses_ = 0;  // "+" held back as a possible escape
    QByteArray line_;

    QMap<QByteArray, DialScript> scripts_;
    QMap<QByteArray, QByteArray> replies_;  // upper-cased command line -> reply
    QMap<QByteArray, QList<QPointer<regsim::RegisterEngine>>> registers_;
    DialScript dialing_;
    int dialStep_ = 0;
    QByteArray dialNumber_;

    bool online_ = false;
    QByteArray callNumber_;
    qint64 passed_ = 0, dropAfter_ = -1;

    QList<QByteArray> out_;  // writes still to make, in order
    bool spaced_ = false;    // out_ holds a split reply: one write per tick
    QList<QByteArray> commands_;
    int callsEnded_ = 0, portCloses_ = 0;
};

}  // namespace modemsim
