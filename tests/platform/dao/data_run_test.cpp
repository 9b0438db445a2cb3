// The data-access layer's tests link no window library: they run on a plain
// QCoreApplication, without the window system.

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(DataRun, RunsOnACoreApplicationWithoutTheWindowSystem)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"));
}
