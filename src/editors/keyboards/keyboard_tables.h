#pragma once
// The keyboard editors' view of their tables: the entries the free key editor
// and the key choosers exchange, the choice of a register type's key-function
// catalogue and key-group table (by the register-type table's keyboard
// columns), and whether that catalogue is in the site database.
//
// A key code is 0 to 65535; its key group is the code \ 256, and 65535 is
// "INHIBIT" (no key).

#include "platform/dao/dao.h"

#include <QString>
#include <cstdint>
#include <vector>

// One free key of the register shown in the free key editor.
struct FreeKeyEntry {
    int16_t KeyNumber = 0;
    int32_t KeyValue = 0;
    QString KeyFunction;  // the catalogue's name for KeyValue; "" when it has none
};

// One row of a key-function catalogue.
struct KeyFunctionEntry {
    int32_t KeyValue = 0;
    QString KeyFunction;
};

// The catalogue and key-group table of the register shown in the auto key
// editor, which the key function picker reads.
extern QString KeyFunctionTable;
extern QString KeyGroupTable;

constexpr int32_t kInhibitKey = 65535;
inline int32_t keyGroupOf(int32_t keyValue)
{
    return keyValue / 256;
}

// The free key editor's catalogue for currentComms.layout.regtype: the sister type's
// for types without one of their own, FreeKeyFunction1350 for 801, 820, 3900
// and 3901.
QString freeKeyFunctionTable();
// The auto key editor's catalogue for currentComms.layout.regtype (no 1350 rule); it
// also becomes KeyFunctionTable.
QString autoKeyFunctionTable();
// KeyGroupTable for a register type; a type without key groups leaves it as
// it was. False in that case.
bool chooseKeyGroupTable(int16_t regtype);

// A quick-edit key of the auto key editor typed on a keystroke of a register
// of the type: the digits, ".", "X", "S", "Z", "T" and "I" in either case set
// the caption and the code (a "T" for a type without a TL/CASH code keeps the
// code). False for any other character.
bool quickEditKey(QChar typed, int16_t regtype, QString& caption, int32_t& code);

// The catalogue table is in the site database (a type whose catalogue no
// upgrade step created has none).
bool catalogueExists(const QString& table);

// The KeyValue and KeyFunction of every row of a catalogue query, in its order.
std::vector<KeyFunctionEntry> readKeyFunctions(const QString& sql, const platform::dao::Parameters& params = {});
