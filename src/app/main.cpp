// Start-up of the program.

#include "app/program_services.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installProgramServices();
    platform::forms::setAppTitle(platform::os::exeName());

    platform::os::SingleInstance instance(platform::os::exeName());
    if (!instance.acquired()) {
        platform::forms::MsgBox(platform::os::exeName() + QStringLiteral(" is already running."),
                                platform::forms::vbOKOnly, QStringLiteral("Error Loading"));
        return 0;
    }

    // The main window is not built yet: say so instead of pretending.
    QMainWindow window;
    window.setWindowTitle(platform::os::exeName());
    auto* label = new QLabel(QStringLiteral("The main window of this program is not built yet."));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(640, 400);
    window.show();
    return app.exec();
}
