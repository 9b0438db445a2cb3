/*
 * Shows a small dialog for a condiment table's number, next link and description, and hands the
 * result back through static members of frmCondiments; it saves nothing itself. EditState must be
 * set before Form_Load, which uses it to choose between adding and editing. Ok repeats both number
 * checks, copies the values out and marks the dialog confirmed before unloading. Form_Unload
 * reports any other way of closing as a cancel, so the caller should look at
 * bAddEditCondoCancelled before using the values.
 */
#include "editors/frm_add_edit_condos.h"

#include "common/gui_common.h"
#include "editors/frm_condiments.h"
#include "editors/slot_dialog.h"
#include "faults/fs_guard.h"
#include "platform/forms/fonts.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmAddEditCondos";
// The colour has blue in its high byte and red in its low byte, the reverse of web notation.
constexpr long kBlue = 0xFF0000;
}  // namespace

frmAddEditCondos::frmAddEditCondos() : FormInstance(QStringLiteral("frmAddEditCondos"))
{
    setBorderStyle(BorderStyle::Sizable);
    setStartUpPosition(StartUpPosition::CenterOwner);
    // Sizes are in twips, 1440 to the inch; at 96 dpi 15 twips make a pixel, so this area is 352
    // by 109 pixels.
    setClientSizeTwips(5280, 1635);
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    QWidget* c = clientArea();

    auto label = [&](const char* name, const QString& text, int x, int w) {
        auto* l = new Label(c, QString::fromLatin1(name), text);
        l->setForeColor(kBlue);
        l->setAutoSize(true);
        placeTwips(l, x, 240, w, 195);
        return l;
    };
    auto box = [&](const char* name, const QString& tip, int x) {
        auto* b = new MaskEdBox(c, QString::fromLatin1(name));
        setUpNumberBox(b);
        b->setToolTip(tip);
        placeTwips(b, x, 480, 735, 375);
        return b;
    };
    Label1 = label("Label1", QStringLiteral("Table #"), 240, 600);
    MaskEdBoxTable = box("MaskEdBoxTable", QStringLiteral("The Condiment Table Number"), 240);
    Label2 = label("Label2", QStringLiteral("Next Link"), 1080, 700);
    MaskEdBoxNextTable = box("MaskEdBoxNextTable", QStringLiteral("The next Condiment Table to link to."), 1080);
    Label3 = label("Label3", QStringLiteral("Description"), 1920, 900);
    txtDescription = new TextBox(c, QStringLiteral("txtDescription"));
    txtDescription->setToolTip(QStringLiteral("The Name of the Condiment Table."));
    // The description's column holds 255 characters.
    txtDescription->setMaxLength(255);
    placeTwips(txtDescription, 1920, 480, 3135, 375);
    auto button = [&](const char* name, const QString& caption, const QString& tip, int x) {
        auto* b = new CommandButton(c, QString::fromLatin1(name), caption);
        b->setFont(bold);
        b->setToolTip(tip);
        // Neither button triggers the boxes' validation, so Cancel works even with a bad number
        // typed. The price is that btOk_Click has to run the checks itself.
        b->CausesValidation = false;
        placeTwips(b, x, 1080, 975, 375);
        return b;
    };
    btOk = button("btOk", QStringLiteral("O&k"), QStringLiteral("Accept the changes"), 2880);
    btCancel = button("btCancel", QStringLiteral("Ca&ncel"), QStringLiteral("Cancel the changes"), 4080);
    setDefaultButton(btOk);
    setCancelButton(btCancel);
    setTabOrder({MaskEdBoxTable, MaskEdBoxNextTable, txtDescription, btOk, btCancel});

    MaskEdBoxTable->Validate = [this](bool& Cancel) { MaskEdBoxTable_Validate(Cancel); };
    MaskEdBoxNextTable->Validate = [this](bool& Cancel) { MaskEdBoxNextTable_Validate(Cancel); };
    for (MaskEdBox* b : {MaskEdBoxTable, MaskEdBoxNextTable}) {
        // The box pointer is captured by value, because the loop variable is gone by the time the
        // handler runs.
        b->GotFocus = [b] { HandleGotFocus(b, false); };
        b->LostFocus = [b] { HandleLostFocus(b, false); };
    }
    txtDescription->GotFocus = [this] { HandleGotFocus(txtDescription, false); };
    txtDescription->LostFocus = [this] { HandleLostFocus(txtDescription, false); };
    btOk->Click = [this] { btOk_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
}

void frmAddEditCondos::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // The mode is kept in adding_ for Form_Activate. The table number can be typed only when
    // adding; in edit mode it is shown but locked.
    adding_ = EditState == 2;
    MaskEdBoxTable->setEnabled(adding_);
    setCaption(adding_ ? QStringLiteral("Add Condiment Table") : QStringLiteral("Edit Condiment Table"));
    if (frmCondiments::bIs1350Condo)
        txtDescription->setEnabled(false);
}

void frmAddEditCondos::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // Only the first activation places the focus, so returning from another window does not move
    // it. When editing, it goes to the next link because the table box is disabled.
    if (!activated_)
        focusIfShown(adding_ ? MaskEdBoxTable : MaskEdBoxNextTable);
    activated_ = true;
}

// In edit mode too: the number the editor filled in is checked as well.
void frmAddEditCondos::MaskEdBoxTable_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub MaskEdBoxTable_Validate");
    double n = 0;
    // Unlike the next link, a table number has no fallback: text that is no number is refused, and
    // so are 0 and 100.
    if (!numberInBox(MaskEdBoxTable, n)) {
        refuseNumber(MaskEdBoxTable, QString(), true);
        Cancel = true;
    } else if (n < 1 || n > 99) {
        refuseNumber(MaskEdBoxTable,
                     QStringLiteral("Valid Condiment Table Numbers are between 1 and 99.  Please enter a valid "
                                    "number."),
                     true);
        Cancel = true;
    }
}

// A next link that is no number is no link: 0.
void frmAddEditCondos::MaskEdBoxNextTable_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub MaskEdBoxNextTable_Validate");
    double n = 0;
    // Here 0 is a valid value, so the range starts one lower than for the table number: 0 and 99
    // pass, 100 is refused.
    if (!numberInBox(MaskEdBoxNextTable, n)) {
        MaskEdBoxNextTable->setText(QStringLiteral("0"));
    } else if (n < 0 || n > 99) {
        refuseNumber(MaskEdBoxNextTable,
                     QStringLiteral("Next Table Links are between 0 and 99.  Please enter a valid number."), false);
        Cancel = true;
    }
}

// Checks both boxes in turn and stops at the first refusal, leaving the dialog open and the
// caller's values untouched.
void frmAddEditCondos::btOk_Click()
{
    FS_PROC(kModule, "Sub btOk_Click");
    bool refused = false;
    MaskEdBoxTable_Validate(refused);
    if (refused)
        return;
    MaskEdBoxNextTable_Validate(refused);
    if (refused)
        return;
    // The boxes are read again because the checks return only a refusal, and the next link may
    // just have been rewritten to "0".
    double table = 0, next = 0;
    numberInBox(MaskEdBoxTable, table);
    numberInBox(MaskEdBoxNextTable, next);
    frmCondiments::CondoTableNum = QString::number(wholeNumber(table));
    frmCondiments::CondoNextTable = QString::number(wholeNumber(next));
    frmCondiments::CondoTableDesc = txtDescription->Text();
    frmCondiments::bAddEditCondoCancelled = false;
    // Must be set before Unload, since Form_Unload reads it and would otherwise turn this Ok into
    // a cancel.
    confirmed_ = true;
    Unload(vbFormCode);
}

void frmAddEditCondos::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    // A cancel that arrives before the dialog has first been activated is ignored.
    if (!activated_)
        return;
    Unload(vbFormCode);
}

// Only btOk_Click sets confirmed_, so after Ok the false it stored in bAddEditCondoCancelled is
// left standing.
void frmAddEditCondos::Form_Unload(bool&)
{
    FS_PROC(kModule, "Sub Form_Unload");
    // Any closing but Ok (Cancel, Esc, the close box) is a cancel.
    if (!confirmed_)
        frmCondiments::bAddEditCondoCancelled = true;
}
