#pragma once
// The main window's "ECR Lo&cations": the window frmLocations that keeps the
// site's LocationMaster (numbered locations, each linked to a site database)
// through the dialog frmAddEditLocations. Close (or Escape) gives every other
// listed database the entry of its own location.

#include "common/forms/edit_commands.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"

#include <QString>
#include <cstdint>
#include <functional>

class RecordGrid;

// The list, modally over the main window.
void ShowLocationsForm();

class frmLocations : public platform::forms::FormInstance<frmLocations> {
public:
    platform::forms::Label* lblLocInfo;
    platform::forms::FlexGrid* vsFgLocations;
    platform::forms::DataControl* datLocations;
    platform::forms::CommandButton* btAdd;
    platform::forms::CommandButton* btEdit;
    platform::forms::CommandButton* btDelete;
    platform::forms::Label* lblInfo;
    platform::forms::CommandButton* btClose;

    // Written by the dialog before it closes.
    bool bAddEditLocationCancelled = true;
    int16_t LocationLocNum = 0;
    QString LocationLocDesc;
    QString LocationDatabaseName;

    void btAdd_Click();
    void btEdit_Click();
    void btDelete_Click();
    void btClose_Click();
    void vsFgLocations_DblClick();

private:
    friend class platform::forms::FormInstance<frmLocations>;
    frmLocations();
    void Form_Load() override;
    void SetLocationRecordsource();
    void Primary2Db(bool add);
    void SetupCmdButtons(bool Add_state, bool Edit_state, bool Delete_state, bool Close_state);
    void ReQueryData(int32_t& row_to_Set, bool is_Delete);
    // Shows the dialog modally; false when it was cancelled.
    bool runDialog();
    // Add and Edit with the dialog open (EditState 2 and 1, which it reads).
    void addLocation();
    void addRow();  // the dialog's location into the list, unless it is there
    bool listChanged(const std::function<void()>& work);
    void editLocation();
    // Gives every listed database but the open one its location's entry.
    void copyLocations();

    RecordGrid* grid_;
    EditCommands edit_;
    bool bLoading = false;
};
