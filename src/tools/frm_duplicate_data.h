#pragma once
// Tools > "Copy Compatible Data Files": the window frmDuplicateData that
// copies chosen kinds of one register's stored programming data (the source)
// to marked registers of compatible types (the targets), one transaction a
// kind and target, with the copy's block in the comms log.

#include "common/forms/register_frame.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;

namespace platform::forms {
class DataControl;
class FlexGrid;
}  // namespace platform::forms

class frmDuplicateData : public platform::forms::FormInstance<frmDuplicateData> {
    RegisterFrame ecr_{this, clientArea(), 120, 240, 5200, 1335, "Frame1", RegisterFrame::kRegisterTag};

public:
    // One register type with its exclusion flags (thingExcluded by kind, 1 to 9).
    struct RegTypeEntry {
        int32_t regCode = 0;
        bool typeExcluded = false;
        std::array<bool, 10> thingExcluded{};
    };
    // setRowSelect's state.
    enum selectState : int16_t { ssSelect = 0, ssClear = 1, ssToggle = 2 };

    QGroupBox* Frame1 = ecr_.Frame1;
    platform::forms::ComboBox* cbRegno = ecr_.cbRegno;
    platform::forms::Label* lblRegisterName = ecr_.lblRegisterName;
    platform::forms::Label* lblRegisterType = ecr_.lblRegisterType;
    QGroupBox* fraThingsToCopy;
    platform::forms::ControlArray<platform::forms::CheckBox> chkThingToCopy{QStringLiteral("chkThingToCopy")};
    QGroupBox* Frame2;
    platform::forms::FlexGrid* vsFgTarget;
    platform::forms::DataControl* datSecondaryRS;
    platform::forms::CommandButton* cmdSelectAll;
    platform::forms::CommandButton* cmdSelectNone;
    platform::forms::Label* lblGridInfo;
    platform::forms::CommandButton* cmdCopy;
    platform::forms::ProgressBar* ProgressBar;
    platform::forms::Label* lblOperation;
    platform::forms::CommandButton* btClose;

    QString sourceRegisterNumber;
    int16_t sourceRegisterType = 0;
    std::array<RegTypeEntry, 31> regTypeList{};  // entries 1 to 30
    bool bulkUntick = false;
    int16_t lastAnswer = 0;

    void btClose_Click();
    void cbRegno_Click();
    void chkThingToCopy_Click(int16_t Index);
    void cmdCopy_Click();
    void cmdSelectAll_Click();
    void cmdSelectNone_Click();
    void UnTickGrid();
    bool isAllowedRegType(int32_t reg_Type) const;
    void ExcludeThisType(int32_t reg_Type);
    void ExcludeThisThing(int32_t reg_Type, int16_t Index);
    void SetTargetEcrRecordsource(const QString& allowed_Type);
    void RefreshFlexGrid();
    void setRowSelect(platform::forms::FlexGrid* g, int32_t r, int16_t s);
    void vsFgTarget_MouseDown(int Button, int Shift, double x, double y);
    void vsFgTarget_MouseUp(int Button, int Shift, double x, double y);

    // True from the confirmation until the report: no second run, and no
    // change of source, kinds or marks, can begin meanwhile.
    bool running() const { return running_; }
    // The touch-screen copy's pauses (Wait by default; tests shorten them).
    std::function<void(double seconds)> pause;

private:
    friend class platform::forms::FormInstance<frmDuplicateData>;
    frmDuplicateData();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    // The allowed list: the codes of regTypeList that isAllowedRegType passes.
    QString allowedTypes() const;
    void showCaution();
    void setControlsForRun(bool running);
    // Copies every ticked kind to the target; the failure flag is set by a
    // routine that answered false.
    void copyKinds(const QString& target, int16_t targetType, bool& failed, bool& systemIdAsked, bool& blankSystemId);

    bool firstActivationPending_ = false;
    bool running_ = false;
    bool recordSourceChanged_ = false;
    bool sourceChosen_ = false;
    int32_t mouseDownY_ = 0;
    int16_t mouseDownRow_ = 0;
};
