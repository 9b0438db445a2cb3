/*
 * Answers questions about a register type from its row in a constant table. Nearly every function
 * goes through registerType, which falls back on the row named unknown, so callers get usable
 * values for any code. That row is told apart by its code 0 and its missing description. The
 * checks at compile time keep the table in order and its required columns filled, and hold the
 * fallback for keyboard levels in step with the rows.
 */
#include "link/register_types.h"
#include "link/type_rows.h"

namespace rvlink::regtypes {

namespace {

using namespace mainrows;  // the rows and their short names

// clang-format off
constexpr RegisterType unknown = {
    .code = 0, .description = nullptr, .keyLevels = 0, .maxPacketData = 242, .countDigits = 2,
    .addressedCount = CountWidth::Unset, .oneCharWrites = n, .doubleWidthMarker = 253, .takesJob21 = y,
    .keyRangeToFileSize = n, .defaultsToMws = n, .keyboardFile = n, .barcodeTypeDigit = n, .sendHeaderPauses = n,
    .clerkFile = 81, .cashierFile = 65, .typeChangeDrop = none, .packets = {},
    .sends = {.keyCodesLowByteFirst = n, .shortDateTime = n, .funcText = ftNone, .logo = lgNone, .logoTableWidth = 0,
              .autoKeys = akNone, .directKeys = dkNone, .sendsCondiments = n, .sendsPluMenus = n, .layouts = lytAll,
              .receivesAutoKeyLayouts = n, .retrievesPluMenus = n},
    .offered = no, .touchScreen = no};
// clang-format on

constexpr bool sortedAndComplete()
{
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const RegisterType& t = table[i];
        // The comparison is strict, so a code entered twice is refused as well as one out of
        // order.
        if (i > 0 && table[i - 1].code >= t.code)
            return false;
        // Unset is the zero value, the one a column left out of a row would get. The description
        // is required because ecrDescription and keyboardLevels take a null one as the sign of an
        // unknown type.
        if (t.addressedCount == CountWidth::Unset || !t.description)
            return false;
        if (t.doubleWidthMarker != 253 && t.doubleWidthMarker != 255)
            return false;
        if (t.offered == Listed::Unset || t.touchScreen == Listed::Unset)
            return false;
    }
    return true;
}
static_assert(sortedAndComplete(),
              "rows in code order, each with a description, count width, marker and the lists it is in");

// The keyboard levels of a code no row has: the grouping by code / 10 the
// program has always applied.
constexpr int16_t levelsByTens(int16_t code)
{
    // Integer division drops the last digit: 1059 gives 105 and so 1 level, 1379 gives 137 and so
    // 10.
    switch (code / 10) {
    case 101:
    case 102:
    case 106:
    case 107:
    case 117:
    case 120:
    case 121:
    case 130:
    case 135: return 3;
    case 104:
    case 105:
    case 115: return 1;
    case 137:
    case 390: return 10;
    default: return 0;
    }
}

// The grouping gives every type of the table its own levels, so a code next to
// a type's (1015 beside 1010) gets that type's.
constexpr bool levelsAgreeWithTheRows()
{
    for (const RegisterType& t : table)
        if (levelsByTens(t.code) != t.keyLevels)
            return false;
    return true;
}
static_assert(levelsAgreeWithTheRows(), "the keyboard levels by tens give each row's own levels");

}  // namespace

const RegisterType& registerType(int16_t code)
{
    return rowOf(table, code, unknown);
}

bool isKnownType(int16_t code)
{
    // This rests on no table row using code 0, which sortedAndComplete does not check.
    return registerType(code).code != 0;
}

bool wideAddressedCount(int16_t code)
{
    // An unknown type is neither wide nor narrow, so a false here does not mean narrow; getNrecs
    // asks both.
    return registerType(code).addressedCount == CountWidth::Wide;
}
bool narrowAddressedCount(int16_t code)
{
    return registerType(code).addressedCount == CountWidth::Narrow;
}
bool writesOneCharAtATime(int16_t code)
{
    return registerType(code).oneCharWrites;
}
bool takesJob21(int16_t code)
{
    return registerType(code).takesJob21;
}
bool keyRangeToFileSize(int16_t code)
{
    return registerType(code).keyRangeToFileSize;
}
bool defaultsToMws(int16_t code)
{
    return registerType(code).defaultsToMws;
}
bool isKeyboardFileType(int16_t code)
{
    return registerType(code).keyboardFile;
}
bool tagsBarcodeType(int16_t code)
{
    return registerType(code).barcodeTypeDigit;
}
bool pausesAroundSendHeader(int16_t code)
{
    // establishSendFDSComms waits 1 second before the header and half a second after an accepted
    // one for these types.
    return registerType(code).sendHeaderPauses;
}

const SendForms& sendForms(int16_t code)
{
    return registerType(code).sends;
}

QString ecrDescription(int16_t code)
{
    const RegisterType& t = registerType(code);
    if (t.description)
        return QString::fromLatin1(t.description);
    return QStringLiteral("an RZ-") + QString::number(code);
}

int16_t directKeyLevelBytes(int16_t code, int16_t pluLabel)
{
    // The forms are listed without a default, so a compiler can warn when a new one is added. With
    // a pluLabel of 5, the three table-213 forms give 3 and the others 5.
    switch (sendForms(code).directKeys) {
    case DirectKeyForm::ThreeLevelsPerKey:
    case DirectKeyForm::OnePassPerLevel:
    case DirectKeyForm::FirstLevelOnly:
        return kDirectKeyTableLevelBytes;
    case DirectKeyForm::None:
    case DirectKeyForm::File179:
        break;
    }
    return pluLabel;
}

int16_t keyboardLevels(int16_t code)
{
    const RegisterType& t = registerType(code);
    // The description decides, not keyLevels, since 0 levels is also a valid value for a known
    // type.
    return t.description ? t.keyLevels : levelsByTens(code);
}

}  // namespace rvlink::regtypes
