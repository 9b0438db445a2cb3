#include "editors/slots/slot_dialog.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "editors/slots/frm_add_edit_condos.h"
#include "editors/slots/frm_add_edit_menus.h"
#include "faults/fs_guard.h"
#include "platform/forms/fonts.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "SlotDialog";
constexpr long kBlue = 0xFF0000;
}  // namespace

void setUpNumberBox(MaskEdBox* box)
{
    box->setMask(QString());
    box->setMaxLength(64);
    box->setFormat(QStringLiteral("0"));
    box->setFont(vbFont(QStringLiteral("MS Sans Serif"), 9.75, true));
}

bool numberInBox(const MaskEdBox* box, double& number)
{
    return platform::vb::isDecimalNumber(box->Text(), &number);
}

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

int32_t wholeNumber(double number)
{
    int32_t n = 0;
    toInt32HalfEven(number, n);
    return n;
}

int32_t wholeNumber(const MaskEdBox* box)
{
    double n = 0;
    numberInBox(box, n);
    return wholeNumber(n);
}

template <class F>
void SlotListDialog<F>::build(const Layout& layout)
{
    module_ = layout.module;
    addCaption_ = layout.addCaption;
    editCaption_ = layout.editCaption;
    editFocus_ = layout.editFocus;
    cancelled_ = layout.cancelled;
    descriptionLocked_ = layout.descriptionLocked;
    this->setBorderStyle(BorderStyle::Sizable);
    this->setStartUpPosition(StartUpPosition::CenterOwner);
    this->setClientSizeTwips(5280, layout.clientHeight);
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    QWidget* c = this->clientArea();

    auto label = [&](const char* name, const QString& text, int x, int w) {
        auto* l = new Label(c, QString::fromLatin1(name), text);
        l->setForeColor(kBlue);
        l->setAutoSize(true);
        placeTwips(l, x, 240, w, 195);
        return l;
    };
    QList<QWidget*> tabs;
    for (const NumberBox& n : layout.numbers) {
        *n.labelOut = label(n.label, n.labelText, n.left, n.labelWidth);
        auto* b = new MaskEdBox(c, QString::fromLatin1(n.name));
        setUpNumberBox(b);
        b->setToolTip(n.tip);
        placeTwips(b, n.left, 480, 735, 375);
        b->GotFocus = [b] { HandleGotFocus(b, false); };
        b->LostFocus = [b] { HandleLostFocus(b, false); };
        *n.box = b;
        numbers_.push_back(b);
        tabs << b;
    }
    Label3 = label("Label3", QStringLiteral("Description"), layout.descriptionLeft, 900);
    txtDescription = new TextBox(c, QStringLiteral("txtDescription"));
    txtDescription->setToolTip(layout.descriptionTip);
    // The description's column holds 255 characters.
    txtDescription->setMaxLength(255);
    placeTwips(txtDescription, layout.descriptionLeft, 480, layout.descriptionWidth, 375);
    txtDescription->GotFocus = [this] { HandleGotFocus(txtDescription, false); };
    txtDescription->LostFocus = [this] { HandleLostFocus(txtDescription, false); };
    auto button = [&](const char* name, const QString& caption, const QString& tip, int x) {
        auto* b = new CommandButton(c, QString::fromLatin1(name), caption);
        b->setFont(bold);
        b->setToolTip(tip);
        b->CausesValidation = false;
        placeTwips(b, x, 1080, 975, 375);
        return b;
    };
    btOk = button("btOk", QStringLiteral("O&k"), QStringLiteral("Accept the changes"), 2880);
    btCancel = button("btCancel", QStringLiteral("Ca&ncel"), QStringLiteral("Cancel the changes"), 4080);
    this->setDefaultButton(btOk);
    this->setCancelButton(btCancel);
    this->setTabOrder(tabs << txtDescription << btOk << btCancel);
    btOk->Click = [this] { btOk_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
}

template <class F>
void SlotListDialog<F>::fill(const QStringList& record)
{
    for (size_t i = 0; i < numbers_.size(); ++i)
        numbers_[i]->setText(record.value(qsizetype(i)));
    txtDescription->setText(record.value(qsizetype(numbers_.size())));
}

template <class F>
void SlotListDialog<F>::Form_Load()
{
    FS_PROC(module_, "Sub Form_Load");
    adding_ = EditState == 2;
    numbers_.front()->setEnabled(adding_);
    this->setCaption(adding_ ? addCaption_ : editCaption_);
    if (descriptionLocked_ && *descriptionLocked_)
        txtDescription->setEnabled(false);
}

template <class F>
void SlotListDialog<F>::Form_Activate()
{
    FS_PROC(module_, "Sub Form_Activate");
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

template class SlotListDialog<frmAddEditMenus>;
template class SlotListDialog<frmAddEditCondos>;
