#pragma once
// What the condiment editor's tests share besides the menu editor's helpers:
// registers with the layouts a condiment table needs, tables slot by slot,
// and the stored slots read back in slot order.

#include <QString>
#include <QStringList>

namespace condotest {

// A register with the layouts of a condiment table: file 17 (the PLU label)
// and file 20 (field 1 of f1Size bytes); 7 and 141 give twenty slots, 71 ten.
// A size below 0 leaves that layout out.
void addCondimentRegister(const QString& regno, int type, const QString& name = {}, int label = 7, int f1Size = 71);
// A table's rows: slot i + 1 holds codes[i] ("" an empty slot, a code of up
// to 14 characters padded with zeros); link and description on slot 1.
void addTable(const QString& regno, int type, int table, int link, const QString& description,
              const QStringList& codes);
// The table's rows in slot order: "seq:code" (the code without its leading
// zeros, an empty slot "-"), then ":link:description" on the rows that carry
// either.
QStringList tableOf(const QString& regno, int table);

}  // namespace condotest
