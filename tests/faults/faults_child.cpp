// A program that meets a run-time error three procedures deep during start-up.
// Arguments: program folder, output folder, 1 when the main form has loaded,
// "catch" when main catches what reaches it (as the shell's main does) or
// "nocatch" when nothing does.
// It writes the dialogs it was shown to <output>/dialogs.txt as the program
// ends, the line its error is raised on to <output>/raise-line, and marks any
// shut-down code that runs afterwards.

#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QApplication>
#include <QFile>
#include <cstdlib>

namespace {

QString g_out;

void mark(const char* name)
{
    QFile f(g_out + QLatin1Char('/') + QLatin1String(name));
    f.open(QIODevice::WriteOnly);
}

struct ShutDownMarker {
    ~ShutDownMarker() { mark("static-destructor"); }
};
ShutDownMarker g_marker;

int getConfig(int conf)
{
    FS_PROC("Config", "Function getConfig", faults::fsArgs("conf", conf));
    int zero = conf - 35;
    if (zero == 0) {
        const auto at = platform::SourceLocation::current();
        QFile f(g_out + QStringLiteral("/raise-line"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(at.line()));
        f.close();
        platform::raise(11, {}, {}, at);
    }
    return conf / zero;
}

void GetLocalNames(bool startup)
{
    FS_PROC("CommonCode", "Sub GetLocalNames", faults::fsArgs("startup", startup));
    getConfig(35);
}

void Form_Load()
{
    FS_PROC("frmSplash", "Sub Form_Load");
    GetLocalNames(true);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    g_out = QString::fromLocal8Bit(argv[2]);
    platform::os::setProgramIdentity(QString::fromLocal8Bit(argv[1]), QStringLiteral("VeltraLink"));
    mainFormLoaded = QByteArray(argv[3]) == "1";
    std::atexit([] { mark("atexit"); });

    platform::forms::DialogScript dialogs([](const QString&) { mark("unexpected-dialog"); });
    dialogs.answer(platform::forms::vbOK);
    platform::setEndProgramHandler([&dialogs](int code) {
        QFile f(g_out + QStringLiteral("/dialogs.txt"));
        f.open(QIODevice::WriteOnly);
        for (const auto& p : dialogs.prompts())
            f.write(QByteArray::number(p.buttons) + '|' + p.title.toUtf8() + '|' + p.text.toUtf8() + '\n');
        f.close();
        // Then the program's own end, as it would be without this recorder.
        platform::setEndProgramHandler({});
        platform::endProgram(code);
    });

    if (QByteArray(argv[4]) == "catch") {
        try {
            Form_Load();
        } catch (...) {
            mark("caught-in-main");
        }
    } else {
        Form_Load();
    }
    mark("after-call");
    return 0;
}
