/*
 * Turns the current fault record into a text report and appends it to the error log. The report is
 * built from small independent steps, so an exception in one costs that part and the rest still
 * gets written. Ordinary lines go through one writer class, which masks secrets, encodes the text
 * and ends the line. The comms part comes from a function registered beforehand, or from a fixed
 * block of labels when there is none. Whether the text reached the file is judged once, at the
 * end, and returned as an error text.
 */
#include "faults/fs_error_log.h"

#include "faults/fault_record.h"
#include "faults/fs_secrets.h"
#include "faults/fs_texts.h"
#include "faults/mod_fail_safe.h"
#include "platform/errors.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

#include <QFile>
#include <cstring>

namespace faults {

namespace {

// Holding the function in a local static means it is constructed on first use, so it can be set
// during start-up in any order.
std::function<void(QIODevice&)>& commsWriter()
{
    static std::function<void(QIODevice&)> w;
    return w;
}

// The block as it reads while the link layer has set nothing up.
QStringList emptyCommsBlock()
{
    QStringList out;
    for (const char* label :
         {"Register Number:", "Register Name:", "Register Type:", "Comms Type:", "Comms Port:", "Comms Baud Rate:",
          "Comms Parameters:", "Static Int1:", "Static Int2:", "Static String:"}) {
        // These labels show '0' as their empty value, the others ''. The prefix "Static Int"
        // covers both Static Int1 and Static Int2.
        const bool number = std::strncmp(label, "Register Type", 13) == 0 ||
            std::strncmp(label, "Comms Type", 10) == 0 || std::strncmp(label, "Static Int", 10) == 0;
        out.append(QString::fromLatin1(label).leftJustified(20, QLatin1Char(' ')) + QLatin1Char('\'') +
                   (number ? QStringLiteral("0") : QString()) + QLatin1Char('\''));
    }
    return out;
}

// Values line up after 28 characters: 14 blanks and a label padded to 14. A longer label is not
// cut but pushes its value to the right.
QString field(const QString& label, const QString& value)
{
    return QString(14, QLatin1Char(' ')) + label.leftJustified(14, QLatin1Char(' ')) + value;
}

class ReportFile {
public:
    // Trace data: a new log is the user's own (an existing one keeps its mode).
    explicit ReportFile(const QString& path) : f_(path)
    {
        // The file is not opened in text mode, so the CR LF that line() adds is written unchanged
        // on every platform.
        open_ = f_.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    bool isOpen() const { return open_; }
    // Empty once everything written is in the file, else the failure.
    QString finish()
    {
        // Flushing comes before the error test because a write may sit in the buffer and fail only
        // now, for instance on a full disk. A file that never opened skips the flush and reports
        // why.
        if (open_ && f_.flush() && f_.error() == QFileDevice::NoError)
            return QString();
        return f_.errorString();
    }
    // Masking works on the Unicode text, before the conversion to bytes.
    void line(const QString& text) { f_.write(platform::os::toCp1252(maskSecrets(text)) + QByteArrayLiteral("\r\n")); }
    // Output through the device bypasses line(), so its user supplies the encoding and line ends.
    QIODevice& device() { return f_; }
    // Each step is written on its own; one that fails is left out.
    template <class F>
    void step(F&& f)
    {
        try {
            f();
        } catch (...) {
        }
    }

private:
    QFile f_;
    bool open_ = false;
};

}  // namespace

// Replaces the earlier function; passing an empty one brings the fixed block back.
void setCommsTraceWriter(std::function<void(QIODevice& file)> writer)
{
    commsWriter() = std::move(writer);
}

// Each call is nested one tab deeper than the line before, and the trapping procedure gets a Trap
// line below it. With entries "1 : A : f" and "2 : B : g", module B and procedure g, the result is
// Call "A : f" at nesting 0, Call "B : g" at 1 and Trap at 2.
QStringList pfCallTreeLines()
{
    const FaultRecordType& r = FaultRecord;
    // Only the part before " << " is kept, so that the search text can match a stack entry.
    const QString m = r.module.section(QStringLiteral(" << "), 0, 0);
    const QString p = r.procedure.section(QStringLiteral(" << "), 0, 0);
    const QString search = m + QStringLiteral(" : ") + p;
    const QString runtime =
        QStringLiteral("Runtime error ") + QString::number(r.number) + QStringLiteral(", ") + r.description;

    QStringList out;
    int level = -1;  // nesting of the line before
    bool lastTrap = false, anyTrap = false;
    auto add = [&](const char* kind, int nesting, const QString& text) {
        out.append(QLatin1Char(' ') + QString::number(out.size() + 1) + QLatin1String(kind) + QLatin1Char('\t') +
                   QString(nesting, QLatin1Char('\t')) + text);
        level = nesting;
    };
    for (QString entry : r.callTree) {
        // Tabs express the nesting here, so those inside an entry become blanks.
        entry.replace(QLatin1Char('\t'), QLatin1Char(' '));
        const int sep = entry.indexOf(QStringLiteral(" : "));
        entry = platform::vb::Trim(sep >= 0 ? entry.mid(sep + 3) : entry);
        add(" : Call", level + 1, entry);
        lastTrap = false;
        if (entry.contains(search)) {
            add(" : Trap", level + 1,
                runtime + (r.line > 0 ? QStringLiteral(" on line ") + QString::number(r.line) : QString()));
            lastTrap = anyTrap = true;
        }
    }
    // Closes the tree with the error when its last entry did not trap, at the nesting of the line
    // before. A tree of fewer than two lines without a trap gets no such line.
    if (!lastTrap && (anyTrap || out.size() >= 2))
        add(" : Error", std::max(level, 0), runtime);
    return out;
}

QString pfWriteErrorLog()
{
    try {
        ReportFile f(errorLogPath);
        if (!f.isOpen())
            return f.finish();
        const FaultRecordType& r = FaultRecord;
        const QString pad14(14, QLatin1Char(' '));
        // The message lookup runs inside the step too, so a failure there loses just this line.
        f.step([&] { f.line(pfMsg(20)); });
        f.step([&] { f.line(QString(65, QLatin1Char('*'))); });
        f.step([&] { f.line(pfMsg(62)); });
        f.step(
            [&] { f.line(QStringLiteral("Command Line:       '") + platform::os::commandLine() + QLatin1Char('\'')); });
        f.step([&] {
            if (commsWriter()) {
                // If the writer throws, the step ends and the fixed block is not written in its
                // place.
                commsWriter()(f.device());
            } else {
                for (const QString& l : emptyCommsBlock())
                    f.line(l);
            }
        });
        f.step([&] { f.line(pfMsg(27)); });
        f.step([&] { f.line(QStringLiteral("\t*Error ") + QString::number(1)); });
        f.step([&] { f.line(field(pfMsg(38), r.category)); });
        f.step([&] { f.line(field(pfMsg(61).trimmed() + QLatin1Char(' '), r.source)); });
        f.step([&] { f.line(field(pfMsg(19).trimmed() + QLatin1Char(' '), r.module)); });
        f.step([&] { f.line(field(QStringLiteral("Source File "), r.file)); });
        f.step([&] { f.line(field(pfMsg(30) + QLatin1Char(' '), r.procedure)); });
        f.step([&] { f.line(field(pfMsg(35), QString::number(r.line))); });
        f.step([&] { f.line(field(pfMsg(36), QString::number(r.number))); });
        f.step([&] { f.line(field(pfMsg(37), r.description)); });
        f.step([&] {
            f.line(QString());
            f.line(QString());
        });
        f.step([&] { f.line(pfMsg(28)); });
        f.step([&] {
            // The whole tree is formed before its first line is written, so an exception while
            // building it leaves out all of it.
            for (const QString& l : pfCallTreeLines())
                f.line(pad14 + l);
        });
        f.step([&] { f.line(QString()); });
        f.step([&] {
            if (displayMode != 0) {
                f.line(pfMsg(29));
                f.line(r.systemState);
            }
        });
        f.step([&] { f.line(pad14); });
        f.step([&] { f.line(pfMsg(31)); });
        return f.finish();
    } catch (...) {
    }
    // Reached only when something outside the steps threw, such as creating the file object.
    return platform::errorText(57);
}

}  // namespace faults
