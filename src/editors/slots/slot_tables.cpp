/*
 * Describes the two kinds of slot list, PLU menus and condiment tables, and holds the database
 * code that works on either kind through the table and column names of the SlotTable passed in. A
 * list starts in appendList as a run of empty slots, fillFirstEmptySlot and writeSlot put codes
 * into it, and resequenceSlots moves the filled slots to the front again. The capacity functions
 * read the register's layouts instead of these rows and give the slot count a new list needs. No
 * rows are kept between calls, so every answer reflects the database at that moment.
 */
#include "editors/slots/slot_tables.h"

#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/slots/frm_add_edit_condos.h"
#include "editors/slots/frm_add_edit_menus.h"
#include "editors/slots/frm_condiments.h"
#include "editors/slots/frm_plu_lookup.h"
#include "editors/slots/frm_plu_menus.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/register_types.h"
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
    // The placeholders fix the binding order: register number first, then list number. Callers
    // append further conditions behind this text, so their own values follow those two, as in
    // writeSlot, which binds regno, list, seq. Only names from the SlotTable are joined into the
    // SQL.
    return t.table + QStringLiteral(" WHERE RegisterNumber = ? AND ") + t.list + QStringLiteral(" = ?");
}

// Runs a query for a single figure and returns the first field of its first row, or 0 when there
// is no row. The callers pass COUNT(*) queries, so 0 reads as "none found".
int32_t firstNumber(const QString& sql, const Parameters& params)
{
    auto rs = TheDatabase->OpenRecordset(sql, dbOpenSnapshot, params);
    const int32_t n = rs->EOF_() ? 0 : rs->Fields(0).Value().toInt();
    rs->Close();
    return n;
}

// Only the exact text of fourteen zeros counts as empty. Null is tested first, so that it counts
// as filled whatever text it would convert to; a shorter run of zeros such as "0" is filled too.
bool emptyCode(const QVariant& v)
{
    return !v.isNull() && v.toString() == kEmptySlot;
}

}  // namespace

// The initializers must stay in the order SlotTable declares its members, as C++ requires of
// designated initializers. The capacity function ignores the register type and reserves no bytes,
// so a menu's slots may use the whole of field 1 of file 171. The dialog and lookup entries are
// addresses and functions, so their values are read when used, not when this table is built.
const SlotTable pluMenuSlots{
    .table = QStringLiteral("PluMenuPreset"),
    .list = QStringLiteral("MenuNumber"),
    .seq = QStringLiteral("MenuPluSeq"),
    .code = QStringLiteral("MenuPluNum"),
    .header = {QStringLiteral("MenuDesc")},
    .form = "frmPluMenus",
    .listFile = 171,
    .words = {.list = QStringLiteral("Menu"),
              .slot = QStringLiteral("Link"),
              .listName = QStringLiteral("PLU Menu Preset"),
              .noun = QStringLiteral("PLU Menu"),
              .nouns = QStringLiteral("PLU Menus"),
              .needs =
                  QStringLiteral("To add PLU Menus you need at least the FDS as well as Product Data.  Without the "
                                 "Product Data you can't add any PLU Links to the PLU Menu, and for it to be "
                                 "meaningful this should be the same as the ECR."),
              .slotName = QStringLiteral("PLU Menu link"),
              .emptySlotTitle = QStringLiteral("Deleting PLU/Menu Link"),
              .deleteSlotTitle = QStringLiteral("Deleting Menu PLU"),
              .listAddTip = QStringLiteral("Add a new PLU Menu Preset and Description."),
              .listEditTip = QStringLiteral("Edit the Description for the current PLU Menu Preset."),
              .listDeleteTip = QStringLiteral("Delete the current PLU Menu Preset."),
              .slotAddTip = QStringLiteral("Add PLU/Menu Links to the current PLU Menu Preset."),
              .slotDeleteTip = QStringLiteral("Delete the selected PLU/Menu Link from the current PLU Menu Preset.")},
    .controls = {.listSide = {"fraMenus", "PLU Menu Presets", "vsFgMenus", "datMenuPreset"},
                 .slotSide = {"fraLinks", "PLU's && Menus Linked to Menu", "vsFgMenuLinks", "datMenuLinks"},
                 .infoLeft = 5760},
    .maxLists = 50,
    .capacity = [](const QString& regno, int16_t) { return slotCapacity(regno, 171); },
    .linksLists = true,
    .slotDeleteReselects = false,
    .dialog = {.show = &showListDialog<frmAddEditMenus>,
               .cancelled = &frmPluMenus::bAddEditPluMenuCancelled,
               .number = [] { return QString::number(frmPluMenus::MenuNumToAdd); },
               .header = [] { return QVariantList{frmPluMenus::MenuDescToAdd}; }},
    .lookupList = &LookupMenuNumber,
    .lookupSeq = &LookupMenuPluSeq,
    .lookupCode = &LookupMenuLinkedCode,
    .lastAdded = &frmPluMenus::LastMenuPluAdded};

// This kind has two header columns, so their order matters: values are matched to CondoLink and
// CondoDesc by position alone. Its capacity depends on the register type as well, through
// condimentCapacity.
const SlotTable condimentSlots{
    .table = QStringLiteral("CondimentTables"),
    .list = QStringLiteral("CondoTable"),
    .seq = QStringLiteral("CondoPluSeq"),
    .code = QStringLiteral("CondoPluNum"),
    .header = {QStringLiteral("CondoLink"), QStringLiteral("CondoDesc")},
    .form = "frmCondiments",
    .listFile = 20,
    .words = {.list = QStringLiteral("Table"),
              .slot = QStringLiteral("PLU"),
              .listName = QStringLiteral("Condiment Table"),
              .noun = QStringLiteral("Condiment Table"),
              .nouns = QStringLiteral("Condiment Tables"),
              .needs = QStringLiteral("To add Condiment tables you need at least the FDS as well as Product Data.  "
                                      "Without the Product Data you can't add any PLU's to the Condiment Table, and "
                                      "for it to be meaningful this should be the same as the ECR."),
              .slotName = QStringLiteral("Condiment PLU"),
              .emptySlotTitle = QStringLiteral("Deleting Condiment PLU"),
              .deleteSlotTitle = QStringLiteral("Deleting Condiment PLU"),
              .listAddTip = QStringLiteral("Add a new Table, Next Link Table and Description."),
              .listEditTip =
                  QStringLiteral("Edit the Next Link Table and Description for the Current Condiment Table."),
              .listDeleteTip = QStringLiteral("Delete the current Condiment Table."),
              .slotAddTip = QStringLiteral("Add PLU's to the current Condiment Table."),
              .slotDeleteTip = QStringLiteral("Delete the selected PLU from the current Condiment Table.")},
    .controls = {.listSide = {"fraCondoTables", "Condiment Tables", "vsFgCondTables", "datCondTables"},
                 .slotSide = {"fraCondoPlus", "PLU's Linked to Condiment Table", "vsFgCondPlus", "datCondoPlus"},
                 .infoLeft = 5700},
    .maxLists = 99,
    .capacity = &condimentCapacity,
    .linksLists = false,
    .slotDeleteReselects = true,
    .dialog = {.show = &showListDialog<frmAddEditCondos>,
               .cancelled = &frmCondiments::bAddEditCondoCancelled,
               .number = [] { return frmCondiments::CondoTableNum; },
               .header =
                   [] {
                       // The link comes before the description, as in the header columns above;
                       // swapping the two would store each value in the other's column.
                       return QVariantList{NullSafeNum(frmCondiments::CondoNextTable).toInt(),
                                           NullSafeStr(frmCondiments::CondoTableDesc)};
                   }},
    .lookupList = &LookupCondoTable,
    .lookupSeq = &LookupCondoPluSeq,
    .lookupCode = &LookupCondoLinkedPlu,
    .lastAdded = &frmCondiments::LastCondoPluAdded};

const QString kEmptySlot = QStringLiteral("00000000000000");

// Puts the zeros in front and keeps the last 14 characters: "123" becomes "00000000000123". An
// empty code gives the empty slot's value, and a code longer than 14 characters loses its leading
// ones.
QString slotCode(const QString& code)
{
    return (kEmptySlot + code).right(14);
}

// The two letters and 12 digits fill the 14 characters of a slot, so menu "7" gives
// "FC000000000007". The prefix keeps a link apart from a PLU code of the same number.
QString menuLinkCode(const QString& menu)
{
    return QStringLiteral("FC") + (kEmptySlot + menu).right(12);
}

// For example, a field of 35 bytes with a label size of 7 gives 5 slots; with one byte reserved,
// 34 / 7 leaves only 4. A single reserved byte can therefore cost a whole slot.
int16_t slotCapacity(const QString& regno, int16_t listFile, int16_t reservedBytes)
{
    FS_PROC(kModule, "Function slotCapacity",
            faults::fsArgs("regno", regno, "listFile", listFile, "reservedBytes", reservedBytes));
    FDSEntry plu, list;
    // The number is put into RNFormat's form here for the layout lookup, whereas the functions
    // below that work on rows bind regno just as it is given.
    const QString r = RNFormat(regno);
    // Both layouts are needed: file 17 supplies the divisor and listFile the field size. Either
    // one missing gives 0, which callers take to mean that no list can be made.
    if (!getRVFDSEntry(r, 17, plu) || !getRVFDSEntry(r, listFile, list))
        return 0;
    // Guards the division below against a zero divisor, and keeps a negative label size from
    // producing a negative count.
    if (plu.labelsize <= 0)
        return 0;  // no code size: no slots
    return int16_t((list.fieldSize[0] - reservedBytes) / plu.labelsize);
}

// A fixed count above 0 for the register type wins, and the layouts are then not read at all.
// Otherwise the count is worked out from file 20.
int16_t condimentCapacity(const QString& regno, int16_t regtype)
{
    FS_PROC(kModule, "Function condimentCapacity", faults::fsArgs("regno", regno, "regtype", regtype));
    if (const int16_t fixed = rvlink::regtypes::slotEditorFacts(regtype).fixedCondimentSlots; fixed > 0)
        return fixed;
    return slotCapacity(regno, 20, 1);  // the last byte of field 1 is the next link
}

// A label size of 7 gives 14, the full length of a slot code; a smaller size means shorter PLU
// codes, which slotCode pads with zeros.
int16_t pluCodeDigits(const QString& regno)
{
    FDSEntry plu;
    return getRVFDSEntry(RNFormat(regno), 17, plu) ? int16_t(2 * plu.labelsize) : 0;
}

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

// Counting only the rows numbered 1 counts a list once, however many slots it has. This relies on
// each list keeping exactly one such row, which appendList sets up and resequenceSlots preserves.
int32_t listCount(const SlotTable& t, const QString& regno)
{
    FS_PROC(kModule, "Function listCount", faults::fsArgs("regno", regno));
    return firstNumber(QStringLiteral("SELECT COUNT(*) FROM ") + t.table +
                           QStringLiteral(" WHERE RegisterNumber = ? AND ") + t.seq + QStringLiteral(" = 1"),
                       Parameters{regno});
}

// The test runs in the database as a comparison with fourteen zeros, so a stored code such as
// "00000000000123" or "FC000000000007" sorts above it and counts as filled.
bool listHasFilledSlot(const SlotTable& t, const QString& regno, int32_t list)
{
    FS_PROC(kModule, "Function listHasFilledSlot", faults::fsArgs("regno", regno, "list", list));
    return firstNumber(QStringLiteral("SELECT COUNT(*) FROM ") + listRows(t) + QStringLiteral(" AND ") + t.code +
                           QStringLiteral(" > ?"),
                       Parameters{regno, list, kEmptySlot}) > 0;
}

// Adds the rows without looking for a list of the same number, so the number must be free
// beforehand; listExists can tell. With a slotCount of 0 nothing is written, and the list does not
// come into being.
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
        // Values and columns are paired up to the shorter of the two, so a short header leaves the
        // remaining columns unset. Rows after the first never get header values.
        if (i == 1)
            for (size_t h = 0; h < t.header.size() && h < size_t(header.size()); ++h)
                rs->Fields(t.header[h]).setValue(header[qsizetype(h)]);
        rs->Fields(t.seq).setValue(i);
        rs->Fields(t.code).setValue(kEmptySlot);
        rs->Update();
    }
    rs->Close();
}

// Here `first` skips columns, not values: for condiment tables with first = 1, header[0] goes to
// CondoDesc and CondoLink keeps its value. A list without a slot 1 is left as it is, and the
// caller is not told.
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

// Works in two passes over one record set. The first counts the filled slots and saves the header
// row's values; the second writes the new numbers. The second pass relies on the rows still coming
// in their old order while their numbers change, since that order is what keeps each group sorted.
void resequenceSlots(const SlotTable& t, const QString& regno, int32_t list)
{
    FS_PROC(kModule, "Sub resequenceSlots", faults::fsArgs("regno", regno, "list", list));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ") + listRows(t) + QStringLiteral(" ORDER BY ") +
                                             t.seq,
                                         dbOpenDynaset, Parameters{regno, list});
    // The filled slots, counted as the walk below tells them apart, so the
    // numbers never overlap; and the header row with its values.
    int32_t filled = 0;
    // The header row is remembered by bookmark because its number may change in the second pass.
    // Its values are copied as well, since that row may be cleared before the row that takes them
    // over is reached.
    QByteArray headerRow;
    QVariantList header;
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (!emptyCode(rs->Fields(t.code).Value()))
            ++filled;
        // Only the first row numbered 1 is taken as the header, so the saved values hold one entry
        // for each header column.
        if (headerRow.isEmpty() && rs->Fields(t.seq).Value().toInt() == 1) {
            headerRow = rs->Bookmark();
            for (const QString& h : t.header)
                header << rs->Fields(h).Value();
        }
    }
    // Without rows there is nothing to number, and MoveFirst below needs a record to go to.
    if (!AnyData(*rs)) {
        rs->Close();
        return;
    }
    // Empty slots are numbered from just behind the filled ones. With codes A, empty, B, empty,
    // filled is 2: A and B become 1 and 2, and the empty slots become 3 and 4.
    int32_t nextFilled = 1, nextEmpty = filled + 1;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        const bool isEmpty = emptyCode(rs->Fields(t.code).Value());
        const int32_t seq = isEmpty ? nextEmpty++ : nextFilled++;
        // Header columns are written only where a row gains or loses number 1. If slot 1 was
        // emptied and slot 2 is filled, the old first row gets Null in them and the second row
        // gets the saved values. If no row was numbered 1 to begin with, these columns are left
        // alone throughout.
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

// Walks the slots in number order and writes into the first one that emptyCode accepts; a Null
// code is passed over as filled. The code is stored as given, so it should already have the
// 14-character form that slotCode or menuLinkCode makes.
int32_t fillFirstEmptySlot(const SlotTable& t, const QString& regno, int32_t list, const QString& code)
{
    FS_PROC(kModule, "Function fillFirstEmptySlot", faults::fsArgs("regno", regno, "list", list, "code", code));
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ") + listRows(t) + QStringLiteral(" ORDER BY ") +
                                             t.seq,
                                         dbOpenDynaset, Parameters{regno, list});
    // Slots are numbered from 1, so 0 is free to mean that the list is full or has no rows.
    int32_t seq = 0;
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (!emptyCode(rs->Fields(t.code).Value()))
            continue;
        seq = rs->Fields(t.seq).Value().toInt();
        rs->Edit();
        rs->Fields(t.code).setValue(code);
        rs->Update();
        // Stops after one write; going on would put the same code into every empty slot that
        // follows.
        break;
    }
    rs->Close();
    return seq;
}

// Replaces whatever the slot held, without padding or checking the code. Writing kEmptySlot clears
// the slot but leaves its number, so a gap stays among the filled slots until resequenceSlots
// runs.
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

// A list that has no rows also gives 0, because deleting nothing is not an error.
int32_t deleteList(const SlotTable& t, const QString& regno, int32_t list)
{
    FS_PROC(kModule, "Function deleteList", faults::fsArgs("regno", regno, "list", list));
    try {
        // dbFailOnError makes a failed delete raise an error rather than pass silently; the catch
        // below depends on that to have a number to return.
        TheDatabase->Execute(QStringLiteral("DELETE * FROM ") + listRows(t), dbFailOnError, Parameters{regno, list});
    } catch (const platform::RuntimeError& e) {
        // The error is noted and turned into a return value, so callers must check the result.
        // Exceptions of other types still pass through.
        platform::noteError(e);
        return e.number();
    }
    return 0;
}
