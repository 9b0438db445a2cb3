#include "common/product_records.h"

#include "common/config.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/os.h"

#include <QVarLengthArray>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

namespace products {

namespace {

using namespace regtypes;

// ---- items of field 1 ---------------------------------------------------------

enum class Enc : uint8_t { D1, D2, H1, NN, Z };
// clang-format off
enum V : uint8_t {
    vDept, vBase, vProgram, vTax, vCommission, vZero, vMixMatch, vKP, vPrint, vTare, vGroup, vPint,
    vCondProg, vCondTable, vLinkSet, vLinkSetTable, vPromotion,
    vRecipe1, vRecipe2, vRecipe3, vRecipe4, vRecipe5, vRecipe6, vRecipe7,
    vHourly1, vHourly2, vHourly3, vKeyColour, vHappy,
    // departments
    vStatus, vAmountEntry, vHalo, vMinus, vPS2, vKeyAttribute,
    vCount
};
// clang-format on
struct Item {
    V value;
    Enc enc;
};
using Items = std::initializer_list<Item>;

constexpr Item d1(V v)
{
    return {v, Enc::D1};
}
constexpr Item d2(V v)
{
    return {v, Enc::D2};
}
constexpr Item h1(V v)
{
    return {v, Enc::H1};
}
constexpr Item nn()
{
    return {vKP, Enc::NN};
}
constexpr Item z()
{
    return {vZero, Enc::Z};
}

#define RECIPES3 d2(vRecipe1), d2(vRecipe2), d2(vRecipe3)
#define HOURLY d1(vHourly1), d1(vHourly2), d1(vHourly3)

Items pluItems(PluGroup g)
{
    static const Items g801 = {d1(vDept), h1(vProgram)};
    static const Items g1010 = {d1(vDept), d1(vBase), h1(vProgram), h1(vTax), d1(vCommission), z(), d1(vMixMatch)};
    static const Items g1040 = {d1(vDept), d1(vBase), h1(vProgram), h1(vTax), z(), z()};
    static const Items g1150 = {d1(vDept), d1(vBase), nn(), h1(vProgram), h1(vTax)};
    static const Items g1170 = {d1(vDept), d1(vBase),       nn(),      h1(vPrint), h1(vProgram),
                                h1(vTax),  d1(vCommission), h1(vTare), d1(vGroup), d1(vPint)};
    static const Items g1200 = {d1(vDept),     h1(vProgram),   h1(vTax),     d1(vCommission),   h1(vTare),
                                d1(vCondProg), d1(vCondTable), d1(vLinkSet), d1(vLinkSetTable), d1(vMixMatch),
                                d1(vBase),     RECIPES3,       HOURLY,       d1(vGroup),        nn(),
                                h1(vPrint),    d1(vPint)};
    static const Items g1370 = {
        d1(vDept),      h1(vProgram), h1(vTax),          d1(vCommission), h1(vTare), d1(vCondProg),
        d1(vCondTable), d1(vLinkSet), d1(vLinkSetTable), d1(vPromotion),  d1(vBase), RECIPES3,
        d2(vRecipe4),   d2(vRecipe5), d2(vRecipe6),      d2(vRecipe7),    HOURLY,    d1(vGroup),
        nn(),           h1(vPrint),   d1(vPint),         h1(vKeyColour)};
    switch (g) {
    case PluGroup::G801: return g801;
    case PluGroup::G1010: return g1010;
    case PluGroup::G1040: return g1040;
    case PluGroup::G1150: return g1150;
    case PluGroup::G1170: return g1170;
    case PluGroup::G1200: return g1200;
    case PluGroup::G1370: return g1370;
    case PluGroup::None: break;
    }
    return {};
}

Items eanItems(EanGroup g)
{
    static const Items g1044 = {d1(vDept), d1(vBase), h1(vProgram), h1(vTax), d1(vCommission), z()};
    static const Items g1170 = {d1(vDept), d1(vBase),       nn(),      h1(vPrint),   h1(vProgram),
                                h1(vTax),  d1(vCommission), h1(vTare), d1(vMixMatch)};
    switch (g) {
    case EanGroup::G1044: return g1044;
    case EanGroup::G1170: return g1170;
    case EanGroup::None: break;
    }
    return {};
}

Items deptItems(DeptGroup g)
{
    static const Items g801 = {h1(vTax), z(), h1(vAmountEntry), d1(vHalo), d1(vMinus)};
    static const Items g1010 = {d1(vGroup), d1(vHalo), h1(vStatus), h1(vTax), d1(vCommission), z()};
    static const Items g1040 = {d1(vGroup), d1(vHalo), h1(vStatus), h1(vTax), z(), z()};
    static const Items g1044 = {d1(vGroup), d1(vHalo), h1(vStatus), h1(vTax), d1(vCommission), z(), z()};
    static const Items g1150 = {d1(vGroup), d1(vHalo), nn(), h1(vStatus), h1(vTax), z()};
    static const Items g1170 = {d1(vGroup), d1(vHalo),       nn(),     d1(vPS2), h1(vStatus),
                                h1(vTax),   d1(vCommission), h1(vTare)};
    static const Items g1200 = {h1(vStatus), h1(vTare), h1(vTax), d1(vHalo), d1(vCommission),
                                d1(vGroup),  nn(),      d1(vPS2), z(),       z()};
    static const Items g1350 = {h1(vStatus),     h1(vTare),  h1(vTax), d1(vHalo),
                                d1(vCommission), d1(vGroup), nn(),     d1(vPS2)};
    static const Items g1370 = {h1(vStatus), h1(vTare), h1(vTax), d1(vHalo),        d1(vCommission),
                                d1(vGroup),  nn(),      d1(vPS2), h1(vKeyAttribute)};
    switch (g) {
    case DeptGroup::G801: return g801;
    case DeptGroup::G1010: return g1010;
    case DeptGroup::G1040: return g1040;
    case DeptGroup::G1044: return g1044;
    case DeptGroup::G1150: return g1150;
    case DeptGroup::G1170: return g1170;
    case DeptGroup::G1200: return g1200;
    case DeptGroup::G1350: return g1350;
    case DeptGroup::G1370: return g1370;
    case DeptGroup::None: break;
    }
    return {};
}

int width(Enc e)
{
    return e == Enc::D2 ? 4 : 2;
}

// ---- columns read on send -----------------------------------------------------

// Every column an encoder reads, in its reader slot.
#define SEVEN(X, name) X(name##1) X(name##2) X(name##3) X(name##4) X(name##5) X(name##6) X(name##7)
// clang-format off
#define SEND_COLUMNS(X)                                                                                   \
    X(Code) X(DeptNum) X(BaseQty) X(ProgramPrintOnClerkReport) X(ProgramPriceShift) X(Program3to4)        \
    X(ProgramAmountEntry) X(ProgramTax) X(CommissionNo) X(MixMatchTableNo) X(KP1) X(KP2)                  \
    X(PS2PrintOnReceipt) X(PS21to7) X(TareTableTareNo) X(TareTableScaleEntry) X(GroupNumber) X(PintQty)   \
    X(CondimentProgram) X(CondimentTableNo) X(LinkSetType) X(LinkSetTableNo) X(PromotionTableNo)          \
    X(HourlyGroup1) X(HourlyGroup2) X(HourlyGroup3) X(KeyAttribute) X(HappyHour) X(PromoGroup) X(PointsX) \
    X(GamingAllowAccrue) X(GamingAllowRedeem) X(GamingUseMultiplier)                                      \
    SEVEN(X, RecipeTableNo) SEVEN(X, Price) SEVEN(X, PintPrice) SEVEN(X, Points) SEVEN(X, Description)    \
    SEVEN(X, DisplayDesc)                                                                                 \
    X(Discount) X(Group) X(halo) X(ProgramReceiptType) X(Program3) X(ProgramSICS) X(ProgramItemVP)        \
    X(Price) X(DEPTDescription) X(DEPTDispDesc)
// clang-format on
#define SEND_COLUMN_ENUM(name) c##name,
enum C : uint8_t { SEND_COLUMNS(SEND_COLUMN_ENUM) cCount };
#undef SEND_COLUMN_ENUM
static_assert(cCount <= RowReader::kSlots, "a reader slot for every column read on send");

const QString& columnName(C c)
{
#define SEND_COLUMN_NAME(name) QStringLiteral(#name),
    static const QString names[cCount] = {SEND_COLUMNS(SEND_COLUMN_NAME)};
#undef SEND_COLUMN_NAME
    return names[c];
}

}  // namespace

const QStringList& sendColumns()
{
    static const QStringList names = [] {
        QStringList n;
        for (int c = 0; c < cCount; ++c)
            n << columnName(C(c));
        return n;
    }();
    return names;
}

namespace {

// The k-th (from 1) of seven numbered columns.
C nth(C first, int k)
{
    return C(first + k - 1);
}

QVariant get(const RowReader& row, C c)
{
    return row.value(c, columnName(c));
}

// ---- encodings ----------------------------------------------------------------

// Decimal digits, the low-order ones kept; no sign.
void appendDigits(QString& out, int64_t v, int n)
{
    uint64_t u = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
    const qsizetype at = out.size();
    out.resize(at + n);
    QChar* d = out.data() + at;
    for (int i = n - 1; i >= 0; --i) {
        d[i] = QLatin1Char(char('0' + u % 10));
        u /= 10;
    }
}
QString digits(int64_t v, int n)
{
    QString s;
    appendDigits(s, v, n);
    return s;
}
void appendHexByte(QString& out, int64_t v)
{
    bytecodes::appendHexByte(out, uint8_t(v & 0xFF));
}

void appendItem(QString& out, const Item& it, const int64_t* vals)
{
    const int64_t v = vals[it.value];
    switch (it.enc) {
    case Enc::D1: appendDigits(out, v, 2); return;
    case Enc::D2: appendDigits(out, v, 4); return;
    case Enc::H1: appendHexByte(out, v); return;
    case Enc::NN:
        appendDigits(out, vals[vKP] / 10 % 10, 1);
        appendDigits(out, vals[vKP] % 10, 1);
        return;
    case Enc::Z: break;
    }
    out += QLatin1String("00");
}

void padTo(QString& hex, int bytes)
{
    if (hex.size() < 2 * bytes)
        hex += QString(2 * bytes - hex.size(), QLatin1Char('0'));
}

// Integers as they are; every other value as its text read as a number (Null
// and texts that are no whole number read 0).
bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return !v.isNull();
    default: return false;
    }
}

// What a price's sign makes of its record: refused (the PLU prices), or left
// out of the digits (a department's sign travels in its Minus flag).
enum class PriceSign { refused, dropped };

// An amount in hundredths, halves to even, without its sign; false when the
// register's price digits cannot hold it (a refused sign, or more digits):
// such a record is not sent. Null and texts that are no number are 0.
bool priceDigits(const QVariant& v, int digits, int64_t& out, PriceSign sign = PriceSign::refused)
{
    out = 0;
    if (v.isNull() || !v.isValid())
        return true;
    bool ok = false;
    double d = 0;
    if (isInteger(v) || (v.typeId() == QMetaType::Double && std::isfinite(v.toDouble()))) {
        d = v.toDouble(&ok);  // what its text would read as
    } else {
        d = NullSafeNum(v).toDouble(&ok);
    }
    if (!ok)
        return true;
    const double h = std::nearbyint(d * 100.0);
    if (std::fabs(h) < 9e18)
        out = int64_t(std::fabs(h));
    return (h >= 0 || sign == PriceSign::dropped) && std::fabs(h) < std::pow(10.0, digits);
}

int64_t num(const RowReader& row, C c)
{
    const QVariant v = get(row, c);
    // Null (no value: a column the row lacks reads so too) and the whole
    // numbers the columns hold, as they are.
    switch (v.typeId()) {
    case QMetaType::UnknownType: return 0;
    case QMetaType::Int: return qvariant_cast<int>(v);
    case QMetaType::LongLong: return qvariant_cast<qlonglong>(v);
    default: break;
    }
    if (v.isNull() || !v.isValid())
        return 0;  // what NullSafeNum makes of Null
    if (isInteger(v))
        return v.toLongLong();
    return NullSafeNum(v).toLongLong();
}
bool yes(const RowReader& row, C c)
{
    return NullSafeBoolean(get(row, c));
}
QString text(const RowReader& row, C c)
{
    const QVariant v = get(row, c);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

// A text as the register takes it: the double-width marker for "^" and either
// marker, each character a code-page-1252 byte in hex, cut or padded to the size.
QString registerText(const QString& t, int16_t regtype, int16_t bytes, uint8_t pad)
{
    if (bytes <= 0)
        return {};
    const int m = regtypes::registerType(regtype).doubleWidthMarker;
    const char16_t marker = platform::os::cp1252ToUnicode(uint8_t(m));
    const char16_t other = platform::os::cp1252ToUnicode(uint8_t(m == 255 ? 253 : 255));
    const uint8_t markerByte = platform::os::unicodeToCp1252(marker);
    const qsizetype n = std::min<qsizetype>(t.size(), bytes);
    QString out(2 * qsizetype(bytes), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t.at(i).unicode();
        const uint8_t b = c == u'^' || c == marker || c == other ? markerByte
            : c < 0x80                                           ? uint8_t(c)
                                                                 : platform::os::unicodeToCp1252(c);
        *d++ = QLatin1Char(bytecodes::hexChar(b >> 4));
        *d++ = QLatin1Char(bytecodes::hexChar(b));
    }
    for (qsizetype i = n; i < bytes; ++i) {
        *d++ = QLatin1Char(bytecodes::hexChar(pad >> 4));
        *d++ = QLatin1Char(bytecodes::hexChar(pad));
    }
    return out;
}

int16_t gamingTail(bool hasFds15, const CodecSettings& s)
{
    if (!hasFds15)
        return 0;
    return s.gaming == 1 ? 2 : s.gaming == 2 ? 3 : 0;
}

int64_t gamingFlags(const RowReader& row)
{
    return (yes(row, cGamingAllowAccrue) ? 1 : 0) + (yes(row, cGamingAllowRedeem) ? 2 : 0) +
        (yes(row, cGamingUseMultiplier) ? 4 : 0);
}

void appendGamingBytes(QString& out, bool hasFds15, const CodecSettings& s, const RowReader& row)
{
    const int16_t t = gamingTail(hasFds15, s);
    if (t == 3)
        appendHexByte(out, gamingFlags(row));
    if (t == 2 || t == 3)
        appendDigits(out, num(row, cPointsX), 4);
}

// The numbered columns, one to seven of each.
enum class Numbered { Recipe, Hourly, Price, PintPrice, Points, Description, DisplayDesc };

// The k-th (1 to 7) of a numbered column: the names are made once, not for
// every received row.
const QString& col(Numbered c, int k)
{
    static const char* const bases[] = {"RecipeTableNo", "HourlyGroup", "Price",      "PintPrice",
                                        "Points",        "Description", "DisplayDesc"};
    constexpr int nBases = int(sizeof(bases) / sizeof(bases[0]));
    static const auto names = [] {
        std::array<std::array<QString, 8>, nBases> n;
        for (int b = 0; b < nBases; ++b)
            for (int j = 1; j <= 7; ++j)
                n[size_t(b)][size_t(j)] = QString::fromLatin1(bases[b]) + QString::number(j);
        return n;
    }();
    Q_ASSERT(k >= 1 && k <= 7);
    return names[size_t(c)][size_t(k)];
}

void put(Columns& out, const QString& c, int64_t v)
{
    out.emplace_back(c, QVariant(qlonglong(v)));
}
void put(Columns& out, const QString& c, int v)
{
    out.emplace_back(c, QVariant(v));
}
void put(Columns& out, const QString& c, bool v)
{
    out.emplace_back(c, QVariant(v));
}
void put(Columns& out, const QString& c, const QVariant& v)
{
    out.emplace_back(c, v);
}
void put(Columns& out, const QString& c, const QString& v)
{
    out.emplace_back(c, QVariant(v));
}

void pluValues(int16_t regtype, const RowReader& row, int64_t* v)
{
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    const int64_t ae = num(row, cProgramAmountEntry);
    if (f.pluFixedAmountEntry)
        v[vProgram] = ae == 1 ? 0 : 1;
    else
        // Program3to4 sits in bits 3-4, where the column's name and the decoder put it.
        v[vProgram] = num(row, cProgramPrintOnClerkReport) * 128 + num(row, cProgramPriceShift) * 32 +
            num(row, cProgram3to4) * 8 + ae;
    v[vDept] = num(row, cDeptNum);
    v[vBase] = num(row, cBaseQty);
    v[vTax] = num(row, cProgramTax);
    v[vCommission] = num(row, cCommissionNo);
    v[vMixMatch] = num(row, cMixMatchTableNo);
    v[vKP] = (num(row, cKP1) % 10) * 10 + num(row, cKP2) % 10;
    v[vPrint] = num(row, cPS2PrintOnReceipt) + num(row, cPS21to7) * 2;
    v[vTare] = num(row, cTareTableTareNo) + num(row, cTareTableScaleEntry) * 16;
    v[vGroup] = num(row, cGroupNumber);
    v[vPint] = num(row, cPintQty);
    v[vCondProg] = num(row, cCondimentProgram);
    v[vCondTable] = num(row, cCondimentTableNo);
    v[vLinkSet] = num(row, cLinkSetType);
    v[vLinkSetTable] = num(row, cLinkSetTableNo);
    v[vPromotion] = num(row, cPromotionTableNo);
    for (int k = 0; k < 7; ++k)
        v[vRecipe1 + k] = num(row, nth(cRecipeTableNo1, k + 1));
    for (int k = 0; k < 3; ++k)
        v[vHourly1 + k] = num(row, C(cHourlyGroup1 + k));
    const int64_t key = num(row, cKeyAttribute);
    v[vKeyColour] = key == 0 ? 14 : key;
    v[vHappy] = num(row, cHappyHour);
    v[vZero] = 0;
}

// A layout's size of a field; sizes past its field count are left from an
// earlier layout in the cache and are no fields of this one.
int16_t size(const FDSEntry& l, int field)
{
    return field >= 1 && field <= l.numfields && field < 80 ? l.fieldSizeByNumber[field] : 0;
}

// A field's hex appended to a record, when the layout has the field.
void addField(Record& out, const FDSEntry& layout, int field, const QString& hex)
{
    if (size(layout, field) <= 0)
        return;
    out.sizes[field - 1] = size(layout, field);
    out.text += hex;
}

}  // namespace

CodecSettings CodecSettings::current()
{
    CodecSettings s;
    s.gaming = int16_t(NullSafeNum(getConfig(23)).toInt());
    s.skipBarcodeFormat = NullSafeBoolean(getConfig(25));
    s.trimDesc15 = NullSafeBoolean(getConfig(34));
    return s;
}

RowReader::RowReader(Resolve resolve, Read read) : resolve_(std::move(resolve)), read_(std::move(read))
{
    handles_.fill(-2);
}

QVariant RowReader::operator()(const QString& column) const
{
    const int h = resolve_(column);
    return h >= 0 ? read_(h) : QVariant();
}

QVariant RowReader::value(int slot, const QString& column) const
{
    int& h = handles_[size_t(slot)];
    if (h == -2)
        h = resolve_(column);
    return h >= 0 ? read_(h) : QVariant();
}

RowReader hashReader(const QHash<QString, QVariant>& row)
{
    auto names = std::make_shared<QHash<QString, int>>();
    auto values = std::make_shared<std::vector<QVariant>>();
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names->insert(it.key(), int(values->size()));
        values->push_back(it.value());
    }
    return RowReader([names](const QString& c) { return names->value(c, -1); },
                     [values](int h) { return (*values)[size_t(h)]; });
}

bool pluDescriptionLevels(int16_t regtype, const FDSEntry& layout, DescriptionLevels& out)
{
    out = DescriptionLevels{};
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    if (f.descLevels == DescLevels::ByDisplaySize) {
        out.levels = int16_t(std::clamp(size(layout, 20) / 16, 1, 7));
        return true;
    }
    if (f.descLevels != DescLevels::ByDescSize)
        return true;
    const int16_t f4 = size(layout, 4);
    if (f4 == 48) {
        const int prices = size(layout, 3) / 3;
        if (prices != 3 && prices != 4)
            return false;
        out.levels = int16_t(prices);
        return true;
    }
    bool v2 = false;
    const int16_t n = descNum1370(f4, v2);
    if (n <= 0)
        return false;
    out.levels = int16_t(std::min<int16_t>(n, 7));
    out.secondGeneration = v2;
    return true;
}

QString formattedCode(int16_t regtype, const QString& code, int16_t file, const CodecSettings& s)
{
    if (s.skipBarcodeFormat)
        return code;
    return formattedPluCode(regtype, code, file);
}

bool encodePlu(int16_t regtype, int16_t file, const FDSEntry& layout, const DescriptionLevels& levels, bool hasFds15,
               const CodecSettings& s, const RowReader& row, Record& out)
{
    FS_PROC("RvSend", "Function encodePlu", faults::fsArgs("regtype", regtype, "file", file));
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    const bool ean = file == 49;
    const Items items = ean ? eanItems(f.ean) : pluItems(f.plu);
    if (items.size() == 0)
        return false;
    int64_t v[vCount] = {};
    pluValues(regtype, row, v);

    // The key is the only part a row's text reaches unconverted: the rest is
    // upper-case hex already.
    const QString key = formattedCode(regtype, text(row, cCode), file, s);
    out.text = key.rightJustified(2 * layout.labelsize, QLatin1Char('0')).right(2 * layout.labelsize).toUpper();
    out.sizes = dataSize_t{};
    out.unfit.clear();
    out.text.reserve(out.text.size() +
                     2 *
                         (size(layout, 1) + size(layout, 3) + size(layout, 4) + size(layout, 7) + size(layout, 20) +
                          size(layout, 47)));

    // Field 1: the group, zeros up to the room left for the tail, the tail.
    const int16_t f1size = size(layout, 1);
    QString f1;
    f1.reserve(2 * f1size);
    for (const Item& it : items)
        appendItem(f1, it, v);
    const int16_t n = ean ? 1 : levels.levels;
    if (!ean && f.happyHour && levels.secondGeneration)
        appendHexByte(f1, v[vHappy]);
    QString tail;
    if (f.smartCard)
        appendDigits(tail, num(row, cPromoGroup), 2);
    appendGamingBytes(tail, hasFds15, s, row);
    if (!ean)
        padField1(f1, int16_t(f1size - tail.size() / 2));
    f1 += tail;
    if (ean)
        padTo(f1, f1size);  // keeps the fields after it where the layout has them

    const auto add = [&](int field, const QString& hex) { addField(out, layout, field, hex); };
    add(1, f1);

    // A price the register cannot hold is named, not cut: the record is not sent.
    const auto appendPrice = [&](QString& to, C column) {
        int64_t h = 0;
        if (!priceDigits(get(row, column), 6, h) && out.unfit.isEmpty())
            out.unfit = columnName(column);
        appendDigits(to, h, 6);
    };
    QString f3;
    f3.reserve(2 * size(layout, 3));
    for (int k = 1; k <= std::min(7, size(layout, 3) / 3); ++k)
        appendPrice(f3, nth(cPrice1, k));
    padTo(f3, size(layout, 3));
    add(3, f3);

    QString desc1 = text(row, cDescription1);
    if (s.trimDesc15)
        desc1 = desc1.left(15);
    const uint8_t pad = ean ? 0 : f.pluTextPad;
    const int16_t f4 = size(layout, 4);
    QString f4text;
    f4text.reserve(2 * f4);
    for (int j = 1; j <= n; ++j) {
        const QString d = j == 1 ? desc1 : text(row, nth(cDescription1, j));
        f4text += registerText(d.isEmpty() ? desc1 : d, regtype, int16_t(f4 / n), pad);
    }
    padTo(f4text, f4);
    add(4, f4text);

    QString f7;
    f7.reserve(2 * size(layout, 7));
    for (int k = 1; k <= std::min(7, size(layout, 7) / 3); ++k)
        appendPrice(f7, nth(cPintPrice1, k));
    padTo(f7, size(layout, 7));
    add(7, f7);

    if (!ean && f.descLevels == DescLevels::ByDisplaySize) {
        QString f20;
        f20.reserve(2 * size(layout, 20));
        for (int j = 1; j <= n; ++j) {
            const QString d = text(row, nth(cDisplayDesc1, j));
            f20 += registerText(d.isEmpty() ? desc1 : d, regtype, int16_t(size(layout, 20) / n), pad);
        }
        padTo(f20, size(layout, 20));
        add(20, f20);
    }

    if (f.smartCard) {
        QString f47;
        f47.reserve(2 * size(layout, 47));
        for (int k = 1; k <= std::min(7, size(layout, 47) / 2); ++k)
            appendDigits(f47, num(row, nth(cPoints1, k)), 4);
        padTo(f47, size(layout, 47));
        add(47, f47);
    }
    return true;
}

// ---- decoding -------------------------------------------------------------------

bool isCode(QByteArrayView d)
{
    if (d.isEmpty())
        return false;
    for (const char c : d)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isProductCode(const QString& code)
{
    if (code.isEmpty() || code.size() > 14)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

namespace {

// removeBarcodeFormatChr(label, true) of a label of digits: the first of 14
// digits left out, the rest as a number of 14 digits (its last 14).
QString code14OfDigits(QByteArrayView d)
{
    if (d.size() == 14)
        d = d.sliced(1);
    qsizetype zeros = 0;
    while (zeros < d.size() && d[zeros] == '0')
        ++zeros;
    d = d.sliced(zeros);
    if (d.size() > 14)
        d = d.last(14);
    QString out(14, QLatin1Char('0'));
    QChar* at = out.data() + (14 - d.size());
    for (const char c : d)
        *at++ = QLatin1Char(c);
    return out;
}

}  // namespace

QString code14OfLabel(const QByteArray& label)
{
    if (isCode(label))
        return code14OfDigits(label);
    QString code = QString::fromLatin1(label);
    return removeBarcodeFormatChr(code, true);
}

namespace {

// The n characters of a field from at on, or as many as it holds (QByteArray::mid
// without the copy).
QByteArrayView piece(QByteArrayView field, qsizetype at, qsizetype n)
{
    at = std::min(at, field.size());
    return field.sliced(at, std::min(n, field.size() - at));
}

// scan_hexbyte of a field's first two characters (a missing one reads 0).
int hexByte(QByteArrayView part)
{
    const auto at = [&part](qsizetype i) -> char16_t { return i < part.size() ? uint8_t(part[i]) : u'0'; };
    return bytecodes::hexPair(at(0), at(1));
}

// Field-1 values at the positions the items give; false on a digit that is none.
bool decodeItems(Items items, QByteArrayView f1, int64_t* v, int& end)
{
    int at = 0;
    for (const Item& it : items) {
        const int w = width(it.enc);
        const QByteArrayView part = piece(f1, at, w);
        int64_t x = 0;
        switch (it.enc) {
        case Enc::D1:
        case Enc::D2:
            if (!decimal(part, x))
                return false;
            v[it.value] = x;
            break;
        case Enc::H1: v[it.value] = part.size() == 2 ? std::max(0, hexByte(part)) : 0; break;
        case Enc::NN: {
            int64_t hi = 0, lo = 0;
            if (!decimal(piece(part, 0, 1), hi) || !decimal(piece(part, 1, 1), lo))
                return false;
            v[vKP] = hi * 10 + lo;
            break;
        }
        case Enc::Z: break;
        }
        at += w;
    }
    end = at;
    return true;
}

bool hasItem(Items items, V value)
{
    for (const Item& it : items)
        if (it.value == value)
            return true;
    return false;
}

// The double-width marker of a type as a received text holds it.
char16_t receivedMarker(int16_t regtype)
{
    return platform::os::cp1252ToUnicode(uint8_t(regtypes::registerType(regtype).doubleWidthMarker));
}

// ConvertDoubleWidthCharacter(hextoasc(hex), regtype, fromRegister): the
// characters of the hex pairs up to the first pair 00 (pairs that are no hex
// left out, nothing of an odd count), trailing blanks trimmed, each a
// code-page-1252 byte, the type's marker read as "^".
QString textOfPairs(QByteArrayView hex, char16_t marker)
{
    QVarLengthArray<char, 128> bytes(hex.size() / 2);
    qsizetype n = bytecodes::hexTextBytes(hex, bytes.data());
    while (n > 0 && bytes[n - 1] == ' ')
        --n;
    QString out(n, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        const char16_t c = b < 0x80 ? char16_t(b) : platform::os::cp1252ToUnicode(b);
        d[i] = c == marker ? QChar(u'^') : QChar(c);
    }
    return out;
}

QString receivedText(QByteArrayView hex, int16_t regtype)
{
    return textOfPairs(hex, receivedMarker(regtype));
}

QVariant price(int64_t hundredthsValue)
{
    return double(hundredthsValue) / 100.0;
}

void programColumns(int64_t p, bool fixedAmountEntry, Columns& out, bool ean)
{
    put(out, QStringLiteral("ProgramPrintOnClerkReport"), (p >> 7) & 1);
    put(out, QStringLiteral("ProgramPriceShift"), (p >> 5) & 3);
    put(out, QStringLiteral("Program3to4"), (p >> 3) & 3);
    if (ean) {
        put(out, QStringLiteral("ProgramNonAccessedRecord"), p & 3);
        put(out, QStringLiteral("ProgramAmountEntry"), 2);
    } else {
        put(out, QStringLiteral("ProgramAmountEntry"), (p & 3) + (fixedAmountEntry ? 1 : 0));
    }
}

// ---- the columns of a received PLU row ------------------------------------------

enum class Kind : uint8_t { Number, Flag, Price, Text };
#define SEVEN_OF(X, name, k) \
    X(name##1, k) X(name##2, k) X(name##3, k) X(name##4, k) X(name##5, k) X(name##6, k) X(name##7, k)
#define TEXTS_OF_LEVEL(X, k) X(Description##k, Text) X(DisplayDesc##k, Text)
// clang-format off
#define PLU_ROW(X)                                                                                                 \
    X(Code, Text) X(Code14, Text) X(PluString, Text) X(DeptNum, Number) X(BaseQty, Number)                         \
    X(ProgramPrintOnClerkReport, Number) X(ProgramPriceShift, Number) X(Program3to4, Number)                       \
    X(ProgramAmountEntry, Number) X(ProgramTax, Number) X(PS2PrintOnReceipt, Number) X(CommissionNo, Number)       \
    X(TareTableTareNo, Number) X(TareTableScaleEntry, Number) X(CondimentProgram, Number)                          \
    X(CondimentTableNo, Number) X(LinkSetType, Number) X(LinkSetTableNo, Number) X(MixMatchTableNo, Number)        \
    SEVEN_OF(X, RecipeTableNo, Number) X(HourlyGroup1, Number) X(HourlyGroup2, Number) X(HourlyGroup3, Number)    \
    X(GroupNumber, Number) X(KP1, Number) X(KP2, Number) X(HappyHour, Number) X(PintQty, Number)                   \
    X(PromoGroup, Number) X(PromotionTableNo, Number) X(KeyAttribute, Number) X(PointsX, Number)                   \
    X(GamingAllowAccrue, Flag) X(GamingAllowRedeem, Flag) X(GamingUseMultiplier, Flag)                             \
    SEVEN_OF(X, Price, Price) SEVEN_OF(X, PintPrice, Price) SEVEN_OF(X, Points, Number)                            \
    TEXTS_OF_LEVEL(X, 1) TEXTS_OF_LEVEL(X, 2) TEXTS_OF_LEVEL(X, 3) TEXTS_OF_LEVEL(X, 4) TEXTS_OF_LEVEL(X, 5)       \
    TEXTS_OF_LEVEL(X, 6) TEXTS_OF_LEVEL(X, 7)
// clang-format on
#define PLU_ROW_ENUM(name, kind) p##name,
enum P : uint8_t { PLU_ROW(PLU_ROW_ENUM) pCount };
#undef PLU_ROW_ENUM
static_assert(pCount == PluRow::kColumns && pCode14 == PluRow::kCode14 && pDescription1 == PluRow::kDescription1,
              "the row's places are the columns'");

Kind kindOf(int place)
{
#define PLU_ROW_KIND(name, kind) Kind::kind,
    static constexpr Kind kinds[pCount] = {PLU_ROW(PLU_ROW_KIND)};
#undef PLU_ROW_KIND
    return kinds[place];
}

}  // namespace

const std::array<QString, PluRow::kColumns>& pluRowColumns()
{
#define PLU_ROW_NAME(name, kind) QStringLiteral(#name),
    static const std::array<QString, PluRow::kColumns> names = {PLU_ROW(PLU_ROW_NAME)};
#undef PLU_ROW_NAME
    return names;
}

bool decodePluRow(int16_t regtype, const PluFieldViews& fl, int16_t levels, bool hasFds15, const CodecSettings& s,
                  PluRow& out)
{
    FS_PROC("RvRecv", "Function decodePluRow", faults::fsArgs("regtype", regtype));
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    if (!isCode(fl.label))
        return false;
    const QString code14 = code14OfDigits(fl.label);
    const QByteArrayView f1 = fl.f1;
    int64_t v[vCount] = {};
    const Items items = pluItems(f.plu);
    int end = 0;
    if (items.size() == 0) {
        if (!decimal(piece(f1, 0, 2), v[vDept]))
            return false;
    } else if (!decodeItems(items, f1, v, end)) {
        return false;
    }
    if (items.size() != 0 && !hasItem(items, vPint))
        v[vPint] = 10;
    if (!hasItem(items, vKeyColour))
        v[vKeyColour] = 0;
    // The happy-hour byte follows the group where the description size is of
    // the second generation (as the sender writes it).
    const int16_t b4 = int16_t(fl.f4.size() / 2);
    bool v2 = false;
    if (f.happyHour && descNum1370(b4, v2) > 0 && v2)
        v[vHappy] = std::max(0, hexByte(bytecodes::midView(f1, end, 2)));

    int64_t promo = 0, pointsX = 0, flags = 0;
    const int tail = gamingTail(hasFds15, s);
    if (f.smartCard) {
        const qsizetype at = decoderFacts(regtype).pluPromoAfterItems ? end : f1.size() - 2 - 2 * tail;
        if (at >= 0 && !decimal(piece(f1, at, 2), promo))
            return false;
    } else if (tail > 0) {
        if (!decimal(f1.last(std::min<qsizetype>(4, f1.size())), pointsX))
            return false;
        if (tail == 3)
            flags = std::max(0, hexByte(bytecodes::midView(f1, f1.size() - 6, 2)));
    }

    // The prices and points first: a record they make damaged stores nothing
    // (and leaves the row as it was).
    int64_t n[pCount] = {};
    for (int k = 0; k < 7; ++k) {
        int64_t p = 0;
        if (k < fl.f3.size() / 6 && !decimal(piece(fl.f3, 6 * k, 6), p))
            return false;
        n[pPrice1 + k] = p;
    }
    for (int k = 0; k < 7; ++k) {
        int64_t p = 0;
        if (k < fl.f7.size() / 6 && !decimal(piece(fl.f7, 6 * k, 6), p))
            return false;
        n[pPintPrice1 + k] = p;
    }
    for (int k = 0; k < 7; ++k) {
        int64_t p = 0;
        if (k < fl.f47.size() / 4 && !decimal(piece(fl.f47, 4 * k, 4), p))
            return false;
        n[pPoints1 + k] = p;
    }

    n[pDeptNum] = v[vDept];
    n[pBaseQty] = v[vBase];
    const int64_t p = v[vProgram];
    n[pProgramPrintOnClerkReport] = (p >> 7) & 1;
    n[pProgramPriceShift] = (p >> 5) & 3;
    n[pProgram3to4] = (p >> 3) & 3;
    n[pProgramAmountEntry] = (p & 3) + (f.pluFixedAmountEntry ? 1 : 0);
    n[pProgramTax] = v[vTax];
    n[pPS2PrintOnReceipt] = v[vPrint] & 1;
    n[pCommissionNo] = v[vCommission];
    n[pTareTableTareNo] = v[vTare] & 15;
    n[pTareTableScaleEntry] = (v[vTare] >> 4) & 3;
    n[pCondimentProgram] = v[vCondProg];
    n[pCondimentTableNo] = v[vCondTable];
    n[pLinkSetType] = v[vLinkSet] & 3;
    n[pLinkSetTableNo] = v[vLinkSetTable];
    n[pMixMatchTableNo] = v[vMixMatch];
    for (int k = 0; k < 7; ++k)
        n[pRecipeTableNo1 + k] = v[vRecipe1 + k];
    for (int k = 0; k < 3; ++k)
        n[pHourlyGroup1 + k] = v[vHourly1 + k];
    n[pGroupNumber] = v[vGroup];
    n[pKP1] = v[vKP] / 10;
    n[pKP2] = v[vKP] % 10;
    n[pHappyHour] = v[vHappy];
    n[pPintQty] = v[vPint];
    n[pPromoGroup] = promo;
    n[pPromotionTableNo] = v[vPromotion];
    n[pKeyAttribute] = v[vKeyColour] == 0 ? 13 : v[vKeyColour];
    n[pPointsX] = pointsX;
    n[pGamingAllowAccrue] = (flags & 1) != 0;
    n[pGamingAllowRedeem] = (flags & 2) != 0;
    n[pGamingUseMultiplier] = (flags & 4) != 0;

    QString desc[14];  // Description k at 2 (k - 1), DisplayDesc k after it
    const char16_t marker = receivedMarker(regtype);
    const QByteArrayView d4 = fl.f4;
    if (f.descLevels == DescLevels::One) {
        desc[0] = textOfPairs(d4, marker);
        // clang-format off
    } else {
        const QByteArrayView d20 = fl.f20;
        int levelCount = f.descLevels == DescLevels::ByDisplaySize ? int(d20.size() / 32) : levels;
        levelCount = std::clamp(levelCount, 1, 7);
        const int w = 2 * (int(d4.size() / 2) / levelCount);
        for (int k = 0; k < levelCount; ++k)
            desc[2 * k] = textOfPairs(piece(d4, k * w, w), marker);
        if (f.descLevels == DescLevels::ByDisplaySize) {
            const int w20 = 2 * (int(d20.size() / 2) / levelCount);
            for (int k = 0; k < levelCount; ++k)
                desc[2 * k + 1] = textOfPairs(piece(d20, k * w20, w20), marker);
        }
    }
    // clang-format on

    // The values: a number's made again only when it changed since the row's
    // last record (the rows of a retrieve mostly repeat most of them).
    for (int c = 0; c < pCount; ++c) {
        const Kind kind = kindOf(c);
        if (kind == Kind::Text)
            continue;
        if (out.given[size_t(c)] && out.held[size_t(c)] == n[c])
            continue;
        out.held[size_t(c)] = n[c];
        out.value[size_t(c)] = kind == Kind::Number ? QVariant(qlonglong(n[c]))
            : kind == Kind::Flag                    ? QVariant(n[c] != 0)
                                                    : price(n[c]);
        out.given[size_t(c)] = true;
    }
    const auto setText = [&out](int c, const QString& t) {
        out.value[size_t(c)] = t;
        out.given[size_t(c)] = true;
    };
    setText(pCode, withoutLeadingZeros(code14));
    setText(pCode14, code14);
    setText(pPluString, code14);
    // An empty text column may refuse "": empty levels stay Null (not given).
    for (int k = 0; k < 14; ++k) {
        if (!desc[k].isEmpty()) {
            setText(pDescription1 + k, desc[k]);
        } else if (out.given[size_t(pDescription1 + k)]) {
            out.value[size_t(pDescription1 + k)] = QVariant();
            out.given[size_t(pDescription1 + k)] = false;
        }
    }
    return true;
}

bool decodePlu(int16_t regtype, const ReceivedFields& fl, int16_t levels, bool hasFds15, const CodecSettings& s,
               Columns& out, QString& code14)
{
    FS_PROC("RvRecv", "Function decodePlu", faults::fsArgs("regtype", regtype));
    out.clear();
    const PluFieldViews views{fl.field[0], fl.field[1],  fl.field[3], fl.field[4],
                              fl.field[7], fl.field[20], fl.field[47]};
    PluRow row;
    if (!decodePluRow(regtype, views, levels, hasFds15, s, row)) {
        if (isCode(fl.field[0]))
            code14 = code14OfDigits(fl.field[0]);
        return false;
    }
    code14 = row.value[pCode14].toString();
    out.reserve(pCount);
    const auto& names = pluRowColumns();
    for (int c = 0; c < pCount; ++c)
        if (row.given[size_t(c)])
            out.emplace_back(names[size_t(c)], row.value[size_t(c)]);
    return true;
}

bool decodeEan(int16_t regtype, const ReceivedFields& fl, Columns& out, QString& code14)
{
    FS_PROC("RvRecv", "Function decodeEan", faults::fsArgs("regtype", regtype));
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    out.clear();
    if (!isCode(fl.field[0]))
        return false;
    code14 = code14OfLabel(fl.field[0].left(14));
    const QByteArray& f1 = fl.field[1];
    int64_t v[vCount] = {};
    const Items items = eanItems(f.ean);
    int end = 0;
    if (items.size() == 0) {
        if (!decimal(f1.left(2), v[vDept]))
            return false;
    } else if (!decodeItems(items, f1, v, end)) {
        return false;
    }
    int64_t promo = 0;
    if (f.smartCard && items.size() != 0 && !decimal(piece(f1, end, 2), promo))
        return false;
    put(out, QStringLiteral("Code"), removeLeadingZeros(code14));
    put(out, QStringLiteral("Code14"), code14);
    put(out, QStringLiteral("PluString"), code14);
    put(out, QStringLiteral("DeptNum"), v[vDept]);
    put(out, QStringLiteral("BaseQty"), v[vBase]);
    put(out, QStringLiteral("KP1"), v[vKP] / 10);
    put(out, QStringLiteral("KP2"), v[vKP] % 10);
    put(out, QStringLiteral("ProgramTax"), v[vTax]);
    put(out, QStringLiteral("CommissionNo"), v[vCommission]);
    put(out, QStringLiteral("MixMatchTableNo"), v[vMixMatch]);
    put(out, QStringLiteral("PromoGroup"), promo);
    programColumns(v[vProgram], false, out, true);
    put(out, QStringLiteral("TareTableTareNo"), v[vTare] & 15);
    put(out, QStringLiteral("TareTableScaleEntry"), (v[vTare] >> 4) & 3);
    for (const char* c :
         {"CondimentProgram", "CondimentTableNo", "LinkSetType", "LinkSetTableNo", "RecipeTableNo1", "RecipeTableNo2",
          "RecipeTableNo3", "HourlyGroup1", "HourlyGroup2", "HourlyGroup3", "GroupNumber", "PintQty"})
        put(out, QString::fromLatin1(c), 0);
    const QByteArray& f3 = fl.field[3];
    for (int k = 1; k <= 3; ++k) {
        int64_t p = 0;
        if (f3.size() > 6 * (k - 1) && !decimal(piece(f3, 6 * (k - 1), 6), p))
            return false;
        put(out, col(Numbered::Price, k), price(p));
    }
    const QString d = receivedText(fl.field[4], regtype);
    if (!d.isEmpty())
        put(out, QStringLiteral("Description1"), d);
    const QByteArray& pts = fl.field[47];
    for (int k = 1; k <= 2; ++k) {
        int64_t p = 0;
        if (pts.size() > 4 * (k - 1) && !decimal(piece(pts, 4 * (k - 1), 4), p))
            return false;
        put(out, col(Numbered::Points, k), p);
    }
    return true;
}

// ---- departments ------------------------------------------------------------------

bool encodeDept(int16_t regtype, const FDSEntry& layout, bool hasFds15, const CodecSettings& s, const RowReader& row,
                Record& out)
{
    FS_PROC("RvSend", "Function encodeDept", faults::fsArgs("regtype", regtype));
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    const Items items = deptItems(f.dept);
    if (items.size() == 0)
        return false;
    int64_t v[vCount] = {};
    const bool minus = yes(row, cDiscount);
    v[vGroup] = minus ? 10 : num(row, cGroup);
    v[vMinus] = v[vGroup] == 10 ? 2 : 0;
    v[vHalo] = f.deptFixedHalo >= 0 ? f.deptFixedHalo : num(row, chalo);
    v[vAmountEntry] = num(row, cProgramAmountEntry);
    v[vStatus] = v[vAmountEntry] + 4 * num(row, cProgramReceiptType) + 8 * num(row, cProgram3) +
        16 * num(row, cProgramSICS) + 64 * num(row, cProgramPrintOnClerkReport) + 128 * num(row, cProgramItemVP);
    v[vAmountEntry] &= 3;
    v[vTax] = num(row, cProgramTax);
    v[vKP] = (num(row, cKP1) % 10) * 10 + num(row, cKP2) % 10;
    v[vPS2] = num(row, cPS2PrintOnReceipt) + 2 * num(row, cPS21to7);
    v[vCommission] = num(row, cCommissionNo);
    v[vTare] = num(row, cTareTableTareNo) + 16 * num(row, cTareTableScaleEntry);
    const int64_t key = num(row, cKeyAttribute);
    v[vKeyAttribute] = key == 0 ? 11 : key;

    out.text = digits(num(row, cDeptNum), 2 * std::max<int16_t>(1, layout.labelsize));
    out.sizes = dataSize_t{};
    out.unfit.clear();
    QString f1;
    for (const Item& it : items)
        appendItem(f1, it, v);
    QString tail;
    if (f.deptPromoByte)
        appendDigits(tail, num(row, cPromoGroup), 2);
    else
        appendGamingBytes(tail, hasFds15, s, row);
    fixField1Length(f1, int16_t(size(layout, 1) - tail.size() / 2));
    f1 += tail;
    int64_t hundredthsPrice = 0;
    if (!priceDigits(get(row, cPrice), 6, hundredthsPrice, PriceSign::dropped))
        out.unfit = columnName(cPrice);
    const QString price = digits(hundredthsPrice, 6);
    const QString desc = text(row, cDEPTDescription);
    QString display = text(row, cDEPTDispDesc);
    if (display.isEmpty())
        display = desc;
    const auto add = [&](int field, const QString& hex) { addField(out, layout, field, hex); };
    add(1, f1);
    QString p3 = price;
    padTo(p3, size(layout, 3));
    add(3, p3);
    add(4, registerText(desc, regtype, size(layout, 4), f.deptTextPad));
    if (f.descLevels == DescLevels::ByDisplaySize)
        add(20, registerText(display, regtype, size(layout, 20), f.deptTextPad));
    return true;
}

bool decodeDept(int16_t regtype, const ReceivedFields& fl, bool hasFds15, const CodecSettings& s, Columns& out,
                int64_t& deptNum, QString& description)
{
    FS_PROC("RvRecv", "Function decodeDept", faults::fsArgs("regtype", regtype));
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    out.clear();
    int64_t hundredthsPrice = 0;
    if (!decimal(fl.field[0], deptNum) || !decimal(fl.field[3], hundredthsPrice))
        return false;
    description = receivedText(fl.field[4], regtype);

    // The status field at the sender's places: numbers in decimal, KP as two
    // digits, every other item a byte.
    const QByteArray& st = fl.field[1];
    int64_t v[vCount] = {};
    int at = 0;
    for (const Item& it : deptItems(f.dept)) {
        const int w = width(it.enc);
        const QByteArray part = st.mid(at, w);
        at += w;
        switch (it.value) {
        case vGroup:
        case vHalo:
        case vCommission:
            if (!decimal(part, v[it.value]))
                return false;
            break;
        case vKP: {
            int64_t hi = 0, lo = 0;
            if (!decimal(part.left(1), hi) || !decimal(part.mid(1, 1), lo))
                return false;
            v[vKP] = hi * 10 + lo;
            break;
        }
        case vZero: break;
        default: v[it.value] = part.size() == 2 ? std::max(0, scan_hexbyte(part)) : 0; break;
        }
    }
    const bool flagByte = f.dept == DeptGroup::G801;
    const int64_t program = flagByte ? v[vAmountEntry] : v[vStatus];
    int64_t group = v[vGroup];
    if (flagByte)
        group = (v[vMinus] & 2) ? 10 : 1;
    const int64_t sics = flagByte ? (v[vMinus] & 1) : (program >> 4) & 3;

    // The end of the status field.
    int64_t promo = 0, pointsX = 0, flags = 0;
    if (decoderFacts(regtype).deptPromoTail) {
        if (!decimal(st.right(2), promo))
            return false;
    } else if (hasFds15 && (s.gaming == 1 || s.gaming == 2)) {
        if (!decimal(st.right(4), pointsX))
            return false;
        if (s.gaming == 2 && st.size() >= 6)
            flags = std::max(0, scan_hexbyte(st.mid(st.size() - 6, 2)));
    }

    QString display;
    if (f.dept == DeptGroup::G1370)
        display = receivedText(fl.field[20], regtype);
    else if (f.dept != DeptGroup::None)
        display = description;

    const bool minus = group == 10;
    put(out, QStringLiteral("DeptNum"), deptNum);
    if (!description.isEmpty())  // an empty text column may refuse ""
        put(out, QStringLiteral("DEPTDescription"), description);
    put(out, QStringLiteral("Price"), price(hundredthsPrice));
    put(out, QStringLiteral("halo"), v[vHalo]);
    put(out, QStringLiteral("ProgramSICS"), sics);
    put(out, QStringLiteral("ProgramAmountEntry"), program & 3);
    put(out, QStringLiteral("ProgramReceiptType"), (program >> 2) & 1);
    put(out, QStringLiteral("Program3"), (program >> 3) & 1);
    put(out, QStringLiteral("ProgramPrintOnClerkReport"), (program >> 6) & 1);
    put(out, QStringLiteral("PS2PrintOnReceipt"), v[vPS2] & 1);
    put(out, QStringLiteral("ProgramItemVP"), (program >> 7) & 1);
    put(out, QStringLiteral("ProgramTax"), v[vTax]);
    put(out, QStringLiteral("TareTableTareNo"), v[vTare] & 15);
    put(out, QStringLiteral("TareTableScaleEntry"), (v[vTare] >> 4) & 3);
    put(out, QStringLiteral("TareTable6to7"), (v[vTare] >> 6) & 3);
    put(out, QStringLiteral("CommissionNo"), v[vCommission]);
    put(out, QStringLiteral("KP1"), v[vKP] / 10);
    put(out, QStringLiteral("KP2"), v[vKP] % 10);
    put(out, QStringLiteral("PromoGroup"), promo);
    put(out, QStringLiteral("KeyAttribute"), v[vKeyAttribute] == 0 ? 10 : v[vKeyAttribute]);
    if (!display.isEmpty())
        put(out, QStringLiteral("DEPTDispDesc"), display);
    put(out, QStringLiteral("Discount"), minus);
    put(out, QStringLiteral("Group"), minus ? int64_t(0) : group);
    put(out, QStringLiteral("PointsX"), pointsX);
    put(out, QStringLiteral("GamingAllowAccrue"), (flags & 1) != 0);
    put(out, QStringLiteral("GamingAllowRedeem"), (flags & 2) != 0);
    put(out, QStringLiteral("GamingUseMultiplier"), (flags & 4) != 0);
    return true;
}

QString linkRecord(const QString& ean, const QString& plu, int16_t labelsize, int16_t f1size)
{
    const auto asDigits = [](const QString& t, int n) {
        QString d = removeLeadingZeros(t.trimmed());
        return d.rightJustified(n, QLatin1Char('0')).right(n);
    };
    return asDigits(ean, 2 * labelsize) + asDigits(plu, 2 * f1size);
}

}  // namespace products
