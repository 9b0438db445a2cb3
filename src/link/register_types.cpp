#include "link/register_types.h"
#include "link/type_rows.h"

namespace regtypes {

namespace {

using namespace mainrows;  // the rows and their short names

// clang-format off
constexpr RegisterType unknown = {0, nullptr, 0, 242, 2, CountWidth::Unset, n, 253, y, n, n, n, n, n, 81, 65, none,
                                  {0, 0, 0, 0, 0, 0, 0, 0, 0}, {n, n, ftNone, lgNone, 0, akNone, dkNone, n, n, lytAll, n, n}};
// clang-format on

constexpr bool sortedAndComplete()
{
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const RegisterType& t = table[i];
        if (i > 0 && table[i - 1].code >= t.code)
            return false;
        if (t.addressedCount == CountWidth::Unset || !t.description)
            return false;
        if (t.doubleWidthMarker != 253 && t.doubleWidthMarker != 255)
            return false;
    }
    return true;
}
static_assert(sortedAndComplete(), "rows in code order, each with a description, count width and marker");

}  // namespace

const RegisterType& registerType(int16_t code)
{
    return rowOf(table, code, unknown);
}

bool isKnownType(int16_t code)
{
    return registerType(code).code != 0;
}

bool wideAddressedCount(int16_t code)
{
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
    if (t.description)
        return t.keyLevels;
    // Codes no row has: the grouping by code / 10 the program has always applied.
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

}  // namespace regtypes
