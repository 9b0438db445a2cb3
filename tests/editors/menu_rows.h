#pragma once
// The rows the PLU menu editor's tests start from: registers with the
// layouts a menu needs, menus slot by slot, products; and the stored slots
// read back in slot order.

#include <QString>
#include <QStringList>

namespace menurows {

// The register's layout of one file with its label size and field 1 size.
void addLayout(const QString& regno, int type, int file, int labelSize, int f1Size = 0);
// A register with the layouts of a PLU menu: file 17 (the PLU label) and
// file 171 (field 1 of f1Size bytes). 7 and 70 give ten slots.
void addMenuRegister(const QString& regno, int type, const QString& name = {}, int label = 7, int f1Size = 70);
// A menu's rows: slot i + 1 holds codes[i] ("" an empty slot, "null" Null,
// a code of up to 14 characters padded with zeros), the description on slot 1.
void addMenu(const QString& regno, int type, int menu, const QString& description, const QStringList& codes);
void addProduct(const QString& code, const QString& description, int dept = 1);
// The menu's rows in slot order: "seq:code" (the code without its leading
// zeros, an empty slot "-"), ":description" on the rows that carry one and,
// with tags, "@" and the row's DateUpdated.
QStringList slotsOf(const QString& regno, int menu, bool tags = false);

}  // namespace menurows
