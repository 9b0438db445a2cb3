#pragma once
// The program started up to its main window on a blank site database, with
// the condiment editor opened through the main window's "C&ondiments" button.

#include "condiment_support.h"
#include "menu_fixture.h"

#include "editors/frm_condiments.h"

class CondimentEditorFixture : public EditorFixture<frmCondiments> {
protected:
    CondimentEditorFixture() : EditorFixture(QStringLiteral("frmCondiments"), &frmMain::cmdCondiments) {}
    void TearDown() override
    {
        menutest::resetMenuState();
        EditorFixture::TearDown();
    }

    const QString reg = QStringLiteral("000012");
};
