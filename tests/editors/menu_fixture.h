#pragma once
// The program started up to its main window on a blank site database, with
// the PLU menu editor opened through the main window's "PLU &Menus" button;
// the tests of the picker and the dialog on their own use its helpers too.

#include "editor_fixture.h"
#include "menu_support.h"

#include "editors/frm_plu_menus.h"

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class MenuEditorFixture : public EditorFixture<frmPluMenus> {
protected:
    MenuEditorFixture() : EditorFixture(QStringLiteral("frmPluMenus"), &frmMain::cmdPluMenus) {}
    void TearDown() override
    {
        menutest::resetMenuState();
        EditorFixture::TearDown();
    }

    const QString reg = QStringLiteral("000012");
};
