#pragma once
// The program started up to its main window on a blank site database, with the
// department editor opened through the main window's "&Departments" button.

#include "editor_fixture.h"

#include "editors/departments/frm_departments.h"

#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class DepartmentEditorFixture : public EditorFixture<frmDepartments> {
protected:
    DepartmentEditorFixture() : EditorFixture(QStringLiteral("frmDepartments"), &frmMain::cmdEditDepartments) {}

    // A column of a department's stored row (Null when there is no such row).
    QVariant stored(int number, const QString& column);
    static QStringList gridNumbers(frmDepartments& f) { return gridColumn(f.vsFgDept); }
    // Types text into the box that has the focus, as the keyboard does.
    static void type(QWidget* box, const QString& text);
    // The last message box was exactly this one.
    void expectMessage(const QString& text, const QString& title, int buttons) const;
    // Opens an edit of the department shown, lets change act on it and confirms it.
    static void editAndConfirm(frmDepartments& f, const std::function<void()>& change = {});
};
