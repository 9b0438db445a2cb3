#include "send/dump_restore.h"

#include "common/comms_log.h"
#include "common/output_files.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/dump_layouts.h"
#include "link/progress.h"
#include "link/record_sender.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/os.h"
#include "send/rv_send.h"
#include "common/csv.h"

#include <QFile>
#include <algorithm>

namespace {

QString hexNumber(int32_t v)
{
    return QString::number(v, 16).toUpper();
}

void logLine(const QString& line)
{
    if (commsLogActive)
        WriteToVeltraLinkCommsLog(line);
}

// The dump file's lines, without their line ends, counted from 1.
class DumpLines {
public:
    explicit DumpLines(const QString& path) : file_(path) { file_.open(QIODevice::ReadOnly); }
    bool isOpen() const { return file_.isOpen(); }
    bool next(QString& line)
    {
        QByteArrayView bytes;
        if (!next(bytes))
            return false;
        line = text(bytes);
        return true;
    }
    static QString text(QByteArrayView bytes)
    {
        return platform::os::fromCp1252(QByteArray::fromRawData(bytes.data(), bytes.size()));
    }
    // The line's bytes, valid until the next line is read.
    bool next(QByteArrayView& line)
    {
        if (file_.atEnd())
            return false;
        // Into one buffer kept from line to line: readLine() without a limit
        // would allocate a large buffer for every line.
        qsizetype size = 0;
        for (;;) {
            if (bytes_.size() - size < 2)
                bytes_.resize(std::max<qsizetype>(256, bytes_.size() * 2));
            const qint64 got = file_.readLine(bytes_.data() + size, bytes_.size() - size);
            if (got <= 0)
                break;
            size += qsizetype(got);
            if (bytes_[size - 1] == '\n' || file_.atEnd())
                break;
        }
        while (size > 0 && (bytes_[size - 1] == '\n' || bytes_[size - 1] == '\r'))
            --size;
        line = QByteArrayView(bytes_.constData(), size);
        ++number;
        return true;
    }
    bool atEnd() const { return file_.atEnd(); }
    int32_t number = 0;

private:
    QFile file_;
    QByteArray bytes_;
};

// A layout line of the dump file: register number, type, file, number of
// sizes, records, label size, then the sizes. False for a line that cannot be used.
bool layoutLine(const QString& line, FDSEntry& e)
{
    if (!ScanCSV(line) || CsvFieldCount < 6)
        return false;
    int32_t file = 0, fields = 0, records = 0, label = 0;
    if (!csvFieldNumber(2, file) || !csvFieldNumber(3, fields) || !csvFieldNumber(4, records) ||
        !csvFieldNumber(5, label))
        return false;
    if (fields < 0 || fields > 79 || CsvFieldCount < 6 + fields || file < 0 || file > 255 || label < 0 || records < 0)
        return false;
    e = FDSEntry{};
    e.registerNumber = CsvFields[0].toString();
    e.FileNumber = int16_t(file);
    e.numfields = int16_t(fields);
    e.NumRecords = records;
    e.labelsize = int16_t(label);
    for (int32_t i = 0; i < fields; ++i) {
        int32_t size = 0;
        if (!csvFieldNumber(6 + i, size) || size < 0 || size > 255)
            return false;
        e.fieldSize[size_t(i)] = int16_t(size);
        e.fieldSizeByNumber[size_t(i) + 1] = int16_t(size);
    }
    return true;
}

// A record line of a section: address, flag A, flag B, count, then the record's
// hex text in one or more fields. False for a line that cannot be used.
struct RecordLine {
    int32_t address = 0, flagA = 0, flagB = 0, count = 0;
    QByteArray data;
};
bool recordLine(QByteArrayView bytes, RecordLine& out)
{
    out.data.clear();
    if (!ScanCSV(DumpLines::text(bytes)) || CsvFieldCount < 5 || !csvFieldNumber(0, out.address) ||
        !csvFieldNumber(1, out.flagA) || !csvFieldNumber(2, out.flagB) || !csvFieldNumber(3, out.count))
        return false;
    for (int i = 4; i < CsvFieldCount; ++i)
        out.data += CsvFields[size_t(i)].toString().toLatin1();
    return true;
}

bool sameLayout(const FDSEntry& a, const FDSEntry& b)
{
    if (a.numfields != b.numfields || a.labelsize != b.labelsize)
        return false;
    for (int i = 0; i < a.numfields && i < 79; ++i)
        if (a.fieldSize[size_t(i)] != b.fieldSize[size_t(i)])
            return false;
    return true;
}

const FDSEntry* findLayout(const std::vector<FDSEntry>& list, int32_t count, int32_t file)
{
    for (int32_t i = 0; i <= count && size_t(i) < list.size(); ++i)
        if (list[size_t(i)].FileNumber == file)
            return &list[size_t(i)];
    return nullptr;
}

bool isHexText(const QByteArray& s)
{
    if (s.size() % 2 != 0)
        return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// What one section sends with.
struct Section {
    int32_t s = -1;
    bool skipped = false;
    int16_t fileNumber = 0;
    dataSize_t sizes{};
    int32_t maxRecord = 0;
    int16_t labelSize = 0;
};

}  // namespace

bool blow_Veltra_register(comms_t& ct)
{
    FS_PROC("RvSend", "Function blow_Veltra_register", faults::fsArgs("ct", "<comms_t>"));
    CommsPhase = QStringLiteral("Preamble");
    const QString regno = ct.layout.registerNumber();
    const QString caption = QStringLiteral("Send to ECR ") + regno;
    const QString path = platform::os::localPath(OutputFileName);
    int32_t total = countLinesInStream(OutputFileName);
    SetProgressBarStartValues(total);
    DumpLines lines(path);
    QString line;
    if (!lines.isOpen() || !lines.next(line) || line != QLatin1String("[FDS]"))
        return false;

    DumpFdsCount = -1;
    DumpFdsList.clear();
    bool atHeader = false;
    while (lines.next(line)) {
        if (line.startsWith(QLatin1Char('['))) {
            atHeader = true;
            break;
        }
        FDSEntry e;
        if (!layoutLine(line, e)) {
            commsErrorCode = 28;
            return false;
        }
        DumpFdsList.push_back(e);
        DumpFdsCount = int32_t(DumpFdsList.size()) - 1;
    }
    if (!atHeader)
        return true;  // layouts only: nothing to send

    RegisterFdsCount = -1;
    RegisterFdsList.clear();
    FdsCompareMode = true;
    CommsPhase = QStringLiteral("Get FDS");
    UpdateProgress(caption, QStringLiteral("Sending All Files"), QStringLiteral("Updating File Data Structure . . ."),
                   true, true);
    logLine(QStringLiteral("Send: Get FDS"));
    ct.link.jobString = QStringLiteral("/90-00/");
    int16_t r = establishRecvComms(ct, 32, true);
    logLine(r == 1 ? QStringLiteral("Recv: OK") : QStringLiteral("Recv: Fail"));
    if (r != 1)
        return false;

    for (const FDSEntry& e : DumpFdsList) {
        CommsPhase = QStringLiteral("Verifying FDS for File ") + hexNumber(e.FileNumber);
        if (rvlink::regtypes::restoreSkipsLayoutCompare(ct.layout.regtype, e.FileNumber))
            continue;
        const FDSEntry* mine = findLayout(RegisterFdsList, RegisterFdsCount, e.FileNumber);
        if (!mine || !sameLayout(e, *mine))
            return false;
    }

    // Sections, each headed by the line that ended the one before, while
    // lines follow the header.
    bool anyFailed = false;
    QString header = line;
    while (!lines.atEnd()) {
        Section sec;
        sec.s = scan_hexbyte(header.mid(7, 2));
        sec.skipped = rvlink::regtypes::restoreSkipsSection(ct.layout.regtype, int16_t(sec.s));
        const QString hex = hexNumber(sec.s);
        CommsPhase = QStringLiteral("About to Send file ") + hex;
        if (!sec.skipped) {
            const FDSEntry* entry = nullptr;
            if (sec.s < 192) {
                entry = findLayout(DumpFdsList, DumpFdsCount, sec.s);
                if (!entry) {
                    commsErrorCode = 26;
                    return false;
                }
            }
            CommsPhase = QStringLiteral("Sending file ") + QString::number(sec.s);
            logLine(QStringLiteral("Send: ") + CommsPhase);
            if (entry) {
                sec.fileNumber = int16_t(sec.s);
                std::copy(entry->fieldSize.begin(), entry->fieldSize.end(), sec.sizes.begin());
                sec.maxRecord = entry->NumRecords;
                sec.labelSize = entry->labelsize;
                ct.layout.cachedFds = *entry;  // the layout header and the block sender read it
            } else {
                // A table: no sizes, and the header keeps the length of the
                // layout cachedFds holds (normally the last record file's).
                sec.fileNumber = int16_t(-sec.s);
            }
        }
        bool nextHeader = false;
        // The per-line texts: "Sending File <hex> [Line <n> of <total>]" and
        // "Record <n> of <total> records", from parts made once a section.
        const QString sending = QStringLiteral("Sending File ") + hex;
        const QString phasePart = sending + QStringLiteral(" [Line ");
        const QString ofTotal = QStringLiteral(" of ") + QString::number(total);
        const QString ofTotalRecords = ofTotal + QStringLiteral(" records");
        // The window is painted between packets only: its texts and bar are
        // drawn when due, at a header and when a section or the restore ends
        // (bench/dump_restore: brought up to date on every line, the restore
        // takes about half as long again).
        QString n;
        const auto texts = [&] {
            return ProgressTexts{caption, sending, QStringLiteral("Record ") + n + ofTotalRecords};
        };
        const auto showProgress = [&] { UpdateProgress(true, texts); };
        QByteArrayView bytes;
        RecordLine rec;
        while (lines.next(bytes)) {
            n = QString::number(lines.number);
            CommsPhase = phasePart + n + ofTotal + QLatin1Char(']');
            Step_Progress(progressBar);
            const bool isHeader = bytes.startsWith('[');
            UpdateProgress(isHeader, texts);
            if (rvlink::tracing())
                rvlink::trace(QStringLiteral("Send: ") + CommsPhase);
            if (isHeader) {
                line = DumpLines::text(bytes);
                r = flushFDS(ct);
                nextHeader = true;
                break;
            }
            if (sec.skipped)
                continue;
            // Raw field texts go out unchanged: a line that is not hex pairs
            // would put wrong bytes into the register.
            if (!recordLine(bytes, rec) || !isHexText(rec.data)) {
                showProgress();
                commsErrorCode = 28;
                return false;
            }
            if (rec.flagB < 2)
                r = sendFDSRecord(ct, 0, sec.fileNumber, sec.maxRecord, sec.labelSize, sec.sizes, rec.data, rec.address,
                                  rec.count);
            else
                r = sendBlockFDSRecord(ct, 0, sec.fileNumber, sec.sizes, int16_t(rec.flagA), int16_t(rec.flagB),
                                       rec.data, rec.count);
            if (r != 1) {
                showProgress();
                return false;
            }
        }
        if (!nextHeader) {  // else the next header drew the section's end
            showProgress();
            r = flushFDS(ct);
        }
        // A section whose transfer did not end well fails the restore, even
        // when later sections go through.
        if (r != 1)
            anyFailed = true;
        else if (!sec.skipped)
            logLine(QStringLiteral("Send: OK"));
        if (!nextHeader)
            break;
        header = line;
    }
    return r == 1 && !anyFailed;
}
