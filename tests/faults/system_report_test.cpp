// The system-state report: its sections in order and its number patterns.

#include "kit_fixture.h"

#include "faults/fs_system_report.h"
#include "faults/mod_fail_safe.h"

#include "platform/errors.h"
#include "platform/os.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace faults;

TEST_F(KitTest, ReportHasEverySectionInOrder)
{
    // The old text must be replaced, not added to; the startsWith check below would fail if it
    // were still in front.
    QString text = QStringLiteral("left over");
    pfSystemReport(text);
    // Labels with a full value are fixed by the fixture or by the kit. Those that stop after the
    // dots depend on the machine, so only their place is checked.
    const QStringList labels = {
        QStringLiteral("Application"),
        QStringLiteral("\r\n   Title..............."),
        QStringLiteral("\r\n   Path................") + programDir() + QStringLiteral("\r\n"),
        QStringLiteral("\r\n   Program Folder......") + programDir() + QStringLiteral(" (beside the program)\r\n"),
        QStringLiteral("\r\n   Project Version.....3.02.WD [build 0017, dbVer = 12]\r\n"),
        QStringLiteral("\r\n   OLE Server..........NO\r\n"),
        QStringLiteral("\r\n   Previous Instance..."),
        QStringLiteral("\r\n  EXE Name............VeltraLink\r\n"),
        QStringLiteral("\r\nOperating System\r\n"),
        QStringLiteral("\r\n   Windows Directory...<Unknown>\r\n"),
        QStringLiteral("\r\n   Current Path........") + dataDir() + QStringLiteral("\r\n\r\n"),
        QStringLiteral("\r\nMemory Information\r\n   Total Physical......"),
        QStringLiteral("\r\n   Pct Physical Free..."),
        QStringLiteral("\r\nProcessor\r\n   CPU................."),
        QStringLiteral("\r\n   Number of CPUs......"),
        QStringLiteral("\r\nDrives\r\n   Floppies............0\r\n   Disks..............."),
        QStringLiteral("\r\nPrinter\r\n   Description........."),
        QStringLiteral("\r\nPorts\r\n   Serial Driver.......<Unknown>\r\n   Com1................"),
        QStringLiteral("\r\n   Com4................"),
        QStringLiteral("\r\nNetwork\r\n   Driver.............."),
        QStringLiteral("\r\nGeneral Video Information\r\n   Driver.............."),
        QStringLiteral("\r\nMouse\r\n   Mouse Present......."),
        QStringLiteral("\r\nKeyboard\r\n   Driver..............<Unknown>\r\n   Description.........<Unknown>\r\n\r\n"
                       "////////////////////////////////////////////\r\n"
                       "/// Processes Running Concurrently with  ///\r\n"
                       "/// VeltraLink at Time of Error            ///\r\n"
                       "////////////////////////////////////////////\r\n\r\n"),
        // This process itself is running.
        QStringLiteral("   Process ID..........0x") +
            QString::number(QCoreApplication::applicationPid(), 16).toUpper() + QStringLiteral("\r\n"),
    };
    EXPECT_TRUE(text.startsWith(QStringLiteral("Application running on computer ")));
    qsizetype at = 0;
    for (const QString& label : labels) {
        const qsizetype found = text.indexOf(label, at);
        EXPECT_GE(found, 0) << label.toStdString();
        // The next search starts at the label found, not behind it, because neighbours share a
        // line end: the Path entry ends with the "\r\n" that the Program Folder entry begins with.
        // After a miss the position stays, so later labels are still checked.
        if (found >= 0)
            at = found;
    }
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n\r\n")));
}

// Installed, the report names the user's program folder and where the
// shipped files lie.
TEST_F(KitTest, ReportNamesAnInstalledProgramsFolders)
{
    writeFile(dataFile(QStringLiteral("usr/share/veltralink/dbUpdates.mdb")), "x");
    // The layout is given relative to the folder of the running test program. With the program in
    // /a/bin and the files in /a/t/usr/share/veltralink, it would be ../t/usr/share/veltralink.
    const QString relative = QDir(QFileInfo(platform::os::executablePath()).absolutePath())
                                 .relativeFilePath(dataFile(QStringLiteral("usr/share/veltralink")));
    const QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
    // Points the user's data folder into the test's own, so the expected program folder is
    // data-home/VeltraLink and the real home is not involved.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFile(QStringLiteral("data-home"))));
    platform::os::setProgramIdentity({}, QStringLiteral("VeltraLink"));
    platform::os::setInstalledLayout(relative);
    QString text;
    pfSystemReport(text);
    // Layout, identity and environment belong to the whole process, so they are put back as soon
    // as the report is taken; later tests expect the program folder again.
    platform::os::setInstalledLayout({});
    platform::os::setProgramIdentity(programDir(), QStringLiteral("VeltraLink"));
    // A variable that was not set reads as null and is removed again; writing back an empty value
    // would leave it defined.
    if (dataHomeBefore.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHomeBefore);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n   Program Folder......") + dataFile(QStringLiteral("data-home/VeltraLink")) +
                              QStringLiteral(" (installed; shipped files in ") +
                              QDir::cleanPath(dataFile(QStringLiteral("usr/share/veltralink"))) +
                              QStringLiteral(")\r\n")))
        << text.left(600).toStdString();
}

TEST_F(KitTest, FaultTakesTheReportOnlyInDisplayMode)
{
    writeIni("[log file]\nWrite To Disk=1\n[preferences]\nDisplay Mode=1\n");
    // The error number is set by hand, so fsERROR has a fault to report without anything being
    // thrown.
    platform::Err.Number = 5;
    fsERROR("M", "Sub p");
    EXPECT_TRUE(FaultRecord.systemState.startsWith(QStringLiteral("Application")));
    const QByteArray log = readLog();
    // The log holds Windows-1252 bytes, so the report text is converted the same way before it is
    // searched for.
    const QByteArray state = platform::os::toCp1252(FaultRecord.systemState);
    EXPECT_TRUE(log.contains("\r\nSystem State Information\r\n" + state + "\r\n              \r\n"));

    // The first log contains the section that must be absent below, so it is removed before the
    // second fault writes its own.
    QFile::remove(errorLogPath);
    fsResetForTest();
    writeIni("[log file]\nWrite To Disk=1\n[preferences]\nDisplay Mode=0\n");
    platform::Err.Number = 5;
    fsERROR("M", "Sub p");
    EXPECT_TRUE(FaultRecord.systemState.isEmpty());
    EXPECT_FALSE(readLog().contains("System State Information"));
}

TEST(SystemReportFormats, Patterns)
{
    // The separators come from the system's locale, so the expected texts are put together from
    // them instead of assuming a comma and a point.
    const QString g = QLocale::system().groupSeparator();
    const QString d = QLocale::system().decimalPoint();
    // Zero shows no digit at all in this pattern, and 0.4 is rounded to zero first, so both give
    // an empty text.
    EXPECT_EQ(formatGrouped(0), QString());
    EXPECT_EQ(formatGrouped(0.4), QString());
    EXPECT_EQ(formatGrouped(999), QStringLiteral("999"));
    // Rounded to a whole number before grouping: 1234567.6 becomes 1234568.
    EXPECT_EQ(formatGrouped(1234567.6), QStringLiteral("1") + g + QStringLiteral("234") + g + QStringLiteral("568"));
    EXPECT_EQ(formatTwoDecimals(37.5), QStringLiteral("37") + d + QStringLiteral("5"));
    // Both decimals and the leading zero are optional but the decimal sign is not: with a point,
    // 100 gives "100.", 0.25 gives ".25" and 37.5 gives "37.5".
    EXPECT_EQ(formatTwoDecimals(100), QStringLiteral("100") + d);
    EXPECT_EQ(formatTwoDecimals(0.25), d + QStringLiteral("25"));
    EXPECT_EQ(formatTwoDecimals(12.345678), QStringLiteral("12") + d + QStringLiteral("35"));
}
