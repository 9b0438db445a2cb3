#pragma once
// The slot editors (frmPluMenus, frmCondiments): a grid of the chosen
// register's lists (its PLU menus, its condiment tables) over a data control,
// a grid of the current list's slots over another, and the Add, Edit, Delete
// and Close buttons, whose captions and tooltips follow the current grid. The
// window's form class derives from SlotEditor too; SlotEditor builds the
// window's controls from one table and runs the register choice, the grids,
// the commands and the relink of a slot through the picker, by the window's
// SlotTable (its controls' names, its words, slot count, dialog and the
// picker's values). The
// window keeps its record sources and its special cases and hands them in:
//
//   openLists(), openSlots()  load the lists grid, the current list's slots
//   openNoSlots()             show the slots grid empty (the register has no list)
//   chosen()                  a register has been chosen and its lists loaded
//   slotsChanged()            the current list's slots were shown or written
//
// Add and Edit run through the edit commands in dialog mode: the state
// (adding while the dialog or the picker adds, editing while the dialog edits
// or the picker relinks a slot) is held there and mirrored into EditState,
// which the dialog and the picker read. Which grid's commands the buttons
// offer is held here. The commands go by it and by the current grid, never
// by a caption or by whether a button is enabled: a double click runs them
// whatever the buttons show. Double clicks and focus changes act alike.

#include "common/forms/edit_commands.h"
#include "common/forms/register_frame.h"
#include "common/forms/record_grid.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QGroupBox;
struct SlotTable;

namespace platform::forms {
class CommandButton;
class DataControl;
class FlexGrid;
class Form;
class Label;
}  // namespace platform::forms

class SlotEditor {
public:
    using CommandButton = platform::forms::CommandButton;

    RegisterFrame ecr;
    CommandButton* btAdd;
    CommandButton* btEdit;
    CommandButton* btDelete;
    CommandButton* btClose;
    platform::forms::Label* lblInfo;

    // Characters of an empty slot code (14 from load on).
    int16_t NumPluCharacters = 14;

    bool formLoading() const { return ecr.justLoaded(); }

    // The buttons for the current grid: tooltips, Edit shown for lists only,
    // captions (each but the one whose command runs: Add while adding, Edit
    // while editing) and enabled states; a register type whose slot edits are
    // locked keeps Add, Edit and Delete disabled whatever is asked. Close is
    // the cancel button exactly when it is enabled.
    void SetupCmdButtons(bool Add_state, bool Edit_state, bool Delete_state, bool Close_state);
    // Makes the lists grid (true) or the slots grid current and, while
    // nothing is pending, sets the buttons for it.
    void HandleGridGotFocus(bool listsGrid);

    void btAdd_Click();
    void btEdit_Click();
    void btDelete_Click();
    void btClose_Click();

    SlotEditor(const SlotEditor&) = delete;
    SlotEditor& operator=(const SlotEditor&) = delete;

protected:
    using FlexGrid = platform::forms::FlexGrid;
    using DataControl = platform::forms::DataControl;

    // One of the two grids: the window's members its frame, grid and data
    // control go to (their names are the SlotTable's); the grid's columns.
    struct Side {
        QGroupBox** frame;
        FlexGrid** grid;
        DataControl** data;
        std::vector<RecordGrid::Column> columns;
    };
    // The "Current ECR" frame at x, y (twips), of the given width.
    SlotEditor(platform::forms::Form* form, const SlotTable& table, int ecrLeft, int ecrTop, int ecrWidth);
    // Once, from the window's constructor: the frames with their grids on
    // the left (the lists) and on the right (the slots), the buttons along
    // the bottom and the information label.
    void build(const Side& listSide, const Side& slotSide);

    // The window's Form_Load, Form_Activate and Form_Unload.
    void onLoad();
    void onActivate();
    void onUnload();
    // The slots grid's double click: the picker relinks the slot.
    void relink();

    // The records of the register chosen (the dialog's results, the picker's list).
    bool primary2Db(bool add);
    bool listsExist();
    bool slotsFilled();
    void resequence();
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

    RecordGrid* lists_ = nullptr;
    RecordGrid* slots_ = nullptr;
    // The lists grid is the current grid (else the slots grid).
    bool listsCurrent = true;
    // The chosen register has no list.
    bool noLists = false;
    // Set while a command moves the lists grid's selection itself: the
    // selection change then leaves the record position alone.
    bool SkipSelChange = false;
    // Slots per list of the register chosen (0: no list can be made).
    int16_t capacity = 0;

    std::function<void()> openLists;
    std::function<void()> openSlots;
    std::function<void()> openNoSlots;
    std::function<void()> chosen;
    std::function<void()> slotsChanged;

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

private:
    // The grid whose commands the buttons offer (none before a register is chosen).
    enum class Offer { None, Lists, Slots };

    void choose();
    void showSlots();
    void runDialog(int32_t state);
    void addList();
    void addSlots();
    void editList();
    void removeList();
    void removeSlot();
    // Opens the picker for the current list; false without one.
    bool openPicker();
    void listsDblClick();
    void slotsDblClick();
    void changed();

    platform::forms::Form* form_;
    const SlotTable& t_;
    EditCommands edit_;
    Offer offer_ = Offer::None;
    QByteArray relinkProc_;
};
