#pragma once
// The auto key editor (form frAutoKeys, "Auto Keys"): the 25 keystrokes of an
// auto key of the register chosen in its "Current ECR" frame, as buttons
// captioned with their catalogue functions. While editing, a button's click
// opens the key function picker frmKeyFunction and a quick-edit key typed on
// it stores a fixed code; Ok moves the used keystrokes to the front and writes
// SKSN1 to SKSN25, Cancel reads the row again.

#include "common/forms/edit_commands.h"
#include "common/forms/register_frame.h"
#include "platform/dao/dao.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QString>
#include <array>
#include <cstdint>

class QGroupBox;

class frAutoKeys : public platform::forms::FormInstance<frAutoKeys> {
    Q_OBJECT
public:
    // The exchange with the key function picker.
    int32_t currentSKSN = 0;
    QString currentSKSNdesc;
    int32_t currentKey = 0;
    bool KeyFunction = false;
    bool isVeltraSmart = false;
    int32_t currRegType = 0;
    bool UserCancelled = false;

    // The caption of a code the catalogue does not hold.
    static inline const QString kUnknownKey = QStringLiteral("(unknown key)");

    RegisterFrame ecr{this, clientArea(), 120, 120, 5450, 1335, "Frame2"};
    QGroupBox* fraAutoKey;
    platform::forms::ComboBox* cboAutoKeyNum;
    QGroupBox* fraKeySequence;
    platform::forms::ControlArray<platform::forms::CommandButton> cmdKey{QStringLiteral("cmdKey")};
    platform::forms::ControlArray<platform::forms::Label> lblKey{QStringLiteral("lblKey")};
    platform::forms::Label* lblNoData;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btCancel;
    platform::forms::CommandButton* btClose;

    // The codes of the keystrokes shown (1 to 25).
    int32_t keySKSN(int i) const { return keySKSN_[size_t(i)]; }

    void cbRegno_Click();
    void cboAutoKeyNum_Click();
    void btEdit_Click();
    void btCancel_Click();
    void btClose_Click();
    void cmdKey_Click(int Index);
    void cmdKey_KeyPress(int Index, int& KeyAscii);
    void NextKey(int Index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class platform::forms::FormInstance<frAutoKeys>;
    frAutoKeys();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Primary2Text();
    void UpdateCmdButtons(platform::dao::Recordset& rs_AK);
    void Primary2Db();
    void HandleNoData();
    void ChangeButtonState(bool state, long backcolour);
    void showAutoKey();
    platform::dao::RecordsetPtr autoKeyRow(int type);

    EditCommands edit_;
    std::array<int32_t, 26> keySKSN_{};
    platform::dao::RecordsetPtr rsKeyFunction;
    bool keyFunctionTableOpen = false;
};
