#pragma once
// The editor windows' fixture: the program started up to its main window on a
// blank site database, the window under test opened from its main-window
// button (or shown modally by the test's own call) and handed to the test
// ready for input, and the rows the editors read: departments, products,
// registers, file layouts, key-function catalogues and key-group tables.
//
//   class FreeKeys : public EditorFixture<frmFreeKeys> {
//   protected:
//       FreeKeys() : EditorFixture(QStringLiteral("frmFreeKeys"), &frmMain::cmdFreeKey) {}
//   };
//   TEST_F(FreeKeys, ...) {
//       addRegister("000012", 1020, "Bar");
//       openWindow([&](frmFreeKeys& f) { ...; close(f); });
//   }

#include "app/frm_main.h"
#include "app_fixture.h"
#include "register_rows.h"
#include "platform/dao/dao.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

// The part of the fixture that does not depend on the window.
class EditorData : public AppFixture, protected testsupport::RegisterRows {
protected:
    EditorData();
    void SetUp() override;
    void TearDown() override;

    // exec, value and count on the open site database: AppFixture's.

    // A department row (number and description, more columns by name in
    // extra; the others empty).
    void addDepartment(int number, const QString& description = {},
                       const QList<QPair<QString, QVariant>>& extra = {});
    // A product row as an import stores it (department 2); more columns by name in extra.
    void addProduct(const QString& code, const QString& description = {}, bool modified = false,
                    const QList<QPair<QString, QVariant>>& extra = {});
    // The texts of a grid's column, data rows only.
    static QStringList gridColumn(const platform::forms::FlexGrid* grid, int col = 0);
    // addRegister, addLayout, addCatalogueRow and addKeyGroup: RegisterRows'.

    // Shows a modal window through show() and runs action on it once it is
    // shown and active; an action that leaves it open is reported.
    void openModal(const QString& formName, const std::function<void()>& show,
                   const std::function<void(platform::forms::Form&)>& action);
    // Waits until the window is shown and makes it active, so the focus moves
    // as a user's clicks move it.
    static void makeReady(platform::forms::Form& f);

    // Where the mouse clicks a grid's cell: the widget and the point in it.
    // Row 0 is the heading; a row past the last lies below the rows.
    static std::pair<QWidget*, QPoint> gridPoint(platform::forms::FlexGrid* grid, int row, int col);
    // A user's double click: a click, then the double click (QTest's alone
    // sends no press before it).
    static void doubleClickAt(QWidget* w, const QPoint& p);
};

template <class F>
class EditorFixture : public EditorData {
protected:
    using Button = platform::forms::CommandButton* frmMain::*;
    // The window's form name and the main window's button that opens it
    // (null: openWindow shows it modally over the main window itself).
    explicit EditorFixture(QString formName, Button button = nullptr)
        : formName_(std::move(formName)), button_(button)
    {
    }

    void TearDown() override
    {
        F::unload();
        EditorData::TearDown();
    }

    // Opens the window as a user does; action drives it and closes it.
    void openWindow(const std::function<void(F&)>& action)
    {
        openModal(
            formName_,
            [this] {
                if (button_)
                    (frmMain::instance().*button_)->click();
                else
                    F::instance().Show(platform::forms::vbModal, &frmMain::instance());
            },
            [action](platform::forms::Form& form) { action(static_cast<F&>(form)); });
    }
    static void ready(F& f) { makeReady(f); }
    // Closes the window as its Close button does (its unload when it has none).
    static void close(F& f)
    {
        if constexpr (requires { f.btClose_Click(); })
            f.btClose_Click();
        else
            f.Unload(platform::forms::vbFormCode);
    }

private:
    QString formName_;
    Button button_;
};
