#pragma once
// The edit commands of an editor window (editors' kit): the Add, Edit, Delete,
// Cancel and Close buttons and the window's edit state. Add and Edit take two
// presses: the first opens an entry (the button's caption turns to its Ok
// caption), the second validates, saves and returns to browsing. The state is
// held here, never read from a caption, and mirrored into the program-wide
// EditState that other windows read (0 browsing, 1 editing,
// 2 adding). The kit owns the captions, the enabling of the five buttons and
// of the grid (disabled while an entry is open), the Enter and Esc roles (Esc
// presses Cancel while an entry is open, Close while browsing) and calls the
// window back for what is its own:
//
//   opened(state)     the entry has opened: enable the fields, set a new
//                     record's defaults, move the focus
//   validate(state)   the entry may be saved (false keeps it open)
//   save(state)       write it (the grid neither redraws nor repositions)
//   saved(state)      show the saved record (requery and locate), focus
//   cancelled(state)  the entry was dropped: show the current record again
//   removing()        Delete while browsing
//   closeIdle()       Cancel while browsing in a window without Close: true
//                     when the window closed (false: the kit resets as Cancel)
//
// With fields set, the kit enables them for an entry (the add-only ones for an
// addition alone), shows their defaults when an addition opens and disables
// them when the entry ends, before opened / saved / cancelled run.
//
//   EditCommands::Setup s;
//   s.form = this;
//   s.add = {btAdd, "&Add", "&Ok"};
//   s.edit = {btEdit, "&Edit", "&Ok"};
//   s.del = btDelete; s.cancel = btCancel; s.close = btClose; s.grid = grid_;
//   s.enter.browsing = btAdd;
//   edit_.setUp(std::move(s));
//   void frmX::btAdd_Click() { FS_PROC(...); edit_.add(); }
//   void frmX::Form_QueryUnload(bool& Cancel, int UnloadMode) { ... HandleUnloadMode(edit_, c, m); }
//
// In dialog mode (Setup::dialog) Add and Edit take one press, which runs the
// whole entry through the window's modal dialog (runDialog): the state is
// Adding or Editing while it runs, which the dialog reads from EditState as it
// loads, and Browsing again when it returns. The window keeps its own
// captions and enabling; run() serves its other modal steps (a picker) alike.
// A Step holds a command of the window's own beside the entries (a run under
// way, a nested entry) that its button's caption shows.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class FieldBindings;
class QWidget;
class RecordGrid;

namespace platform::forms {
class CommandButton;
class Form;
}  // namespace platform::forms

class EditCommands {
public:
    using CommandButton = platform::forms::CommandButton;
    // The window's edit state; a window may use further values of its own.
    enum State : int32_t { Browsing = 0, Editing = 1, Adding = 2 };

    struct EntryButton {
        CommandButton* button = nullptr;
        QString caption;    // while browsing
        QString okCaption;  // while its entry is open
    };
    // Enter's button at each step (null: Enter keeps its button).
    struct EnterRoles {
        CommandButton* browsing = nullptr;  // set up with the window
        CommandButton* adding = nullptr;
        CommandButton* editing = nullptr;
        CommandButton* afterAdd = nullptr;
        CommandButton* afterEdit = nullptr;
        CommandButton* afterCancel = nullptr;
    };
    struct Setup {
        platform::forms::Form* form = nullptr;
        EntryButton add, edit;
        CommandButton* del = nullptr;
        // Without Close, Cancel stays enabled and, while browsing, closes the window.
        CommandButton* cancel = nullptr;
        CommandButton* close = nullptr;
        // Cancel's caption while an addition or an edit is open ("": unchanged).
        QString cancelAddCaption, cancelEditCaption;
        RecordGrid* grid = nullptr;
        FieldBindings* fields = nullptr;
        EnterRoles enter;
        // The grid hides its selection while adding, and while editing too when set.
        bool hideSelectionWhileEditing = false;
        // Disabled while an entry is open, enabled when it ends.
        QList<QWidget*> lockedWhileOpen;
        // Like Edit and Delete: enabled while browsing records, else disabled.
        QList<QWidget*> recordCommands;
        // The window's flag that is set while Cancel runs (the field colours then stay).
        bool* cancelling = nullptr;
        // Whether there are records when the window has no grid.
        std::function<bool()> hasRecords;
        // Dialog mode (see the header comment): only form is needed.
        bool dialog = false;
    };

    // A command of the window's own with two steps (Program Modem's run, the
    // TCP/IP window's transaction-ID entry): whether it is open is held here
    // and its button's caption follows, never the other way round. EditState
    // is left alone.
    class Step {
    public:
        // The button shows caption while the step is closed, openCaption while it is open.
        void setUp(CommandButton* button, QString caption, QString openCaption);
        bool open() const { return open_; }
        void setOpen(bool open);

    private:
        CommandButton* button_ = nullptr;
        QString caption_, openCaption_;
        bool open_ = false;
    };

    EditCommands() = default;
    EditCommands(const EditCommands&) = delete;
    EditCommands& operator=(const EditCommands&) = delete;

    // Sets captions and roles for browsing; the state becomes Browsing.
    void setUp(Setup setup);

    platform::forms::Form* form() const { return s_.form; }
    int32_t state() const { return state_; }
    bool open() const { return state_ != Browsing; }
    // Sets the state (and EditState), as a window's own transient states do.
    void setState(int32_t state);

    // The buttons' handlers. A press of a disabled button does nothing (a
    // double click on the grid calls the handler without the button), except
    // in dialog mode, where the window decides.
    void add();
    void edit();
    void cancel();
    void remove();
    // Confirms the open entry as its button's second press does.
    void confirm();
    // Runs entry with the state set (EditState too), Browsing again when it returns.
    void run(int32_t state, const std::function<void()>& entry);

    // The window's parts of the commands (see the header comment).
    std::function<void(int32_t state)> opened;
    std::function<bool(int32_t state)> validate;
    std::function<void(int32_t state)> save;
    std::function<void(int32_t state)> saved;
    std::function<void(int32_t state)> cancelled;
    std::function<void()> removing;
    std::function<bool()> closeIdle;
    // Dialog mode: the entry of Add (Adding) or Edit (Editing), its dialog and
    // what the window does with what the dialog hands back.
    std::function<void(int32_t state)> runDialog;

private:
    void press(const EntryButton& own, int32_t state);
    void begin(int32_t state);
    void finish(int32_t was, bool savedEntry);
    bool records() const;
    void setDefault(CommandButton* b);

    Setup s_;
    QString cancelCaption_;
    int32_t state_ = Browsing;
};

// The pending-edits question of a closing window: while an entry is open it
// asks "You have pending edits.  Do you want to abandon them?" (Yes/No, No the
// default, the form's caption as title); Yes cancels the entry through the
// commands, No sets Cancel so the window stays open.
void HandleUnloadMode(EditCommands& commands, int16_t& Cancel, int16_t UnloadMode);
// The same for a form's Form_QueryUnload(bool& Cancel, int UnloadMode).
void HandleUnloadMode(EditCommands& commands, bool& Cancel, int UnloadMode);
