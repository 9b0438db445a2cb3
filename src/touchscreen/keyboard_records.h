#pragma once
// The touch-screen keyboard of the KM-3900 family in its five register files
// and five tables: where a byte of a table-addressed file belongs (files 195,
// 204, 205, 206), the level codes of a direct key (file 179) in both
// directions, and the key names as the files carry them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

namespace touchscreen {

// Record sizes of the table-addressed files, in bytes.
constexpr int32_t freeKeyBytes = 10;
constexpr int32_t screenNameBytes = 17;
constexpr int32_t keyAttributeBytes = 18;
// Characters of a screen or key name.
constexpr int32_t nameChars = 17;
// 81 keys make a screen, 22 screens a key-size group.
constexpr int32_t keysPerScreen = 81;
constexpr int32_t screensPerSize = 22;
constexpr int32_t directKeyLevels = 10;

// The key and byte of the free-key file's byte at an address.
struct FreeKeyPlace {
    int32_t byte;  // 0 .. 9 within the record
    int32_t KeySize, KeyBoard, Keye;
};
FreeKeyPlace freeKeyPlace(int32_t address);
// Address of the first byte of a key's record.
int32_t freeKeyAddress(int32_t KeySize, int32_t KeyBoard, int32_t Keye);

// Kind of a direct key's level, as RowType codes it.
enum LevelKind : int16_t { levelInhibited = -1, levelDepartment = 0, levelPlu = 1 };

struct DirectLevel {
    int16_t kind = levelInhibited;
    QByteArrayView value;  // the digits read, without leading zeros; empty when inhibited
};
// Characters of a level as sent.
constexpr int32_t levelChars = 6;
// Six hex digits of a level as received: "FF..." inhibited, "FE" and a
// department number, anything else a PLU number.
DirectLevel decodeLevel(QByteArrayView digits);
// Appends the level as sent: "FF0000" for Null or empty, else "FE" and the
// number in four digits (department) or the number in six digits (PLU).
void appendLevel(QByteArray& out, const QVariant& value, int16_t kind);

// The levels' kinds of one key: RowType is the kind of the last level not
// inhibited (-1 when all are), LevelTypes keeps every level's own kind, one
// character a level ("0" department, "1" PLU, "-" inhibited).
using LevelKinds = std::array<int16_t, directKeyLevels>;
int16_t rowTypeOf(const LevelKinds& kinds);
QByteArray levelTypesText(const LevelKinds& kinds);
// The kind of a row's levels where LevelTypes says nothing: department for
// RowType 0, PLU otherwise (Null included).
int16_t rowKind(const QVariant& rowType);
// The kind a level (1 to 10) is sent in: its own from LevelTypes where that
// holds one, else the row's, as rows stored before LevelTypes existed keep
// one kind for all their levels.
int16_t sendKind(const QString& levelTypes, int32_t level, int16_t rowKind);

// A name's bytes as the files carry it: its characters in Windows-1252, cut
// to 17 and padded with zero bytes; Null is an empty name.
QByteArray nameBytes(const QVariant& name);

}  // namespace touchscreen
