#pragma once
// The ways a dealer leaves a box that holds a refused entry, by key and by
// mouse, for the windows' tables of focus-move cases.

#include <QTest>
#include <QWidget>

namespace testsupport {

enum class LeaveBy { Escape, Enter, ClickCancel, ClickElsewhere, Tab, ClickSave };

struct LeaveCase {
    const char* name;
    LeaveBy by;
    bool refused;  // the box's check runs: its message, once, and the edit stays
};

// An editor's record window: Escape and a click on Cancel run no check (Cancel
// disables the boxes while one has the focus); Enter on Ok, a click elsewhere
// and Tab run it.
inline constexpr LeaveCase kRecordWindowLeaves[] = {
    {"Escape", LeaveBy::Escape, false},
    {"Enter", LeaveBy::Enter, true},
    {"a click on Cancel", LeaveBy::ClickCancel, false},
    {"a click elsewhere", LeaveBy::ClickElsewhere, true},
    {"Tab", LeaveBy::Tab, true},
};

// Leaves box as the case says: cancel and save are the window's buttons,
// elsewhere another control of it.
inline void leaveBox(LeaveBy by, QWidget* box, QWidget* cancel, QWidget* elsewhere, QWidget* save = nullptr)
{
    switch (by) {
    case LeaveBy::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
    case LeaveBy::Enter: QTest::keyClick(box, Qt::Key_Return); break;
    case LeaveBy::ClickCancel: QTest::mouseClick(cancel, Qt::LeftButton); break;
    case LeaveBy::ClickElsewhere: QTest::mouseClick(elsewhere, Qt::LeftButton); break;
    case LeaveBy::Tab: QTest::keyClick(box, Qt::Key_Tab); break;
    case LeaveBy::ClickSave: QTest::mouseClick(save, Qt::LeftButton); break;
    }
}

}  // namespace testsupport
