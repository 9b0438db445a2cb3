#include "app/start_up.h"

#include "app/frm_splash.h"
#include "faults/fs_guard.h"

bool startProgram()
{
    FS_PROC("StartUp", "Function startProgram");
    frmSplash& splash = frmSplash::instance();  // runs the load
    if (splash.refused()) {
        frmSplash::unload();
        return false;
    }
    splash.Show();
    return true;
}
