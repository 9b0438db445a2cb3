// The beep reaches a Linux desktop: the desktop's bell sound through
// libcanberra (here a stand-in with its name, loaded first), and the window
// system's bell where the sound cannot be played.

#include "platform/os.h"

#include <QLibrary>
#include <gtest/gtest.h>

namespace {

TEST(Bell, PlaysTheDesktopsBellSoundElseRingsTheWindowSystemsBell)
{
    // Loaded by its path, it is the library the name libcanberra.so.0 finds.
    QLibrary standin(QStringLiteral(ORV_CANBERRA_STANDIN));
    ASSERT_TRUE(standin.load()) << standin.errorString().toStdString();
    auto plays = reinterpret_cast<int (*)()>(standin.resolve("standin_plays"));
    auto lastEvent = reinterpret_cast<const char* (*)()>(standin.resolve("standin_last_event"));
    auto answer = reinterpret_cast<void (*)(int)>(standin.resolve("standin_answer"));
    ASSERT_TRUE(plays && lastEvent && answer);
    int bells = 0;
    platform::os::setWindowSystemBell([&] { ++bells; });

    platform::os::beep();
    EXPECT_EQ(plays(), 1);
    EXPECT_STREQ(lastEvent(), "bell-window-system");
    EXPECT_EQ(bells, 0);

    answer(-1);  // no sound server, say
    platform::os::beep();
    EXPECT_EQ(plays(), 2);
    EXPECT_EQ(bells, 1);

    // A test's own count takes every beep.
    int counted = 0;
    platform::os::setBeepHandler([&] { ++counted; });
    platform::os::beep();
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(plays(), 2);
    platform::os::setBeepHandler({});
    platform::os::setWindowSystemBell({});
}

}  // namespace
