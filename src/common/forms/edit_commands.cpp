/*
 * Runs the add, edit, delete and cancel commands of a record form as a state machine with the
 * states Browsing, Adding and Editing. add and edit go through press, which opens an entry with
 * begin and, on the second press, saves it with confirm. confirm and cancel both end in finish,
 * which puts the buttons, grid and fields back. In a dialog setup there is no second press: the
 * state lasts as long as runDialog runs. The form joins in through callbacks such as validate,
 * save and removing.
 */
#include "common/forms/edit_commands.h"

#include "common/forms/field_bindings.h"
#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "faults/fs_guard.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/msgbox.h"

using platform::forms::FlexGrid;

namespace {
constexpr const char* kModule = "EditCommands";

void enable(QWidget* w, bool on)
{
    if (w)
        w->setEnabled(on);
}
}  // namespace

void EditCommands::setUp(Setup setup)
{
    s_ = std::move(setup);
    setState(Browsing);
    if (s_.dialog)
        return;  // the window keeps its captions and roles
    if (s_.add.button)
        s_.add.button->setCaption(s_.add.caption);
    if (s_.edit.button)
        s_.edit.button->setCaption(s_.edit.caption);
    if (s_.cancel) {
        // The caption is read before begin can replace it, as finish needs it to restore the
        // button.
        cancelCaption_ = s_.cancel->Caption();
        // With a close button, cancel is enabled only during an entry. Without one it stays
        // enabled, so that cancel can reach closeIdle while browsing.
        s_.cancel->setEnabled(!s_.close);
    }
    s_.form->setCancelButton(s_.close ? s_.close : s_.cancel);
    setDefault(s_.enter.browsing);
}

// State changes go through here so that state_ and EditState do not drift apart.
void EditCommands::setState(int32_t state)
{
    state_ = state;
    EditState = state;
}

// Null means no preference: the present default button stays.
void EditCommands::setDefault(CommandButton* b)
{
    if (b)
        s_.form->setDefaultButton(b);
}

// A grid decides by its rows, otherwise the callback does. With neither, records are taken to
// exist, so the record commands stay enabled.
bool EditCommands::records() const
{
    if (s_.grid)
        return s_.grid->hasRows();
    return !s_.hasRecords || s_.hasRecords();
}

// The button must not be null, as setOpen uses it unchecked.
void EditCommands::Step::setUp(CommandButton* button, QString caption, QString openCaption)
{
    button_ = button;
    caption_ = std::move(caption);
    openCaption_ = std::move(openCaption);
    setOpen(false);
}

void EditCommands::Step::setOpen(bool open)
{
    open_ = open;
    button_->setCaption(open ? openCaption_ : caption_);
}

void EditCommands::run(int32_t state, const std::function<void()>& entry)
{
    FS_PROC(kModule, "Sub run", faults::fsArgs("state", state));
    setState(state);
    entry();
    setState(Browsing);
}

void EditCommands::add()
{
    FS_PROC(kModule, "Sub add", faults::fsArgs("state", state_));
    press(s_.add, Adding);
}

void EditCommands::edit()
{
    FS_PROC(kModule, "Sub edit", faults::fsArgs("state", state_));
    press(s_.edit, Editing);
}

void EditCommands::press(const EntryButton& own, int32_t state)
{
    if (s_.dialog) {
        // A double click runs it too, whether or not the button is enabled.
        if (state_ == Browsing)
            run(state, [this, state] { runDialog(state); });
        return;
    }
    // A call that does not come from a click, such as a double click on a row, is stopped here
    // while the button is disabled.
    if (!own.button || !own.button->isEnabled())
        return;
    // The second press confirms: Add its own entry, Edit any but an addition.
    if (state_ == Browsing)
        begin(state);
    else if (state == Adding ? state_ == Adding : state_ != Adding)
        confirm();
}

void EditCommands::begin(int32_t state)
{
    const bool adding = state == Adding;
    EntryButton& own = adding ? s_.add : s_.edit;
    CommandButton* other = adding ? s_.edit.button : s_.add.button;
    setState(state);
    own.button->setCaption(own.okCaption);
    if (s_.cancel) {
        s_.cancel->setEnabled(true);
        s_.form->setCancelButton(s_.cancel);
        const QString& caption = adding ? s_.cancelAddCaption : s_.cancelEditCaption;
        if (!caption.isEmpty())
            s_.cancel->setCaption(caption);
    }
    setDefault(adding ? s_.enter.adding : s_.enter.editing);
    for (QWidget* w : std::initializer_list<QWidget*>{other, s_.del, s_.close})
        enable(w, false);
    for (QWidget* w : s_.lockedWhileOpen + s_.recordCommands)
        enable(w, false);
    if (s_.grid) {
        s_.grid->grid()->setEnabled(false);
        if (adding || s_.hideSelectionWhileEditing)
            s_.grid->grid()->setHighLight(FlexGrid::flexHighlightNever);
    }
    if (s_.fields) {
        s_.fields->setEditable(true, adding);
        if (adding)
            s_.fields->showDefaults();
    }
    // Called last, so the form's handler finds the fields editable and the defaults filled in, and
    // what it changes is not overwritten here.
    if (opened)
        opened(state);
}

void EditCommands::confirm()
{
    FS_PROC(kModule, "Sub confirm", faults::fsArgs("state", state_));
    const int32_t was = state_;
    if (was == Browsing)
        return;
    // A refused check leaves the state and the controls alone, and the entry stays open.
    if (validate && !validate(was))
        return;
    if (state_ != was)
        return;  // the check ended the entry itself
    // The state is Browsing before save runs, so code that save sets off sees no open entry. The
    // catch below puts the old state back.
    setState(Browsing);
    if (save) {
        try {
            if (s_.grid) {
                // Quiet lasts until the end of this block, through the whole save. Drawing stays
                // off longer, until finish turns it on again; a failed save never gets to finish,
                // so the catch does it.
                const RecordGrid::Quiet quiet(*s_.grid);
                s_.grid->grid()->setRedraw(FlexGrid::flexRDNone);
                save(was);
            } else {
                save(was);
            }
        } catch (...) {
            // A save the database refused keeps the entry open as the user left it.
            setState(was);
            if (s_.grid)
                s_.grid->grid()->setRedraw(FlexGrid::flexRDBuffered);
            throw;
        }
    }
    finish(was, true);
}

void EditCommands::cancel()
{
    FS_PROC(kModule, "Sub cancel", faults::fsArgs("state", state_));
    if (state_ == Browsing && closeIdle) {
        if (s_.cancelling)
            *s_.cancelling = true;
        // closeIdle must leave this object alive even when it closes the window, as s_ is used
        // right after it.
        const bool closed = closeIdle();
        if (s_.cancelling)
            *s_.cancelling = false;
        if (closed)
            return;
    }
    if (s_.cancelling)
        *s_.cancelling = true;
    const int32_t was = state_;
    // The state changes before moveFirst, so whatever the row change sets off already sees
    // Browsing.
    setState(Browsing);
    if (s_.grid)
        s_.grid->moveFirst();
    finish(was, false);
    if (s_.cancelling)
        *s_.cancelling = false;
}

void EditCommands::finish(int32_t was, bool savedEntry)
{
    if (s_.add.button)
        s_.add.button->setCaption(s_.add.caption);
    if (s_.edit.button)
        s_.edit.button->setCaption(s_.edit.caption);
    if (s_.cancel) {
        // begin changes the caption only when one of these texts is set, so only then is there one
        // to restore.
        if (!s_.cancelAddCaption.isEmpty() || !s_.cancelEditCaption.isEmpty())
            s_.cancel->setCaption(cancelCaption_);
        s_.cancel->setEnabled(!s_.close);
    }
    s_.form->setCancelButton(s_.close ? s_.close : s_.cancel);
    setDefault(!savedEntry ? s_.enter.afterCancel : was == Adding ? s_.enter.afterAdd : s_.enter.afterEdit);
    for (QWidget* w : std::initializer_list<QWidget*>{s_.add.button, s_.edit.button, s_.close})
        enable(w, true);
    for (QWidget* w : s_.lockedWhileOpen)
        enable(w, true);
    if (s_.grid)
        s_.grid->grid()->setEnabled(true);
    if (s_.fields)
        s_.fields->setEditable(false);
    // The callbacks run before the records are counted, because they may add or drop rows.
    if (savedEntry) {
        if (saved)
            saved(was);
    } else if (cancelled) {
        cancelled(was);
    }
    // The edit button was enabled above without regard to records; this corrects it. Cancelling an
    // addition to an empty grid disables edit and delete again, while saving the first record
    // enables them.
    const bool any = records();
    for (QWidget* w : s_.recordCommands + QList<QWidget*>{s_.edit.button, s_.del})
        enable(w, any);
    if (s_.grid) {
        s_.grid->grid()->setRedraw(FlexGrid::flexRDBuffered);
        s_.grid->grid()->setHighLight(FlexGrid::flexHighlightAlways);
    }
}

void EditCommands::remove()
{
    FS_PROC(kModule, "Sub remove");
    // A form without a delete button may still remove; only a disabled button blocks it.
    if (state_ != Browsing || (s_.del && !s_.del->isEnabled()))
        return;
    if (removing) {
        try {
            removing();
        } catch (...) {
            // A removal the database refused leaves the grid drawn as it was.
            if (s_.grid)
                s_.grid->grid()->setRedraw(FlexGrid::flexRDBuffered);
            throw;
        }
    }
    // After the last record is removed, add stays available while edit, delete and the record
    // commands go off.
    enable(s_.add.button, true);
    const bool any = records();
    for (QWidget* w : s_.recordCommands + QList<QWidget*>{s_.edit.button, s_.del})
        enable(w, any);
}

// Yes abandons the entry through cancel and leaves Cancel as it came. Any other answer sets it to
// -1, which keeps the window open. No is the default button, so a hasty Enter loses nothing.
void HandleUnloadMode(EditCommands& commands, int16_t& Cancel, int16_t UnloadMode)
{
    FS_PROC("GUIcommon", "Sub HandleUnloadMode", faults::fsArgs("Cancel", Cancel, "UnloadMode", UnloadMode));
    using namespace platform::forms;
    if (!commands.open())
        return;
    const QWidget* f = commands.form();
    const int answer = MsgBox(QStringLiteral("You have pending edits.  Do you want to abandon them?"),
                              vbYesNo | vbQuestion | vbDefaultButton2, f ? f->windowTitle() : QString());
    if (answer == vbYes)
        commands.cancel();
    else
        Cancel = -1;
}

void HandleUnloadMode(EditCommands& commands, bool& Cancel, int UnloadMode)
{
    // True travels as -1 and any nonzero value comes back as true, so a Cancel that was already
    // set stays set.
    int16_t c = Cancel ? -1 : 0;
    HandleUnloadMode(commands, c, int16_t(UnloadMode));
    Cancel = c != 0;
}
