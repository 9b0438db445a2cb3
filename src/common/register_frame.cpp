/*
 * Builds the "Current ECR" frame of a form and keeps the shared currentComms in step with the
 * register picked in it. A pick, by the user or by fill, ends in choose, which loads the details,
 * updates currentComms and then calls the owner's chosen callback. activate fills the list once
 * after loading, and close does nothing until that has happened. On closing, the register is
 * recorded as the last one used before the form is unloaded.
 */
#include "common/register_frame.h"

#include "common/common_hooks.h"
#include "common/gui_common.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/fonts.h"
#include "platform/forms/form.h"
#include "platform/forms/vb.h"

#include <QGroupBox>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "RegisterFrame";
}  // namespace

RegisterFrame::RegisterFrame(Form* form, QWidget* parent, int x, int y, int width, int height) : form_(form)
{
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    Frame1 = new QGroupBox(QStringLiteral("Current ECR"), parent);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setToolTip(QStringLiteral("Information displayed is for this Register."));
    placeTwips(Frame1, x, y, width, height);
    auto* number = lblRegisterNumber.add(0, new Label(Frame1, {}, QStringLiteral("Register:")));
    number->setFont(bold);
    placeTwips(number, 120, 285, 1000, 255);
    cbRegno = new ComboBox(Frame1, QStringLiteral("cbRegno"));
    placeTwips(cbRegno, 1200, 240, 3135, 315);
    // Makes the two bordered labels under the list, which differ only in name, left edge and
    // width.
    auto boxed = [&](const QString& name, int left, int w) {
        auto* l = new Label(Frame1, name);
        l->setFont(bold);
        l->setBorderStyle(1);
        l->setAlignment(vbCenter);
        l->setWordWrap(false);
        placeTwips(l, left, 720, w, 315);
        return l;
    };
    lblRegisterName = boxed(QStringLiteral("lblRegisterName"), 1200, 2055);
    lblRegisterType = boxed(QStringLiteral("lblRegisterType"), 3360, 975);
    lblRegisterType->setToolTip(QStringLiteral("The selected Register Type"));
    // Set last, when the labels exist, so a click cannot reach choose on a half-built frame.
    cbRegno->Click = [this] { choose(); };
}

void RegisterFrame::fill(int16_t fdsFile, bool includeNames, bool onlyTcp)
{
    FS_PROC(kModule, "Sub fill", faults::fsArgs("fdsFile", fdsFile));
    // choose sets handled_ when the fill's selection raises Click. Clearing it first lets the test
    // below tell whether a choice was already loaded, so chosen does not run twice for one fill.
    handled_ = false;
    GUIpopulate_cbRegno(form_, fdsFile, includeNames, onlyTcp);
    // The fill selects an entry; its choice is loaded once, whether or not the
    // selection raised the box's Click.
    if (!handled_ && cbRegno->ListIndex() >= 0)
        choose();
}

void RegisterFrame::activate(int16_t fdsFile, bool includeNames, bool onlyTcp)
{
    FS_PROC(kModule, "Sub activate", faults::fsArgs("fdsFile", fdsFile));
    // Only the first activation after loading fills the list; later ones keep the user's
    // selection.
    if (justLoaded_) {
        fill(fdsFile, includeNames, onlyTcp);
        focusIfShown(cbRegno);
    }
    // Cleared after the fill, so a close that arrives while the list is still being filled is
    // ignored.
    justLoaded_ = false;
    setMousePointer(vbDefault);
}

QString RegisterFrame::registerNumber() const
{
    return GetRegisterNumber(form_);
}

void RegisterFrame::choose()
{
    // With nothing selected, currentComms and handled_ are left as they were.
    if (cbRegno->ListIndex() < 0)
        return;
    FS_PROC(kModule, "Sub cbRegno_Click");
    handled_ = true;
    setMousePointer(vbDefault);
    LoadRegDetailsFrame(form_);
    // The number must be stored first, because the type look-up on the next statement takes it
    // from currentComms.
    currentComms.registerNumber = GetRegisterNumber(form_);
    currentComms.regtype = int16_t(GetRegisterType(form_, true, currentComms.registerNumber).toInt());
    // The callback is optional and comes last, so it finds currentComms already describing the new
    // register.
    if (chosen)
        chosen();
}

void RegisterFrame::recordLastUsed(bool asListed)
{
    FS_PROC(kModule, "Sub recordLastUsed", faults::fsArgs("asListed", asListed));
    if (cbRegno->ListIndex() < 0)
        return;  // none listed: currentComms holds another window's register, so the last one used stays
    // asListed records the number as the form gives it; otherwise the one in currentComms is used,
    // put through RNFormat.
    common::hooks().setLastRegisterNumberUsed(asListed ? registerNumber() : RNFormat(currentComms.registerNumber));
}

void RegisterFrame::close(bool asListed)
{
    FS_PROC(kModule, "Sub close", faults::fsArgs("asListed", asListed));
    if (justLoaded_)
        return;
    recordLastUsed(asListed);
    setMousePointer(vbDefault);
    form_->Unload(vbFormCode);
}
