// Start-up of the program.

#include "app/program_services.h"
#include "app/run_command.h"
#include "app/start_up.h"
#include "common/local_names.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

int main(int argc, char** argv)
{
    // Where an installed program finds its shipped files.
    platform::os::setInstalledLayout(QStringLiteral(ORV_SHIPPED_FROM_EXECUTABLE));
    if (isRunCommand(argc, argv))
        return runCommandMain(argc, argv);
    platform::forms::Application app(argc, argv);
    installProgramServices();
    // App.Title is the program's own, whatever the executable is called.
    platform::forms::setAppTitle(applicationTitle);
    if (!startProgram())
        return userProgramFolderReady() ? 0 : 1;
    return app.exec();
}
