// regsim: one register on a pseudo-terminal, or with --tcp its TCP/IP
// interface on a loopback address, for trying the program by hand and for the
// benchmarks. Prints "PTY <device>" (or "HTTP <address>:<port>" and
// "MWS <address>:49152") once it is ready and runs until it is terminated.
//
//   regsim --type 1020 --number 1 [--baud 9600] [--file F:PATH] [--synthetic F:COUNT:LEN]
//          [--layouts PATH] [--refuse PREFIX] [--profile]
//   regsim --type 1300 --tcp 127.0.0.N [--http-port 80] [--realm USER:PASSWORD] [--profile]
//          [--frame-delay MS]
// --profile gives the register the files and layouts of its type (regsim_profiles).
// A PATH names a text file with one packet text per line. Only loopback
// addresses (127.x.x.x) are accepted for --tcp. Without --realm HTTP asks for
// no credentials.

#include "regsim.h"
#include "regsim_profiles.h"
#include "tcp_register.h"

#include <QHostAddress>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {
QList<QByteArray> readPackets(const QString& path)
{
    QList<QByteArray> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"type", "Register type.", "type", "1020"});
    p.addOption({"number", "Register number.", "number", "1"});
    p.addOption({"baud", "Pace output at this line rate (0: no pacing).", "baud", "0"});
    p.addOption({"file", "Register file F from PATH (F:PATH).", "spec"});
    p.addOption({"synthetic", "Generated file F with COUNT packets of LEN characters.", "spec"});
    p.addOption({"layouts", "Layout packets for /90-00/ from PATH.", "path"});
    p.addOption({"refuse", "Refuse jobs beginning with PREFIX.", "prefix"});
    p.addOption({"tcp", "Answer HTTP and MWS on this loopback address instead of a pseudo-terminal.", "address"});
    p.addOption({"http-port", "Port of the HTTP interface.", "port", "80"});
    p.addOption({"realm", "HTTP realm user and password (USER:PASSWORD).", "spec"});
    p.addOption({"profile", "Files and layouts of the register type."});
    p.addOption({"frame-delay", "MWS: milliseconds between the frames of an answer.", "ms", "0"});
    p.process(app);

    if (p.isSet("tcp")) {
        const QString address = p.value("tcp");
        const QHostAddress host(address);
        if (host.protocol() != QAbstractSocket::IPv4Protocol || !host.isLoopback()) {
            std::fprintf(stderr, "regsim: --tcp takes a loopback address (127.x.x.x)\n");
            return 2;
        }
        regsim::TcpRegister tcp(p.value("type").toInt(), address, p.value("http-port").toInt());
        if (p.isSet("realm")) {
            const QString spec = p.value("realm");
            const int colon = int(spec.indexOf(':'));
            tcp.setRealm(spec.left(colon), colon < 0 ? QString() : spec.mid(colon + 1));
        } else {
            tcp.setOpenRealm();  // a register out of the box asks for no password
        }
        if (p.isSet("profile"))
            regsim::defineProfile(tcp.store(), tcp.type());
        tcp.setFrameDelay(p.value("frame-delay").toInt());
        if (!tcp.listenHttp() || !tcp.listenMws()) {
            std::fprintf(stderr, "regsim: cannot listen on %s\n", qPrintable(address));
            return 1;
        }
        std::printf("HTTP %s:%d\nMWS %s:49152\n", qPrintable(address), tcp.httpPort(), qPrintable(address));
        std::fflush(stdout);
        return app.exec();
    }

    regsim::PtyRegister reg(p.value("type").toInt(), p.value("number").toInt());
    if (!reg.open()) {
        std::fprintf(stderr, "regsim: cannot open a pseudo-terminal\n");
        return 1;
    }
    reg.setBaud(p.value("baud").toInt());
    if (p.isSet("profile")) {
        auto store = std::make_shared<regsim::RecordStore>();
        regsim::defineProfile(*store, reg.type());
        reg.useStore(store);
    }
    for (const QString& spec : p.values("file")) {
        const int colon = int(spec.indexOf(':'));
        reg.setFile(spec.left(colon).toInt(), readPackets(spec.mid(colon + 1)));
    }
    for (const QString& spec : p.values("synthetic")) {
        const QStringList parts = spec.split(':');
        if (parts.size() == 3)
            reg.setFile(parts[0].toInt(), regsim::syntheticFile(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()));
    }
    if (p.isSet("layouts"))
        reg.setLayouts(readPackets(p.value("layouts")));
    for (const QString& prefix : p.values("refuse"))
        reg.refuseJobs(prefix.toLatin1());
    std::printf("PTY %s\n", qPrintable(reg.devicePath()));
    std::fflush(stdout);
    return app.exec();
}
