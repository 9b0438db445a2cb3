/*
 * Replaces a target register's rows in TheDatabase by copies of a source register's rows, along
 * three routes: plain tables described by a column list, the TCP/IP row with some values set
 * instead of copied, and slot tables padded to a size read from the source's layouts. Each route
 * deletes the target's rows, reads the source and appends, all within inTransaction, so a run-time
 * error at any step becomes false. Because deletion comes first, source and target must be
 * different registers. The shared state is currentComms: the first two routes take the target from
 * it, so it must be set before the call, while the slot route points it at the source for a moment
 * and then back.
 */
#include "tools/register_copy.h"

#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/fds_layouts.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "tools/main_transaction.h"

#include <QDateTime>
#include <initializer_list>
#include <limits>
#include <vector>

using namespace platform::dao;

namespace tools::copydata {

namespace {

constexpr const char* kModule = "frmDuplicateData";

using Columns = std::initializer_list<const char*>;

// The target's number in a progress label: as its row holds it.
QString shownTarget(const Source& src)
{
    return src.shownTarget.isEmpty() ? currentComms.layout.registerNumber() : src.shownTarget;
}

// One table of a copy: its new rows take RegisterNumber and RegType (the
// first two columns) from the target and every further column unchanged
// from the source row.
struct TableCopy {
    const char* table;
    const char* label;
    Columns columns;
    bool yields = true;      // events after each row
    double pauseAfter = 0;   // seconds, after a table that had rows
};

// The row counter and total are 16-bit: a larger source fails the copy.
[[noreturn]] void overflow()
{
    // Error 6 raised inside a transaction body ends the copy through the catch in inTransaction,
    // so a value too large never wraps to a negative number.
    platform::raise(6, QStringLiteral("Overflow"));
}

// Needs a recordset with at least one row, which is why the callers ask AnyData first. A total of
// 32767 still passes; 32768 raises the overflow.
int rowTotal(Recordset& rs)
{
    // A DAO snapshot counts only the rows visited so far, so the count is right only after a move
    // to the last row. MoveFirst then puts the cursor back for the copy loop.
    rs.MoveLast();
    const long n = rs.RecordCount();
    if (n > std::numeric_limits<int16_t>::max())
        overflow();
    rs.MoveFirst();
    return int(n);
}

// The register number travels as a parameter, while table and order become part of the statement
// text. An order therefore has to bring its own leading blank, as " ORDER BY ..." does. The
// snapshot keeps the set of rows fixed while the copy appends to the same table.
RecordsetPtr sourceRows(const QString& table, const QString& source, const QString& order = {})
{
    return TheDatabase->OpenRecordset(
        QStringLiteral("SELECT * FROM %1 WHERE RegisterNumber = ?%2").arg(table, order),
        dbOpenSnapshot, Parameters{source});
}

// With dbFailOnError a delete that fails raises an error and so undoes the whole copy. A target
// without rows is no error.
void deleteRows(const char* table, const QString& key)
{
    TheDatabase->Execute(QStringLiteral("Delete * from %1 where RegisterNumber = ?").arg(QLatin1String(table)),
                         dbFailOnError, Parameters{key});
}

// Runs body inside one transaction of mainWorkspace: committed when it
// returns, rolled back (and false) when it raises a run-time error.
template <class Body>
bool inTransaction(Body&& body)
{
    // Only platform::RuntimeError is turned into false; an exception of another type passes on to
    // the caller.
    try {
        inMainTransaction(body);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return false;
    }
    return true;
}

// Appends one table's rows under the target's key. It deletes nothing itself and relies on
// copyTables having done so. A source without rows is a success: no progress is shown, and the
// target ends up with no rows in this table.
void copyRows(const TableCopy& t, const Source& src, const QString& key, int16_t type)
{
    RecordsetPtr from = sourceRows(QString::fromLatin1(t.table), src.number);
    const bool any = AnyData(*from);
    int total = 0;
    if (any) {
        total = rowTotal(*from);
        src.progress.start(total, QString::fromLatin1(t.label) + shownTarget(src));
    }
    RecordsetPtr to = TheDatabase->OpenRecordset(QString::fromLatin1(t.table), dbOpenTable);
    if (any) {
        RowAppender add(*to, t.columns);
        // The fields are looked up by name once, in the order of the column list, so index i means
        // the same column here and in the appender. After each MoveNext they give the values of
        // the new current row.
        std::vector<Field*> fields;
        const int width = int(t.columns.size());
        for (const char* c : t.columns)
            fields.push_back(&from->Fields(QString::fromLatin1(c)));
        // Set once for all rows: the loop below starts at slot 2 and leaves these two alone, so
        // the appender has to keep its values from one row to the next.
        add.setText(0, key);
        add.setInt(1, type);
        int counter = 0;
        while (!from->EOF_()) {
            // For the free keys the width is 4, so slots 2 and 3, KeyNumber and KeyValue, come
            // from the source.
            for (int i = 2; i < width; ++i)
                add.set(i, fields[size_t(i)]->Value());
            add.add();
            from->MoveNext();
            ++counter;
            src.progress.step(counter);
            if (t.yields)
                src.progress.yield();
        }
        // This pause, like the yields above, lets window events run while the transaction is still
        // open.
        if (t.pauseAfter > 0)
            src.progress.pause(t.pauseAfter);
        src.progress.clearLabel();
    }
    from->Close();
    to->Close();
}

// Deletes the target's rows of every table, then copies each table.
bool copyTables(const Source& src, std::initializer_list<const TableCopy*> copies,
                std::initializer_list<const char*> deleteOrder = {})
{
    // Both values are copied before the transaction starts. Events handled during a yield may
    // change currentComms, and rows of one copy must not end up under two registers.
    const QString key = currentComms.layout.registerNumber();
    const int16_t type = currentComms.layout.regtype;
    return inTransaction([&] {
        // A given delete order replaces the list taken from copies, so it has to name each table
        // that is copied; the old rows of a table left out would stay beside the new ones. Either
        // way all deletions are done before the first row is added.
        if (deleteOrder.size() > 0) {
            for (const char* table : deleteOrder)
                deleteRows(table, key);
        } else {
            for (const TableCopy* t : copies)
                deleteRows(t->table, key);
        }
        for (const TableCopy* t : copies)
            copyRows(*t, src, key, type);
    });
}

// clang-format off
const TableCopy kFreeKeys{"FreeKey", "Copying Free Keys to ECR ",
    {"RegisterNumber", "RegType", "KeyNumber", "KeyValue"}, false};
// Only the columns listed are carried over. A column added to the table later has to be added here
// too, or copies will lack its value without any error.
const TableCopy kDirectKeys{"DirectKey", "Copying Direct Keys to ECR ",
    {"RegisterNumber", "RegType", "KeyNumber", "CodeLevel1", "CodeLevel2", "CodeLevel3", "CodeLevel4", "CodeLevel5",
     "CodeLevel6", "CodeLevel7", "CodeLevel8", "CodeLevel9", "CodeLevel10", "IsPreset"}};
// The width is 53: the three key columns, 25 SKSN columns and 25 Layout columns.
const TableCopy kAutoKeys{"tblAutoKey", "Copying Auto Keys to ECR ",
    {"RegisterNumber", "RegType", "KeyNumber",
     "SKSN1", "SKSN2", "SKSN3", "SKSN4", "SKSN5", "SKSN6", "SKSN7", "SKSN8", "SKSN9", "SKSN10", "SKSN11", "SKSN12",
     "SKSN13", "SKSN14", "SKSN15", "SKSN16", "SKSN17", "SKSN18", "SKSN19", "SKSN20", "SKSN21", "SKSN22", "SKSN23",
     "SKSN24", "SKSN25",
     "Layout1", "Layout2", "Layout3", "Layout4", "Layout5", "Layout6", "Layout7", "Layout8", "Layout9", "Layout10",
     "Layout11", "Layout12", "Layout13", "Layout14", "Layout15", "Layout16", "Layout17", "Layout18", "Layout19",
     "Layout20", "Layout21", "Layout22", "Layout23", "Layout24", "Layout25"}};
const TableCopy kSrv{"SRVparameter", "SRV Parameters to ECR ", {"RegisterNumber", "RegType", "SRVjob", "SRVvalue"}};
const TableCopy kFuncText{"FuncText", "Function Text to ECR ",
    {"RegisterNumber", "RegType", "FuncNo", "FuncText", "FuncTextOrg"}};
// DateUpdated comes from the source row here, unlike in the TCP/IP copy, which stamps the time of
// the copy.
const TableCopy kLogo{"tblLogoText", "Logo to ECR ",
    {"RegisterNumber", "RegType", "LogoLine", "LogoText", "DateUpdated"}};

// The touch-screen keyboard's five tables. RowType goes with the direct keys:
// the sender reads it to encode each level as a department or a PLU.
const TableCopy kTouchFree{"FreeKey3900", "Copying Free Keys to ECR ",
    {"RegisterNumber", "RegType", "KeySize", "KeyBoard", "Keye", "Xpos", "Ypos", "Height", "Width", "DataHeight",
     "DataWidth", "SKSN", "AttributeIndex"}};
const TableCopy kTouchDirect{"DirectKey3900", "Copying Direct Keys to ECR ",
    {"RegisterNumber", "RegType", "BlockNumber", "KeyPosition", "RowType", "CodeLevel1", "CodeLevel2", "CodeLevel3",
     "CodeLevel4", "CodeLevel5", "CodeLevel6", "CodeLevel7", "CodeLevel8", "CodeLevel9", "CodeLevel10"}};
const TableCopy kTouchAttributes{"KeyAttribute3900", "Copying Key Attributes to ECR ",
    {"RegisterNumber", "RegType", "AttributeIndex", "Attribute", "KeyName"}};
// The two values at the end let events run after each row and add one second after the table. The
// key sizes below have the same pause but no events between rows.
const TableCopy kTouchNames{"KeyboardName3900", "Copying Keyboard Names to ECR ",
    {"RegisterNumber", "RegType", "KeyBoard", "Description"}, true, 1};
const TableCopy kTouchSizes{"KeySize3900", "Copying Key Sizes to ECR ",
    {"RegisterNumber", "RegType", "Address", "Data"}, false, 1};
// clang-format on

}  // namespace

// Free keys and direct keys share one transaction, so the target never gets the one without the
// other.
bool CopyFreeKeys(const Source& src)
{
    FS_PROC(kModule, "Function CopyFreeKeys");
    return copyTables(src, {&kFreeKeys, &kDirectKeys});
}

bool CopyAutoKeys(const Source& src)
{
    FS_PROC(kModule, "Function CopyAutoKeys");
    return copyTables(src, {&kAutoKeys});
}

bool CopySrvParameters(const Source& src)
{
    FS_PROC(kModule, "Function CopySrvParameters");
    return copyTables(src, {&kSrv});
}

bool CopyFunctionText(const Source& src)
{
    FS_PROC(kModule, "Function CopyFunctionText");
    return copyTables(src, {&kFuncText});
}

bool CopyLogo(const Source& src)
{
    FS_PROC(kModule, "Function CopyLogo");
    return copyTables(src, {&kLogo});
}

// The delete order starts with DirectKey3900 and so differs from the copy order, which starts with
// FreeKey3900. A sixth table would have to be entered in both lists.
bool CopyTouchScreen(const Source& src)
{
    FS_PROC(kModule, "Function CopyTouchScreen");
    return copyTables(src, {&kTouchFree, &kTouchDirect, &kTouchAttributes, &kTouchNames, &kTouchSizes},
                      {"DirectKey3900", "FreeKey3900", "KeyAttribute3900", "KeyboardName3900", "KeySize3900"});
}

// ---- TCP/IP interface configuration ------------------------------------------

namespace {

// Slots of the TCP/IP row: the target's key, the values the copy sets, then
// the source's columns by group.
constexpr int kTcpNumbersFrom = 6, kTcpNumbers = 25, kTcpTexts = 9, kTcpStored = 18;
// The groups start at 6, then 6 + 25 = 31, then 31 + 9 = 40, and the width is 40 + 18 = 58. The
// assertion below the list checks only this total, so a column moved into the wrong group still
// compiles and gets the wrong conversion.
constexpr int kTcpTextsFrom = kTcpNumbersFrom + kTcpNumbers;
constexpr int kTcpStoredFrom = kTcpTextsFrom + kTcpTexts;
constexpr int kTcpWidth = kTcpStoredFrom + kTcpStored;

// clang-format off
constexpr Columns kTcpColumns = {
    "RegisterNumber", "GamingTransIdLow", "GamingTransIdHigh", "GamingTransIdCurrent", "DateUpdated",
    "GamingSystemID",
    // numbers
    "GamingMCRTrack", "Modemretries", "modemtimeout", "ModemHoldoff", "UseModem", "GamingAccrueAcc",
    "GamingRedeemAcc", "GamingAccrueConv", "GamingRedeemConv", "GamingServerPort", "GamingServerTimeout",
    "GamingCountdownTimer", "GamingAccrueRounding", "GamingAccrueMinLevel", "GamingAccrueMultiple",
    "GamingRedeemRounding", "GamingRedeemMinLevel", "GamingRedeemMultiple", "GamingMemberPricelevel",
    "GamingPointsTab", "GamingAccrueMaxLevel", "GamingRedeemMaxLevel", "GamingCardDigitsToDisplay",
    "GamingPointsCalc", "GamingServerRedeemTimeout",
    // texts
    "GamingInterface", "GatewayAddress", "DNSServerAddress", "ISPPhoneNumber", "ISPUserName", "ISPPassword",
    "SMTPServer", "EmailRecipient", "GamingServerAddress",
    // as stored
    "GamingVoidsRedeem", "GamingRefundsRedeem", "GamingManualCardEntryMGR", "GamingManualCardEntryVOID",
    "GamingPreCheckPoints", "GamingAllowPPtsOnServerTimeout", "GamingSuppressErrorOnServerTimeout",
    "GamingManualCardEntryREG", "GamingPPtsOnManualCardEntryREG", "GamingPosnEqualSign",
    "GamingComputaGameReConvertRate", "GamingDisallowPartPPts", "GamingRestrictPPtsToAccruePoints",
    "GamingRestrictPPtsToOncePerTransaction", "TLogServerAddress", "TLogSendingEnabled", "GamingModemBaudRate",
    "GamingDisallowPartVisaTend"};
// clang-format on
static_assert(kTcpColumns.size() == kTcpWidth);

}  // namespace

// Follows the same steps as copyTables, but treats the columns by group. The rows are keyed by
// RegisterNumber alone: the column list has no RegType, so the target's type is not needed.
bool CopyTcpConfig(const Source& src, bool blank_SystemID)
{
    FS_PROC(kModule, "Function CopyTcpConfig", faults::fsArgs("blank_SystemID", blank_SystemID));
    const QString key = currentComms.layout.registerNumber();
    return inTransaction([&] {
        deleteRows("tblTcpConfig", key);
        RecordsetPtr from = sourceRows(QStringLiteral("tblTcpConfig"), src.number);
        const bool any = AnyData(*from);
        if (any)
            src.progress.start(rowTotal(*from),
                               QStringLiteral("Copying TCP/IP Config to ECR ") + shownTarget(src));
        RecordsetPtr to = TheDatabase->OpenRecordset(QStringLiteral("tblTcpConfig"), dbOpenTable);
        if (any) {
            RowAppender add(*to, kTcpColumns);
            std::vector<Field*> fields;
            for (const char* c : kTcpColumns)
                fields.push_back(&from->Fields(QString::fromLatin1(c)));
            int counter = 0;
            while (!from->EOF_()) {
                add.setText(0, key);
                // GamingTransIdLow, GamingTransIdHigh and GamingTransIdCurrent start at 0, so that
                // the target does not go on with the source's transaction ids.
                for (int i = 1; i <= 3; ++i)
                    add.setInt(i, 0);
                // The caller decides whether the target keeps the source's GamingSystemID or
                // starts with 0.
                if (blank_SystemID)
                    add.setInt(5, 0);
                else
                    add.set(5, NullSafeNum(fields[5]->Value()));
                // Slots 6 to 30 go through NullSafeNum and 31 to 39 through NullSafeStr; 40 to 57
                // are handed over just as the field gives them.
                for (int i = kTcpNumbersFrom; i < kTcpTextsFrom; ++i)
                    add.set(i, NullSafeNum(fields[size_t(i)]->Value()));
                for (int i = kTcpTextsFrom; i < kTcpStoredFrom; ++i)
                    add.set(i, NullSafeStr(fields[size_t(i)]->Value()));
                for (int i = kTcpStoredFrom; i < kTcpWidth; ++i)
                    add.set(i, fields[size_t(i)]->Value());
                // The target's row carries the moment of the copy, not the source's DateUpdated.
                add.setDate(4, QDateTime::currentDateTime());
                add.add();
                from->MoveNext();
                ++counter;
                src.progress.step(counter);
                src.progress.yield();
            }
            src.progress.clearLabel();
        }
        from->Close();
        to->Close();
    });
}

// ---- condiment tables and PLU menus ------------------------------------------

namespace {

// The code written into the slots that complete adds behind a table's last copied row. It is text,
// so all fourteen zeros are kept.
const QString kEmptySlot = QStringLiteral("00000000000000");

// The twins' differences.
struct SlotTables {
    const char* table;
    int16_t layoutFile;  // gives the table count T and the slot size
    // The sort is needed, not cosmetic: copySlots notices the end of a table by the change of its
    // number and stops at the first number beyond the limit.
    const char* order;
    const char* label;
    // These names serve only to read the source. The target's columns are spelled out again in
    // copySlots, so a renamed column has to be changed in both places.
    const char* number;  // table or menu number
    const char* link;    // nullptr: no link column
    const char* desc;
    const char* seq;
    const char* code;
    bool codeAsNumber;       // the slot's code through NullSafeNum (else NullSafeStr)
    bool clearLabelAtEnd;
};

const SlotTables kCondiments{"CondimentTables", 20, " ORDER BY CondoTable ASC, CondoPluSeq ASC",
                             "Copying Condiments to ECR ", "CondoTable", "CondoLink", "CondoDesc", "CondoPluSeq",
                             "CondoPluNum", true, false};
const SlotTables kMenus{"PluMenuPreset", 171, " ORDER BY MenuNumber ASC, MenuPluSeq ASC", "PLU Menus to ECR ",
                        "MenuNumber", nullptr, "MenuDesc", "MenuPluSeq", "MenuPluNum", false, true};

qint64 asNumber(const QVariant& v)
{
    return NullSafeNum(v).toLongLong();
}

// Accepts -32768 to 32767 and raises the overflow error for the rest, where a plain cast would
// change the value unnoticed.
int16_t fit16(qint64 v)
{
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        overflow();
    return int16_t(v);
}

struct Bounds {
    // The highest table or menu number that is copied.
    int16_t tableCount = 0; // T
    // The slot number up to which tables are filled; source rows with a higher one are left out.
    int16_t slotCount = 0;  // S
};

// T and S from the source's own layouts. A source without them fails the
// copy: the cached layout would be the target's.
Bounds sourceBounds(const SlotTables& k, const QString& sourceECR, int16_t sourceECRtype)
{
    // From here currentComms names the source, and this function does not set it back. copySlots
    // does so right after the call, and its Target object covers the case of an error.
    currentComms.layout.setRegisterNumber(sourceECR);
    currentComms.layout.regtype = sourceECRtype;
    if (!GetFDSEntry(currentComms.layout, 17))
        platform::raise(3021, QStringLiteral("No layout of file 17 for the source register."));
    // Kept in a local, because the next GetFDSEntry call puts another layout into cachedFds.
    const int16_t label = currentComms.layout.cachedFds.labelsize;
    // Raised as a run-time error so that the copy fails and is rolled back; an integer division by
    // zero could not be caught that way.
    if (label == 0)
        platform::raise(11, QStringLiteral("Division by zero"));
    if (!GetFDSEntry(currentComms.layout, k.layoutFile))
        platform::raise(3021, QStringLiteral("No layout of the kind's file for the source register."));
    Bounds b;
    b.tableCount = fit16(currentComms.layout.cachedFds.NumRecords);
    // The division drops any remainder: with a label size of 14, a field of 140 gives 10 slots,
    // and so does one of 145.
    b.slotCount = fit16(currentComms.layout.cachedFds.fieldSize[0] / label);
    return b;
}

// Walks the sorted source rows once, copies those within the bounds and fills up each table behind
// its last copied slot. With S = 5, a table 1 holding slots 1 to 3 and a table 2 holding 1 to 5,
// the first row of table 2 triggers fillers for slots 4 and 5 of table 1, and the end of the data
// adds none for table 2.
bool copySlots(const SlotTables& k, const Source& src, const QString& sourceECR, int16_t sourceECRtype,
               const QString& destECR, int16_t destECRtype)
{
    struct Target {  // currentComms names the target on every way out
        const QString& number;
        int16_t type;
        ~Target()
        {
            currentComms.layout.setRegisterNumber(number);
            currentComms.layout.regtype = type;
        }
    } target{destECR, destECRtype};
    return inTransaction([&] {
        deleteRows(k.table, destECR);
        // The rows are chosen by sourceECR; src supplies only the progress display and its label
        // here.
        RecordsetPtr from = sourceRows(QString::fromLatin1(k.table), sourceECR, QString::fromLatin1(k.order));
        const bool any = AnyData(*from);
        int total = 0;
        if (any) {
            total = rowTotal(*from);
            // Has to run before sourceBounds: without a shownTarget in src the label takes its
            // number from currentComms, which would by then name the source.
            src.progress.start(total, QString::fromLatin1(k.label) + shownTarget(src));
        }
        // Runs even when the source has no rows, so a source without layouts fails the copy in
        // that case too, and the deletion is undone.
        const Bounds b = sourceBounds(k, sourceECR, sourceECRtype);
        // The target is back in place before the loop, whose yields let other code run and look at
        // currentComms.
        currentComms.layout.setRegisterNumber(destECR);
        currentComms.layout.regtype = destECRtype;
        RecordsetPtr to = TheDatabase->OpenRecordset(QString::fromLatin1(k.table), dbOpenTable);
        {
            // Slots 0 to 5 have the same meaning in both lists, which lets append serve both
            // kinds; slot 6 exists only with a link column.
            const bool linked = k.link != nullptr;
            // Slots: number, desc, seq, code, then the link where there is one.
            std::unique_ptr<RowAppender> add =
                linked ? std::make_unique<RowAppender>(*to, Columns{"RegisterNumber", "RegType", "CondoTable",
                                                                     "CondoDesc", "CondoPluSeq", "CondoPluNum",
                                                                     "CondoLink"})
                       : std::make_unique<RowAppender>(
                             *to, Columns{"RegisterNumber", "RegType", "MenuNumber", "MenuDesc", "MenuPluSeq",
                                          "MenuPluNum"});
            add->setText(0, destECR);
            add->setInt(1, destECRtype);
            auto append = [&](qint64 table, qint64 link, const QString& desc, qint64 seq, const QString& code) {
                add->setInt(2, table);
                add->setText(3, desc);
                add->setInt(4, seq);
                add->setText(5, code);
                if (linked)
                    add->setInt(6, fit16(link));
                add->add();
            };
            // Zero in lastTable means that no table has been started, so there is nothing to
            // complete yet.
            qint64 lastTable = 0, lastSeq = 0;
            QString lastDesc;
            // Counts on from the last copied slot to S under lastTable and lastDesc, so it must
            // run before these move to the next table. With lastSeq already at S it adds nothing.
            auto complete = [&](qint64 link) {
                while (lastSeq < b.slotCount) {
                    ++lastSeq;
                    append(lastTable, link, lastDesc, lastSeq, kEmptySlot);
                }
            };
            qint64 stopLink = 0;
            if (any) {
                Field& number = from->Fields(QString::fromLatin1(k.number));
                Field& desc = from->Fields(QString::fromLatin1(k.desc));
                Field& seq = from->Fields(QString::fromLatin1(k.seq));
                Field& code = from->Fields(QString::fromLatin1(k.code));
                Field* link = linked ? &from->Fields(QString::fromLatin1(k.link)) : nullptr;
                int counter = 0;
                while (!from->EOF_()) {
                    const qint64 table = asNumber(number.Value());
                    const qint64 rowLink = link ? asNumber(link->Value()) : 0;
                    // The rows come in ascending table order, so no later row can be within the
                    // limit either. With T = 10, the first row of table 11 ends the reading, and
                    // the bar stays short of its total.
                    if (table > b.tableCount) {
                        stopLink = rowLink;
                        break;
                    }
                    if (lastTable != 0 && table != lastTable)
                        complete(rowLink);
                    lastTable = table;
                    const qint64 slot = asNumber(seq.Value());
                    // A row beyond S is passed over but still counts for the progress bar. It
                    // leaves lastSeq and lastDesc alone, so fillers follow the last row really
                    // written.
                    if (slot <= b.slotCount) {
                        const QString text = NullSafeStr(desc.Value()).toString();
                        const QString plu = k.codeAsNumber ? NullSafeNum(code.Value()).toString()
                                                           : NullSafeStr(code.Value()).toString();
                        append(table, rowLink, text, slot, plu);
                        lastSeq = slot;
                        lastDesc = text;
                    }
                    from->MoveNext();
                    ++counter;
                    src.progress.step(counter);
                    src.progress.yield();
                }
            }
            // The last table sees no change of number that would complete it, so it is filled up
            // here. If no table was started, nothing is added.
            if (lastTable != 0)
                complete(stopLink);
        }
        // After the menus the label is emptied, even if the source had no rows; after the
        // condiments its last text stays.
        if (k.clearLabelAtEnd)
            src.progress.clearLabel();
        from->Close();
        to->Close();
    });
}

}  // namespace

// The source rows are found by sourceECR alone: sourceECRtype only helps to find the layouts,
// while destECRtype is written into each new row.
bool CopyCondiments(const Source& src, const QString& sourceECR, int16_t sourceECRtype, const QString& destECR,
                    int16_t destECRtype)
{
    FS_PROC(kModule, "Function CopyCondiments", faults::fsArgs("sourceECR", sourceECR, "destECR", destECR));
    return copySlots(kCondiments, src, sourceECR, sourceECRtype, destECR, destECRtype);
}

// Differs from the condiments only through kMenus: there is no link column, and the code is read
// as text, not as a number.
bool CopyPluMenus(const Source& src, const QString& sourceECR, int16_t sourceECRtype, const QString& destECR,
                  int16_t destECRtype)
{
    FS_PROC(kModule, "Function CopyPluMenus", faults::fsArgs("sourceECR", sourceECR, "destECR", destECR));
    return copySlots(kMenus, src, sourceECR, sourceECRtype, destECR, destECRtype);
}

}  // namespace tools::copydata
