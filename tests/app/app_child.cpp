// The program's start-up in a process of its own, with every dialog answered
// OK and recorded. Arguments: program folder, output folder and, optionally,
// the folder standing for the user's home for the single-instance lock. The
// prompts are written to <output>/dialogs.txt when the program ends.

#include "app/start_up.h"
#include "common/local_names.h"
#include "platform/errors.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QFile>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::forms::Application app(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[2]);
    platform::os::setProgramIdentity(QString::fromLocal8Bit(argv[1]), QStringLiteral("VeltraLink"));
    if (argc > 3)
        platform::os::setInstanceLockHome(QString::fromLocal8Bit(argv[3]));
    platform::forms::setAppTitle(applicationTitle);
    platform::forms::DialogScript dialogs([](const QString&) {});
    for (int i = 0; i < 8; ++i)
        dialogs.answer(platform::forms::vbOK);
    platform::setEndProgramHandler([&dialogs, out](int code) {
        QFile f(out + QStringLiteral("/dialogs.txt"));
        f.open(QIODevice::WriteOnly);
        for (const auto& p : dialogs.prompts())
            f.write(QByteArray::number(p.buttons) + '|' + p.title.toUtf8() + '|' + p.text.toUtf8() + '\n');
        f.close();
        platform::setEndProgramHandler({});
        platform::endProgram(code);
    });
    if (!startProgram())
        return 0;
    return 3;  // the start-up went on: the test expected a refusal
}
