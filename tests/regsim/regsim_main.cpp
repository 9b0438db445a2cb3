// regsim: one register on a pseudo-terminal, for trying the program by hand
// and for the benchmarks. Prints "PTY <device>" once the line is ready and
// runs until it is terminated.
//
//   regsim --type 1020 --number 1 [--baud 9600] [--file F:PATH] [--synthetic F:COUNT:LEN]
//          [--layouts PATH] [--refuse PREFIX]
// A PATH names a text file with one packet text per line.

#include "regsim.h"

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
    p.process(app);

    regsim::PtyRegister reg(p.value("type").toInt(), p.value("number").toInt());
    if (!reg.open()) {
        std::fprintf(stderr, "regsim: cannot open a pseudo-terminal\n");
        return 1;
    }
    reg.setBaud(p.value("baud").toInt());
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
