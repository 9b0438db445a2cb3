/*
 * Converts between the keyboard's table values and the bytes or characters its files carry.
 * Free-key addresses are split and rebuilt with one formula used in both directions, so both
 * functions must change together. Level codes are read and written as six characters, and each
 * level's kind comes from its own mark first, then from its row. The functions keep no state.
 */
#include "touchscreen/keyboard_records.h"

#include "common/rv_misc.h"
#include "platform/os.h"

#include <algorithm>

namespace touchscreen {

FreeKeyPlace freeKeyPlace(int32_t address)
{
    // Address 17825 is byte 5 of record 1782; that is 22 full screens of 81 keys, so key size 1,
    // keyboard 0, key 0.
    const int32_t r = address / freeKeyBytes;
    return {address % freeKeyBytes, r / keysPerScreen / screensPerSize, (r / keysPerScreen) % screensPerSize,
            r % keysPerScreen};
}

int32_t freeKeyAddress(int32_t KeySize, int32_t KeyBoard, int32_t Keye)
{
    return ((KeySize * screensPerSize + KeyBoard) * keysPerScreen + Keye) * freeKeyBytes;
}

namespace {

// Appends the characters right-aligned in width, zeros in front, the high
// ones cut (a stored value never exceeds its room); a character beyond
// Latin-1 goes as '?', as toLatin1 writes it.
void appendInWidth(QByteArray& out, QStringView text, int width)
{
    const QStringView low = text.right(width);
    const qsizetype at = out.size();
    out.resize(at + width);
    char* p = std::fill_n(out.data() + at, width - low.size(), '0');
    for (const QChar c : low)
        *p++ = c.unicode() <= 0xFF ? char(c.unicode()) : '?';
}

}  // namespace

DirectLevel decodeLevel(QByteArrayView digits)
{
    // The prefixes are matched in upper case only. The value is a view, so the bytes behind it
    // must outlive the result.
    if (digits.startsWith("FF"))
        return {};
    if (digits.startsWith("FE"))
        return {levelDepartment, withoutLeadingZeros(digits.sliced(2))};
    return {levelPlu, withoutLeadingZeros(digits)};
}

void appendLevel(QByteArray& out, const QVariant& value, int16_t kind)
{
    const QString stored = value.isNull() ? QString() : value.toString();
    const QStringView text = QStringView(stored).trimmed();
    // Emptiness is tested before the kind, so an empty department level also goes as inhibited.
    // Otherwise "12" becomes "FE0012" or "000012".
    if (text.isEmpty()) {
        out += "FF0000";
        return;
    }
    if (kind == levelDepartment) {
        out += "FE";
        appendInWidth(out, text, levelChars - 2);
        return;
    }
    appendInWidth(out, text, levelChars);
}

int16_t rowTypeOf(const LevelKinds& kinds)
{
    for (auto it = kinds.rbegin(); it != kinds.rend(); ++it)
        if (*it != levelInhibited)
            return *it;
    return levelInhibited;
}

QByteArray levelTypesText(const LevelKinds& kinds)
{
    QByteArray text(qsizetype(kinds.size()), Qt::Uninitialized);
    for (size_t i = 0; i < kinds.size(); ++i)
        text[qsizetype(i)] = kinds[i] == levelInhibited ? '-' : char('0' + kinds[i]);
    return text;
}

int16_t rowKind(const QVariant& rowType)
{
    // The flag is needed because toInt gives 0 for text that is no number, which would otherwise
    // pass as a department.
    bool number = false;
    const int kind = rowType.isNull() ? -1 : rowType.toInt(&number);
    return number && kind == levelDepartment ? levelDepartment : levelPlu;
}

int16_t sendKind(const QString& levelTypes, int32_t level, int16_t rowKind)
{
    // Levels count from 1, the text from 0. A short text or a "-" falls through to the row's kind.
    if (level >= 1 && level <= levelTypes.size()) {
        const QChar c = levelTypes.at(level - 1);
        if (c == QLatin1Char('0'))
            return levelDepartment;
        if (c == QLatin1Char('1'))
            return levelPlu;
    }
    return rowKind;
}

QByteArray nameBytes(const QVariant& name)
{
    const QString text = name.isNull() ? QString() : name.toString();
    // The cut comes first because leftJustified only pads here.
    return platform::os::toCp1252(text.left(nameChars)).leftJustified(nameChars, '\0');
}

}  // namespace touchscreen
