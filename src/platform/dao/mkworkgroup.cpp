// Writes the workgroup file with the program's accounts.
//   mkworkgroup <output.mdw> <accounts.ini>
// The accounts file holds an [Accounts] section of name=password lines; passwords are
// never taken from the command line (they would show in the process list).
#include "platform/dao/dao.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QSettings>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkworkgroup <output.mdw> <accounts.ini>\n");
        return 2;
    }
    QSettings ini(args[2], QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        std::fprintf(stderr, "mkworkgroup: cannot read %s\n", qPrintable(args[2]));
        return 1;
    }
    QList<platform::dao::Account> accounts;
    ini.beginGroup(QStringLiteral("Accounts"));
    for (const QString& name : ini.childKeys())
        accounts.push_back({name, ini.value(name).toString()});
    ini.endGroup();
    if (accounts.isEmpty()) {
        std::fprintf(stderr, "mkworkgroup: no [Accounts] in %s\n", qPrintable(args[2]));
        return 1;
    }
    try {
        platform::dao::writeWorkgroupFile(args[1], accounts);
    } catch (const platform::RuntimeError& e) {
        std::fprintf(stderr, "mkworkgroup: %s\n", e.what());
        return 1;
    }
    std::printf("mkworkgroup: %s written with %d account(s)\n", qPrintable(args[1]), int(accounts.size()));
    return 0;
}
