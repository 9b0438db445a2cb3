// A program that meets a run-time error three procedures deep during start-up.
// Arguments: program folder, output folder, 1 when the main form has loaded,
// "catch" when main catches what reaches it (as the shell's main does) or
// "nocatch" when nothing does; or, instead of the run-time error, an exception
// that is none of the program's own: "slot" thrown by a timer's slot in the
// event loop, "connected" by a slot wired with connect() (std::bad_alloc),
// "main" outside the event loop.
// It writes the dialogs it was shown to <output>/dialogs.txt as the program
// ends, the line its error is raised on to <output>/raise-line, and marks any
// shut-down code that runs afterwards.

#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "platform/errors.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QFile>
#include <QTimer>
#include <cstdlib>
#include <new>
#include <stdexcept>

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
    platform::forms::Application app(argc, argv);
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

    const QByteArray mode = argv[4];
    if (mode == "slot" || mode == "connected" || mode == "main") {
        faults::fsSTART();
        if (mode == "main")
            throw std::runtime_error("the list ran out");
        QTimer timer;
        timer.setSingleShot(true);
        if (mode == "slot")
            QTimer::singleShot(0, [] { throw std::runtime_error("the list ran out"); });
        else
            QObject::connect(&timer, &QTimer::timeout, [] { throw std::bad_alloc(); });
        timer.start(0);
        app.exec();
        mark("after-call");
        return 0;
    }
    if (mode == "catch") {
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
