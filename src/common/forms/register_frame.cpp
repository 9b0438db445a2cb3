/*
 * Builds the controls that pick a register and passes each choice on to currentComms and the
 * window. Both a click in the box and the first fill end in choose, which updates the labels, then
 * currentComms, and calls chosen last. The flag handled_ tells fill whether a click has already
 * done that work, and justLoaded_ limits filling to the first activation and holds back close
 * until it ends. The window should assign chosen before activate, or the first choice is made
 * without it.
 */
#include "common/forms/register_frame.h"

#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/control_table.h"
#include "platform/forms/fonts.h"
#include "platform/forms/form.h"
#include "platform/forms/vb.h"

#include <QGroupBox>
#include <QScopeGuard>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "RegisterFrame";
// This gives only face and size; the rows that use it also set flag::Bold.
constexpr FontSpec kBold = {"MS Sans Serif", 8.25};
// The name and type: bold, centred on one line in a sunken box.
constexpr std::uint32_t kBoxed = flag::Bold | flag::Bordered | flag::AlignCenter | flag::NoWrap;
}  // namespace

// Positions are in twips and relative to the frame. The type label ends at 3360 + 975 = 4335,
// level with the right edge of the box at 1200 + 3135. The Click handler captures this object,
// which therefore has to stay in place while the box can raise events.
RegisterFrame::RegisterFrame(Form* form, QWidget* parent, int x, int y, int width, int height, const char* frameName,
                             const char* tag)
    : form_(form)
{
    // The frame's place, name and tag are the window's; its controls' places are the kit's.
    const ControlRow rows[] = {
        {.kind = Kind::Frame, .name = frameName, .caption = "Current ECR", .rect = {x, y, width, height}, .tag = tag},
        {.kind = Kind::Label, .name = "lblRegisterNumber", .caption = "Register:", .rect = {120, 285, 1000, 255},
         .parent = frameName, .index = 0, .flags = flag::Bold, .font = kBold},
        {.kind = Kind::Combo, .name = "cbRegno", .rect = {1200, 240, 3135, 315}, .parent = frameName},
        {.kind = Kind::Label, .name = "lblRegisterName", .rect = {1200, 720, 2055, 315}, .parent = frameName,
         .flags = kBoxed, .font = kBold},
        {.kind = Kind::Label, .name = "lblRegisterType", .rect = {3360, 720, 975, 315}, .parent = frameName,
         .tip = "The selected Register Type", .flags = kBoxed, .font = kBold},
    };
    const ControlSet made = buildControls(*form, rows);
    Frame1 = made.get<QGroupBox>(QString::fromLatin1(frameName));
    // The controls are built on the form, so the frame is moved only when the window wants it in
    // another parent, such as a client area.
    if (parent != Frame1->parentWidget())
        Frame1->setParent(parent);
    lblRegisterNumber.add(0, made.get<Label>(QStringLiteral("lblRegisterNumber"), 0));
    cbRegno = made.get<ComboBox>(QStringLiteral("cbRegno"));
    lblRegisterName = made.get<Label>(QStringLiteral("lblRegisterName"));
    lblRegisterType = made.get<Label>(QStringLiteral("lblRegisterType"));
    cbRegno->Click = [this] { choose(); };
}

// The type label moves up to the right of the box, which ends at 4335 in its usual place, and the
// name gets the full width below: both end at 5025 (4440 + 585 and 1200 + 3825).
void RegisterFrame::showLarge(bool numberAutoSize)
{
    const QFont big = vbFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    Label& number = lblRegisterNumber(0);
    number.setFont(big);
    number.setAlignment(vbCenter);
    if (numberAutoSize)
        number.setAutoSize(true);
    placeTwips(&number, 120, 330, 975, 315);
    lblRegisterType->setFont(big);
    placeTwips(lblRegisterType, 4440, 240, 585, 390);
    lblRegisterName->setFont(big);
    placeTwips(lblRegisterName, 1200, 765, 3825, 390);
}

void RegisterFrame::fill(int16_t fdsFile, bool includeNames, bool onlyTcp)
{
    FS_PROC(kModule, "Sub fill", faults::fsArgs("fdsFile", fdsFile));
    // Cleared before the box is filled, because choose may run from inside that call and set it.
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
    // The load is over once the first activation ends, also when the database
    // refused the fill: Close closes the window.
    const auto loadOver = qScopeGuard([this] { justLoaded_ = false; });
    // Later activations skip the fill, so the user's choice survives a switch between windows.
    // While fill runs justLoaded_ is still true, and a close called from a handler does nothing.
    if (justLoaded_) {
        fill(fdsFile, includeNames, onlyTcp);
        focusIfShown(cbRegno);
    }
    setMousePointer(vbDefault);
}

QString RegisterFrame::registerNumber() const
{
    return GetRegisterNumber(form_);
}

// The listed number is read once and used for both the register number and the type look-up, so
// the two belong to the same register. An empty selection returns early and leaves currentComms
// untouched.
void RegisterFrame::choose()
{
    if (cbRegno->ListIndex() < 0)
        return;
    FS_PROC(kModule, "Sub cbRegno_Click");
    handled_ = true;
    setMousePointer(vbDefault);
    LoadRegDetailsFrame(form_);
    const QString listed = GetRegisterNumber(form_);
    currentComms.layout.setRegisterNumber(listed);
    currentComms.layout.regtype = int16_t(GetRegisterType(form_, true, listed).toInt());
    if (chosen)
        chosen();
}

void RegisterFrame::recordLastUsed(bool asListed)
{
    FS_PROC(kModule, "Sub recordLastUsed", faults::fsArgs("asListed", asListed));
    if (cbRegno->ListIndex() < 0)
        return;  // none listed: currentComms holds another window's register, so the last one used stays
    lastRegisterNumberUsed = asListed ? registerNumber() : currentComms.layout.registerNumber();
}

// The register is recorded before the unload because recordLastUsed still reads the box.
void RegisterFrame::close(bool asListed)
{
    FS_PROC(kModule, "Sub close", faults::fsArgs("asListed", asListed));
    if (justLoaded_)
        return;
    recordLastUsed(asListed);
    setMousePointer(vbDefault);
    form_->Unload(vbFormCode);
}
