/*
 * Writes starting rows straight into the site database, reads stored slots and grid columns back
 * as short strings, and drives the grids with real mouse events. The row writers bypass the
 * editors, so a test can set up states such as a Null slot and then compare what the editors make
 * of them. The click functions share one routine that turns a grid row and column into a widget
 * and a point, and they process pending events before they return. The reset unloads the forms
 * first and clears the program-wide values afterwards, so that one case leaves nothing for the
 * next.
 */
#include "menu_support.h"

#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "editors/slots/frm_add_edit_condos.h"
#include "editors/slots/frm_add_edit_menus.h"
#include "editors/slots/frm_condiments.h"
#include "editors/slots/frm_plu_lookup.h"
#include "editors/slots/frm_plu_menus.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/flexgrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>

using platform::dao::dbFailOnError;
using platform::dao::Parameters;

namespace menutest {

// The field count of 1 and the record count of 50 are fixed. Tests vary the label size and field 1
// size, from which a menu's slot count is worked out. dbFailOnError turns a failed insert into an
// error instead of letting the test go on without its row.
void addLayout(const QString& regno, int type, int file, int labelSize, int f1Size)
{
    TheDatabase->Execute(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, "
                                        "LabelSize, F1Size) VALUES (?, ?, ?, 1, 50, ?, ?)"),
                         dbFailOnError, Parameters{regno, type, file, labelSize, f1Size});
}

// This adds no file layouts. The menu editor lists a register when it has a menu layout as well,
// so a test that needs it listed must add that too.
void addRegisterRow(const QString& regno, int type, const QString& name)
{
    TheDatabase->Execute(
        QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, RegisterPort, "
                       "RegisterBaudRate, RegisterParity, RegisterDataBits, RegisterStopBits, RegisterCommsRetries, "
                       "RegisterLogoWidth, RegisterCommsLog, RegisterModemTimeout, RegisterTransportType) "
                       "VALUES (?, ?, ?, 1, 9600, 'None', 8, 1, '2', '30', 'No', 60, 0)"),
        dbFailOnError, Parameters{regno, type, name});
}

// The length of the code list sets the number of slots, and an empty list therefore makes no menu
// at all.
void addMenu(const QString& regno, int type, int menu, const QString& description, const QStringList& codes)
{
    for (int i = 0; i < codes.size(); ++i) {
        // Zeros are put in front and the last 14 characters kept: "5" becomes 00000000000005, ""
        // becomes fourteen zeros, which is an empty slot, and a 14-character link such as
        // FC000000000003 stays as it is.
        const QVariant code = codes[i] == QLatin1String("null")
                                  ? QVariant()
                                  : QVariant((QStringLiteral("00000000000000") + codes[i]).right(14));
        TheDatabase->Execute(QStringLiteral("INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, "
                                            "MenuDesc, MenuPluSeq, MenuPluNum) VALUES (?, ?, ?, ?, ?, ?)"),
                             dbFailOnError,
                             Parameters{regno, type, menu, i == 0 ? QVariant(description) : QVariant(), i + 1, code});
    }
}

void addProduct(const QString& code, const QString& description, int dept)
{
    // Code keeps the text as given, while Code14 and PluString get the padded form. "0456" and
    // "456" therefore differ in Code but share the same 14 digits.
    const QString c14 = (QStringLiteral("00000000000000") + code).right(14);
    TheDatabase->Execute(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, PluString, Description1, DeptNum) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         dbFailOnError, Parameters{code, c14, c14, description, dept});
}

QStringList slotsOf(const QString& regno, int menu, bool tags)
{
    QStringList out;
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT MenuPluSeq, MenuPluNum, MenuDesc, DateUpdated FROM "
                                                        "PluMenuPreset "
                                                        "WHERE RegisterNumber = ? AND MenuNumber = ? "
                                                        "ORDER BY MenuPluSeq"),
                                         platform::dao::dbOpenSnapshot, Parameters{regno, menu});
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QVariant code = rs->Fields(1).Value();
        QString shown = code.toString();
        // Null is named outright so that it cannot be mistaken for an empty slot. 00000000000045
        // becomes "45", and fourteen zeros strip down to nothing, which the line below shows as
        // "-".
        if (code.isNull())
            shown = QStringLiteral("null");
        else if (!shown.startsWith(QLatin1String("FC")))
            while (shown.startsWith(QLatin1Char('0')))
                shown.remove(0, 1);
        QString line = rs->Fields(0).Value().toString() + QLatin1Char(':') + (shown.isEmpty() ? QStringLiteral("-") : shown);
        // A Null description adds nothing, while an empty one still adds its colon, so the two can
        // be told apart in the result.
        if (!rs->Fields(2).Value().isNull())
            line += QLatin1Char(':') + rs->Fields(2).Value().toString();
        if (tags)
            line += QLatin1Char('@') + rs->Fields(3).Value().toString();
        out << line;
    }
    rs->Close();
    return out;
}

QStringList rowsOf(const QString& sql, bool emptyAsNull)
{
    QStringList out;
    auto rs = TheDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList cells;
        for (int c = 0; c < rs->Fields().Count(); ++c) {
            const QVariant v = rs->Fields(c).Value();
            // Null and an empty text stay distinct by default. With emptyAsNull both read
            // "<null>", for comparisons in which the difference does not matter.
            cells << (v.isNull() || (emptyAsNull && v.toString().isEmpty()) ? QStringLiteral("<null>") : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    rs->Close();
    return out;
}

QStringList column(platform::forms::FlexGrid* grid, int col)
{
    QStringList out;
    // Row 0 is the heading, so a grid without data gives an empty list.
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

namespace {

// The heading is a widget of its own, so a click on row 0 must go to the header's viewport and not
// to the grid's. A row past the end gives a point 3 pixels above the bottom of the viewport, which
// lies below the rows as long as they do not fill it.
std::pair<QWidget*, QPoint> cell(platform::forms::FlexGrid* g, int row, int col)
{
    const int x = g->horizontalHeader()->sectionPosition(col) + 5;
    if (row == 0)
        return {g->horizontalHeader()->viewport(), QPoint(x, g->horizontalHeader()->height() / 2)};
    if (row >= g->Rows())
        return {g->viewport(), QPoint(x, g->viewport()->height() - 3)};
    // The row is scrolled into view before its position is read, since a position outside the
    // visible part could not be clicked. Grid row 1 is row 0 of the underlying view, hence the
    // minus one.
    g->ShowCell(row, col);
    return {g->viewport(), QPoint(x, g->rowViewportPosition(row - 1) + 3)};
}

}  // namespace

void click(platform::forms::FlexGrid* grid, int row, int col, bool right)
{
    const auto [w, p] = cell(grid, row, col);
    QTest::mouseClick(w, right ? Qt::RightButton : Qt::LeftButton, {}, p);
    platform::forms::doEvents();
}

void doubleClick(platform::forms::FlexGrid* grid, int row, int col)
{
    const auto [w, p] = cell(grid, row, col);
    // As a user's: the first press makes the row current.
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    // A dialog opened by the double click is answered within this call, so its onModal handler has
    // to be registered beforehand.
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    platform::forms::doEvents();
}

// This also runs when the forms have closed by themselves or were never opened in the case.
void resetMenuState()
{
    frmPluLookup::unload();
    frmAddEditMenus::unload();
    frmPluMenus::unload();
    frmAddEditCondos::unload();
    frmCondiments::unload();
    // The forms are flushed out before the values below are cleared, so anything written while a
    // form goes down is cleared as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LookupForPluMenu = false;
    LookupMenuNumber = LookupMenuPluSeq = LookupCondoTable = LookupCondoPluSeq = 0;
    LookupMenuLinkedCode.clear();
    LookupCondoLinkedPlu.clear();
    LookupLinkIsMenu = false;
    frmPluLookup::LastPluAdded.clear();
    frmPluMenus::LastMenuPluAdded.clear();
    frmPluMenus::MenuNumToAdd = 0;
    frmPluMenus::MenuDescToAdd.clear();
    frmPluMenus::bAddEditPluMenuCancelled = false;
    frmCondiments::LastCondoPluAdded.clear();
    frmCondiments::bAddEditCondoCancelled = false;
    frmCondiments::CondoTableNum.clear();
    frmCondiments::CondoNextTable.clear();
    frmCondiments::CondoTableDesc.clear();
    frmCondiments::bIs1350Condo = false;
    EditState = 0;
    // The whole structure is replaced, so no register number, type or digit count from the last
    // case remains.
    currentComms = comms_t{};
}

}  // namespace menutest
