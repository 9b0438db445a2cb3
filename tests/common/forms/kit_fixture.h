#pragma once
// The editors' kit's fixture: a copy of the blank site database the build
// writes, open in workspace 0 as the program's, and no main window. The window
// under test is shown modally and handed to the test ready for input; the last
// register used, which the main window keeps for the program, is the fixture's.
//
//   class Texts : public KitFixture<frmKitTexts> {
//   protected:
//       Texts() : KitFixture(QStringLiteral("frmKitTexts")) {}
//   };
//   TEST_F(Texts, ...) {
//       addRegister("000012", 1020, "Bar");
//       openWindow([&](frmKitTexts& f) { ...; close(f); });
//   }

#include "fixtures.h"
#include "modal_window.h"
#include "register_rows.h"
#include "site_statements.h"
#include "common/reg_lookups.h"
#include "platform/forms/form.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/vb.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>

// The part of the fixture that does not depend on the window.
class KitData : public testsupport::TempFolders,
                protected testsupport::SiteStatements,
                protected testsupport::RegisterRows {
protected:
    KitData();  // the statements run on TheDatabase
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<platform::forms::ModalScript> modals;
};

template <class F>
class KitFixture : public KitData {
protected:
    explicit KitFixture(QString formName) : formName_(std::move(formName)) {}

    void TearDown() override
    {
        F::unload();
        KitData::TearDown();
    }

    // Shows the window modally; action drives it and closes it.
    void openWindow(const std::function<void(F&)>& action)
    {
        testsupport::openModal(
            *modals, formName_, [] { F::instance().Show(platform::forms::vbModal); },
            [action](platform::forms::Form& form) { action(static_cast<F&>(form)); });
    }
    // Closes the window as its Close button does.
    static void close(F& f) { f.btClose_Click(); }

private:
    QString formName_;
};
