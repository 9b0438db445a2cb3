#pragma once
// The slot editors' list dialogs (frmAddEditMenus, frmAddEditCondos): the
// number box of a list, its other number boxes and its description box, Ok
// and Cancel. The mode is read from EditState as the dialog loads (2 adds, any
// other value edits: the number box is fixed); the first activation puts the
// focus in the number box to add, in the dialog's edit box to edit. Ok runs
// the dialog's checks and, when they pass, hands its values to the editor and
// closes; Cancel does nothing until the dialog has been activated; any closing
// but Ok sets the editor's cancelled flag. The dialog keeps its own boxes, the
// checks and what it hands back.

#include "platform/forms/control_table.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A number box's row: no mask, at most 64 characters, shown in the display
// format "0" while it has no focus, bold 9.75-point "MS Sans Serif"; its place
// on the dialog's line of boxes, from `left`; in the tab keys' order before
// the description. Box is the dialog's member.
template <auto Box>
constexpr platform::forms::ControlRow numberBox(const char* name, const char* tip, int left)
{
    using namespace platform::forms;
    return {.kind = Kind::Masked, .name = name, .rect = {left, 480, 735, 375}, .tabIndex = 0, .tip = tip,
            .flags = flag::Bold, .font = {"MS Sans Serif", 9.75}, .maxLength = 64, .mask = "", .format = "0",
            .member = to<Box>};
}
// The blue label above a box (sized to its caption from its next caption on:
// the dialog sets that); Out is the dialog's member.
template <auto Out>
constexpr platform::forms::ControlRow boxLabel(const char* name, const char* caption, int left, int width)
{
    using namespace platform::forms;
    return {.kind = Kind::Label, .name = name, .caption = caption, .rect = {left, 240, width, 195}, .fore = 0xFF0000,
            .member = to<Out>};
}
// The box's text read as a plain decimal number (blanks around it ignored);
// false for anything else, the empty text included.
bool numberInBox(const platform::forms::MaskEdBox* box, double& number);
// Refuses the box's value: the message, when there is one, with an
// exclamation icon under "Entry Error"; then the focus back in the box (when
// it can take it) with its whole text selected, and a beep when asked.
void refuseNumber(platform::forms::MaskEdBox* box, const QString& message, bool beep);
// A list's number: a decimal number from 1 to max; else refused with a beep,
// with the message when it is a number out of range. False when refused.
bool listNumberPasses(platform::forms::MaskEdBox* box, int max, const QString& message);
// The number rounded to the nearest whole number, a half to the even one.
int32_t wholeNumber(double number);
// The box's number rounded so.
int32_t wholeNumber(const platform::forms::MaskEdBox* box);

template <class F>
class SlotListDialog : public platform::forms::FormInstance<F> {
public:
    using Label = platform::forms::Label;
    using MaskEdBox = platform::forms::MaskEdBox;

    Label* Label1;  // the number box's
    Label* Label3;  // the description box's
    platform::forms::TextBox* txtDescription;
    platform::forms::CommandButton* btOk;
    platform::forms::CommandButton* btCancel;

    void btOk_Click();
    void btCancel_Click();
    // An edit: the number boxes and the description box, in that order, take
    // the values of the list's header record.
    void fill(const QStringList& record);

protected:
    struct Layout {
        const char* module;  // the trace's: the form's name
        int clientHeight;
        // The number boxes' rows (numberBox), each after its label's
        // (boxLabel), the list's number first, in the order of the tab keys.
        std::span<const platform::forms::ControlRow> numbers;
        int descriptionLeft, descriptionWidth;
        const char* descriptionTip;
        QString addCaption, editCaption;
        // The box that takes the focus to edit: the number box's index after
        // the first, or -1 for the description.
        int editFocus;
        // The editor's flag set by every closing but Ok.
        bool* cancelled;
        // While set, the description box is disabled in both modes.
        const bool* descriptionLocked = nullptr;
    };
    explicit SlotListDialog(const QString& name) : platform::forms::FormInstance<F>(name) {}
    // Once, from the dialog's constructor.
    void build(const Layout& layout);

    // Ok's checks: false keeps the dialog open.
    virtual bool accepted() = 0;
    // Ok with the checks passed: the values for the editor.
    virtual void handBack() = 0;

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Form_Resize() override;

    const char* module_ = nullptr;
    std::vector<MaskEdBox*> numbers_;
    QString addCaption_, editCaption_;
    int editFocus_ = -1;
    bool* cancelled_ = nullptr;
    const bool* descriptionLocked_ = nullptr;
    bool adding_ = false;
    bool activated_ = false;
    bool confirmed_ = false;
    // In pixels: right of the description box; right of Ok, of Cancel, and
    // below them.
    int descriptionMargin_ = 0;
    std::array<int, 3> buttonMargins_{};
};

// The editor's side: the dialog shown modally over owner, filled first for an
// edit (a record), for an addition as it loads.
template <class D>
void showListDialog(platform::forms::Form* owner, const QStringList& record)
{
    D& d = D::instance();
    if (!record.isEmpty())
        d.fill(record);
    d.Show(platform::forms::vbModal, owner);
}
