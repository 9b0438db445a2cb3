#pragma once
// What the PLU menu editor's tests share: the rows they start from
// (registers with the layouts a menu needs, menus slot by slot, products),
// the stored slots read back in slot order, the grids' columns and mouse
// clicks on their cells, and the program-wide job values put back.

#include <QString>
#include <QStringList>

namespace platform::forms {
class FlexGrid;
}

namespace menutest {

// A register row with the usual serial settings.
void addRegisterRow(const QString& regno, int type, const QString& name = {});
// The register's layout of one file with its label size and field 1 size.
void addLayout(const QString& regno, int type, int file, int labelSize, int f1Size = 0);
// A menu's rows: slot i + 1 holds codes[i] ("" an empty slot, "null" Null,
// a code of up to 14 characters padded with zeros), the description on slot 1.
void addMenu(const QString& regno, int type, int menu, const QString& description, const QStringList& codes);
void addProduct(const QString& code, const QString& description, int dept = 1);
// The menu's rows in slot order: "seq:code" (the code without its leading
// zeros, an empty slot "-"), ":description" on the rows that carry one and,
// with tags, "@" and the row's DateUpdated.
QStringList slotsOf(const QString& regno, int menu, bool tags = false);

// The rows of a query on the site database, each its cells joined by "|",
// Null as "<null>" (an empty text too, with emptyAsNull).
QStringList rowsOf(const QString& sql, bool emptyAsNull = false);

// The texts of a grid's column, data rows only.
QStringList column(platform::forms::FlexGrid* grid, int col);
// Mouse clicks on a cell: row 0 is the heading, a row past the last one the
// space below the rows.
void click(platform::forms::FlexGrid* grid, int row, int col = 0, bool right = false);
void doubleClick(platform::forms::FlexGrid* grid, int row, int col = 0);

// The picker's job values, both slot editors' handed-back members, EditState
// and currentComms back to their start; the editors, their dialogs and the
// picker unloaded.
void resetMenuState();

}  // namespace menutest
