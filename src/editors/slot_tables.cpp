/*
 * Reads and edits the slot lists of PLU menus and condiment tables in the database, with one set
 * of functions for both. A SlotTable supplies the table and column names; a list is the set of
 * rows sharing a register number and list number, one row per slot, numbered from 1. An empty slot
 * keeps its row and holds kEmptySlot, and values belonging to the list as a whole sit on the row
 * numbered 1. appendList creates that shape, the slot functions change codes within it, and
 * resequenceSlots restores the order of filled before empty.
 */
#include "editors/slot_tables.h"

#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/veltra_comms.h"
#include "platform/errors.h"

using platform::dao::dbFailOnError;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;
using platform::dao::Parameters;

namespace {
constexpr const char* kModule = "SlotTables";

// "<table> WHERE RegisterNumber = ? AND <list> = ?"
QString listRows(const SlotTable& t)
{
    // Names are joined into the text while values are bound. A caller that appends another
    // condition must bind its value after the register number and the list number.
    return t.table + QStringLiteral(" WHERE RegisterNumber = ? AND ") + t.list + QStringLiteral(" = ?");
}

// Gives 0 when the query returns no row, so callers can compare counts without a separate check.
int32_t firstNumber(const QString& sql, const Parameters& params)
{
    auto rs = TheDatabase->OpenRecordset(sql, dbOpenSnapshot, params);
    const int32_t n = rs->EOF_() ? 0 : rs->Fields(0).Value().toInt();
    rs->Close();
    return n;
}

// A Null code does not count as empty. resequenceSlots therefore numbers such a row among the
// filled ones, and fillFirstEmptySlot passes over it.
bool emptyCode(const QVariant& v)
{
    return !v.isNull() && v.toString() == kEmptySlot;
}

}  // namespace

const SlotTable pluMenuSlots{QStringLiteral("PluMenuPreset"),
                             QStringLiteral("MenuNumber"),
                             QStringLiteral("MenuPluSeq"),
                             QStringLiteral("MenuPluNum"),
                             {QStringLiteral("MenuDesc")}};
// Two header columns here against one for menus. Their order matters, because writeListHeader
// picks its starting column by index: 0 is CondoLink, 1 is CondoDesc.
const SlotTable condimentSlots{QStringLiteral("CondimentTables"),
                               QStringLiteral("CondoTable"),
                               QStringLiteral("CondoPluSeq"),
                               QStringLiteral("CondoPluNum"),
                               {QStringLiteral("CondoLink"), QStringLiteral("CondoDesc")}};

const QString kEmptySlot = QStringLiteral("00000000000000");

// Pads on the left to 14 characters: "123" becomes "00000000000123" and an empty code becomes
// kEmptySlot. A longer code keeps its last 14 characters.
QString slotCode(const QString& code)
{
    return (kEmptySlot + code).right(14);
}

// The prefix and 12 padded digits again make 14 characters, the width of a slot code: menu "5"
// becomes "FC000000000005".
QString menuLinkCode(const QString& menu)
{
    return QStringLiteral("FC") + (kEmptySlot + menu).right(12);
}

// Divides the room left in a list's record by the size of one PLU code. With a field size of 100,
// 30 reserved and a code size of 7, it gives 70 / 7 = 10 slots; a remainder is dropped. If either
// file entry cannot be read the result is 0, the same as for no slots.
int16_t slotCapacity(const QString& regno, int16_t listFile, int16_t reservedBytes)
{
    FS_PROC(kModule, "Function slotCapacity",
            faults::fsArgs("regno", regno, "listFile", listFile, "reservedBytes", reservedBytes));
    FDSEntry plu, list;
    const QString r = RNFormat(regno);
    if (!getRVFDSEntry(r, 17, plu) || !getRVFDSEntry(r, listFile, list))
        return 0;
    if (plu.labelsize <= 0)
        return 0;  // no code size: no slots
    return int16_t((list.fieldSize[0] - reservedBytes) / plu.labelsize);
}

// Two digits for each unit of labelsize: a size of 7 gives 14 digits. Gives 0 when the register's
// entry cannot be read.
int16_t pluCodeDigits(const QString& regno)
{
    FDSEntry plu;
    return getRVFDSEntry(RNFormat(regno), 17, plu) ? int16_t(2 * plu.labelsize) : 0;
}

// Counts rows of any kind, so a register whose lists hold nothing but empty slots still has lists.
bool registerHasLists(const SlotTable& t, const QString& regno)
{
    FS_PROC(kModule, "Function registerHasLists", faults::fsArgs("regno", regno));
    return firstNumber(QStringLiteral("SELECT COUNT(*) FROM ") + t.table + QStringLiteral(" WHERE RegisterNumber = ?"),
                       Parameters{regno}) > 0;
}

bool listExists(const SlotTable& t, const QString& regno, int32_t list)
{
    FS_PROC(kModule, "Function listExists", faults::fsArgs("regno", regno, "list", list));
    return firstNumber(QStringLiteral("SELECT COUNT(*) FROM ") + listRows(t), Parameters{regno, list}) > 0;
}

// Counts the rows numbered 1, of which each list has one, instead of counting distinct list
// numbers. This holds as long as a list's numbering starts at 1 without repeats.
int32_t listCount(const SlotTable& t, const QString& regno)
{
    FS_PROC(kModule, "Function listCount", faults::fsArgs("regno", regno));
    return firstNumber(QStringLiteral("SELECT COUNT(*) FROM ") + t.table +
                           QStringLiteral(" WHERE RegisterNumber = ? AND ") + t.seq + QStringLiteral(" = 1"),
                       Parameters{regno});
}

bool listHasFilledSlot(const SlotTable& t, const QString& regno, int32_t list)
{
    FS_PROC(kModule, "Function listHasFilledSlot", faults::fsArgs("regno", regno, "list", list));
    // Codes are compared as text, which works because they are padded to one width: whatever is
    // not all zeros sorts after kEmptySlot, and so do menu links starting with "FC".
    return firstNumber(QStringLiteral("SELECT COUNT(*) FROM ") + listRows(t) + QStringLiteral(" AND ") + t.code +
                           QStringLiteral(" > ?"),
                       Parameters{regno, list, kEmptySlot}) > 0;
}

// Does not look for an existing list of that number, so call listExists first or the slot numbers
// appear twice. A slotCount of 0 adds nothing.
void appendList(const SlotTable& t, const QString& regno, int16_t regtype, int32_t list, int16_t slotCount,
                const QVariantList& header)
{
    FS_PROC(kModule, "Sub appendList",
            faults::fsArgs("regno", regno, "regtype", regtype, "list", list, "slotCount", slotCount));
    auto rs = TheDatabase->OpenRecordset(t.table, dbOpenDynaset);
    for (int16_t i = 1; i <= slotCount; ++i) {
        rs->AddNew();
        rs->Fields(QStringLiteral("RegisterNumber")).setValue(regno);
        rs->Fields(QStringLiteral("RegType")).setValue(regtype);
        rs->Fields(t.list).setValue(list);
        // Header values go on the first row alone. The loop stops at the shorter of the columns
        // and the values, so columns without a value are not set.
        if (i == 1)
            for (size_t h = 0; h < t.header.size() && h < size_t(header.size()); ++h)
                rs->Fields(t.header[h]).setValue(header[qsizetype(h)]);
        rs->Fields(t.seq).setValue(i);
        rs->Fields(t.code).setValue(kEmptySlot);
        rs->Update();
    }
    rs->Close();
}

// Writes values into the header columns starting at index first, leaving earlier ones alone: for
// condimentSlots, first = 1 with one value changes CondoDesc and keeps CondoLink. A list without a
// row numbered 1 is left unchanged, with no error.
void writeListHeader(const SlotTable& t, const QString& regno, int32_t list, const QVariantList& header,
                     size_t first)
{
    FS_PROC(kModule, "Sub writeListHeader", faults::fsArgs("regno", regno, "list", list));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ") + listRows(t) + QStringLiteral(" AND ") +
                                             t.seq + QStringLiteral(" = 1"),
                                         dbOpenDynaset, Parameters{regno, list});
    if (!rs->EOF_()) {
        rs->Edit();
        for (size_t h = 0; first + h < t.header.size() && h < size_t(header.size()); ++h)
            rs->Fields(t.header[first + h]).setValue(header[qsizetype(h)]);
        rs->Update();
    }
    rs->Close();
}

// Renumbers a list so that filled slots come first, each group keeping its order. With slots 1
// empty, 2 A, 3 empty, 4 B, the first walk counts two filled; the second gives A 1, B 2 and the
// empty rows 3 and 4. The header values move from the old row 1 to A's row.
void resequenceSlots(const SlotTable& t, const QString& regno, int32_t list)
{
    FS_PROC(kModule, "Sub resequenceSlots", faults::fsArgs("regno", regno, "list", list));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ") + listRows(t) + QStringLiteral(" ORDER BY ") +
                                             t.seq,
                                         dbOpenDynaset, Parameters{regno, list});
    // The filled slots, counted as the walk below tells them apart, so the
    // numbers never overlap; and the header row with its values.
    int32_t filled = 0;
    QByteArray headerRow;
    QVariantList header;
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (!emptyCode(rs->Fields(t.code).Value()))
            ++filled;
        // Values are copied to memory now because the second walk may clear this row before it
        // reaches the new row 1, or overwrite that one first. Just the first row numbered 1 is
        // taken.
        if (headerRow.isEmpty() && rs->Fields(t.seq).Value().toInt() == 1) {
            headerRow = rs->Bookmark();
            for (const QString& h : t.header)
                header << rs->Fields(h).Value();
        }
    }
    // Leaves before MoveFirst, which needs at least one record.
    if (!AnyData(*rs)) {
        rs->Close();
        return;
    }
    int32_t nextFilled = 1, nextEmpty = filled + 1;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        const bool isEmpty = emptyCode(rs->Fields(t.code).Value());
        const int32_t seq = isEmpty ? nextEmpty++ : nextFilled++;
        // Recognised by bookmark rather than by number, so a second row numbered 1 is not mistaken
        // for the header row.
        const bool wasHeader = !headerRow.isEmpty() && rs->Bookmark() == headerRow;
        rs->Edit();
        rs->Fields(t.seq).setValue(seq);
        // The list's own values stay on the row numbered 1.
        if (!headerRow.isEmpty() && wasHeader != (seq == 1))
            for (qsizetype h = 0; h < qsizetype(t.header.size()); ++h)
                rs->Fields(t.header[size_t(h)]).setValue(seq == 1 ? header[h] : QVariant());
        rs->Update();
    }
    rs->Close();
}

// Returns the number of the slot it filled, or 0 when the list is full or absent; slot numbers
// start at 1, so 0 cannot be a slot.
int32_t fillFirstEmptySlot(const SlotTable& t, const QString& regno, int32_t list, const QString& code)
{
    FS_PROC(kModule, "Function fillFirstEmptySlot", faults::fsArgs("regno", regno, "list", list, "code", code));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ") + listRows(t) + QStringLiteral(" ORDER BY ") +
                                             t.seq,
                                         dbOpenDynaset, Parameters{regno, list});
    int32_t seq = 0;
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (!emptyCode(rs->Fields(t.code).Value()))
            continue;
        seq = rs->Fields(t.seq).Value().toInt();
        rs->Edit();
        rs->Fields(t.code).setValue(code);
        rs->Update();
        break;
    }
    rs->Close();
    return seq;
}

// Replaces whatever the slot holds, and passing kEmptySlot empties it. The row stays where it is,
// so closing the gap takes a call to resequenceSlots. Returns false when no such row exists.
bool writeSlot(const SlotTable& t, const QString& regno, int32_t list, int32_t seq, const QString& code)
{
    FS_PROC(kModule, "Function writeSlot", faults::fsArgs("regno", regno, "list", list, "seq", seq, "code", code));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ") + listRows(t) + QStringLiteral(" AND ") +
                                             t.seq + QStringLiteral(" = ?"),
                                         dbOpenDynaset, Parameters{regno, list, seq});
    const bool found = !rs->EOF_();
    if (found) {
        rs->Edit();
        rs->Fields(t.code).setValue(code);
        rs->Update();
    }
    rs->Close();
    return found;
}

// Reports a database failure as its error number instead of letting the exception out, so the
// caller has to check for a nonzero result. Deleting a list that has no rows also returns 0.
int32_t deleteList(const SlotTable& t, const QString& regno, int32_t list)
{
    FS_PROC(kModule, "Function deleteList", faults::fsArgs("regno", regno, "list", list));
    try {
        // dbFailOnError makes a failed delete raise an error, which the handler below depends on.
        TheDatabase->Execute(QStringLiteral("DELETE * FROM ") + listRows(t), dbFailOnError, Parameters{regno, list});
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        return e.number();
    }
    return 0;
}
