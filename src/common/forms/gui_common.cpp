/*
 * Gives editor forms their focus colours, grid row selection and register look-ups. The register
 * functions find their controls by object name on the form they are given, so a form must carry
 * the names they ask for. GUIpopulate_cbRegno writes entries that start with the register number,
 * and GetRegisterNumber cuts that number out again for LoadRegDetailsFrame. An absent control
 * raises error 438, an absent grid or database error 91.
 */
#include "common/forms/gui_common.h"

#include "common/null_safe.h"
#include "common/reg_lookups.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "platform/errors.h"
#include "platform/forms/controls.h"
#include "platform/forms/control.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/vb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

int32_t EditState = 0;
int32_t GridMouseRow = 0;
int32_t GridMouseCol = 0;

namespace {

// Colours are in Visual Basic order, red in the lowest byte: 0xFFFF is full red and green with no
// blue.
constexpr long kYellow = 0xFFFF;
constexpr long kWhite = 0xFFFFFF;

void setBackground(QWidget* w, long vbColour)
{
    if (!w)
        platform::raise(438, {}, QStringLiteral("GUIcommon"));  // object doesn't support this property
    // Controls that implement Colours paint themselves; other widgets are coloured through their
    // palette below.
    if (auto* c = dynamic_cast<platform::forms::Colours*>(w)) {
        c->setBackColor(vbColour);
        return;
    }
    // An editable combo box's text area.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, platform::forms::vbColor(vbColour));
    w->setPalette(pal);
}

// A combo box that is not editable has no line edit and ends in the error. No return follows
// raise, so the function relies on it not coming back.
QLineEdit* textField(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le;
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit())
        return cb->lineEdit();
    platform::raise(438, {}, QStringLiteral("GUIcommon"));
}

platform::dao::Database& siteDatabase()
{
    if (!TheDatabase)
        platform::raise(91, {}, QStringLiteral("GUIcommon"));
    return *TheDatabase;
}

template <class T>
T* control(QWidget* form, const char* name)
{
    // The search covers nested children and needs both name and type to match. A null form ends in
    // the same error as a missing control.
    T* c = form ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c)
        platform::raise(438, {}, QStringLiteral("GUIcommon"));  // object doesn't support this property
    return c;
}

// Tells whole register numbers from dotted ones: 12 is plain, 12.5 is not.
bool isPlainNumber(const QString& s)
{
    return isNumericValue(s) && !s.contains(QLatin1Char('.'));
}

}  // namespace

void HandleGotFocus(QWidget* my_Control, bool usr_Cancel)
{
    FS_PROC("GUIcommon", "Sub HandleGotFocus", faults::fsArgs("usr_Cancel", usr_Cancel));
    // The text is selected even when usr_Cancel is set; only the colouring depends on it.
    SelectAllText(my_Control);
    if (!usr_Cancel)
        setBackground(my_Control, kYellow);
}

void HandleLostFocus(QWidget* my_Control, bool usr_Cancel)
{
    FS_PROC("GUIcommon", "Sub HandleLostFocus", faults::fsArgs("usr_Cancel", usr_Cancel));
    if (!usr_Cancel)
        setBackground(my_Control, kWhite);
}

void SelectAllText(QWidget* my_Control)
{
    FS_PROC("GUIcommon", "Sub SelectAllText");
    QLineEdit* le = textField(my_Control);
    le->setSelection(0, int(le->text().size()));
}

void SelectGridRow(platform::forms::FlexGrid* FlexGrid, bool no_highlight)
{
    FS_PROC("GUIcommon", "Sub SelectGridRow", faults::fsArgs("no_highlight", no_highlight));
    if (!FlexGrid)
        platform::raise(91, {}, QStringLiteral("GUIcommon"));
    if (FlexGrid->Rows() <= 1)
        return;
    // The selection runs from Col to ColSel, so column 0 is set first and then the last column, 4
    // in a grid of five. The current row is not changed.
    FlexGrid->setCol(0);
    FlexGrid->setColSel(FlexGrid->Cols() - 1);
    FlexGrid->setHighLight(no_highlight ? platform::forms::FlexGrid::flexHighlightNever
                                        : platform::forms::FlexGrid::flexHighlightAlways);
}

void UpdateCurrentPosn(platform::forms::FlexGrid* FlexGrid, bool mouse_Posn)
{
    FS_PROC("GUIcommon", "Sub UpdateCurrentPosn", faults::fsArgs("mouse_Posn", mouse_Posn));
    if (!FlexGrid)
        platform::raise(91, {}, QStringLiteral("GUIcommon"));
    if (mouse_Posn) {
        GridMouseRow = FlexGrid->MouseRow();
        GridMouseCol = FlexGrid->MouseCol();
    } else {
        GridMouseRow = FlexGrid->Row();
        GridMouseCol = FlexGrid->Col();
    }
}

void GUIpopulate_cbRegno(QWidget* current_Form, int16_t fds_File, bool include_Reg_Names, bool only_Tcp_Regs)
{
    FS_PROC(
        "GUIcommon", "Sub GUIpopulate_cbRegno",
        faults::fsArgs("fds_File", fds_File, "include_Reg_Names", include_Reg_Names, "only_Tcp_Regs", only_Tcp_Regs));
    auto* cb = control<QComboBox>(current_Form, "cbRegno");
    {
        // Emptying the list must not reach the form as a change of register.
        const QSignalBlocker quiet(cb);
        cb->clear();
    }
    auto rs = siteDatabase().OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters ORDER BY RegisterNumber"),
                                           platform::dao::dbOpenSnapshot);
    const QString last = common::lastRegisterNumberUsed();
    // Stays 0 when the last used register is not listed, so the first entry is chosen.
    int select = 0;
    int count = 0;
    {
        const QSignalBlocker quiet(cb);
        while (!rs->EOF_()) {
            const QString regno = rs->Fields("RegisterNumber").text();
            // The record set moves on before the tests below, because their continue would
            // otherwise read the same row for ever. regno already holds this row's number.
            rs->MoveNext();
            if (only_Tcp_Regs && isPlainNumber(regno))
                continue;
            FDSEntry scratch;
            const bool found = getRVFDSEntry(regno, fds_File, scratch);
            // For these file numbers a register is listed even when it has no entry in the file.
            const bool always =
                fds_File == 164 || fds_File == 179 || fds_File == 195 || fds_File == 210 || fds_File == 212;
            if (!found && !always)
                continue;
            QString entry = regno;
            if (include_Reg_Names) {
                auto row = common::registerParametersRow(regno);
                const QString name =
                    row->EOF_() ? QString() : NullSafeStr(row->Fields("RegisterName").Value()).toString();
                row->Close();
                if (!name.isEmpty())
                    entry += QStringLiteral(" - ") + name;
            }
            cb->addItem(entry);
            // Compares the bare number, since entry may carry the name as well. count rises only
            // for rows that were added, so it equals the list index: if the second of three rows
            // is skipped and the third matches, select is 1.
            if (regno == last)
                select = count;
            ++count;
        }
        // Qt selects the first item added to an empty combo box. Going back to -1 while signals
        // are blocked makes the choice below a real change, even when it is index 0.
        cb->setCurrentIndex(-1);
    }
    rs->Close();
    // An empty list keeps index -1, which GetRegisterNumber answers with an empty string.
    if (count == 0)
        return;
    // The form's own box raises its Click once for the entry chosen here.
    if (auto* box = dynamic_cast<platform::forms::ComboBox*>(cb))
        box->setListIndex(select);
    else
        cb->setCurrentIndex(select);
}

QString GetRegisterNumber(QWidget* current_Form)
{
    FS_PROC("GUIcommon", "Function GetRegisterNumber");
    auto* cb = control<QComboBox>(current_Form, "cbRegno");
    if (cb->currentIndex() < 0)
        return {};
    // An entry such as "12 - Name" gives "12", and so does a bare "12".
    return SSplit(cb->currentText(), QStringLiteral(" ")).at(0);
}

// With Get_From_Database the form is not touched and reg_Num names the register; without it
// reg_Num is ignored and the chosen entry's text up to its first blank is the type.
QString GetRegisterType(QWidget* current_Form, bool Get_From_Database, const QString& reg_Num)
{
    FS_PROC("GUIcommon", "Function GetRegisterType",
            faults::fsArgs("Get_From_Database", Get_From_Database, "reg_Num", reg_Num));
    if (Get_From_Database) {
        auto rs = common::registerParametersRow(reg_Num);
        // A missing row or a Null type reads as 0, as the other readers do.
        const QString t = rs->EOF_() ? QStringLiteral("0") : NullSafeNum(rs->Fields("RegType").Value()).toString();
        rs->Close();
        return t;
    }
    auto* cb = control<QComboBox>(current_Form, "cbRegisterType");
    if (cb->currentIndex() < 0)
        return {};
    return SSplit(cb->currentText(), QStringLiteral(" ")).at(0);
}

QString GetRegisterName(QWidget* current_Form, bool Get_From_Database, const QString& reg_Num)
{
    FS_PROC("GUIcommon", "Function GetRegisterName",
            faults::fsArgs("Get_From_Database", Get_From_Database, "reg_Num", reg_Num));
    if (Get_From_Database) {
        auto rs = common::registerParametersRow(reg_Num);
        const QString n = rs->EOF_() ? QString() : NullSafeStr(rs->Fields("RegisterName").Value()).toString();
        rs->Close();
        return n;
    }
    // The label holds what LoadRegDetailsFrame last put there, so that must have run for the
    // register now chosen.
    return control<QLabel>(current_Form, "lblRegisterName")->text();
}

void LoadRegDetailsFrame(QWidget* current_Form)
{
    FS_PROC("GUIcommon", "Sub LoadRegDetailsFrame");
    auto* name = control<QLabel>(current_Form, "lblRegisterName");
    auto* type = control<QLabel>(current_Form, "lblRegisterType");
    // Empty when no entry is chosen; the look-up runs all the same.
    const QString regno = GetRegisterNumber(current_Form);
    auto rs = common::registerParametersRow(regno);
    if (AnyData(*rs)) {
        name->setText(NullSafeStr(rs->Fields("RegisterName").Value()).toString());
        type->setText(NullSafeNum(rs->Fields("RegType").Value()).toString());
    } else {
        // Without a row both labels are emptied, so the previous register's details do not stay
        // beside the new number.
        name->clear();
        type->clear();
    }
    rs->Close();
}
