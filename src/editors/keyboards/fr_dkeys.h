#pragma once
// The direct key editor (form frDKeys, "Edit Direct Keys"): the preset direct
// keys of the register chosen in its "Current ECR" frame, one row per free key
// that carries the key, with what the key enters on each keyboard level. A
// double click or Enter opens the level editor frDkeyEdit on the row, which
// writes the key's DirectKey row; the editor then draws the row again and
// moves on to the next one.

#include "common/forms/record_grid.h"
#include "common/forms/register_frame.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

// One direct key of the register shown (a grid row). keyKind and levelValue
// belong to the touch-screen keyboard files; this editor leaves them alone.
struct DirectKeyEntry {
    int16_t KeyNumber = 0;
    int16_t FreeKeyNumber = 0;
    bool IsPreset = false;
    std::array<QString, 10> CodeLevel;  // levels 1 to 10
    int16_t keyKind = 0;
    std::array<QVariant, 10> levelValue;
};

// The keys of the last load that found data: position p is grid row p
// (position 0 unused). DirectKeyFileTable: blocks 0 and 1 of as many positions.
extern std::vector<DirectKeyEntry> DirectKeyList;
extern std::array<std::vector<DirectKeyEntry>, 2> DirectKeyFileTable;

class frDKeys : public platform::forms::FormInstance<frDKeys> {
    Q_OBJECT
public:
    // The key last opened for editing (its grid row and list position), kept
    // from one opening to the next while the program runs; and what the
    // level editor reports.
    static inline int32_t CurrentGridRow = 0;
    int16_t CurrentDirectKey = 0;
    int16_t CurrentFreeKey = 0;
    bool editOK = false;
    int16_t NumberOfDirectKeys = 0;
    bool SkipRegNoClickEvent = false;
    // Bytes of a level as the register's send form carries it (0: the
    // register has no PLU file layout, so its keys cannot be edited).
    int16_t LevelBytes = 0;

    RegisterFrame ecr{this, clientArea(), 120, 120};
    platform::forms::Label* lblInfo;
    platform::forms::FlexGrid* vsFgDkeys;
    platform::forms::Label* lblDKinfo;
    platform::forms::CommandButton* btCancel;

    void cbRegno_Click();
    void setGridLineFromDkeys(int16_t row);
    void vsFgDkeys_Click();
    void vsFgDkeys_DblClick();
    void vsFgDkeys_KeyPress(int& KeyAscii);
    void btCancel_Click();

private:
    friend class platform::forms::FormInstance<frDKeys>;
    frDKeys();
    void Form_Load() override;
    void Form_Activate() override;
    void refuse(const QString& text);
    void setUpColumns(int16_t levels);

    RecordGrid* grid_;
};

// What a stored level text shows in the grid: "Inh." for an inhibited level,
// the department for a department level, else the text as stored.
QString directKeyCell(const QString& levelText);
