/*
 * Sets up emulated registers beside the running program and scripts the windows a SEND or RETRIEVE
 * command opens. Each register maker creates an emulator, inserts its RegisterParameters row and
 * gives the same file layouts to the FDS table and to the emulator's store. The window scripts
 * must be set before the command is clicked, because the windows open inside that click. After the
 * run, lines() cuts the results window's text back into columns for comparison. Timings, port
 * mappings and communication state are process-wide, so TearDown resets them.
 */
#include "command_fixture.h"
#include "link_timings.h"

#include "app/frm_reg_select.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link/veltra_mws.h"
#include "modem/fr_modem_status.h"
#include "modem/modem.h"
#include "modem_port.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/events.h"

#include <QEvent>
#include <QPointer>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <utility>

namespace cmdtest {

using platform::dao::Parameters;

void CommandFixture::SetUp()
{
    AppFixture::SetUp();
    start();
    // Both checks come straight after start(), which can return without a main window; what
    // follows relies on the window and the open database.
    ASSERT_TRUE(frmMain::loaded());
    ASSERT_TRUE(TheDatabase);
    testsupport::useFastLinkTimings();
    // Waits the modem emulator keeps up with: the escape's guard of silence
    // is longer than its own.
    ModemTiming& m = modemTiming();
    m.reply = 1.5;
    m.settle = m.dtrSettle = m.afterHangup = m.lineDrop = m.reopen = m.unanswered = 0.01;
    m.escapeGuard = 0.06;
    CommsParams = CommsParams_t{};
}

void CommandFixture::TearDown()
{
    // The results window is unloaded only if it is shown, and before the base class takes the main
    // window down.
    if (commsResultShown)
        frmCommsResult::unload();
    frmRegSelect::unload();
    // The modem goes before the registers because it holds plain pointers to engines the registers
    // own.
    modem_.reset();
    registers.clear();
    platform::comm::setPortDevice(7, QString());
    platform::comm::setPortDevice(8, QString());
    rvlink::timing() = rvlink::LinkTiming{};
    rvlink::tcpLinks() = rvlink::TcpLinkSettings{};
    modemTiming() = ModemTiming{};
    setCalveraDraw({});
    CommsParams = CommsParams_t{};
    currentComms = comms_t{};
    userAborted = false;
    hangupRequested = false;
    AppFixture::TearDown();
}

void CommandFixture::depts(int n)
{
    // Departments are numbered from 1, so depts(2) inserts "DEPT 1" and "DEPT 2"; zero inserts
    // nothing.
    for (int i = 1; i <= n; ++i)
        exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription, Price) VALUES (?, ?, 0)"),
             Parameters{i, QStringLiteral("DEPT %1").arg(i)});
}

// The values in params must follow the order of the question marks in assignments. The register
// number is appended last because the WHERE clause holds the last question mark. Assignments made
// of literals, such as "RegisterModemHangup = Yes", take empty params.
void CommandFixture::setRow(const QString& number, const QString& assignments, const Parameters& params)
{
    Parameters p = params;
    p.append(number);
    exec(QStringLiteral("UPDATE RegisterParameters SET ") + assignments + QStringLiteral(" WHERE RegisterNumber = ?"),
         p);
}

namespace {

// Calls f when the watched window is hidden.
class HideWatch : public QObject {
public:
    // The watched window is also the parent, so the watcher is deleted together with it.
    HideWatch(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The function is emptied before it is called, so a second hide, even one during the call,
        // does nothing. Returning false lets the window handle the event as usual.
        if (e->type() == QEvent::Hide && o == parent() && f_)
            std::exchange(f_, nullptr)();
        return false;
    }

private:
    std::function<void()> f_;
};

// The statement runner comes in as a function because exec is a protected member that a free
// function cannot call. The four question marks take number, type, port and transport; the other
// columns are the same for every row, with the line at 9600 baud, no parity, 8 data bits and 1
// stop bit.
void insertRow(CommandFixture*, const QString& number, int16_t type, int port, int transport,
               const std::function<void(const QString&, const Parameters&)>& exec)
{
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, RegisterPort, "
                        "RegisterBaudRate, RegisterParity, RegisterDataBits, RegisterStopBits, RegisterCommsRetries, "
                        "RegisterLogoWidth, RegisterNetName, RegisterNetPassword, RegisterTransportType, "
                        "RegisterCommsLog, RegisterModified, RegisterKbdCopied, RegisterModemHangup) "
                        "VALUES (?, ?, 'Till', ?, 9600, 'None', 8, 1, '0', '24', 'admin', 'secret', ?, 'No', No, No, "
                        "No)"),
         Parameters{number, type, port, transport});
}

}  // namespace

// The layouts come from the emulator's preset for the type and go to both sides, so program and
// register agree on field sizes.
void CommandFixture::layouts(Emulated& e, int16_t type)
{
    regsim::RecordStore preset;
    regsim::defineProductFiles(preset, type);
    for (auto it = preset.files().begin(); it != preset.files().end(); ++it) {
        const int16_t file = int16_t(it.key());
        if (file == 15)
            continue;  // the TCP/IP interface: only where a test gives it
        QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
        QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
        Parameters p{e.number, type, file, int(it->sizes.size()), it->numRecords, it->labelSize};
        // Column names, question marks and values grow together and must stay in step: a file with
        // three fields adds F1Size, F2Size and F3Size, three marks and three sizes.
        for (int i = 0; i < it->sizes.size(); ++i) {
            cols += QStringLiteral(", F%1Size").arg(i + 1);
            marks += QStringLiteral(", ?");
            p.append(it->sizes[i]);
        }
        exec(QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks), p);
        e.store->defineFile(file, it->numRecords, it->labelSize, it->sizes);
    }
}

Emulated& CommandFixture::tcpRegister(const QString& address, int transport, int16_t type)
{
    auto e = std::make_unique<Emulated>();
    e->number = address;
    e->store = std::make_shared<regsim::RecordStore>();
    e->tcp = std::make_unique<regsim::TcpRegister>(type, address, 80);
    // Port 80 may be closed to an ordinary user or already taken. The emulator is then rebuilt on
    // 18000 plus the address's last part, so an address ending in .2 listens on 18002.
    if (!e->tcp->listenHttp()) {
        e->tcp = std::make_unique<regsim::TcpRegister>(type, address, 18000 + address.section('.', 3).toInt());
        // An exception is used because the ASSERT macros work only in functions that return void.
        if (!e->tcp->listenHttp())
            throw std::runtime_error("no HTTP listener on " + address.toStdString());
    }
    if (!e->tcp->listenMws())
        throw std::runtime_error("no MWS listener on " + address.toStdString());
    e->tcp->shareStore(e->store);
    // The program has to call the port the emulator really got, which may be the substitute.
    rvlink::tcpLinks().httpPort = e->tcp->httpPort();
    insertRow(this, address, type, 1, transport, [this](const QString& s, const Parameters& p) { exec(s, p); });
    layouts(*e, type);
    registers.push_back(std::move(e));
    // The vector holds pointers, so this reference stays valid when more registers are added.
    return *registers.back();
}

Emulated& CommandFixture::serialRegister(int number, int16_t type)
{
    auto e = std::make_unique<Emulated>();
    // The number is padded to six digits, so 42 is stored as "000042"; tests must look it up in
    // that form.
    e->number = QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
    e->store = std::make_shared<regsim::RecordStore>();
    e->pty = std::make_unique<regsim::PtyRegister>(type, number);
    e->pty->useStore(e->store);
    if (!e->pty->open())
        throw std::runtime_error("no pseudo-terminal");
    // Port 7 is also the emulated modem's port, so a test uses either a serial register or modem
    // registers.
    platform::comm::setPortDevice(7, e->pty->devicePath());
    insertRow(this, e->number, type, 7, 0, [this](const QString& s, const Parameters& p) { exec(s, p); });
    layouts(*e, type);
    registers.push_back(std::move(e));
    return *registers.back();
}

void CommandFixture::plainRegister(const QString& address, int transport)
{
    // Only the row is written: no emulator, no layouts and no entry in registers.
    insertRow(this, address, 1300, 1, transport, [this](const QString& s, const Parameters& p) { exec(s, p); });
}

void CommandFixture::missingPortRegister(const QString& number)
{
    // Port 8 keeps the broken mapping apart from port 7, so a working serial register can take
    // part in the same test.
    platform::comm::setPortDevice(8, dataFile(QStringLiteral("no-such-tty")));
    insertRow(this, number, 1300, 8, 0, [this](const QString& s, const Parameters& p) { exec(s, p); });
}

modemsim::PtyModem& CommandFixture::modem()
{
    if (!modem_)
        modem_ = testsupport::modemOnPort(7);
    return *modem_;
}

Emulated& CommandFixture::modemRegister(int number, const QString& phone, int16_t type)
{
    auto e = std::make_unique<Emulated>();
    e->number = QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
    e->store = std::make_shared<regsim::RecordStore>();
    e->engine = std::make_unique<regsim::RegisterEngine>(type, number);
    e->engine->useStore(e->store);
    // The modem gets a plain pointer; the engine stays owned by the entry put into registers
    // below.
    modem().bindRegister(phone.toLatin1(), e->engine.get());
    insertRow(this, e->number, type, 7, 0, [this](const QString& s, const Parameters& p) { exec(s, p); });
    // The shared INSERT has no column for the phone number, so it is set afterwards.
    setRow(e->number, QStringLiteral("RegisterModemNumber = ?"), Parameters{phone});
    layouts(*e, type);
    registers.push_back(std::move(e));
    return *registers.back();
}

void CommandFixture::letDial(std::function<void()> during)
{
    if (during) {
        // The slot has to disconnect itself, so it shares the connection handle. Only the first
        // command starting with "ATD" triggers during; other commands pass by and later dials do
        // not call it again.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&modem(), &modemsim::PtyModem::commandReceived,
                                       [connection, during](const QByteArray& command) {
                                           if (!command.startsWith("ATD"))
                                               return;
                                           QObject::disconnect(*connection);
                                           // Delivered inside the dial's wait, as a press would be.
                                           QTimer::singleShot(20, during);
                                       });
    }
    modals->onModal(QStringLiteral("frModemStatus"), [this](platform::forms::Form& form) {
        // The window closes itself: its status line is read as it goes.
        auto* w = static_cast<frModemStatus*>(&form);
        auto* watch = new HideWatch(w, [this, w] { dialStatuses << w->lblFrModemStatus->Caption(); });
        w->installEventFilter(watch);
        // The pointer turns null if the window is deleted, so the wait does not touch a window
        // that is gone.
        QPointer<platform::forms::Form> f(&form);
        platform::forms::waitUntil([&] { return !f || !f->isLoaded(); }, 60000);
    });
}

void CommandFixture::choose(std::vector<int> rows)
{
    modals->onModal(QStringLiteral("frmRegSelect"), [rows](platform::forms::Form& form) {
        auto& f = static_cast<frmRegSelect&>(form);
        // Pending events are handled first so that the grid is laid out before its cell positions
        // are read.
        platform::forms::doEvents();
        if (rows.empty()) {
            f.btnSelectAll->click();
        } else {
            platform::forms::FlexGrid* g = f.vsFgRegisters;
            for (int r : rows) {
                // Callers count rows from 1 and the grid's viewport from 0, so row 1 is looked up
                // as 0. The small offsets put the click inside the cell of the first column.
                const QPoint p(g->columnViewportPosition(0) + 10, g->rowViewportPosition(r - 1) + 3);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
            }
        }
        f.btCommand->click();
    });
}

void CommandFixture::chooseCancel()
{
    modals->onModal(QStringLiteral("frmRegSelect"),
                    [](platform::forms::Form& form) { static_cast<frmRegSelect&>(form).btCancel->click(); });
}

std::unique_ptr<QTimer> CommandFixture::onceDuringRun(std::function<void()> f)
{
    // The caller must keep the returned timer until the command has returned; destroying it
    // earlier cancels the call.
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, f] {
        if (!frmRVProgress::loaded() || !frmRVProgress::instance().isVisible())
            return;
        // The timer stops before f runs, so events handled inside f cannot start it a second time.
        t->stop();
        f();
    });
    t->start(5);
    return timer;
}

std::vector<Line> CommandFixture::lines() const
{
    std::vector<Line> out;
    if (!commsResultShown)
        return out;
    const QStringList all = frmCommsResult::instance().text().split(QStringLiteral("\r\n"));
    // The first line is skipped, and so is each line too short to reach the reason column.
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QString& l = all[i];
        if (l.size() < 70)
            continue;
        // Columns have fixed places: register at 12, operation at 28, word at 59, and the reason
        // from 70 to the end. The first three are trimmed, the reason is not. A line of exactly 70
        // characters has an empty reason.
        out.push_back({l.mid(12, 15).trimmed(), l.mid(28, 30).trimmed(), l.mid(59, 10).trimmed(), l.mid(70)});
    }
    return out;
}

std::vector<Line> CommandFixture::linesOf(const QString& ecr) const
{
    std::vector<Line> out;
    // The match is exact and keeps the window's order; a command's own lines have an empty ecr and
    // drop out for a real number.
    for (const Line& l : lines())
        if (l.ecr == ecr)
            out.push_back(l);
    return out;
}

}  // namespace cmdtest
