#pragma once
// Shared by the fuzz targets of the handlers: the application they run in,
// made once, without a screen, and a fault kit that ends the run loudly.

#include "faults/mod_fail_safe.h"
#include "platform/errors.h"

#include <QApplication>
#include <cstdlib>

namespace fuzz {

inline void startApplication(const char* program)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The local time zone named, so the C library reads it once instead of
    // looking at its file again at every clock reading (the rows' stamps).
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // Kept to the end of the process: destroyed at exit it would outlive
    // Qt's own globals made after it (the font cache).
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // A fault that reaches the fault kit ends the run loudly, without a window.
    mainFormLoaded = true;
    platform::setEndProgramHandler([](int) { std::abort(); });
}

}  // namespace fuzz
