#pragma once
// The window shape the PLU menu and condiment editors share: a grid of the
// chosen register's lists (its PLU menus, its condiment tables) over a data
// control, a grid of the current list's slots over another, and the Add,
// Edit, Delete and Close buttons, whose captions and tooltips follow the
// current grid. The window keeps its own record sources and commands and
// hands them in:
//
//   showSlots()     the current list changed: load its slots
//   slotsFilled()   the current list has a filled slot
//   addCommand(), editCommand()   a double click on the lists grid below
//                   its rows, on a list row
//   relink()        a double click on a slot row
//
// Double clicks and focus changes act whether or not the buttons are
// enabled; the commands themselves go by the captions.

#include <QString>
#include <cstdint>
#include <functional>

class QGroupBox;
class RecordGrid;
class RegisterFrame;

namespace platform::forms {
class CommandButton;
class DataControl;
class FlexGrid;
class Form;
class Label;
}  // namespace platform::forms

// The controls both slot editor windows place alike: the "Current ECR"
// frame's labels, a frame with the lists grid on the left and one with the
// slots grid on the right (each grid over a data control of its own), the
// Add, Edit, Delete and Close buttons along the bottom and the information
// label beside them.
struct SlotWindow {
    struct Side {
        const char* frame;
        QString title;
        const char* grid;
        const char* data;
    };
    QGroupBox* listFrame;
    platform::forms::FlexGrid* listGrid;
    platform::forms::DataControl* listData;
    QGroupBox* slotFrame;
    platform::forms::FlexGrid* slotGrid;
    platform::forms::DataControl* slotData;
    platform::forms::CommandButton* add;
    platform::forms::CommandButton* edit;
    platform::forms::CommandButton* del;
    platform::forms::CommandButton* close;
    platform::forms::Label* info;
};
SlotWindow makeSlotWindow(platform::forms::Form* form, RegisterFrame& ecr, const SlotWindow::Side& listSide,
                          const SlotWindow::Side& slotSide, int infoLeft);

class SlotEditor {
public:
    using CommandButton = platform::forms::CommandButton;

    struct Texts {
        QString listWord, slotWord;  // caption suffixes: " Menu", " Link"
        QString listAddTip, listEditTip, listDeleteTip;
        QString slotAddTip, slotDeleteTip;
    };
    struct Buttons {
        CommandButton* add;
        CommandButton* edit;
        CommandButton* del;
        CommandButton* close;
    };

    SlotEditor() = default;
    SlotEditor(const SlotEditor&) = delete;
    SlotEditor& operator=(const SlotEditor&) = delete;

    // Once, when the window has made its controls.
    void setUp(RecordGrid* listGrid, RecordGrid* slotGrid, Buttons buttons, Texts texts);

    RecordGrid* listsGrid() const { return lists_; }
    RecordGrid* slotsGrid() const { return slots_; }

    // The lists grid is the current grid (else the slots grid).
    bool listsCurrent = true;
    // The chosen register has no list.
    bool noLists = false;
    // Set while a command moves the lists grid's selection itself: the
    // selection change then leaves the record position alone.
    bool SkipSelChange = false;

    // The buttons for the current grid: tooltips, Edit shown for lists only,
    // captions (each but the one whose command runs: Add while EditState is 2,
    // Edit while it is 1) and enabled states; a register type whose slot
    // edits are locked keeps Add, Edit and Delete disabled whatever is asked.
    // Close is the cancel button exactly when it is enabled.
    void setupCmdButtons(bool addState, bool editState, bool deleteState, bool closeState);
    // Makes the lists grid (true) or the slots grid current and, while
    // nothing is pending, sets the buttons for it.
    void handleGridGotFocus(bool listsGrid);

    // The number of the current list (the first field of the lists record
    // set's current record); 0 without one.
    int32_t currentList() const;
    // With SkipSelChange set, selects the lists grid's row whose first column
    // holds key, then moves the record set to it (its slots load once).
    // False when no row holds it.
    bool selectList(const QString& key);
    // Selects and scrolls into view the slots grid's first row whose cell
    // of column col holds key; false when none does.
    bool selectSlot(const QString& key, int col = 1);

    // Both grids stop redrawing while one lives and redraw when it goes
    // (unless an outer one still lives).
    class RedrawOff {
    public:
        explicit RedrawOff(SlotEditor& e);
        ~RedrawOff();
        RedrawOff(const RedrawOff&) = delete;
        RedrawOff& operator=(const RedrawOff&) = delete;

    private:
        SlotEditor& e_;
        int lists_, slots_;
    };

    std::function<void()> showSlots;
    std::function<bool()> slotsFilled;
    std::function<void()> addCommand;
    std::function<void()> editCommand;
    std::function<void()> relink;

private:
    void listsDblClick();
    void slotsDblClick();

    RecordGrid* lists_ = nullptr;
    RecordGrid* slots_ = nullptr;
    Buttons b_{};
    Texts t_;
};
