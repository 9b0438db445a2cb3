#pragma once
// The slot lists the PLU menu and condiment editors keep per register:
// numbered lists (PLU menus in PluMenuPreset, condiment tables in
// CondimentTables), each a fixed number of slots, one row for each slot. Slot 1 is
// the header row: it alone carries the list's own columns (a menu's
// description; a table's next link and description). Every slot holds a
// code of 14 characters; fourteen zeros is an empty slot, anything else
// (an empty text, Null) a filled one.
//
// Register numbers are passed as RNFormat gives them and always travel as
// bound parameters.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::forms {
class Form;
}

struct SlotTable {
    QString table;
    QString list;  // the list's number column
    QString seq;   // the slot's number column, 1 the header row
    QString code;  // the slot's code column
    // The columns only the header row carries, in the order callers give their values.
    std::vector<QString> header;

    // The editor window of these lists (SlotEditor): its form name (the
    // trace's module), the layout file that lists a register in it, and the
    // words of its captions, tooltips and messages.
    const char* form;
    int16_t listFile;
    struct Words {
        QString list, slot;       // caption suffixes after "&Add " and the like: "Menu", "Link"
        QString listName;         // confirmations and results: "PLU Menu Preset"
        QString noun, nouns;      // "PLU Menu", "PLU Menus"
        QString needs;            // Add without a slot count: what adding lists needs
        QString slotName;         // "PLU Menu link" (a slot already empty)
        QString emptySlotTitle;   // its title
        QString deleteSlotTitle;  // the title of a slot's confirmation
        QString listAddTip, listEditTip, listDeleteTip, slotAddTip, slotDeleteTip;
    } words;
    // The window's controls where the two windows differ: the frames on the
    // left (the lists) and on the right (the current list's slots), each
    // holding its grid, and the grids' data controls, by name, with the
    // frames' captions; the information label's left edge (twips).
    struct Side {
        const char* frame;
        const char* caption;
        const char* grid;
        const char* data;
    };
    struct Controls {
        Side listSide, slotSide;
        int infoLeft;
    } controls;
    // The most lists a register holds.
    int32_t maxLists;
    // Slots per list for a register of the type (0: no list can be made).
    int16_t (*capacity)(const QString& regno, int16_t regtype);
    // The slots may link to other lists (a PLU menu's to menus): the picker
    // is told so, and a slot's confirmation names its kind.
    bool linksLists;
    // A slot's delete lets pending events run first and selects the emptied
    // slot's number after (condiment tables).
    bool slotDeleteReselects;

    // The list dialog: shown modally over owner, for an edit with its boxes
    // filled from the list's header record (the lists grid's columns) first;
    // what it hands back once closed, the number as text, the header values
    // in the order of `header`.
    struct Dialog {
        void (*show)(platform::forms::Form* owner, const QStringList& record);
        const bool* cancelled;
        QString (*number)();
        QVariantList (*header)();
    } dialog;

    // The picker's job (frm_plu_lookup.h) and what it hands back.
    int16_t* lookupList;  // the list it fills or relinks, which the renumbering reads
    int16_t* lookupSeq;   // relinking: the slot's number
    QString* lookupCode;  // relinking: its code as the slots grid shows it
    QString* lastAdded;   // the code it last wrote, as the slots grid shows it
};

extern const SlotTable pluMenuSlots;    // header: MenuDesc
extern const SlotTable condimentSlots;  // header: CondoLink, CondoDesc

// The code of an empty slot: fourteen zeros.
extern const QString kEmptySlot;
// A code as a slot stores it: zeros on the left to 14 characters.
QString slotCode(const QString& code);
// The slot value of a link to menu `menu`: "FC" and the number in 12 digits.
QString menuLinkCode(const QString& menu);

// Slots per list for a register: the size of field 1 of its layout of
// listFile, less reservedBytes, divided by the label size of its PLU layout
// (file 17), the remainder dropped. 0 without either layout, or with a
// label size of 0.
int16_t slotCapacity(const QString& regno, int16_t listFile, int16_t reservedBytes = 0);

// Slots of a condiment table of the register: the type's fixed count, else
// what field 1 of its condiment file (file 20) holds after the link byte in
// PLU labels (file 17), as the sender counts them; 0 without either layout.
int16_t condimentCapacity(const QString& regno, int16_t regtype);

// Characters of a PLU code of the register: twice the label size of its PLU
// layout (file 17); 0 without one.
int16_t pluCodeDigits(const QString& regno);

// The register has at least one row.
bool registerHasLists(const SlotTable& t, const QString& regno);
// The list has at least one row.
bool listExists(const SlotTable& t, const QString& regno, int32_t list);
// The register's header rows.
int32_t listCount(const SlotTable& t, const QString& regno);
// The list has a slot that is not empty.
bool listHasFilledSlot(const SlotTable& t, const QString& regno, int32_t list);

// Appends a list of slotCount empty slots, the header values on slot 1 only.
void appendList(const SlotTable& t, const QString& regno, int16_t regtype, int32_t list, int16_t slotCount,
                const QVariantList& header);
// Writes the header values into the list's slot 1, from its header column
// `first` on; nothing else changes.
void writeListHeader(const SlotTable& t, const QString& regno, int32_t list, const QVariantList& header,
                     size_t first = 0);

// Renumbers the list's slots so that the filled ones come first, each group
// in its old order; the rows end numbered 1 to their count. The header
// values move to the row that ends as slot 1.
void resequenceSlots(const SlotTable& t, const QString& regno, int32_t list);

// Writes code into the first empty slot (in slot order); the slot's number,
// or 0 when none is empty.
int32_t fillFirstEmptySlot(const SlotTable& t, const QString& regno, int32_t list, const QString& code);
// Writes code into one slot; false when there is no such slot.
bool writeSlot(const SlotTable& t, const QString& regno, int32_t list, int32_t seq, const QString& code);

// Deletes every row of the list in one statement: 0, or the number of the
// error that stopped it (the rows then stay).
int32_t deleteList(const SlotTable& t, const QString& regno, int32_t list);
