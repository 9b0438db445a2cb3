// The pass that brings an unversioned site database to structure version 1.

#include "database/upgrade_steps.h"
#include "database/upgrade_support.h"
#include "database/database_access.h"
#include "database/plu_menu_queries.h"
#include "database/register_numbers.h"
#include "database/schema_changes.h"
#include "database/site_schema.h"
#include "database/upgrade_log.h"

#include "faults/fs_guard.h"
#include "platform/errors.h"

namespace upg = database::upg;

using namespace platform::dao;

// Lines collected by record during the pass. They are cleared when the pass starts and handed to
// the log when it ends.
QString maintenanceLines;

namespace {

constexpr const char* kModule = "DatabaseUpdates";

// Adds the line and sets the structure-changed mark together. A change made without calling this,
// such as the rebuilt indexes, does not by itself cause a maintenance block to be written.
void record(const QString& line)
{
    maintenanceLines += line + QStringLiteral("\r\n");
    database::upgradeLog::structureChanged();
}

// Column test: whether the table has the column (the look-up runs with errors
// ignored, so a missing table reads as a missing column).
bool columnMissing(const QString& table, const QString& column)
{
    // The flag stays false when the look-up raises, so both outcomes lead to "missing".
    bool found = false;
    int err = upg::ignoreErrors([&] { found = upg::tableDef(table)->Fields().contains(column); });
    return err != 0 || !found;
}

// Each entry is the column name, its type code and whether it accepts an empty text. Errors are
// not ignored here, so a column that cannot be added ends the pass.
void addFields(const QString& table, const std::vector<std::tuple<QString, int, bool>>& fields)
{
    auto td = upg::tableDef(table);
    for (const auto& [name, type, azl] : fields)
        appendField(upg::db(), *td, name, type, azl);
}

// Create when missing: runs the statement with errors ignored when the table is
// not there; true when it ran and succeeded.
bool createWhenMissing(const QString& table, const QString& sql)
{
    // False means either that the table was there already or that the statement failed. Callers
    // treat both alike: they neither fill the table nor record it, so existing rows are not joined
    // by a second set.
    if (findTbl(upg::db(), table))
        return false;
    return upg::ignoreErrors([&] { upg::db().Execute(sql); }) == 0;
}

// Pads with zeros on the left to 14 characters: "123456" becomes 20 characters with the zeros in
// front, and the last 14 are "00000000123456". Null gives fourteen zeros, and a longer text loses
// its leading characters.
QString last14(const QVariant& v)
{
    const QString s = QStringLiteral("00000000000000") + (isNull(v) ? QString() : v.toString());
    return s.right(14);
}

// ---- the tables every old database has ------------------------------------------

void updateExistingTables()
{
    // Key values as text, text columns without length limits, the product indexes rebuilt.
    convertKeyValueLongFieldsToText(*upg::tableDef(QStringLiteral("DirectKey")));
    // The definition is taken afresh for each table because removeTextFieldLengthRestrictions
    // releases the one it is given.
    for (const char* t : {"tblRegisterTypes", "Defaults", "DirectKey", "FreeKeyFunction1040", "FreeKeyFunction1060",
                          "FreeKeyFunction1170", "FreeKeyFunction1171", "FreeKeyFunction1350", "FreeKeyFunction1351",
                          "FuncText", "KeyTypeDescription", "Registers", "tblLogoText", "tblDepartments"}) {
        auto td = upg::tableDef(QString::fromLatin1(t));
        removeTextFieldLengthRestrictions(td);
    }
    // The text fields of this table are rebuilt below, and the engine does not let go of a field
    // that an index still uses, so the indexes go first. DeleteIndex works by field and not by
    // index name: a compound index holding one of these fields goes too, and just the three
    // single-field ones are made again.
    DeleteIndex(*upg::tableDef(QStringLiteral("tblPluRetail")), QStringLiteral("Code"));
    DeleteIndex(*upg::tableDef(QStringLiteral("tblPluRetail")), QStringLiteral("Code14"));
    DeleteIndex(*upg::tableDef(QStringLiteral("tblPluRetail")), QStringLiteral("Barcode"));
    {
        auto td = upg::tableDef(QStringLiteral("tblPluRetail"));
        removeTextFieldLengthRestrictions(td);
    }
    {
        // Taken again because the definition used for the rebuild has been released.
        auto td = upg::tableDef(QStringLiteral("tblPluRetail"));
        struct Ix {
            const char* name;
            bool unique;
        };
        // The name serves for both the index and its field. Code and Code14 must be unique, while
        // several products may share a Barcode. These indexes are remade on each run of the pass
        // and no line is recorded for them.
        for (Ix ix : {Ix{"Code", true}, Ix{"Code14", true}, Ix{"Barcode", false}}) {
            auto index = td->CreateIndex(QString::fromLatin1(ix.name));
            index->Unique(ix.unique);
            index->Primary(false);
            index->Fields().Append(index->CreateField(QString::fromLatin1(ix.name)));
            td->Indexes().Append(index);
        }
    }

    // The department number column renamed, the old department relation and register
    // type 1372 dropped (each ignoring its errors), then the wider FDS table.
    for (const char* t : {"tblPluRetail", "tblDepartments"})
        upg::ignoreErrors([&] {
            // On a table whose column already has the new name the look-up of the old one fails,
            // and that error is ignored. Each table has its own guard, so one failing does not
            // keep the other from being renamed.
            upg::tableDef(QString::fromLatin1(t))->Fields()(QStringLiteral("Dept#")).Name(QStringLiteral("DeptNum"));
        });
    upg::ignoreErrors([] {
        if (findRelation(upg::db(), QStringLiteral("tblDepartmentstblPluRetail")))
            upg::db().Relations().Delete(QStringLiteral("tblDepartmentstblPluRetail"));
    });
    upg::ignoreErrors([] {
        auto rs = upg::open(QStringLiteral("SELECT * from tblRegisterTypes where RegisterCode = 1372"));
        // Delete acts on the current row, which is the first after opening. The line is recorded
        // after it, so a refused deletion jumps out of the guarded block and leaves no line.
        if (AnyData(*rs)) {
            rs->Delete();
            record(QStringLiteral("Maint: Removed RT1372"));
        }
        rs->Close();
    });
    // F48Size stands for the whole group: if it is there, the 32 columns F48Size to F79Size are
    // taken as present and none is looked up singly.
    if (columnMissing(QStringLiteral("FDS"), QStringLiteral("F48Size"))) {
        auto td = upg::tableDef(QStringLiteral("FDS"));
        for (int i = 48; i <= 79; ++i)
            appendField(upg::db(), *td, QStringLiteral("F%1Size").arg(i), dbInteger);
        record(QStringLiteral("Maint: Updated Table Structure (FDS39)"));
    }

    // The columns later versions added to departments, products, registers and keys.
    if (columnMissing(QStringLiteral("tblDepartments"), QStringLiteral("KeyAttribute"))) {
        addFields(QStringLiteral("tblDepartments"),
                  {{"KeyAttribute", dbInteger, false}, {"DEPTDispDesc", dbText, true}});
        record(QStringLiteral("Maint: Updated Table Structure (DEPT39)"));
    } else {
        // A table that has KeyAttribute already may hold DEPTDispDesc in a form that refuses the
        // empty text, so this sets what the branch above gives a new column.
        upg::tableDef(QStringLiteral("tblDepartments"))->Fields()(QStringLiteral("DEPTDispDesc")).AllowZeroLength(true);
    }
    if (columnMissing(QStringLiteral("tblPluRetail"), QStringLiteral("KeyAttribute"))) {
        // KeyAttribute stands for all the columns built here. The list comes to 23: KeyAttribute,
        // Price4 to 7, Description2 to 7, PromotionTableNo, RecipeTableNo4 to 7 and DisplayDesc1
        // to 7. The text ones accept an empty text.
        std::vector<std::tuple<QString, int, bool>> f{{"KeyAttribute", dbInteger, false}};
        for (int i = 4; i <= 7; ++i)
            f.emplace_back(QStringLiteral("Price%1").arg(i), dbCurrency, false);
        for (int i = 2; i <= 7; ++i)
            f.emplace_back(QStringLiteral("Description%1").arg(i), dbText, true);
        f.emplace_back(QStringLiteral("PromotionTableNo"), dbInteger, false);
        for (int i = 4; i <= 7; ++i)
            f.emplace_back(QStringLiteral("RecipeTableNo%1").arg(i), dbInteger, false);
        for (int i = 1; i <= 7; ++i)
            f.emplace_back(QStringLiteral("DisplayDesc%1").arg(i), dbText, true);
        addFields(QStringLiteral("tblPluRetail"), f);
        record(QStringLiteral("Maint: Updated Table Structure (PLU39)"));
    }
    if (columnMissing(QStringLiteral("tblPluRetail"), QStringLiteral("UserCode"))) {
        addFields(QStringLiteral("tblPluRetail"), {{"UserCode", dbText, true}});
        record(QStringLiteral("Maint: Updated Table Structure (PLUUC)"));
    }
    // Description is not among the columns added above, so it is set on each run whether or not
    // anything was missing.
    upg::tableDef(QStringLiteral("tblPluRetail"))->Fields()(QStringLiteral("Description")).AllowZeroLength(true);
    if (columnMissing(QStringLiteral("Registers"), QStringLiteral("Ticked"))) {
        addFields(QStringLiteral("Registers"), {{"Ticked", dbBoolean, false}});
        record(QStringLiteral("Maint: Updated Table Structure (REGT)"));
    }
    if (columnMissing(QStringLiteral("Registers"), QStringLiteral("KbdCopied"))) {
        addFields(QStringLiteral("Registers"), {{"KbdCopied", dbBoolean, false}});
        record(QStringLiteral("Maint: Updated Table Structure (REGKC)"));
    }
    for (const char* type : {"1350", "1351"}) {
        auto rs = upg::open(
            QStringLiteral("SELECT * from FreeKeyFunction%1 where KeyValue = 65535").arg(QString::fromLatin1(type)));
        // Both ends being true at once means that the recordset has no rows. The empty key is then
        // added, so a second run finds it and adds nothing. The schema-update database carries no
        // catalogue for these two types, which is why the row is written here.
        if (rs->EOF_() && rs->BOF()) {
            rs->AddNew();
            rs->Fields(QStringLiteral("regtype")).setValue(QString::fromLatin1(type));
            rs->Fields(QStringLiteral("keyvalue")).setValue(65535);
            rs->Fields(QStringLiteral("KeyFunction")).setValue(QStringLiteral("INHIBIT"));
            rs->Update();
            record(QStringLiteral("Maint: Updated Table Structure (FKI%1)").arg(QString::fromLatin1(type)));
        }
        rs->Close();
    }
    // One later column and the short code that names it in its maintenance line.
    struct Col {
        const char* table;
        const char* column;
        int type;
        const char* code;
    };
    for (Col c : {Col{"Registers", "PhoneNumber", dbText, "REGPN"}, Col{"Defaults", "ExtraString", dbText, "DEFES"},
                  Col{"Defaults", "DialType", dbText, "DEFDT"}, Col{"Defaults", "ModemTimeout", dbInteger, "DEFMT"},
                  Col{"Defaults", "PathToMYOB", dbText, "DEFPTM"}, Col{"Defaults", "MYOBcr", dbText, "DEFMCR"},
                  Col{"Defaults", "MYOBdr", dbText, "DEFMDR"}}) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        if (!columnMissing(table, column))
            continue;
        auto td = upg::tableDef(table);
        // The other arguments follow from the type: a text column accepts the empty text and gets
        // no size, an integer column gets size 3. ModemTimeout is the one integer in the list.
        appendField(upg::db(), *td, column, c.type, c.type == dbText, c.type == dbInteger ? 3 : 0);
        record(QStringLiteral("Maint: Updated Table Structure (%1)").arg(QString::fromLatin1(c.code)));
    }
}

// ---- tables and register models the old structure lacks ------------------------

const char* const kFds820Rows[] = {
    "Insert into FDS820 values (0,820,  1,15, 15,1, 5,0,3,16,0,0,0,9,9,0,0,0,0,0,0)",
    "Insert into FDS820 values (0,820, 17,15,500,2, 2,0,3,16,0,0,0,9,0,0,0,0,0,0,0)",
    "Insert into FDS820 values (0,820, 33,15,  0,2, 0,0,0,0,0,0,0,9,9,0,0,0,0,0,0)",
    "Insert into FDS820 values (0,820, 81,15,  0,1, 2,0,0,12,0,0,0,0,0,0,0,0,0,0,0)",
    "Insert into FDS820 values (0,820, 82,15,  0,2, 0,0,0,0,0,0,0,9,0,0,0,0,0,0,0)",
    "Insert into FDS820 values (0,820, 97,15, 24,1, 0,0,0,0,0,0,0,9,0,0,0,0,0,0,0)",
    "Insert into FDS820 values (0,820,113,15,  0,3, 0,0,0,0,0,0,0,0,9,0,0,0,0,0,0)",
    "Insert into FDS820 values (0,820,160,15,  0,0, 30,0,0,0,0,0,0,0,0,0,0,0,0,0,0)",
    "Insert into FDS820 values (0,820,164,15,  0,2, 12,0,0,0,0,0,0,0,0,0,0,0,0,0,0)",
};

// One row of KeyColours3900 apart from its last column, Colour, which is filled with the empty
// text.
struct KeyColour {
    const char* name;
    int dec;
    const char* hex;
    int order;
};
// The hex texts hold blue in the highest byte and red in the lowest: BLUE is &HFF0000 and RED is
// &HFF. The last number is the place in the order, which differs from the decimal value; LIGHT
// BLUE has value 3 but comes first.
const KeyColour kKeyColours[] = {
    {"LIGHT BLUE", 3, "&HFF8080", 1},
    {"BLUE", 1, "&HFF0000", 2},
    {"LIGHT GREEN", 10, "&H80FF80", 3},
    {"GREEN", 2, "&HFF00", 4},
    {"LIGHT RED", 12, "&H8080FF", 5},
    {"RED", 4, "&HFF", 6},
    {"LIGHT MAGENTA", 13, "&HFF80FF", 7},
    {"MAGENTA", 5, "&HFF00FF", 8},
    {"BROWN", 6, "&H4080", 9},
    {"LIGHT GREY", 7, "&HC0C0C0", 10},
    {"GREY", 8, "&H808080", 11},
    {"LIGHT CYAN", 11, "&HFFFF80", 12},
    {"CYAN", 9, "&HFFFF00", 13},
    {"YELLOW", 14, "&HFFFF", 14},
    {"WHITE", 15, "&HFFFFFF", 15},
    {"BLACK", 16, "&H0", 16},
};

// Adds the register model when its code is absent. A row that has the code is left as it is, even
// under another name, so the function can run again without making duplicates.
void addModelRow(int code, const char* name)
{
    auto rs = upg::open(QStringLiteral("SELECT * from tblRegisterTypes where RegisterCode = %1").arg(code));
    if (rs->BOF() && rs->EOF_()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("registerType")).setValue(QString::fromLatin1(name));
        rs->Fields(QStringLiteral("RegisterCode")).setValue(code);
        rs->Update();
        record(QStringLiteral("Maint: Added ") + QString::fromLatin1(name));
    }
    rs->Close();
}

// The fills of tables made by addMissingTables: true when every row went in.
bool fillFds820()
{
    // The statements name no columns, so their 21 values have to follow the column order of the
    // create statement for FDS820: six leading columns, then F1Size to F15Size. A column added
    // there needs a value in each of these rows.
    for (const char* row : kFds820Rows)
        upg::db().Execute(QString::fromLatin1(row));
    return true;
}

bool fillKeyColours()
{
    // Colour holds the empty text in every row; the column created by the
    // statement would refuse it.
    int failed = upg::ignoreErrors([] {
        upg::tableDef(QStringLiteral("KeyColours3900"))->Fields()(QStringLiteral("Colour")).AllowZeroLength(true);
    });
    // Each row has its own guard and the results are joined, so one refused row does not stop the
    // rest from going in. A single failure still makes the function return false, and the table is
    // then not recorded.
    for (const KeyColour& c : kKeyColours)
        failed |= upg::ignoreErrors([&] {
            upg::db().Execute(QStringLiteral("Insert into KeyColours3900 values ('%1', %2, '%3', %4, '')")
                                  .arg(QString::fromLatin1(c.name))
                                  .arg(c.dec)
                                  .arg(QString::fromLatin1(c.hex))
                                  .arg(c.order),
                              dbFailOnError);
        });
    return failed == 0;
}

bool fillProgramTypes()
{
    int failed = 0;
    const char* names[] = {"Inhibited", "Open", "Preset", "Open & Preset"};
    // The position in the list is the stored program type, 0 for Inhibited up to 3 for Open &
    // Preset, so the names must keep their order.
    for (int i = 0; i < 4; ++i)
        failed |= upg::ignoreErrors([&] {
            upg::db().Execute(QStringLiteral("Insert into tblProgramTypes values (?, ?)"), dbFailOnError,
                              {i, QString::fromLatin1(names[i])});
        });
    return failed == 0;
}

// A table that an old structure may lack: made when missing, then filled, and
// the line "Maint: Added Table (<code>)" (or the line given) recorded when both
// succeeded.
struct MissingTable {
    const char* name;
    const char* create;
    const char* code;
    // Without a fill the table starts empty and counts as done once created.
    bool (*fill)() = nullptr;
    const char* line = nullptr;  // the recorded line in place of the usual one
};

// Works through the list in order. A table that exists or cannot be created is passed over, and
// one whose fill reports a failure stays in the database with the rows it got but is not recorded.
void addMissingTables(std::initializer_list<MissingTable> tables)
{
    for (const MissingTable& t : tables) {
        if (!createWhenMissing(QString::fromLatin1(t.name), QString::fromLatin1(t.create)))
            continue;
        if (t.fill && !t.fill())
            continue;
        record(t.line ? QString::fromLatin1(t.line)
                      : QStringLiteral("Maint: Added Table (%1)").arg(QString::fromLatin1(t.code)));
    }
}

// The sales transactions' table: made when missing; one that cannot be made
// has its transaction number made again as text.
void addSalesTransactionTable()
{
    if (findTbl(upg::db(), QStringLiteral("tblMYOBsalesTRANS")))
        return;
    if (upg::ignoreErrors([] {
            upg::db().Execute(QStringLiteral("Create table tblMYOBsalesTRANS (RegisterNumber LONG, "
                                             "TransNumber TEXT, SaleQty DOUBLE, SaleDlrs CURRENCY)"));
        }) == 0) {
        record(QStringLiteral("Maint: Added Table (MST)"));
    } else {
        upg::db().Execute(QStringLiteral("ALTER TABLE tblMYOBsalesTRANS DROP COLUMN TransNumber"));
        upg::db().Execute(QStringLiteral("ALTER TABLE tblMYOBsalesTRANS ADD COLUMN TransNumber TEXT"));
    }
}

// Condiment PLU numbers stored in their six-character form take the 14-character one.
void widenCondimentPluNumbers()
{
    auto rs = upg::open(QStringLiteral("SELECT * from CondimentTables"));
    if (AnyData(*rs)) {
        // Remembered over the whole loop, so the pass records one line however many rows were
        // widened.
        bool changed = false;
        while (!rs->EOF_()) {
            const QVariant v = rs->Fields(QStringLiteral("CondoPluNum")).Value();
            // "001234" has six characters and becomes "00000000001234". Values of seven or more
            // stay as they are, so a second run changes nothing. Null is left alone, while an
            // empty text turns into fourteen zeros.
            if (!isNull(v) && v.toString().size() <= 6) {
                rs->Edit();
                rs->Fields(QStringLiteral("CondoPluNum")).setValue(last14(v));
                rs->Update();
                changed = true;
            }
            rs->MoveNext();
        }
        if (changed)
            record(QStringLiteral("Maint: CPN to 14"));
    }
    rs->Close();
}

void addMissingTablesAndModels()
{
    addMissingTables({{"MYOBInvoice",
                       "Create table MYOBInvoice (UserCode TEXT, RegisterNumber LONG, SumOfSaleQty DOUBLE, "
                       "SumOfSaleDlrs CURRENCY)",
                       "MI"}});
    addSalesTransactionTable();
    addMissingTables({{"tblMYOBsalesPLU",
                       "Create table tblMYOBsalesPLU (RegisterNumber LONG, ProductCode TEXT, SaleQty DOUBLE, "
                       "SaleDlrs CURRENCY)",
                       "MSP"}});
    addModelRow(3901, "VeltraSmart KM-3900");
    addModelRow(820, "Veltra RZ-820");
    // The unique constraints have the name and columns that completeSiteSchema looks for, so it
    // adds no second key to a table made here. Name and columns therefore have to be kept alike in
    // both places.
    addMissingTables({
        {"FDS820",
         "Create table FDS820 (RegisterNumber LONG, RegType INTEGER, FileNumber INTEGER, NumFields INTEGER, "
         "NumRecords INTEGER, LabelSize INTEGER, F1Size INTEGER, F2Size INTEGER, F3Size INTEGER, F4Size INTEGER, "
         "F5Size INTEGER, F6Size INTEGER, F7Size INTEGER, F8Size INTEGER, F9Size INTEGER, F10Size INTEGER, "
         "F11Size INTEGER, F12Size INTEGER, F13Size INTEGER, F14Size INTEGER, F15Size INTEGER)",
         "F2", fillFds820},
        {"DirectKey3900",
         "Create table DirectKey3900 (RegisterNumber LONG, RegType INTEGER, BlockNumber INTEGER, KeyPosition INTEGER, "
         "RowType INTEGER, CodeLevel1 TEXT, CodeLevel2 TEXT, CodeLevel3 TEXT, CodeLevel4 TEXT, CodeLevel5 TEXT, "
         "CodeLevel6 TEXT, CodeLevel7 TEXT, CodeLevel8 TEXT, CodeLevel9 TEXT, CodeLevel10 TEXT, CONSTRAINT "
         "MyTableConstraint UNIQUE (RegisterNumber, BlockNumber, KeyPosition))",
         "DK39"},
        {"FreeKey3900",
         "Create table FreeKey3900 (RegisterNumber LONG, RegType INTEGER, KeySize INTEGER, KeyBoard INTEGER, "
         "Keye INTEGER, Xpos INTEGER, Ypos INTEGER, Height INTEGER, Width INTEGER, DataHeight INTEGER, "
         "DataWidth INTEGER, SKSN LONG, AttributeIndex LONG, CONSTRAINT MyTableConstraint UNIQUE (RegisterNumber, "
         "KeySize, KeyBoard, Keye))",
         "FK39"},
        {"KeyAttribute3900",
         "Create table KeyAttribute3900 (RegisterNumber LONG, RegType INTEGER, AttributeIndex LONG, "
         "Attribute INTEGER, Keyname TEXT, CONSTRAINT MyTableConstraint UNIQUE (RegisterNumber, AttributeIndex))",
         "KA39"},
        {"KeyboardName3900",
         "Create table KeyboardName3900 (RegisterNumber LONG, RegType INTEGER, KeyBoard INTEGER, Description TEXT, "
         "CONSTRAINT MyTableConstraint UNIQUE (RegisterNumber, KeyBoard))",
         "KN39"},
        {"KeyColours3900",
         "Create table KeyColours3900 (KeyColour TEXT, KeyColourValueDec INTEGER, KeyColourValueHex STRING, "
         "KeyColourOrder INTEGER, Colour TEXT)",
         "KC39", fillKeyColours},
        {"KeySize3900",
         "Create table KeySize3900 (RegisterNumber LONG, RegType INTEGER, Address INTEGER, Data INTEGER, "
         "CONSTRAINT MyTableConstraint UNIQUE (RegisterNumber, Address))",
         "KS39"},
    });
    // The two older condiment tables are dropped together with their rows; nothing is carried over
    // into CondimentTables.
    for (const char* old : {"CondimentHeader", "CondimentTable"})
        if (findTbl(upg::db(), QString::fromLatin1(old)))
            upg::db().Execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(old));
    // No fill is given, so the null pointer holds its place before the line that replaces the
    // usual one.
    addMissingTables({{"CondimentTables",
                       "Create table CondimentTables (RegisterNumber LONG, RegType INTEGER, CondoTable INTEGER, "
                       "CondoLink INTEGER, CondoDesc TEXT, CondoPluSeq INTEGER, CondoPluNum TEXT)",
                       "CT", nullptr, "Maint: Added Tables (CT)"}});
    // Has to follow the creation above because it opens CondimentTables without looking whether it
    // exists. On a table just made it finds no rows and records nothing.
    widenCondimentPluNumbers();
    addMissingTables({
        {"PluMenuPreset",
         "Create table PluMenuPreset (RegisterNumber LONG, RegType INTEGER, MenuNumber INTEGER, MenuDesc TEXT, "
         "MenuPluSeq INTEGER, MenuPluNum TEXT)",
         "PMP"},
        {"tblProgramTypes", "Create table tblProgramTypes (ProgramType INTEGER, ProgramDesc TEXT)", "PT",
         fillProgramTypes},
    });
    // Points3 stands for the five columns Points3 to Points7, which are added together.
    if (!findField(*upg::tableDef(QStringLiteral("tblPluRetail")), QStringLiteral("Points3"))) {
        auto td = upg::tableDef(QStringLiteral("tblPluRetail"));
        for (int n = 3; n <= 7; ++n)
            appendField(upg::db(), *td, QStringLiteral("Points%1").arg(n), dbInteger);
        record(QStringLiteral("Maint: Updated Table Structure (PLUP37)"));
    }
    // The part that follows opens the database again as its first step, so the two have to stay in
    // this order.
    CloseVeltraDbase();
}

// ---- product codes, key tables and the later register models -------------------

void addRegTypeColumn(const char* table, const char* code)
{
    // A table that has the column is left untouched, its values included. This also covers the
    // tables made earlier in the same pass, whose create statements already contain RegType.
    const QString name = QString::fromLatin1(table);
    if (findField(*upg::tableDef(name), QStringLiteral("RegType")))
        return;
    auto td = upg::tableDef(name);
    appendField(upg::db(), *td, QStringLiteral("RegType"), dbInteger);
    auto rs = upg::open(QStringLiteral("SELECT * from ") + name);
    if (AnyData(*rs)) {
        while (!rs->EOF_()) {
            rs->Edit();
            // Rows from before the column existed have no type, so they all receive 3900. New
            // columns start out Null, and without this a search by type would miss those rows.
            rs->Fields(QStringLiteral("RegType")).setValue(3900);
            rs->Update();
            rs->MoveNext();
        }
    }
    rs->Close();
    record(QStringLiteral("Maint: Added RegType (%1)").arg(QString::fromLatin1(code)));
}

// A key-function catalogue created and filled from the schema-update database.
void copyCatalogue(int type)
{
    // An existing catalogue is kept as it is, without comparing its rows with those of the
    // schema-update database.
    const QString table = QStringLiteral("FreeKeyFunction%1").arg(type);
    if (findTbl(upg::db(), table))
        return;
    const int err = upg::ignoreErrors([&] {
        upg::db().Execute(QStringLiteral("Create table ") + table +
                          QStringLiteral(" (RegType INTEGER, KeyFunction TEXT, KeyValue LONG CONSTRAINT "
                                         "MyFieldConstraint PRIMARY KEY)"));
    });
    // Without the table there is nowhere to copy to, so neither rows nor a line follow. An error
    // during the copy itself is not ignored and ends the pass before the line is recorded.
    if (err != 0)
        return;
    upg::copyCatalogueRows(table, false);
    record(QStringLiteral("Maint: Added Table (FKF%1)").arg(type));
}

void updateCodesKeysAndLaterModels()
{
    OpenVeltraDbase(true);
    addRegTypeColumn("DirectKey3900", "DK39");
    addRegTypeColumn("FreeKey3900", "FK39");
    addRegTypeColumn("KeyAttribute3900", "KA39");
    addRegTypeColumn("KeyboardName3900", "KN39");
    addRegTypeColumn("KeySize3900", "KS39");

    // The 14-digit code column. A column that is there is rebuilt; every row is
    // filled from its code (the form the product editor stores), so no product
    // loses its PluString whatever the first row's code looks like.
    {
        auto td = upg::tableDef(QStringLiteral("tblPluRetail"));
        if (!td->Fields().contains(QStringLiteral("PluString"))) {
            appendField(upg::db(), *td, QStringLiteral("PluString"), dbText);
            record(QStringLiteral("Maint: Updated Table Structure (PLUPS14)"));
        } else {
            // The index on PluString goes before the column, since the engine refuses to delete a
            // field that is still indexed. The definition is then taken again, so that the one
            // used to delete the field no longer lists the index.
            DeleteIndex(*upg::tableDef(QStringLiteral("tblPluRetail")), QStringLiteral("PluString"));
            td = upg::tableDef(QStringLiteral("tblPluRetail"));
            td->Fields().Delete(QStringLiteral("PluString"));
            appendField(upg::db(), *td, QStringLiteral("PluString"), dbText);
        }
        // Gives in one statement what last14 gives for a single value: Code "4011" becomes
        // "00000000004011", and Nz turns a Null code into the empty text, so that row gets
        // fourteen zeros. A row the engine cannot update raises here.
        upg::db().Execute(QStringLiteral("UPDATE tblPluRetail SET PluString = "
                                         "Right('00000000000000' & Nz(Code, ''), 14)"),
                          dbFailOnError);
    }
    addModelRow(1370, "Veltra RZ-1370");
    // CodeLevel4 stands for CodeLevel4 to CodeLevel10, seven columns added together.
    if (!findField(*upg::tableDef(QStringLiteral("DirectKey")), QStringLiteral("CodeLevel4"))) {
        auto td = upg::tableDef(QStringLiteral("DirectKey"));
        for (int i = 4; i <= 10; ++i)
            appendField(upg::db(), *td, QStringLiteral("CodeLevel%1").arg(i), dbText);
        record(QStringLiteral("Maint: Updated Table Structure (DK137)"));
    }
    copyCatalogue(1370);
    copyCatalogue(1352);
    // The statement is tried when the table is missing, and the line is recorded when it
    // succeeded. A failure is ignored and the pass goes on without the table.
    if (!findTbl(upg::db(), QStringLiteral("SRVParameter")) &&
        upg::ignoreErrors([] {
            upg::db().Execute(QStringLiteral("Create table SRVParameter (RegisterNumber LONG, SRVjob Integer, "
                                             "SRVvalue Text, RegType Integer)"));
        }) == 0)
        record(QStringLiteral("Maint: Added Table (SRV)"));
    {
        // The row is looked for first so that the line appears in the run that removes it and not
        // in later ones.
        auto rs = upg::open(QStringLiteral("SELECT * from FreeKeyFunction1060 where KeyValue = 10241"));
        if (AnyData(*rs)) {
            rs->Delete();
            record(QStringLiteral("Maint: Removed CLK# (FKF1060)"));
        }
        rs->Close();
    }
    {
        // The range includes both ends, so it covers five key values, 6918 to 6922. The recordset
        // serves to find out whether there are such rows and is closed before the statement
        // deletes them all at once.
        auto rs = upg::open(QStringLiteral("SELECT * from FreeKeyFunction1060 where KeyValue between 6918 and 6922"));
        const bool any = AnyData(*rs);
        rs->Close();
        if (any) {
            upg::db().Execute(QStringLiteral("DELETE * from FreeKeyFunction1060 where KeyValue between 6918 and 6922"),
                              dbFailOnError);
            record(QStringLiteral("Maint: Removed AUTO6-10 (FKF1060)"));
        }
    }
    // A table created earlier in this pass already has RowType, so this reaches the ones that were
    // there before.
    if (!findField(*upg::tableDef(QStringLiteral("DirectKey3900")), QStringLiteral("RowType"))) {
        auto td = upg::tableDef(QStringLiteral("DirectKey3900"));
        appendField(upg::db(), *td, QStringLiteral("RowType"), dbInteger);
        record(QStringLiteral("Maint: Updated Table Structure (DK39RT)"));
    }
    addModelRow(1352, "Tarsk Scanning RZ-1350");
    addModelRow(1150, "Veltra RZ-1150");
    addModelRow(1371, "VeltraSmart RZ-1370");
    {
        auto rs = upg::open(QStringLiteral("SELECT * from tblRegisterTypes where RegisterCode = 1044"));
        // The missing 1044 decides for both models, which are added as a pair. The condition of
        // the query limits the rows read and not the rows added, so the row for 1054 can go in
        // through the same recordset.
        if (rs->BOF() && rs->EOF_()) {
            for (auto [code, name] : {std::pair{1044, "Veltra RZ-1040S"}, std::pair{1054, "Veltra RZ-1050S"}}) {
                rs->AddNew();
                rs->Fields(QStringLiteral("registerType")).setValue(QString::fromLatin1(name));
                rs->Fields(QStringLiteral("RegisterCode")).setValue(code);
                rs->Update();
            }
            record(QStringLiteral("Maint: Added Veltra RZ-1040S"));
            record(QStringLiteral("Maint: Added Veltra RZ-1050S"));
        }
        rs->Close();
    }
    // LongDescription stands for PricingQty as well; the two are added together under one line.
    if (!findField(*upg::tableDef(QStringLiteral("tblPluRetail")), QStringLiteral("LongDescription"))) {
        auto td = upg::tableDef(QStringLiteral("tblPluRetail"));
        appendField(upg::db(), *td, QStringLiteral("LongDescription"), dbText);
        appendField(upg::db(), *td, QStringLiteral("PricingQty"), dbText);
        record(QStringLiteral("Maint: Updated Product Table Structure (LD/PQ)"));
    }
    copyCatalogue(1150);
    copyCatalogue(1044);

    CloseVeltraDbase();
    // Comes last so that the block holds the lines of all three parts. An error that leaves the
    // pass earlier means that no block is written, though lines were collected.
    database::upgradeLog::writeMaintenanceBlock(maintenanceLines);
}

}  // namespace

// Runs the three parts in a fixed order: the last one adds columns to tables that the second
// creates, and takes their definitions without testing for them. The site database has to be open
// beforehand, as the first part works on it straight away. Most changes are made only where
// something is missing, but the text fields, the product indexes and PluString are rebuilt on each
// run.
void UpdateDatabaseStructureToV1()
{
    FS_TRACE("DatabaseUpdates", "Sub UpdateDatabaseStructureToV1");
    (void)kModule;
    // Lines and mark are reset together, so a second pass in the same process does not report the
    // changes of the one before.
    maintenanceLines.clear();
    database::upgradeLog::beginPass();
    updateExistingTables();
    addMissingTablesAndModels();
    updateCodesKeysAndLaterModels();
}
