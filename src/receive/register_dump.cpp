#include "receive/register_dump.h"

#include "common/comms_log.h"
#include "common/output_files.h"
#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/dump_layouts.h"
#include "link/fds.h"
#include "link/progress.h"
#include "link/job_strings.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/os.h"
#include "receive/dispatcher.h"
#include "receive/memory_image.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <charconv>

namespace {

QString hexNumber(int32_t v)
{
    return QString::number(v, 16).toUpper();
}

// The progress caption of the dump under way, made once.
QString dumpCaption;

QString caption(const RegisterLayout& layout)
{
    if (dumpCaption.isEmpty())
        dumpCaption = QStringLiteral("Retrieve from ECR ") + layout.registerNumber();
    return dumpCaption;
}

void logLine(const QString& line)
{
    if (commsLogActive)
        WriteToVeltraLinkCommsLog(line);
}

// The byte of a layout packet at hex position pos (its bytes begin at 7) as
// two hex digits.
QString hexAt(const QByteArray& buf, int32_t pos)
{
    return numToHex(bufferByte(buf, pos, 7), 2);
}

// A handler's line of the dump file; false (and the session stops) once the
// file takes no more lines, which has set commsErrorCode 47.
int16_t put(const QString& line)
{
    return writeOutputLine(line) ? 0 : 1;
}
int16_t put(const QByteArray& line)
{
    return writeOutputLine(line) ? 0 : 1;
}

// The part of a text of size bytes that QByteArray::mid(pos, len) takes:
// pos and len set to it (len 0: nothing).
void midRange(qsizetype size, qsizetype& pos, qsizetype& len)
{
    if (pos > size) {
        len = 0;
        return;
    }
    if (pos < 0) {
        if (len < 0 || len + pos >= size) {
            pos = 0;
            len = size;
            return;
        }
        if (len + pos <= 0) {
            len = 0;
            return;
        }
        len += pos;
        pos = 0;
    } else if (size_t(len) > size_t(size - pos)) {
        len = size - pos;
    }
    len = std::max<qsizetype>(len, 0);
}

// Sets out to the hex pairs of buf.mid(pos, n).
void setHex(QByteArray& out, const QByteArray& buf, qsizetype pos, qsizetype n)
{
    midRange(buf.size(), pos, n);
    out.resize(2 * n);
    rvlink::bytecodes::hexCharsOf(buf.constData() + pos, 0, 2 * n, out.data());
}

// The dump file, written under a temporary name beside it that takes its
// place only once the dump is whole. It holds the register's file 15 with its
// passwords: the user's alone from its first byte.
class DumpFile {
public:
    DumpFile() = default;
    ~DumpFile()
    {
        if (open_)
            discardOutputFile();  // nothing of a failed dump is kept
    }
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;

    bool create()
    {
        // A temporary an interrupted dump of an earlier version left beside it.
        QFile::remove(platform::os::localPath(OutputFileName) + QStringLiteral(".tmp"));
        open_ = createOutputFile(OutputWrite::ReplaceOwnerOnly);
        return open_;
    }
    bool commit()
    {
        open_ = false;
        return closeOutputFile();
    }

private:
    bool open_ = false;
};

bool skippedPluFile(int16_t regtype, int16_t file)
{
    return rvlink::regtypes::dumpFacts(regtype).dumpSkipsPluFiles && (file == 1 || file == 17 || file == 173);
}

}  // namespace

bool suck_Veltra_register(comms_t& ct)
{
    FS_PROC("RvRecv", "Function suck_Veltra_register", faults::fsArgs("ct", "<comms_t>"));
    CommsPhase = QStringLiteral("Preamble");
    dumpCaption.clear();
    if (!rvlink::regtypes::dumpFacts(ct.layout.regtype).dumpSupported) {
        commsErrorCode = 30;
        return false;
    }
    DumpFile file;
    if (!file.create())
        return false;
    if (!writeOutputLine(QStringLiteral("[FDS]")))
        return false;
    DumpFdsCount = -1;
    DumpFdsList.clear();
    FdsCompareMode = false;
    CommsPhase = QStringLiteral("Get FDS");
    UpdateProgress(caption(ct.layout), QStringLiteral("Retrieving All ECR Files"),
                   QStringLiteral("Updating File Data Structure . . ."), true, true);
    int32_t one = 1;
    SetProgressBarStartValues(one);
    ct.link.jobString = QStringLiteral("/90-00/");
    int16_t r = establishRecvComms(ct, 32, true);
    logLine(r == 1 ? QStringLiteral("Recv: OK") : QStringLiteral("Recv: Fail"));
    if (r != 1 && r != -1)
        return false;
    if (r == 1) {
        const int32_t last = DumpFdsCount;
        for (int32_t i = 0; i <= last; ++i) {
            const int16_t number = DumpFdsList[size_t(i)].FileNumber;
            if (skippedPluFile(ct.layout.regtype, number))
                continue;
            const QString hex = hexNumber(number);
            DumpProgressCaption = QStringLiteral("Retrieving FDS File No. ") + hex;
            UpdateProgress(caption(ct.layout), DumpProgressCaption, QStringLiteral("Searching for data . . ."), true, true);
            logLine(QStringLiteral("Send: Get FDS File No. ") + hex);
            CommsPhase = QStringLiteral("FDS File ") + hex;
            comms_params_init(ct, false, 0, number, false, false, 0, 0);
            r = establishRecvComms(ct, 33, false);
            if (r != 1 && r != -1)
                return false;
        }
    }
    for (int16_t t = 192; t <= 254; ++t) {
        const QString hex = hexNumber(t);
        DumpProgressCaption = QStringLiteral("Retrieving Table No. ") + hex;
        UpdateProgress(caption(ct.layout), DumpProgressCaption, QStringLiteral("Searching for data . . ."), true, true);
        logLine(QStringLiteral("Send: Get Table No. ") + hex);
        CommsPhase = QStringLiteral("Table ") + hex;
        comms_params_init(ct, false, 0, t, false, false, 0, 0);
        const int16_t tr = establishRecvComms(ct, 34, false);
        // A table's outcome does not decide the dump, but Stop and a file that
        // takes no more lines end it: neither is a complete dump.
        if (userAborted || (tr == -4 && commsErrorCode == 47))
            return false;
    }
    return file.commit();
}

int16_t suckFds_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function suckFds_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    ++ct.link.packetCount;
    std::vector<FDSEntry>& list = FdsCompareMode ? RegisterFdsList : DumpFdsList;
    int32_t& count = FdsCompareMode ? RegisterFdsCount : DumpFdsCount;
    if (packet < 0)
        return 1;
    if (list.size() <= size_t(packet))
        list.resize(size_t(packet) + 1);
    count = packet;
    const auto byteAt = [&](int32_t pos) { return bufferByte(buf, pos, 7); };
    // "/HDR1/" and ten bytes before the field sizes.
    int32_t n = int32_t(buf.size()) - 16;
    n = std::clamp(n, 0, 79);  // an FDSEntry holds 79 sizes: the first 79 are kept
    FDSEntry e;
    e.registerNumber = ct.layout.registerNumber();
    e.numfields = int16_t(n);
    e.FileNumber = int16_t(byteAt(7));
    e.NumRecords = byteAt(11) * 256 + byteAt(13);
    e.labelsize = int16_t(byteAt(25));
    for (int32_t i = 0; i < n; ++i) {
        e.fieldSize[size_t(i)] = int16_t(byteAt(27 + 2 * i));
        e.fieldSizeByNumber[size_t(i) + 1] = e.fieldSize[size_t(i)];
    }
    list[size_t(packet)] = e;
    if (FdsCompareMode)
        return 0;
    QStringList fields{e.registerNumber,   QString::number(ct.layout.regtype),   QString::number(e.FileNumber),
                       QString::number(n), QString::number(e.NumRecords), QString::number(e.labelsize)};
    for (int32_t i = 0; i < n; ++i)
        fields.append(QString::number(e.fieldSize[size_t(i)]));
    return put(fields.join(QLatin1Char(',')));
}

int16_t suckFdsFile_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function suckFdsFile_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (buf.startsWith("/HDR1/")) {
        scan_fds(ct, buf);
        if (packet == 0)
            return put(QStringLiteral("[File  ") + hexAt(buf, 7) + QLatin1Char(']'));
        return 0;
    }
    // The records the header counts, whole or not: a record cut short is
    // written as far as it came.
    const rvrecv::Block block = rvrecv::countedBlock(ct, buf);
    if (block.nrecs <= 0)
        return 0;
    const QByteArray flags =
        QByteArray(",") + QByteArray::number(ct.layout.rxHdrFlagA) + ',' + QByteArray::number(ct.layout.rxHdrFlagB) + ",1";
    // The packet's record lines go to the file in one write, written in place
    // into a buffer made large enough before each record.
    QByteArray lines;
    qsizetype used = 0;
    lines.resize(
        qsizetype(block.nrecs) *
        (2 + 11 + flags.size() + qsizetype(std::max<int>(0, ct.layout.fieldCount)) * (1 + std::max<int>(0, ct.layout.recordLength))));
    QByteArray record;
    int32_t address = block.address;
    rvrecv::eachRecord(ct, block, ct.layout.recordLength, [&](const rvrecv::Record& rec) -> int16_t {
        const int16_t base = rec.base;
        // The record as hex text once, then its fields by the layout's
        // offsets, as fld reads them one by one.
        setHex(record, buf, (base - 1) / 2, ct.layout.recordLength / 2);
        const qsizetype need = 2 + 11 + flags.size() + qsizetype(ct.layout.fieldCount) * (1 + record.size());
        if (lines.size() - used < need)
            lines.resize(std::max(2 * lines.size(), used + need));
        char* d = lines.data() + used;
        if (rec.index > 0) {
            *d++ = '\r';
            *d++ = '\n';
        }
        d = std::to_chars(d, d + 11, address).ptr;
        d = std::copy_n(flags.constData(), flags.size(), d);
        for (int16_t f = 0; f < ct.layout.fieldCount; ++f) {
            *d++ = ',';
            qsizetype pos = ct.layout.fieldOffset[size_t(f)], len = ct.layout.fieldLength[size_t(f)];
            midRange(record.size(), pos, len);
            if (len > 0)
                d = std::copy_n(record.constData() + pos, len, d);
        }
        used = d - lines.constData();
        // The address steps by the record length in hex characters, as the
        // register's own dump tool always wrote it.
        address += ct.layout.recordLength;
        return 0;
    });
    lines.resize(used);
    Step_Progress(block.nrecs);
    if (put(lines) != 0)
        return 1;
    // The window shows the count once the packet's records are in (it is
    // painted between packets only).
    UpdateProgress(caption(ct.layout), DumpProgressCaption,
                   QString::number(ct.link.packetCount) + QStringLiteral(" records up-loaded"), true, true);
    return 0;
}

int16_t suckFdsTable_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function suckFdsTable_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    ++ct.link.packetCount;
    int16_t r = 0;
    if (packet == 0) {
        scan_fds(ct, buf);
        r = put(QStringLiteral("[Table ") + hexAt(buf, 9) + QLatin1Char(']'));
    } else {
        int32_t nrecs = 0, address = 0;
        int16_t base = 0;
        getNrecs(ct, buf, nrecs, base, address);
        const QByteArray data = rvlink::bytecodes::bytesToHex(buf.mid((base - 1) / 2));
        r = put(QByteArray::number(address) + ",0,0," + QByteArray::number(nrecs) + ',' + data);
    }
    if (r != 0)
        return r;
    UpdateProgress(caption(ct.layout), DumpProgressCaption,
                   QString::number(ct.link.packetCount) + QStringLiteral(" records up-loaded"), true, true);
    Step_Progress();
    return 0;
}

namespace rvrecv {

void registerImageAndDumpHandlers()
{
    registerReceiveHandler(2, allram_handler);
    registerReceiveHandler(32, suckFds_handler);
    registerReceiveHandler(33, suckFdsFile_handler);
    registerReceiveHandler(34, suckFdsTable_handler);
    registerReceiveHandler(37, suckFdsFile_handler);
}

}  // namespace rvrecv
