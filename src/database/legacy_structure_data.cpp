// The version-0 site database: its tables and reference rows.

#include "database/legacy_structure.h"

namespace database::legacy {

namespace {

// Both ends are included: numbered("F", 1, 47, "Size", tInteger) yields F1Size to F47Size. A from
// above to yields an empty list. The size matters for text columns; 0 leaves it to the engine.
std::vector<Field> numbered(const QString& prefix, int from, int to, const QString& suffix, int type, int size = 0)
{
    std::vector<Field> out;
    for (int i = from; i <= to; ++i)
        out.push_back({prefix + QString::number(i) + suffix, type, size});
    return out;
}

// Copies more onto the end of to, so the order of the calls in a builder is the column order of
// the table.
void append(std::vector<Field>& to, const std::vector<Field>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

Table products()
{
    // Products before the upgrade chain: three price levels, two points
    // levels, the packed program flags and hourly groups, the old department
    // column name and the bar-code column.
    Table t{QStringLiteral("tblPluRetail"), {}, {}};
    t.fields = {
        {"Code", tText, 14},      {"Code14", tText, 14}, {"Barcode", tText, 14},
        {"PluString", tText, 14}, {"Dept#", tInteger},   {"Description", tText, 16},
    };
    // Yields Price1 to Price3, and the next call Points1 and Points2.
    append(t.fields, numbered("Price", 1, 3, "", tCurrency));
    append(t.fields, numbered("Points", 1, 2, "", tInteger));
    append(t.fields,
           {
               {"PintQty", tInteger},
               {"BaseQty", tInteger},
               {"GroupNumber", tInteger},
               {"CommissionNo", tInteger},
               {"PromoGroup", tInteger},
               {"KP1", tInteger},
               {"KP2", tInteger},
               {"CondimentProgram", tInteger},
               {"CondimentTableNo", tInteger},
               {"LinkSetType", tInteger},
               {"LinkSetTableNo", tInteger},
               {"MixMatchTableNo", tInteger},
           });
    append(t.fields, numbered("RecipeTableNo", 1, 3, "", tInteger));
    append(t.fields,
           {
               {"ProgramTax", tInteger},
               {"Program", tInteger},
               {"TareTable", tInteger},
               {"HourlyGroupNo", tLong},
               {"Modified", tBoolean},
               {"Delete", tBoolean},
           });
    // Code identifies the product. Code14 must also be unique across products, while Barcode is
    // indexed for lookup only, so several products may share one value.
    t.indexes = {
        {"PrimaryKey", {"Code"}, true, true},
        {"Code14", {"Code14"}, false, true},
        {"Barcode", {"Barcode"}, false, false},
    };
    return t;
}

// No index is declared here, so the table itself does not stop two rows from holding the same
// Dept#.
Table departments()
{
    Table t{QStringLiteral("tblDepartments"), {}, {}};
    t.fields = {
        {"Dept#", tInteger},      {"DEPTDescription", tText, 16},
        {"Price", tCurrency},     {"Group", tInteger},
        {"Discount", tBoolean},   {"CommissionNo", tInteger},
        {"PromoGroup", tInteger}, {"KP1", tInteger},
        {"KP2", tInteger},        {"ProgramTax", tInteger},
        {"Program", tInteger},    {"TareTable", tInteger},
        {"Tax1", tInteger},       {"Tax2", tInteger},
    };
    return t;
}

// Holds one row per register and file number, with up to 47 field sizes side by side in F1Size to
// F47Size. RegisterNumber is still a long here, as in the other per-register tables of this
// version; dbuChangeRegisterNumberFieldsToText turns such columns into six-digit text.
Table fileLayouts()
{
    Table t{QStringLiteral("FDS"), {}, {}};
    t.fields = {
        {"RegisterNumber", tLong}, {"RegType", tInteger},    {"FileNumber", tInteger},
        {"NumFields", tInteger},   {"NumRecords", tInteger}, {"LabelSize", tInteger},
    };
    append(t.fields, numbered("F", 1, 47, "Size", tInteger));
    t.indexes = {{"PrimaryKey", {"RegisterNumber", "FileNumber"}, true, true}};
    return t;
}

// The register type is part of the table name, so type 1040 gives FreeKeyFunction1040. KeyValue
// alone is the key, which means a catalogue can name each value only once. There is no
// RegisterNumber column, since the rows describe a model and not a single register.
Table catalogue(int type)
{
    return Table{QStringLiteral("FreeKeyFunction") + QString::number(type),
                 {{"RegType", tInteger}, {"KeyFunction", tText, 30}, {"KeyValue", tLong}},
                 {{"PrimaryKey", {"KeyValue"}, true, true}}};
}

// Builds the full list in the order in which createLegacyDatabase creates the tables. No table
// refers to another, so the order carries no dependency, but every table named by buildRows must
// be in it.
std::vector<Table> buildTables()
{
    std::vector<Table> all;
    all.push_back({QStringLiteral("tblRegisterTypes"),
                   {{"RegisterCode", tInteger}, {"registerType", tText, 30}},
                   {{"PrimaryKey", {"RegisterCode"}, true, true}}});
    // The register list and the line settings all registers shared.
    all.push_back({QStringLiteral("Registers"),
                   {{"regnum", tLong}, {"regtype", tInteger}, {"RegName", tText, 30}, {"modified", tBoolean}},
                   {}});
    // Has neither key nor index: the table is meant for the single settings row that buildRows
    // supplies.
    all.push_back({QStringLiteral("Defaults"),
                   {{"PortNumber", tInteger},
                    {"baudrate", tLong},
                    {"parity", tText, 1},
                    {"databits", tInteger},
                    {"stopbits", tInteger},
                    {"CommsLog", tBoolean},
                    {"logowidth", tInteger},
                    {"retries", tInteger}},
                   {}});
    all.push_back(products());
    all.push_back(departments());
    all.push_back(fileLayouts());

    Table directKey{QStringLiteral("DirectKey"), {}, {}};
    directKey.fields = {
        {"RegisterNumber", tLong}, {"RegType", tInteger}, {"KeyNumber", tInteger}, {"IsPreset", tBoolean}};
    // Gives three pairs, KeyType1 with KeyValue1 up to KeyType3 with KeyValue3. The values start
    // as longs; convertKeyValueLongFieldsToText expects exactly these three KeyValue names and
    // changes them to text.
    append(directKey.fields, numbered("KeyType", 1, 3, "", tInteger));
    append(directKey.fields, numbered("KeyValue", 1, 3, "", tLong));
    // The key covers the register and key number but no KeyValue column, so it survives the index
    // removal that goes with the conversion of those columns.
    directKey.indexes = {{"PrimaryKey", {"RegisterNumber", "KeyNumber"}, true, true}};
    all.push_back(directKey);

    all.push_back({QStringLiteral("FreeKey"),
                   {{"RegisterNumber", tLong}, {"RegType", tInteger}, {"KeyNumber", tInteger}, {"KeyValue", tLong}},
                   {{"PrimaryKey", {"RegisterNumber", "KeyNumber"}, true, true}}});
    all.push_back({QStringLiteral("FuncText"),
                   {{"RegisterNumber", tLong},
                    {"RegType", tInteger},
                    {"FuncNo", tLong},
                    {"FuncText", tText, 40},
                    {"FuncTextOrg", tText, 40}},
                   {{"PrimaryKey", {"RegisterNumber", "FuncNo"}, true, true}}});
    all.push_back({QStringLiteral("tblLogoText"),
                   {{"RegisterNumber", tLong}, {"RegType", tInteger}, {"LogoLine", tInteger}, {"LogoText", tText, 40}},
                   {{"PrimaryKey", {"RegisterNumber", "LogoLine"}, true, true}}});
    all.push_back({QStringLiteral("AllRam"),
                   {{"RegisterNumber", tLong}, {"RecordNumber", tLong}, {"RegType", tInteger}, {"Data", tMemo}},
                   {{"PrimaryKey", {"RegisterNumber", "RecordNumber"}, true, true}}});
    all.push_back(
        {QStringLiteral("KeyTypeDescription"), {{"KeyType", tInteger}, {"KeyTypeDescription", tText, 20}}, {}});
    // Only these six types get a catalogue here. Other models in buildRows, such as 1050 or 1210,
    // have a row in tblRegisterTypes but no FreeKeyFunction table of their own at this version.
    for (int type : {1040, 1060, 1170, 1171, 1350, 1351})
        all.push_back(catalogue(type));
    return all;
}

// RegisterCode is the primary key of tblRegisterTypes, so a code used twice in buildRows would
// make the creation of the database fail.
Row model(int code, const char* name)
{
    return {QStringLiteral("tblRegisterTypes"), {{"RegisterCode", code}, {"registerType", QString::fromLatin1(name)}}};
}

// Derives the table name the same way as catalogue() does. The type must therefore be one that
// buildTables creates a catalogue for, or addRow finds no table to open.
Row keyFunction(int type, const char* name, int value)
{
    return {QStringLiteral("FreeKeyFunction") + QString::number(type),
            {{"RegType", type}, {"KeyFunction", QString::fromLatin1(name)}, {"KeyValue", value}}};
}

// Rows are written in list order. Column names must match those in buildTables, because addRow
// looks each of them up by name.
std::vector<Row> buildRows()
{
    std::vector<Row> rows;
    rows.push_back({QStringLiteral("Defaults"),
                    {{"PortNumber", 1},
                     {"baudrate", 9600},
                     {"parity", QStringLiteral("N")},
                     {"databits", 8},
                     {"stopbits", 1},
                     {"CommsLog", false},
                     {"logowidth", 24},
                     {"retries", 3}}});
    // The models that came with the first databases; the upgrade chain adds
    // the later ones (and removes 1372 again).
    rows.push_back(model(1040, "Veltra RZ-1040"));
    rows.push_back(model(1050, "Veltra RZ-1050"));
    rows.push_back(model(1060, "Veltra RZ-1060"));
    rows.push_back(model(1070, "Veltra RZ-1070"));
    rows.push_back(model(1170, "Veltra RZ-1170"));
    rows.push_back(model(1171, "VeltraSmart RZ-1170"));
    rows.push_back(model(1210, "Veltra RZ-1210"));
    rows.push_back(model(1211, "VeltraSmart RZ-1210"));
    rows.push_back(model(1350, "Veltra RZ-1350"));
    rows.push_back(model(1351, "VeltraSmart RZ-1350"));
    rows.push_back(model(1372, "Veltra RZ-1372"));
    rows.push_back(model(3900, "Veltra KM-3900"));
    rows.push_back(model(3999, "Keyboard File"));
    // Every catalogue names the empty key; 1350 and 1351 get theirs from the
    // pass to version 1.
    for (int type : {1040, 1060, 1170, 1171})
        rows.push_back(keyFunction(type, "INHIBIT", 65535));
    return rows;
}

}  // namespace

// The list is built on the first call and then kept for the rest of the run, so the returned
// reference stays valid and later calls cost nothing. Initialisation of a local static is
// thread-safe.
const std::vector<Table>& legacyTables()
{
    static const std::vector<Table> tables = buildTables();
    return tables;
}

// Built once on first use, like the table list, and shared by all callers as read-only data.
const std::vector<Row>& legacyRows()
{
    static const std::vector<Row> rows = buildRows();
    return rows;
}

}  // namespace database::legacy
