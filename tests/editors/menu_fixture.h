#pragma once
// The program started up to its main window on a blank site database, with
// the PLU menu editor opened through the main window's "PLU &Menus" button.

#include "editor_fixture.h"
#include "menu_support.h"

#include "editors/frm_plu_menus.h"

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
