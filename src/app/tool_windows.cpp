/*
 * Connects the tool commands and the main window in both directions. Each command is registered as
 * an opener under a name, and the tools get hooks that reach the window. The hooks look the window
 * up at call time and cope with it not being loaded.
 */
#include "app/tool_windows.h"

#include "app/count_display.h"
#include "app/editor_openers.h"
#include "app/frm_main.h"
#include "app/memory_image_export.h"
#include "app/program_services.h"
#include "tools/database_commands.h"
#include "tools/file_commands.h"
#include "tools/frm_delete_data.h"
#include "tools/frm_change_type.h"
#include "tools/frm_locations.h"
#include "tools/frm_view_data.h"
#include "tools/glu_totals_report.h"
#include "tools/memory_image_files.h"
#include "tools/import_export_commands.h"
#include "tools/tools_hooks.h"

namespace {

// The menu items whose handlers live in src/tools.
struct ToolCommand {
    const char* menuItem;
    void (*run)();
};
// A name must match the text under which its opener is looked up, so ShowChangeTypeForm and
// frmLocations stand as they are, without the mnu prefix.
constexpr ToolCommand kCommands[] = {
    {"mnuFileOpen", mnuFileOpen_Click},
    {"mnuOpenDatabase", mnuOpenDatabase_Click},
    {"mnuCreateCustFile", mnuCreateCustFile_Click},
    {"mnuCompactDatabase", mnuCompactDatabase_Click},
    {"mnuDeleteData", mnuDeleteData_Click},
    {"mnuGluTotalsReport", mnuGluTotalsReport_Click},
    {"mnuDeleteLogFile", mnuDeleteLogFile_Click},
    {"mnuDeleteAllSalesFiles", mnuDeleteAllSalesFiles_Click},
    {"mnuExportAllRam", mnuExportAllRam_Click},
    {"mnuImportAllRam", mnuImportAllRam_Click},
    {"mnuDeleteAllRamExports", mnuDeleteAllRamExports_Click},
    {"ShowChangeTypeForm", ShowChangeTypeForm},
    {"mnuViewStoredData", mnuViewStoredData_Click},
    {"frmLocations", ShowLocationsForm},
    {"mnuExportProducts", mnuExportProducts_Click},
    {"mnuExportDepartmentData", mnuExportDepartmentData_Click},
    {"mnuImportProductData", mnuImportProductData_Click},
    {"mnuImportScalePLUData", mnuImportScalePLUData_Click},
    {"mnuImportDepartmentData", mnuImportDepartmentData_Click},
    {"mnuImportWexaPharmacyData", mnuImportWexaPharmacyData_Click},
};

}  // namespace

void installToolWindows()
{
    tools::Hooks& h = tools::hooks();
    // Gives null while no main window is loaded, so a caller must allow for that.
    h.mainWindow = []() -> QWidget* { return frmMain::loaded() ? &frmMain::instance() : nullptr; };
    h.showCurrentDatabase = [] {
        if (frmMain::loaded())
            frmMain::instance().showCurrentDatabase();
    };
    for (const ToolCommand& c : kCommands)
        setEditorOpener(QString::fromLatin1(c.menuItem), c.run);
    // The copy shares the editors' launch flag: chosen again while it is
    // handled, it does nothing.
    setEditorOpener(QStringLiteral("mnuCopyDataFiles"), [] {
        // A reference, so the window's own flag is changed and the editors see it too.
        bool& busy = frmMain::instance().editorLaunchBusy;
        if (busy)
            return;
        busy = true;
        // The destructor clears the flag on each way out, a thrown error included; otherwise one
        // failed copy would leave it set and block later launches.
        struct Done {
            bool& busy;
            ~Done() { busy = false; }
        } done{busy};
        mnuCopyDataFiles_Click();
    });
}
