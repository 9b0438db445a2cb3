// The keyboard, text and logo editors' columns of the register-type table.

#include "link/register_types.h"
#include "link/type_rows.h"

#include <algorithm>

namespace rvlink::regtypes {

namespace {

// The rows with kgNone (1050, 1202, 1302, 1372 and 3999) are the same ones that have qeNone, so a
// type without key groups has no quick-edit keys either.
constexpr KeyGroupTable kgNone = KeyGroupTable::None, kg820 = KeyGroupTable::SKG820,
                        kg1020 = KeyGroupTable::SKG1020, kgS = KeyGroupTable::SKGs, kgB = KeyGroupTable::SKGb;
constexpr QuickEditKeys qeNone = QuickEditKeys::None, qe801 = QuickEditKeys::Q801, qe820 = QuickEditKeys::Q820,
                        qe1010 = QuickEditKeys::Q1010, qe1200 = QuickEditKeys::Q1200;
// Two separate refusals: dkNo for 801 and 820, dkTouch for 3900, 3901 and 3999. The fallback row
// uses dkOk, so an unknown type is not refused by this column.
constexpr DirectKeyRefusal dkOk = DirectKeyRefusal::None, dkNo = DirectKeyRefusal::NotSupported,
                           dkTouch = DirectKeyRefusal::NotAvailable;
// Both own and y are true; own merely makes the logo column readable. Rows marked own carry a logo
// width of 0, which editorLogoWidth never returns for them.
constexpr bool own = true, y = true, n = false;

// Ascending by code. Types without a catalogue of their own use a sister
// type's (1010: 1020, 1054: 1044, 1070: 1060, 1200: 1300, 1210: 1170); the free
// key editor reads FreeKeyFunction1350 for 801, 820, 3900 and 3901. The last
// column: the site database holds the row's catalogues (no upgrade step
// creates those of 1050, 1201, 1202, 1211, 1301, 1302, 1372 and 3999).
// clang-format off
constexpr KeyboardFacts keyboardTable[] = {
    // code  free-key  auto-key  key groups  logo  own logo  quick-edit  direct keys  shipped
    {801,   1350,     801,      kg820,      24,   n,        qe801,      dkNo,        y},
    {820,   1350,     820,      kg820,      30,   n,        qe820,      dkNo,        y},
    {1010,  1020,     1020,     kg1020,     24,   n,        qe1010,     dkOk,        y},
    {1020,  1020,     1020,     kg1020,     24,   n,        qe1010,     dkOk,        y},
    {1040,  1040,     1040,     kgS,        24,   n,        qe1010,     dkOk,        y},
    {1044,  1044,     1044,     kgS,        24,   n,        qe1010,     dkOk,        y},
    {1050,  1050,     1050,     kgNone,     0,    n,        qeNone,     dkOk,        n},
    {1054,  1044,     1044,     kgS,        24,   n,        qe1010,     dkOk,        y},
    {1060,  1060,     1060,     kgS,        24,   n,        qe1010,     dkOk,        y},
    {1070,  1060,     1060,     kgS,        24,   n,        qe1010,     dkOk,        y},
    {1150,  1150,     1150,     kgS,        21,   n,        qe1010,     dkOk,        y},
    {1170,  1170,     1170,     kgS,        21,   n,        qe1010,     dkOk,        y},
    {1171,  1171,     1171,     kgS,        21,   n,        qe1010,     dkOk,        y},
    {1200,  1300,     1300,     kgB,        30,   n,        qe1200,     dkOk,        y},
    {1201,  1201,     1201,     kgB,        0,    n,        qe1200,     dkOk,        n},
    {1202,  1202,     1202,     kgNone,     0,    n,        qeNone,     dkOk,        n},
    {1210,  1170,     1170,     kgS,        21,   n,        qe1010,     dkOk,        y},
    {1211,  1211,     1211,     kgS,        21,   n,        qe1010,     dkOk,        n},
    {1300,  1300,     1300,     kgB,        30,   n,        qe1200,     dkOk,        y},
    {1301,  1301,     1301,     kgB,        0,    n,        qe1200,     dkOk,        n},
    {1302,  1302,     1302,     kgNone,     0,    n,        qeNone,     dkOk,        n},
    {1350,  1350,     1350,     kgB,        0,    own,      qe1200,     dkOk,        y},
    {1351,  1351,     1351,     kgB,        0,    own,      qe1200,     dkOk,        y},
    {1352,  1352,     1352,     kgB,        0,    own,      qe1200,     dkOk,        y},
    {1370,  1370,     1370,     kgB,        0,    own,      qe1200,     dkOk,        y},
    {1371,  1371,     1371,     kgB,        0,    own,      qe1200,     dkOk,        y},
    {1372,  1372,     1372,     kgNone,     0,    n,        qeNone,     dkOk,        n},
    {3900,  1350,     3900,     kgB,        0,    own,      qe1200,     dkTouch,     y},
    {3901,  1350,     3901,     kgB,        0,    own,      qe1200,     dkTouch,     y},
    {3999,  3999,     3999,     kgNone,     0,    n,        qeNone,     dkTouch,     n},
};
// clang-format on

constexpr KeyboardFacts unknownKeyboard{0, 0, 0, kgNone, 0, n, qeNone, dkOk, n};

// A catalogue number becomes part of a table name, so a 0 left in a row would yield
// FreeKeyFunction0. The fallback row does hold zeros, but it is outside the table, and the two
// lookups below test for it before using its numbers.
constexpr bool namesCatalogues()
{
    for (const KeyboardFacts& t : keyboardTable)
        if (t.freeKeyCatalogue <= 0 || t.autoKeyCatalogue <= 0)
            return false;
    return true;
}
static_assert(namesCatalogues(), "every row names its catalogues");

// Free-key and auto-key catalogues share this one prefix, so both kinds of lookup can lead to the
// same table: for 1010 each gives FreeKeyFunction1020.
QString catalogue(int16_t type)
{
    return QStringLiteral("FreeKeyFunction") + QString::number(type);
}

// Covers types that are not offered as well, so even rows without shipped catalogues, such as
// 1201, have to be present.
static_assert(namesEveryType(keyboardTable), "a keyboard row for every type, in code order");

}  // namespace

const KeyboardFacts& keyboardFacts(int16_t code)
{
    return rowOf(keyboardTable, code, unknownKeyboard);
}

// Follows the sister type where the row names one: 1070 gives FreeKeyFunction1060. The name says
// nothing about whether the table exists, because the shipped column isn't consulted; 1211 gets a
// name although its row says n.
QString freeKeyCatalogueTable(int16_t code)
{
    const KeyboardFacts& t = keyboardFacts(code);
    // Code 0 means the type has no row. Its own number is then used, so 1400 would give
    // FreeKeyFunction1400 rather than an empty name.
    return catalogue(t.code != 0 ? t.freeKeyCatalogue : code);
}

// Kept apart from the free-key lookup because the two differ for some types: 801 reads its free
// keys from FreeKeyFunction1350 but its auto keys from FreeKeyFunction801. Unknown codes fall back
// in the same way.
QString autoKeyCatalogueTable(int16_t code)
{
    const KeyboardFacts& t = keyboardFacts(code);
    return catalogue(t.code != 0 ? t.autoKeyCatalogue : code);
}

// Unlike the catalogue names, this can be empty: types with kgNone and codes without a row have no
// key group table, so test the result before using it as a table name.
QString keyGroupTableName(int16_t code)
{
    switch (keyboardFacts(code).keyGroups) {
    case KeyGroupTable::SKG820: return QStringLiteral("SKG820");
    case KeyGroupTable::SKG1020: return QStringLiteral("SKG1020");
    case KeyGroupTable::SKGs: return QStringLiteral("SKGs");
    case KeyGroupTable::SKGb: return QStringLiteral("SKGb");
    case KeyGroupTable::None: break;
    }
    return {};
}

// The register's width counts only for types marked own. With a registerWidth of 42, type 1350
// gives 42 and type 801 still gives its fixed 24.
int16_t editorLogoWidth(int16_t code, int16_t registerWidth)
{
    const KeyboardFacts& t = keyboardFacts(code);
    // A width of 0 is taken as not set and replaced by 30; any other value is passed on unchanged,
    // with no range check.
    if (t.ownLogoWidth)
        return registerWidth != 0 ? registerWidth : int16_t(30);
    // Can be 0, for types such as 1050 and 1201 and for unknown codes, so callers must not divide
    // by it unchecked.
    return t.logoWidth;
}

}  // namespace rvlink::regtypes
