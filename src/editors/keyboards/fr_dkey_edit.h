#pragma once
// The direct key level editor (form frDkeyEdit): what one direct key of the
// direct key editor's current row enters on each keyboard level of the
// register: nothing (Inhibit), a PLU, or on level 1 a department (Dept). OK
// writes the key's DirectKey row (the levels above the type's count
// inhibited) and its DirectKeyList entry; Cancel writes nothing. The close box
// is refused.
//
// A level text is as wide as the register's send form carries a level
// (frDKeys::LevelBytes, W bytes): a PLU of 2W digits, "FE" and a department of
// 2W - 2 digits, "FF" and 2W - 2 zeros.

#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"

#include <QString>
#include <cstdint>

class QGroupBox;

class frDkeyEdit : public platform::forms::FormInstance<frDkeyEdit> {
    Q_OBJECT
public:
    // The kind found on level 1 at load: 0 inhibit, 1 PLU, 2 department.
    int16_t OrigLevelOneSetting = 0;

    QGroupBox* fraDkeyType;
    platform::forms::ControlArray<platform::forms::Label> Label1{QStringLiteral("Label1")};
    platform::forms::ControlArray<platform::forms::ComboBox> cboKeyType{QStringLiteral("cboKeyType")};
    platform::forms::ControlArray<platform::forms::MaskEdBox> medLevel{QStringLiteral("medLevel")};
    platform::forms::ControlArray<platform::forms::Label> Label2{QStringLiteral("Label2")};
    platform::forms::TextBox* txtDK;
    platform::forms::TextBox* txtFK;
    platform::forms::CommandButton* btOK;
    platform::forms::CommandButton* btCancel;

    void cboKeyType_Click(int Index);
    void medLevel_Validate(int Index, bool& Cancel);
    void btOk_Click();
    void btCancel_Click();

    // The entries of a level's type list.
    static inline const QString kInhibit = QStringLiteral("Inhibit"), kPlu = QStringLiteral("PLU"),
                                kDept = QStringLiteral("Dept");

private:
    friend class platform::forms::FormInstance<frDkeyEdit>;
    frDkeyEdit();
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void SetupTypeListboxes(bool plu);
    void setBoxEnabled(int Index, bool enabled);
    QString kindOf(int Index) const;

    bool SkipTypeClickEvent = false;
    bool bCancelling = false;
    int16_t width_ = 0;  // W: bytes of a level
};
