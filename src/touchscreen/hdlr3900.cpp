#include "touchscreen/hdlr3900.h"

#include "common/comms_setup.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/fds.h"
#include "link/fixed_layouts.h"
#include "link/progress.h"
#include "link/job_strings.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/os.h"
#include "receive/dispatcher.h"
#include "touchscreen/keyboard_records.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

using platform::dao::Parameters;
using platform::dao::Recordset;
using platform::dao::RowAppender;
using namespace touchscreen;

constexpr const char* kModule = "hdlr3900";

using Columns = std::initializer_list<const char*>;

}  // namespace

// What a transfer keeps between its packets: the appender that writes its
// rows into the current record set (the register's columns set once), the
// record being gathered with its bytes and name (a record split over two
// packets stays open until its last byte arrives), and the block of the
// direct keys. A transfer's header starts it afresh.
struct touchscreen::KeyboardTransfer::State {
    Recordset* rs = nullptr;
    std::unique_ptr<RowAppender> add;
    QDateTime stamp;
    int32_t openRecord = -1;
    std::array<int32_t, freeKeyBytes> bytes{};
    QByteArray name;
    bool nameEnded = false;  // MWS: a zero byte ended the name
    int16_t block = 0;
};

namespace {

using Transfer = KeyboardTransfer::State;
KeyboardTransfer* transferInProgress = nullptr;

Transfer& transfer()
{
    if (!transferInProgress)
        platform::raise(91, platform::errorText(91) + QStringLiteral(" (no keyboard transfer in progress)"));
    return transferInProgress->state();
}

// The transfer's appender over the current record set for the columns
// (RegisterNumber and RegType first, DateUpdated last).
RowAppender& appender(comms_t& ct, Columns columns)
{
    Transfer& t = transfer();
    if (!t.add || t.rs != ct.run.currentRecordset) {
        t.add.reset();
        t.add = std::make_unique<RowAppender>(*ct.run.currentRecordset, columns);
        t.rs = ct.run.currentRecordset;
        t.add->setText(0, ct.layout.registerNumber());
        t.add->setInt(1, ct.layout.regtype);
    }
    return *t.add;
}

void startTransfer(comms_t& ct, QByteArray& buf, Columns columns)
{
    scan_fds(ct, buf);
    transfer() = Transfer{};
    appender(ct, columns);
}

// Writes the gathered row, stamped with the time (set again only when it changed).
void addRow(RowAppender& add, int stampSlot)
{
    Transfer& t = transfer();
    const QDateTime now = rowStamp();
    if (now != t.stamp) {
        add.set(stampSlot, now);
        t.stamp = now;
    }
    add.add();
    t.openRecord = -1;
}

// The byte at an address belongs to the record being gathered: its first
// byte opens it, a later byte of a record whose first byte never came is
// dropped with it.
bool gathering(int32_t record, int32_t at)
{
    Transfer& t = transfer();
    if (at == 0)
        t.openRecord = record;
    return t.openRecord == record;
}

// The progress of one packet's completed rows: the window's texts and its bar
// once the packet is walked (the window is painted between packets only).
class PacketProgress {
public:
    PacketProgress(const comms_t& ct, const char* command) : ct_(ct), command_(command) {}
    void rowDone()
    {
        ++rows_;
        count_ = ct_.link.packetCount;
    }
    ~PacketProgress()
    {
        if (rows_ == 0)
            return;
        UpdateProgress(QStringLiteral("Retrieve from ECR ") + ct_.layout.registerNumber(), QString::fromLatin1(command_),
                       QString::number(count_) + QStringLiteral(" records up-loaded"), true, true);
        if (perRecordProgress)
            Step_Progress(rows_);
    }

private:
    const comms_t& ct_;
    const char* command_;
    int32_t rows_ = 0, count_ = 0;
};

// One character of a name, as the link reads a byte as a character: a byte
// that reads as none is left out, a zero character ends the name.
void gatherNameByte(const comms_t& ct, int32_t byte)
{
    Transfer& t = transfer();
    const QByteArray c = byteChar(ct, byte);
    if (c.isEmpty())
        return;
    if (c.at(0) == '\0')
        t.nameEnded = true;
    else if (!t.nameEnded)
        t.name += c;
}

void startName()
{
    transfer().name.clear();
    transfer().nameEnded = false;
}

QString gatheredName()
{
    return platform::os::fromCp1252(transfer().name);
}

// A table-addressed file's bytes have 16-bit addresses.
constexpr int64_t kTableAddresses = 0x10000;


// The layout header of a table-addressed file: "/HDR1/" naming a table.
bool tableHeader(const RegisterLayout& layout, const QByteArray& buf)
{
    return buf.startsWith("/HDR1/") && layout.rxFileNumber < 0;
}

const Columns kFreeKeyColumns{"RegisterNumber", "RegType", "KeySize",    "KeyBoard",  "Keye",
                              "Xpos",           "Ypos",    "Height",     "Width",     "DataHeight",
                              "DataWidth",      "SKSN",    "AttributeIndex", "DateUpdated"};
const Columns kKeySizeColumns{"RegisterNumber", "RegType", "Address", "Data", "DateUpdated"};
const Columns kScreenNameColumns{"RegisterNumber", "RegType", "KeyBoard", "Description", "DateUpdated"};
const Columns kKeyAttributeColumns{"RegisterNumber", "RegType", "AttributeIndex", "Attribute", "Keyname",
                                   "DateUpdated"};
const Columns kDirectKeyColumns{"RegisterNumber", "RegType",    "BlockNumber", "KeyPosition", "RowType",
                                "LevelTypes",     "CodeLevel1", "CodeLevel2",  "CodeLevel3",  "CodeLevel4",
                                "CodeLevel5",     "CodeLevel6", "CodeLevel7",  "CodeLevel8",  "CodeLevel9",
                                "CodeLevel10",    "DateUpdated"};

// A packet of a table-addressed file: the header (packet 0) starts the
// transfer; a record packet's bytes go to take one by one, each with its
// address, the transfer's appender and the packet's progress.
template <class Take>
int16_t tableFile(comms_t& ct, int32_t packet, QByteArray& buf, Columns columns, const char* command, Take&& take)
{
    if (packet == 0) {
        startTransfer(ct, buf, columns);
        return tableHeader(ct.layout, buf) ? 0 : rvrecv::damagedRecord();
    }
    // A damaged packet stores none of its bytes, nor a byte past the file's
    // last address.
    const std::optional<rvrecv::Block> block = rvrecv::wholeBlock(ct, buf, 2);
    if (!block || block->address + int64_t(block->nrecs) > kTableAddresses)
        return rvrecv::damagedRecord();
    RowAppender& add = appender(ct, columns);
    PacketProgress progress(ct, command);
    return rvrecv::eachRecord(ct, *block, 2, [&](const rvrecv::Record& rec) {
        return rvrecv::storeReceived(ct.run, [&] { take(add, progress, rec.address, bufferByte(buf, rec.base, 1)); });
    });
}

}  // namespace

// ---- handlers -------------------------------------------------------------------

int16_t freekey_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function freekey_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    Transfer& t = transfer();
    return tableFile(ct, packet, buf, kFreeKeyColumns, "Retrieving Free Keys",
                     [&](RowAppender& add, PacketProgress& progress, int32_t address, int32_t v) {
                         const int32_t at = address % freeKeyBytes;
                         if (!gathering(address / freeKeyBytes, at))
                             return;
                         t.bytes[size_t(at)] = v;
                         if (at < freeKeyBytes - 1)
                             return;
                         // The key's place, at its record's last byte.
                         const FreeKeyPlace p = freeKeyPlace(address);
                         add.setInt(2, p.KeySize);
                         add.setInt(3, p.KeyBoard);
                         add.setInt(4, p.Keye);
                         for (int i = 0; i < 6; ++i)
                             add.setInt(5 + i, t.bytes[size_t(i)]);
                         add.setInt(11, t.bytes[6] * 256 + t.bytes[7]);
                         add.setInt(12, t.bytes[8] * 256 + t.bytes[9]);
                         addRow(add, 13);
                         progress.rowDone();
                     });
}

int16_t keysize_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function keysize_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return tableFile(ct, packet, buf, kKeySizeColumns, "Retrieving Key Sizes",
                     [&](RowAppender& add, PacketProgress& progress, int32_t address, int32_t v) {
                         add.setInt(2, address);
                         add.setInt(3, v);
                         addRow(add, 4);
                         progress.rowDone();
                     });
}

int16_t screenname_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function screenname_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return tableFile(ct, packet, buf, kScreenNameColumns, "Retrieving Screen Names",
                     [&](RowAppender& add, PacketProgress& progress, int32_t address, int32_t v) {
                         const int32_t record = address / screenNameBytes, at = address % screenNameBytes;
                         if (!gathering(record, at))
                             return;
                         if (at == 0)
                             startName();
                         gatherNameByte(ct, v);
                         if (at < screenNameBytes - 1)
                             return;
                         add.setInt(2, record);
                         add.setText(3, gatheredName());
                         addRow(add, 4);
                         progress.rowDone();
                     });
}

int16_t keyattribute_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function keyattribute_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    Transfer& t = transfer();
    return tableFile(ct, packet, buf, kKeyAttributeColumns, "Retrieving Key Attributes",
                     [&](RowAppender& add, PacketProgress& progress, int32_t address, int32_t v) {
                         const int32_t record = address / keyAttributeBytes, at = address % keyAttributeBytes;
                         if (!gathering(record, at))
                             return;
                         if (at == 0) {
                             t.bytes[0] = v;
                             startName();
                             return;
                         }
                         gatherNameByte(ct, v);
                         if (at < keyAttributeBytes - 1)
                             return;
                         add.setInt(2, record);
                         add.setInt(3, t.bytes[0]);
                         add.setText(4, gatheredName());
                         addRow(add, 5);
                         progress.rowDone();
                     });
}

int16_t directkey_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function directkey_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    // Every block of the file comes under a header of its own, its first flag
    // byte the block number.
    if (buf.startsWith("/HDR1/")) {
        if (packet == 0)
            startTransfer(ct, buf, kDirectKeyColumns);
        else
            scan_fds(ct, buf);
        transfer().block = int16_t(bufferByte(buf, 21, 7));
        // The header of a record file with a block number.
        return ct.layout.rxFileNumber > 0 && transfer().block >= 0 ? 0 : rvrecv::damagedRecord();
    }
    // Records before any header, or a packet that does not hold what it
    // says, store nothing.
    const std::optional<rvrecv::Block> block = packet == 0 ? std::nullopt : rvrecv::wholeBlock(ct, buf, ct.layout.recordLength);
    if (!block)
        return rvrecv::damagedRecord();
    RowAppender& add = appender(ct, kDirectKeyColumns);
    PacketProgress progress(ct, "Retrieving Direct Keys");
    // Each level is a tenth of field 1 (hex digits), cut from the levels'
    // digits read at once.
    const int16_t w = int16_t(ct.layout.fieldLengthByNumber[1] / directKeyLevels);
    return rvrecv::eachRecord(ct, *block, ct.layout.recordLength, [&](const rvrecv::Record& rec) -> int16_t {
        const int32_t key = fieldByte(ct, buf, rec.base, 0);
        if (w <= 0)
            return rvrecv::damagedRecord();
        const QByteArray levels = fld(ct, buf, rec.base, 1, 0, int16_t(directKeyLevels * w));
        const int16_t r = rvrecv::storeReceived(ct.run, [&] {
            LevelKinds kinds{};
            add.setInt(2, transfer().block);
            add.setInt(3, key);
            for (int32_t level = 1; level <= directKeyLevels; ++level) {
                const DirectLevel l = decodeLevel(rvlink::bytecodes::midView(levels, (level - 1) * w, w));
                kinds[size_t(level - 1)] = l.kind;
                if (l.kind == levelInhibited)
                    add.setNull(5 + level);
                else
                    add.setLatin1(5 + level, l.value);
            }
            add.setInt(4, rowTypeOf(kinds));
            add.setLatin1(5, levelTypesText(kinds));
            addRow(add, 16);
        });
        if (r == 0)
            progress.rowDone();
        return r;
    });
}

// ---- the retrieve ---------------------------------------------------------------

namespace {

struct KeyboardFile {
    int16_t file;
    const char* table;
    const char* command;
    bool job21;  // the "/21-" form where the link and type take it
    int16_t handler;
    const char* trace;
};

constexpr KeyboardFile kFiles[] = {
    {195, "FreeKey3900", "Retrieving Free Keys", true, 22, "Free Key = "},
    {204, "KeySize3900", "Retrieving Key Sizes", true, 26, "Keysize = "},
    {205, "KeyboardName3900", "Retrieving Screen Names", true, 24, "KbdName = "},
    {206, "KeyAttribute3900", "Retrieving Key Attributes", true, 23, "KeyAttr = "},
    {179, "DirectKey3900", "Retrieving Direct Keys", false, 25, "Direct Key = "},
};

}  // namespace

bool GetFreeKeyTable3900(comms_t& ct, bool Progress, rvlink::ProgressControls* controls)
{
    FS_PROC(kModule, "Function GetFreeKeyTable3900", faults::fsArgs("ct", "<comms_t>", "Progress", Progress));
    const QString n = ct.layout.registerNumber();
    for (const char* table :
         {"FDS", "FreeKey3900", "KeyboardName3900", "KeyAttribute3900", "DirectKey3900", "KeySize3900"})
        ct.run.runDatabase->Execute(QStringLiteral("Delete * from %1 where RegisterNumber = ?").arg(QLatin1String(table)),
                                platform::dao::dbFailOnError, Parameters{n});
    // The layouts are asked for afresh: none loaded before stays in use.
    ct.layout.cachedFds = FDSEntry{};

    struct ClearFlag {
        ~ClearFlag() { perRecordProgress = false; }
    } clearFlag;
    const rvlink::regtypes::TouchScreenFacts& facts = rvlink::regtypes::touchScreenFacts(ct.layout.regtype);
    if (Progress) {
        if (controls)
            controls->showBar();
        progressBar.value = 0;
        progressBar.max = float(facts.keyboardRows + facts.layouts +
                                rvlink::regtypes::expectedKeyAttributes(ct.layout.regtype, ct.layout.hasFds15));
        showProgressBar();
    }
    perRecordProgress = Progress;
    const QString establishing =
        QStringLiteral("Establishing ") + GetCommsType(ct) + QStringLiteral(" Communications . . .");
    const auto labels = [&](const char* command) {
        if (controls) {
            controls->setCommand(QString::fromLatin1(command));
            controls->setInfo(establishing);
        }
    };

    int16_t r = 0;
    {
        rvrecv::ReceiveTarget layouts(ct, QStringLiteral("FDS"));
        labels("Retrieving File Data Structure");
        ct.link.jobString = QStringLiteral("/90-00/");
        ct.link.fileNumber = 0;
        r = establishRecvComms(ct, 1, true, true);
    }
    // The estimate counts the layouts that came instead of the expected ones.
    if (r == 1 && Progress && progressBar.value != facts.layouts) {
        progressBar.max = progressBar.value + progressBar.max - facts.layouts;
        showProgressBar();
    }
    rvlink::trace(QStringLiteral("FDS = ") + QString::number(r));
    for (const KeyboardFile& f : kFiles) {
        if (r == 1) {
            rvrecv::ReceiveTarget target(ct, QString::fromLatin1(f.table));
            if (Progress)
                labels(f.command);
            comms_params_init(ct, f.job21, 0, f.file, false, false, 0, 0);
            KeyboardTransfer fileTransfer;  // ends, with its appender, before the table closes
            r = establishRecvComms(ct, f.handler, false, true);
        }
        rvlink::trace(QString::fromLatin1(f.trace) + QString::number(r));
    }
    return r == 1;
}

namespace touchscreen {

KeyboardTransfer::KeyboardTransfer() : state_(std::make_unique<State>())
{
    transferInProgress = this;
}

KeyboardTransfer::~KeyboardTransfer()
{
    if (transferInProgress == this)
        transferInProgress = nullptr;
}

void registerKeyboardHandlers()
{
    rvrecv::registerReceiveHandler(22, freekey_handler3900);
    rvrecv::registerReceiveHandler(23, keyattribute_handler3900);
    rvrecv::registerReceiveHandler(24, screenname_handler3900);
    rvrecv::registerReceiveHandler(25, directkey_handler3900);
    rvrecv::registerReceiveHandler(26, keysize_handler3900);
}

}  // namespace touchscreen
