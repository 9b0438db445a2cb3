#pragma once
// The SEND and RETRIEVE commands from a started main window: registers of the
// program's default database answered by emulators on loopback addresses, a
// pseudo-terminal or through an emulated modem, the selection window and the
// dial-status window driven by the modal script, and the results window's
// lines.

#include "app_fixture.h"

#include "app/frm_main.h"
#include "modemsim.h"
#include "platform/dao/dao.h"
#include "regsim.h"
#include "tcp_register.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace cmdtest {

// One line of the results window; a command's own line has an empty ecr and word.
struct Line {
    QString ecr, op, word, reason;
    bool operator==(const Line& o) const { return ecr == o.ecr && op == o.op && word == o.word && reason == o.reason; }
};
inline void PrintTo(const Line& l, std::ostream* os)
{
    *os << "{" << l.ecr.toStdString() << " | " << l.op.toStdString() << " | " << l.word.toStdString() << " | "
        << l.reason.toStdString() << "}";
}
inline Line ok(const QString& ecr, const char* op, const char* reason = "")
{
    return {ecr, QString::fromUtf8(op), QStringLiteral("Ok"), QString::fromUtf8(reason)};
}
inline Line failed(const QString& ecr, const char* op, const char* reason = "")
{
    return {ecr, QString::fromUtf8(op), QStringLiteral("Failed"), QString::fromUtf8(reason)};
}

// An emulated register and its row.
struct Emulated {
    QString number;
    std::shared_ptr<regsim::RecordStore> store;
    std::unique_ptr<regsim::TcpRegister> tcp;
    std::unique_ptr<regsim::PtyRegister> pty;
    std::unique_ptr<regsim::RegisterEngine> engine;  // reached through the modem
};

class CommandFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    frmMain& main() { return frmMain::instance(); }
    // A register on a loopback address (transport 1 HTTP, 2 MWS) with the
    // product files' layouts on both sides.
    Emulated& tcpRegister(const QString& address, int transport, int16_t type = 1300);
    // A register on a pseudo-terminal mapped to port 7 (number 1..999999).
    Emulated& serialRegister(int number, int16_t type = 1300);
    // A register row on a loopback address nobody answers (its link set-up
    // succeeds, its comms test fails at once).
    void plainRegister(const QString& address, int transport = 1);
    // A serial register row on port 8, mapped to a device that does not exist.
    void missingPortRegister(const QString& number);
    // The modem on port 7, made on first use (escape guard 20 ms).
    modemsim::PtyModem& modem();
    // A serial register (number 1..999999) the modem reaches at phone; its row
    // on port 7 at 9600,N,8,1.
    Emulated& modemRegister(int number, const QString& phone, int16_t type = 1020);
    // The dial-status window's next show runs its dial to its end; during,
    // when given, is called once the modem has taken the dial command. The
    // window's last status text goes to dialStatuses.
    void letDial(std::function<void()> during = {});
    QStringList dialStatuses;
    void depts(int n);
    void setRow(const QString& number, const QString& assignments, const platform::dao::Parameters& params);

    // The selection window's next show: the given rows (1-based) or every row
    // marked, then the action button.
    void choose(std::vector<int> rows = {});
    void chooseCancel();

    // Calls f once, at the first moment a register's run shows the progress
    // window (the run's waits let the timer in).
    std::unique_ptr<QTimer> onceDuringRun(std::function<void()> f);

    std::vector<Line> lines() const;
    // The lines of one register (its number as the results window shows it).
    std::vector<Line> linesOf(const QString& ecr) const;
    static Line own(const char* op, const char* comment)
    {
        return {QString(), QString::fromUtf8(op), QString(), QString::fromUtf8(comment)};
    }

    std::vector<std::unique_ptr<Emulated>> registers;
    std::unique_ptr<modemsim::PtyModem> modem_;

private:
    void layouts(Emulated& e, int16_t type);
};

}  // namespace cmdtest
