// modemsim: a Hayes modem on a pseudo-terminal, for trying the program's
// modem link by hand. Prints "PTY <device>" once it is ready and runs until it
// is terminated.
//
//   modemsim [--register NUMBER:TYPE:REGNO]... [--answer NUMBER:TEXT]... [--guard MS] [--profile]
// --register binds an emulated serial register to a telephone number (a call
// to it connects at 9600); --answer makes a number reply TEXT instead ("BUSY",
// "NO ANSWER"); --profile gives the registers the files and layouts of their
// type (regsim_profiles).

#include "modemsim.h"
#include "regsim.h"
#include "regsim_profiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"register", "Serial register TYPE number REGNO at telephone NUMBER (NUMBER:TYPE:REGNO).", "spec"});
    p.addOption({"answer", "Telephone NUMBER answers TEXT (NUMBER:TEXT).", "spec"});
    p.addOption({"guard", "Guard time of the +++ escape in milliseconds.", "ms", "1000"});
    p.addOption({"profile", "Files and layouts of each register's type."});
    p.process(app);

    modemsim::PtyModem modem;
    if (!modem.open()) {
        std::fprintf(stderr, "modemsim: cannot open a pseudo-terminal\n");
        return 1;
    }
    modem.setGuardMs(p.value("guard").toInt());
    std::vector<std::unique_ptr<regsim::RegisterEngine>> registers;
    for (const QString& spec : p.values("register")) {
        const QStringList parts = spec.split(':');
        if (parts.size() != 3) {
            std::fprintf(stderr, "modemsim: --register takes NUMBER:TYPE:REGNO\n");
            return 2;
        }
        auto reg = std::make_unique<regsim::RegisterEngine>(parts[1].toInt(), parts[2].toInt());
        if (p.isSet("profile")) {
            auto store = std::make_shared<regsim::RecordStore>();
            regsim::defineProfile(*store, reg->type());
            reg->useStore(store);
        }
        modem.bindRegister(parts[0].toLatin1(), reg.get());
        registers.push_back(std::move(reg));
    }
    for (const QString& spec : p.values("answer")) {
        const int colon = int(spec.indexOf(':'));
        modem.scriptDial(spec.left(colon).toLatin1(), modemsim::DialScript::answer(spec.mid(colon + 1).toLatin1()));
    }
    std::printf("PTY %s\n", qPrintable(modem.devicePath()));
    std::fflush(stdout);
    return app.exec();
}
