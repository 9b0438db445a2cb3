#pragma once
// The auto key editor (form frAutoKeys, "Auto Keys"): the 25 keystrokes of one
// auto key of the register chosen in its "Current ECR" frame, shown by the
// function texts of the register type's catalogue. After Edit a keystroke
// changes through the key function picker (a click on its button) or a
// quick-edit key typed on it; Ok moves the used keystrokes to the front and
// writes the 25 codes back to the row, Cancel reads the row again.

#include "common/edit_commands.h"
#include "common/register_frame.h"
#include "platform/dao/dao.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QString>
#include <array>
#include <cstdint>

class QGroupBox;

// A quick-edit key typed on a keystroke of a register of type regtype (letters
// in either case): whether it is one, the caption it shows, and its code (none
// for "T" on a type without a TL/CASH code: the keystroke keeps its code).
struct QuickEditKey {
    bool isKey = false;
    QString caption;
    bool hasCode = false;
    int32_t code = 0;
};
QuickEditKey quickEditKey(int16_t regtype, int KeyAscii);

class frAutoKeys : public platform::forms::FormInstance<frAutoKeys> {
    Q_OBJECT
public:
    static constexpr int kKeys = 25;
    // A keystroke whose code the catalogue does not hold (never "INHIBIT", so
    // the compaction keeps it as a keystroke).
    static QString unknownKeyCaption() { return QStringLiteral("UNKNOWN KEY"); }

    // The picker's exchange.
    int32_t currentSKSN = 0;
    QString currentSKSNdesc;
    int32_t currentKey = 0;
    bool KeyFunction = false;
    bool isVeltraSmart = false;
    int32_t currRegType = 0;
    bool UserCancelled = false;

    RegisterFrame ecr{this, clientArea(), 120, 120};
    QGroupBox* fraAutoKey;
    platform::forms::ComboBox* cboAutoKeyNum;
    QGroupBox* fraKeySequence;
    // Indexes 1 to 25 (index 0 unused).
    std::array<platform::forms::CommandButton*, kKeys + 1> cmdKey{};
    platform::forms::ControlArray<platform::forms::Label> lblKey{QStringLiteral("lblKey")};
    platform::forms::Label* lblNoData;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btCancel;
    platform::forms::CommandButton* btClose;

    // The codes of the keystrokes shown, indexes 1 to 25.
    int32_t keySKSN(int i) const { return keySKSN_[size_t(i)]; }

    void cbRegno_Click();
    void cboAutoKeyNum_Click();
    void btEdit_Click();
    void cmdKey_Click(int Index);
    void cmdKey_KeyPress(int Index, int KeyAscii);
    void btCancel_Click();
    void btClose_Click();

private:
    friend class platform::forms::FormInstance<frAutoKeys>;
    frAutoKeys();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void Primary2Text(platform::dao::Recordset& rs);
    void UpdateCmdButtons(platform::dao::Recordset& rs_AK);
    void Primary2Db();
    void HandleNoData();
    void ChangeButtonState(bool state, long backcolour);
    void compactKeystrokes();
    void NextKey(int Index);
    platform::dao::RecordsetPtr openShownAutoKey(int type);
    void cmdKey_GotFocus(int Index);
    void cmdKey_LostFocus(int Index);

    std::array<int32_t, kKeys + 1> keySKSN_{};
    platform::dao::RecordsetPtr rsAutoKey;
    platform::dao::RecordsetPtr rsKeyFunction;  // null: the type's catalogue is not in the database
    bool keyFunctionTableOpen = false;
    EditCommands edit_;
};
