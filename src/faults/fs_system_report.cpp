/*
 * Builds a plain-text report of the program, the machine and the running processes, made of
 * CRLF-ended lines with dotted labels. pfSystemReport empties the caller's string and then appends
 * section after section; the queries run in small lambdas passed to guarded, so one that throws
 * costs its own lines and not the rest. Values come from Qt, the platform layer, uname, sysconf
 * and the /proc files of Linux, and two format functions shape the numbers. Some labels with no
 * Linux counterpart get fixed texts.
 */
#include "faults/fs_system_report.h"

#include "faults/fs_texts.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDevice>
#include <QLocale>
#include <QNetworkInterface>
#include <QPrinterInfo>
#include <QScreen>
#include <QSerialPortInfo>
#include <QStorageInfo>
#include <QSysInfo>
#include <cmath>
#include <sys/utsname.h>
#include <unistd.h>

namespace faults {

QString platformTag;

namespace {

const QString kUnknown = QStringLiteral("<Unknown>");
const QString kCrLf = QStringLiteral("\r\n");

// Every line on its own: one whose value cannot be had is left out.
template <class F>
void guarded(QString& text, F&& f)
{
    // f writes straight into text, so lines it added before a throw stay; pfProcessListNT
    // therefore builds its lines apart first.
    try {
        f(text);
    } catch (...) {
    }
}

void add(QString& text, const QString& line)
{
    text += line + kCrLf;
}

QString orUnknown(const QString& v)
{
    return v.isEmpty() ? kUnknown : v;
}

QString exePath()
{
    return platform::os::executablePath();
}

QString readLink(const QString& path)
{
    // Gives an empty string when the path is no link or the link cannot be read, which callers
    // take as no information.
    return QFileInfo(path).symLinkTarget();
}

bool otherInstanceRunning()
{
    // Compares executable paths, so a copy of the program started from another folder does not
    // count as another instance.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString selfPid = QString::number(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        // /proc also holds entries such as "sys" and "net"; the program's own process is skipped
        // because it would match itself.
        if (pid == selfPid || !pid[0].isDigit())
            continue;
        const QString exe = readLink(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
        if (!exe.isEmpty() && exe == self)
            return true;
    }
    return false;
}

QString cpuModel()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The label differs between processor families. The match is case-sensitive, so an x86
        // line "model : 85" is passed over and "model name" is the one taken.
        if (line.startsWith("model name") || line.startsWith("Model") || line.startsWith("cpu model")) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                return QString::fromLocal8Bit(line.mid(colon + 1)).trimmed();
        }
    }
    return QString();
}

QString driveKind(const QStorageInfo& v)
{
    // The texts are padded to 10 characters so that what follows them lines up. A type in neither
    // group counts as fixed.
    const QByteArray type = v.fileSystemType().toLower();
    static const QList<QByteArray> network = {"nfs", "nfs4", "cifs", "smbfs", "smb3", "fuse.sshfs", "9p", "afs"};
    if (network.contains(type))
        return QStringLiteral("Network   ");
    if (type == "iso9660" || type == "udf")
        return QStringLiteral("CD        ");
    return QStringLiteral("Fixed     ");
}

bool realVolume(const QStorageInfo& v)
{
    static const QList<QByteArray> pseudo = {"tmpfs",   "devtmpfs",   "proc",      "sysfs",   "devpts",   "cgroup",
                                             "cgroup2", "securityfs", "debugfs",   "tracefs", "mqueue",   "pstore",
                                             "bpf",     "autofs",     "hugetlbfs", "fusectl", "configfs", "binfmt_misc",
                                             "ramfs",   "efivarfs",   "nsfs",      "squashfs"};
    // Kernel and memory file systems have no drive behind them; squashfs is listed with them, so
    // mounted images are not reported as drives.
    return v.isValid() && v.isReady() && !pseudo.contains(v.fileSystemType().toLower());
}

}  // namespace

QString formatGrouped(double value)
{
    const long long n = std::llround(value);
    // Zero gives an empty string, not "0", so a caller that wants a word for it must test first,
    // as the available-memory line does.
    if (n == 0)
        return QString();
    const QLocale loc = QLocale::system();
    QString digits = QString::number(n < 0 ? -n : n);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: 1234567 has 7 digits,
        // so before index 1 (6 left) and index 4 (3 left), giving 1,234,567 in a comma locale.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += loc.groupSeparator();
        out += digits[i];
    }
    return n < 0 ? QLatin1Char('-') + out : out;
}

QString formatTwoDecimals(double value)
{
    // Works in whole hundredths, so rounding carries into the integer part: 1.999 becomes 200 and
    // splits into 2 and 00.
    const long long hundredths = std::llround(std::fabs(value) * 100.0);
    const long long whole = hundredths / 100;
    QString frac = QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    // Trailing zeros go, but the decimal point stays, and a zero integer part is left out: 12.5
    // gives "12.5", 0.05 gives ".05" and 7 gives "7.".
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString out = (whole ? QString::number(whole) : QString()) + QLocale::system().decimalPoint() + frac;
    // A value that rounds to zero gets no minus sign, for example -0.001.
    return value < 0 && hundredths != 0 ? QLatin1Char('-') + out : out;
}

bool pfComputerName(QString& name)
{
    const QString n = platform::os::computerName();
    // name keeps its old value when there is no computer name, so check the result before using
    // it.
    if (n.isEmpty())
        return false;
    name = n;
    return true;
}

void pfProcessorInfo(QString& text)
{
    add(text, QStringLiteral("Processor"));
    guarded(text, [](QString& t) {
        const QString model = cpuModel();
        add(t, QStringLiteral("   CPU.................") + (model.isEmpty() ? QStringLiteral("Unknown") : model));
    });
    guarded(text, [](QString& t) {
        add(t, QStringLiteral("   Number of CPUs......") + QString::number(::sysconf(_SC_NPROCESSORS_ONLN)));
    });
}

void pfDriveInfo(QString& text)
{
    add(text, QStringLiteral("Drives"));
    QList<QStorageInfo> volumes;
    // Filtered first so that the disk count covers the same volumes the loop below goes through.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (realVolume(v))
            volumes.append(v);
    }
    // Linux has no floppy letters; its mount points stand for the drive letters.
    add(text, QStringLiteral("   Floppies............") + QString::number(0));
    add(text, QStringLiteral("   Disks...............") + QString::number(volumes.size()));
    for (const QStorageInfo& v : volumes) {
        guarded(text, [&v](QString& t) {
            QString line = QStringLiteral("   Drive ") + v.rootPath() + QStringLiteral(":...........") + driveKind(v);
            // Only fixed volumes show free space, in units of 1000 bytes: 5,000,000 available
            // bytes print as "5,000 KB Free" in a comma locale.
            if (driveKind(v).startsWith(QLatin1String("Fixed")))
                line += formatGrouped(double(v.bytesAvailable() / 1000)) + QStringLiteral(" KB Free");
            add(t, line);
        });
    }
}

QString pfProcessListNT(QString& text)
{
    QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric order puts 9 before 10, which text order would not. Names that are not numbers
    // convert to 0 here and are dropped in the loop.
    std::sort(pids.begin(), pids.end(),
              [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    for (const QString& pid : pids) {
        bool ok = false;
        const qulonglong id = pid.toULongLong(&ok);
        if (!ok)
            continue;
        guarded(text, [&](QString& t) {
            const QString dir = QStringLiteral("/proc/") + pid;
            const QString path = readLink(dir + QStringLiteral("/exe"));
            // The return leaves only this lambda, so the loop goes on with the next process.
            // Kernel threads, which have no executable, drop out here too.
            if (path.isEmpty())
                return;  // not ours to open
            QString threads;
            QFile status(dir + QStringLiteral("/status"));
            // A process may end between the listing and this read; its thread count then stays
            // blank while its other lines are kept.
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : status.readAll().split('\n')) {
                    if (line.startsWith("Threads:"))
                        threads = QString::fromLatin1(line.mid(8)).trimmed();
                }
            }
            // Collected apart and appended in one go, so an exception cannot leave half a process
            // in the report.
            QString block;
            add(block, QStringLiteral("   Module Name.........") + path);
            add(block, QStringLiteral("   Process ID..........0x") + QString::number(id, 16).toUpper());
            add(block, QStringLiteral("   Thread Count........") + threads);
            add(block, QStringLiteral("   Full Path...........") + path);
            add(block, QString());
            t += block;
        });
    }
    // This is the whole text, with what it held on entry, and not just the process list.
    return text;
}

void pfSystemReport(QString& text)
{
    using namespace platform::forms;
    text.clear();
    try {
        // Lets waiting events run before the collecting starts, which blocks the event loop; an
        // exception from them does not stop the report.
        doEvents();
    } catch (...) {
    }
    setMousePointer(vbHourglass);

    // Application
    guarded(text, [](QString& t) {
        QString name;
        add(t,
            pfComputerName(name) ? QStringLiteral("Application running on computer ") + name
                                 : QStringLiteral("Application"));
    });
    guarded(text, [](QString& t) { add(t, QStringLiteral("   Title...............") + appTitle()); });
    guarded(text, [](QString& t) { add(t, QStringLiteral("   Path................") + platform::os::appPath()); });
    guarded(text, [](QString& t) {
        add(t, QStringLiteral("   Program Folder......") + platform::os::appPath() +
                   (platform::os::runsInstalled() ? QStringLiteral(" (installed; shipped files in ") +
                            platform::os::shippedFilesFolder() + QLatin1Char(')')
                                                  : QStringLiteral(" (beside the program)")));
    });
    guarded(text, [](QString& t) { add(t, QStringLiteral("   Project Version.....") + pfVersionText()); });
    guarded(text, [](QString& t) { add(t, QStringLiteral("   OLE Server..........NO")); });
    guarded(text, [](QString& t) {
        add(t,
            QStringLiteral("   Previous Instance...") +
                (otherInstanceRunning() ? QStringLiteral("True") : QStringLiteral("False")));
    });
    guarded(text, [](QString& t) { add(t, QStringLiteral("  EXE Name............") + platform::os::exeName()); });
    // Shared by the time stamp and size lines, both of which drop out when the executable no
    // longer exists at its path.
    const QFileInfo exe(exePath());
    guarded(text, [&exe](QString& t) {
        if (!exe.exists())
            return;
        const QDateTime m = exe.lastModified();
        add(t,
            QStringLiteral("  EXE Time Stamp......") + QLocale::system().toString(m.date(), QLocale::ShortFormat) +
                QLatin1Char(' ') + m.time().toString(QStringLiteral("HH:mm:ss")));
    });
    guarded(text, [&exe](QString& t) {
        if (!exe.exists())
            return;
        add(t, QStringLiteral("  EXE Size............") + formatGrouped(double(exe.size())) + QStringLiteral(" bytes"));
        add(t, QString());
    });

    // Operating system
    add(text, QStringLiteral("Operating System"));
    guarded(text, [](QString& t) {
        utsname u{};
        if (::uname(&u) != 0)
            return;
        add(t,
            QStringLiteral("   Windows Version.....") + QSysInfo::prettyProductName() + QStringLiteral(", kernel ") +
                QString::fromLocal8Bit(u.release));
        add(t, QStringLiteral("   Build...............") + QString::fromLocal8Bit(u.version));
        add(t, QStringLiteral("   Service Pack........<none installed>"));
        add(t, QStringLiteral("   Debug Kernel........No"));
    });
    guarded(text, [](QString& t) {
        add(t, QStringLiteral("   Language............") + orUnknown(QLocale::system().name()));
    });
    guarded(text, [](QString& t) { add(t, QStringLiteral("   Windows Directory...") + kUnknown); });
    guarded(text, [](QString& t) {
        add(t, QStringLiteral("   Current Path........") + platform::os::currentDir());
        add(t, QString());
    });

    // Memory
    add(text, QStringLiteral("Memory Information"));
    guarded(text, [](QString& t) {
        const platform::os::MemoryStatus m = platform::os::memoryStatus();
        // Integer division drops a partial kilobyte: 8 GiB is 8589934592 bytes and shows as
        // 8,388,608K in a comma locale.
        auto kb = [](uint64_t bytes) { return formatGrouped(double(bytes / 1024)) + QLatin1Char('K'); };
        add(t, QStringLiteral("   Total Physical......") + kb(m.totalPhys));
        // Less than 1024 bytes would divide to 0, which formatGrouped turns into nothing, hence
        // the word.
        add(t,
            m.availPhys < 1024 ? QStringLiteral("   Available Physical..<none>")
                               : QStringLiteral("   Available Physical..") + kb(m.availPhys));
        add(t, QStringLiteral("   Virtual Memory......") + kb(m.totalVirtual));
        add(t, QStringLiteral("   Available Virtual...") + kb(m.availVirtual));
        // Keeps a total of 0 from being divided by. With 3 of 8 GiB free the line reads 37.5%.
        if (m.totalPhys > 0) {
            add(t,
                QStringLiteral("   Pct Physical Free...") +
                    formatTwoDecimals(double(m.availPhys) / double(m.totalPhys) * 100.0) + QLatin1Char('%'));
        }
        add(t, QString());
    });

    guarded(text, [](QString& t) { pfProcessorInfo(t); });
    guarded(text, [](QString& t) { pfDriveInfo(t); });

    add(text, QStringLiteral("Printer"));
    guarded(text, [](QString& t) {
        add(t, QStringLiteral("   Description.........") + orUnknown(QPrinterInfo::defaultPrinterName()));
    });

    add(text, QStringLiteral("Ports"));
    guarded(text, [](QString& t) {
        add(t, QStringLiteral("   Serial Driver.......") + kUnknown);
        const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
        for (int n = 1; n <= 4; ++n) {
            // Port n of the program is /dev/ttyS<n-1>.
            const QString dev = QStringLiteral("ttyS") + QString::number(n - 1);
            QString value = kUnknown;
            // A port missing from the list keeps <Unknown> and still gets its line.
            for (const QSerialPortInfo& p : ports) {
                if (p.portName() == dev)
                    value = p.systemLocation() +
                        (p.description().isEmpty() ? QString() : QLatin1Char(' ') + p.description());
            }
            add(t, QStringLiteral("   Com") + QString::number(n) + QStringLiteral("................") + value);
        }
    });

    add(text, QStringLiteral("Network"));
    guarded(text, [](QString& t) {
        QStringList names, kinds;
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
            // Interfaces that are down and the loopback say nothing about a network connection. If
            // none is left, both lists are empty and show <Unknown>.
            if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
                continue;
            names.append(i.name());
            kinds.append(i.humanReadableName() +
                         (i.hardwareAddress().isEmpty() ? QString() : QLatin1Char(' ') + i.hardwareAddress()));
        }
        add(t, QStringLiteral("   Driver..............") + orUnknown(names.join(QStringLiteral(", "))));
        add(t, QStringLiteral("   Description.........") + orUnknown(kinds.join(QStringLiteral(", "))));
    });

    add(text, QStringLiteral("General Video Information"));
    guarded(text, [](QString& t) {
        // With only a QCoreApplication there is no screen to ask, so the platform name and screen
        // are queried only when the application object is a GUI one.
        const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        QScreen* screen = gui ? QGuiApplication::primaryScreen() : nullptr;
        add(t,
            QStringLiteral("   Driver..............") + orUnknown(gui ? QGuiApplication::platformName() : QString()));
        add(t,
            QStringLiteral("   Description.........") +
                orUnknown(screen ? (screen->manufacturer() + QLatin1Char(' ') + screen->model()).trimmed()
                                 : QString()));
        if (screen) {
            // Two to the power of the colour depth: 24 bits give 16777216. A double holds 2^32,
            // where a 32-bit int would overflow, and 'f' with 0 decimals prints it without an
            // exponent.
            add(t,
                QStringLiteral("   Colors..............") + QString::number(std::ldexp(1.0, screen->depth()), 'f', 0));
            add(t,
                QStringLiteral("   Screen size.........") + QString::number(screen->geometry().width()) +
                    QStringLiteral(" X ") + QString::number(screen->geometry().height()));
        }
    });

    add(text, QStringLiteral("Mouse"));
    guarded(text, [](QString& t) {
        bool mouse = false;
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            for (const QInputDevice* d : QInputDevice::devices()) {
                if (d->type() == QInputDevice::DeviceType::Mouse || d->type() == QInputDevice::DeviceType::TouchPad)
                    mouse = true;
            }
        }
        add(t, QStringLiteral("   Mouse Present.......") + (mouse ? QStringLiteral("Yes") : QStringLiteral("No")));
        add(t, QStringLiteral("   Driver..............") + kUnknown);
        add(t, QStringLiteral("   Description.........") + kUnknown);
    });

    add(text, QStringLiteral("Keyboard"));
    guarded(text, [](QString& t) {
        add(t, QStringLiteral("   Driver..............") + kUnknown);
        add(t, QStringLiteral("   Description.........") + kUnknown);
        add(t, QString());
    });

    // 44 is the width of the first heading line below, so the frame is even there; the title line
    // varies with the title's length.
    const QString slashes(44, QLatin1Char('/'));
    add(text, slashes);
    add(text, QStringLiteral("/// Processes Running Concurrently with  ///"));
    add(text, QStringLiteral("/// ") + appTitle() + QStringLiteral(" at Time of Error            ///"));
    add(text, slashes);
    add(text, QString());
    guarded(text, [](QString& t) { pfProcessListNT(t); });
    text += kCrLf;

    setMousePointer(vbDefault);
}

}  // namespace faults
