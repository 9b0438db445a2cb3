/*
 * Builds and runs the small modal dialogs that take a list's numbers and description, and checks
 * the numbers typed. A dialog calls build() once from its constructor; loading then settles
 * whether it adds or edits, and the first activation places the focus. Ok asks the dialog's own
 * accepted(), then handBack(), and unloads; the unload reports a cancel unless Ok has marked the
 * dialog confirmed. The free functions at the top give the dialogs a shared way to read, refuse
 * and round a number.
 */
#include "editors/slots/slot_dialog.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "editors/slots/frm_add_edit_condos.h"
#include "editors/slots/frm_add_edit_menus.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "SlotDialog";
// The designed client width and the buttons' places, in twips.
constexpr int kWidth = 5280;
constexpr int kOkLeft = 2880, kCancelLeft = 4080, kButtonTop = 1080, kButtonWidth = 975, kButtonHeight = 375;
}  // namespace

bool numberInBox(const MaskEdBox* box, double& number)
{
    return platform::vb::isDecimalNumber(box->Text(), &number);
}

// The message comes before the focus, so that the user returns from the message box to the refused
// box with its text selected, ready to be typed over.
void refuseNumber(MaskEdBox* box, const QString& message, bool beep)
{
    FS_PROC(kModule, "Sub refuseNumber", faults::fsArgs("message", message, "beep", beep));
    if (!message.isEmpty())
        MsgBox(message, vbOKOnly | vbExclamation, QStringLiteral("Entry Error"));
    focusIfShown(box);
    box->selectAll();
    if (beep)
        platform::os::beep();
}

bool listNumberPasses(MaskEdBox* box, int max, const QString& message)
{
    double n = 0;
    if (!numberInBox(box, n)) {
        refuseNumber(box, QString(), true);
        return false;
    }
    if (n < 1 || n > max) {
        refuseNumber(box, message, true);
        return false;
    }
    return true;
}

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t wholeNumber(double number)
{
    int32_t n = 0;
    toInt32HalfEven(number, n);
    return n;
}

// Meant for a box whose text has already passed a check: the result of numberInBox() is not looked
// at here.
int32_t wholeNumber(const MaskEdBox* box)
{
    double n = 0;
    numberInBox(box, n);
    return wholeNumber(n);
}

template <class F>
void SlotListDialog<F>::build(const Layout& layout)
{
    // The handlers below read these members, so build() must have run before the dialog loads. The
    // cancelled flag is kept as a pointer and written when the dialog closes, so it must outlive
    // the dialog.
    module_ = layout.module;
    addCaption_ = layout.addCaption;
    editCaption_ = layout.editCaption;
    editFocus_ = layout.editFocus;
    cancelled_ = layout.cancelled;
    descriptionLocked_ = layout.descriptionLocked;
    // The caption tells adding from editing; it is set as the dialog loads.
    // A sizable window that grows from its designed size (Form_Resize).
    setUpWindow(*this, {"", BorderStyle::Sizable, StartUpPosition::CenterOwner, kWidth, layout.clientHeight});
    // The dialog's number rows, then the rows both dialogs have (after the
    // number boxes in the order of the tab keys).
    using D = SlotListDialog<F>;
    constexpr FontSpec kSansSerif = {"MS Sans Serif", 8.25};
    // The number rows carry tab index 0, so 100 and up puts the description, Ok and Cancel behind
    // them however many number boxes there are.
    constexpr int kAfterNumbers = 100;
    const int left = layout.descriptionLeft;
    const ControlRow common[] = {
        boxLabel<&D::Label3>("Label3", "Description", left, 900),
        // The description's column holds 255 characters.
        {.kind = Kind::Text, .name = "txtDescription", .rect = {left, 480, layout.descriptionWidth, 375},
         .tabIndex = kAfterNumbers, .tip = layout.descriptionTip, .maxLength = 255, .member = to<&D::txtDescription>},
        {.kind = Kind::Button, .name = "btOk", .caption = "O&k", .rect = {kOkLeft, kButtonTop, kButtonWidth, kButtonHeight},
         .tabIndex = kAfterNumbers + 1, .tip = "Accept the changes",
         .flags = flag::Default | flag::NoValidation | flag::Bold, .font = kSansSerif, .member = to<&D::btOk>,
         .click = call<&D::btOk_Click>},
        {.kind = Kind::Button, .name = "btCancel", .caption = "Ca&ncel",
         .rect = {kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight},
         .tabIndex = kAfterNumbers + 2, .tip = "Cancel the changes",
         .flags = flag::Cancel | flag::NoValidation | flag::Bold, .font = kSansSerif, .member = to<&D::btCancel>,
         .click = call<&D::btCancel_Click>},
    };
    // Joined into one table so that a single ControlSet finds the labels of both parts by name.
    std::vector<ControlRow> rows(layout.numbers.begin(), layout.numbers.end());
    rows.insert(rows.end(), std::begin(common), std::end(common));
    const ControlSet made = buildControls(*this, rows);
    // The labels are AutoSize, but keep their designed size until their
    // caption changes (the table's AutoSize would fit them at once).
    for (const ControlRow& row : rows) {
        if (row.kind != Kind::Label)
            continue;
        auto* l = made.get<Label>(QString::fromLatin1(row.name));
        const QRect placed = l->geometry();
        l->setAutoSize(true);
        l->setGeometry(placed);
    }
    // Every box has its text selected and is yellow while it has the focus.
    for (const ControlRow& row : layout.numbers) {
        if (row.kind != Kind::Masked)
            continue;
        auto* b = made.get<MaskEdBox>(QString::fromLatin1(row.name));
        b->GotFocus = [b] { HandleGotFocus(b, false); };
        b->LostFocus = [b] { HandleLostFocus(b, false); };
        // The order of the table is kept: fill() pairs the boxes with the record's columns by
        // index, and the front box is taken for the list's own number.
        numbers_.push_back(b);
    }
    txtDescription->GotFocus = [this] { HandleGotFocus(txtDescription, false); };
    txtDescription->LostFocus = [this] { HandleLostFocus(txtDescription, false); };
    // What the designed size leaves right of the description and below the
    // buttons stays so as the dialog grows; it shrinks no smaller than designed.
    descriptionMargin_ = twipsToPixels(kWidth - left - layout.descriptionWidth);
    // In twips, Ok keeps 5280 - 2880 - 975 = 1425 to its right and Cancel 5280 - 4080 - 975 = 225.
    // The third value is the space below both buttons.
    buttonMargins_ = {twipsToPixels(kWidth - kOkLeft - kButtonWidth), twipsToPixels(kWidth - kCancelLeft - kButtonWidth),
                      twipsToPixels(layout.clientHeight - kButtonTop - kButtonHeight)};
    this->setMinimumSize(this->size());
}

template <class F>
void SlotListDialog<F>::Form_Resize()
{
    FS_PROC(module_, "Sub Form_Resize");
    // Everything is worked out from the margins saved in build(), not from the previous size, so
    // repeated resizing adds up no error. The description takes up the extra width; the buttons
    // keep their size and move.
    const QSize client = this->clientArea()->size();
    QRect box = txtDescription->geometry();
    box.setWidth(client.width() - descriptionMargin_ - box.left());
    txtDescription->setGeometry(box);
    const int top = client.height() - buttonMargins_[2] - btOk->height();
    btOk->move(client.width() - buttonMargins_[0] - btOk->width(), top);
    btCancel->move(client.width() - buttonMargins_[1] - btCancel->width(), top);
}

template <class F>
void SlotListDialog<F>::fill(const QStringList& record)
{
    // With two number boxes, columns 0 and 1 go to the boxes and column 2 to the description. A
    // record that is too short leaves the remaining boxes empty, as value() gives an empty string
    // past the end.
    for (size_t i = 0; i < numbers_.size(); ++i)
        numbers_[i]->setText(record.value(qsizetype(i)));
    txtDescription->setText(record.value(qsizetype(numbers_.size())));
}

template <class F>
void SlotListDialog<F>::Form_Load()
{
    FS_PROC(module_, "Sub Form_Load");
    adding_ = EditState == 2;
    // An edit writes the header under the number in this box, so a changed number would address
    // another list.
    numbers_.front()->setEnabled(adding_);
    this->setCaption(adding_ ? addCaption_ : editCaption_);
    if (descriptionLocked_ && *descriptionLocked_)
        txtDescription->setEnabled(false);
}

template <class F>
void SlotListDialog<F>::Form_Activate()
{
    FS_PROC(module_, "Sub Form_Activate");
    // A later activation, such as the return from a message box, must not pull the focus away from
    // the box in use.
    if (!activated_) {
        QWidget* edited = editFocus_ >= 0 ? static_cast<QWidget*>(numbers_[size_t(editFocus_)]) : txtDescription;
        focusIfShown(adding_ ? numbers_.front() : edited);
    }
    activated_ = true;
}

template <class F>
void SlotListDialog<F>::btOk_Click()
{
    FS_PROC(module_, "Sub btOk_Click");
    if (!accepted())
        return;
    // The values are handed over before the unload, and confirmed_ must be set before it too,
    // because Form_Unload() reads it to tell Ok from a cancel.
    handBack();
    *cancelled_ = false;
    confirmed_ = true;
    this->Unload(vbFormCode);
}

template <class F>
void SlotListDialog<F>::btCancel_Click()
{
    FS_PROC(module_, "Sub btCancel_Click");
    if (!activated_)
        return;
    this->Unload(vbFormCode);
}

template <class F>
void SlotListDialog<F>::Form_Unload(bool&)
{
    FS_PROC(module_, "Sub Form_Unload");
    // Any closing but Ok (Cancel, Esc, the close box) is a cancel.
    if (!confirmed_)
        *cancelled_ = true;
}

// The template's members are defined in this source file, so each dialog class needs its
// instantiation here; another dialog would not link without a line of its own.
template class SlotListDialog<frmAddEditMenus>;
template class SlotListDialog<frmAddEditCondos>;
