/*
 * Runs the program's main window: it checks and opens the database at start-up, launches the
 * editors and closes everything down at the end. The constructor builds controls, menus and hooks;
 * Form_Load then reads the settings, upgrades the database, opens it and shows the counts, in that
 * order. A start-up that cannot go on sets loadEnded_, which stops the window from being shown,
 * skips the activation work and suppresses the exit question. Buttons and Edit menu items share
 * their click handlers, and most data editors go through guardedLaunch, which tests for data and
 * blocks a second launch.
 */
#include "app/frm_main.h"
#include "app/frm_main_tab_values.h"

#include "app/context_ids.h"
#include "app/count_display.h"
#include "app/editor_openers.h"
#include "app/editor_windows.h"
#include "app/frm_about.h"
#include "app/frm_splash.h"
#include "app/product_picture.h"
#include "app/program_services.h"
#include "common/comms_log.h"
#include "common/config.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "common/reg_lookups.h"
#include "common/stored_data.h"
#include "common/windows/frm_config.h"
#include "database/database_access.h"
#include "database/database_files.h"
#include "database/database_version.h"
#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "link/comms_context.h"
#include "link/forms/frm_rv_progress.h"
#include "platform/comm/mscomm.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/control_table.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QFileInfo>
#include <QGroupBox>
#include <algorithm>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

using namespace platform::forms;

int16_t pluSendOption = 3;

namespace {

// Reads a numbered setting as yes or no. Form_Load must have read the settings file before the
// first call, or the answer does not reflect that file.
bool setting(int n)
{
    return NullSafeBoolean(getConfig(int16_t(n)));
}

// The last component of a path without its extension.
QString baseNameOf(const QString& path)
{
    // "/data/shop.old.mdb" gives "shop.old", since the cut is made at the last dot; a name without
    // a dot stays whole. A path that ends in a slash has an empty last component and gives an
    // empty name.
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

using F = frmMain;

// The editors' buttons: six a row in the edit frame.
constexpr Twips editButton(int row, int column)
{
    // In twips: row 1, column 2 starts at 180 + 2 * 1880 = 3940 across and 300 + 480 = 780 down.
    // Buttons are 120 apart across and 75 down. Column 5 ends at 11340 and row 2 at 1665, inside
    // the frame's 11520 by 1815, so a seventh column or a fourth row would not fit.
    return {180 + column * 1880, 300 + row * 480, 1760, 405};
}

// The frame that holds the rest, centred in the window.
constexpr ControlRow kMainFrame[] = {
    {.kind = Kind::Frame, .name = "fraMainForm", .rect = {0, 0, 11655, 8175}, .member = to<&F::fraMainForm>},
};

// Below the Send and Retrieve frames: the product picture, the modem status and the editors.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Picture, .name = "picVeltraLink", .rect = {2640, 4320, 6300, 2010}, .parent = "fraMainForm",
     .flags = flag::Borderless | flag::Hidden, .back = 0xFFFF80, .member = to<&F::picVeltraLink>},
    {.kind = Kind::Frame, .name = "fraModemStatus", .caption = "Modem Connected", .rect = {9810, 4320, 1815, 1815},
     .parent = "fraMainForm", .member = to<&F::fraModemStatus>},
    {.kind = Kind::Label, .name = "lblDuration", .caption = "Duration", .rect = {120, 240, 1575, 255},
     .parent = "fraModemStatus", .member = to<&F::lblDuration>},
    {.kind = Kind::Label, .name = "lblModemStatus", .rect = {120, 480, 1575, 255}, .parent = "fraModemStatus",
     .member = to<&F::lblModemStatus>},
    {.kind = Kind::Label, .name = "lblDestination", .caption = "Destination", .rect = {120, 780, 1575, 255},
     .parent = "fraModemStatus", .member = to<&F::lblDestination>},
    {.kind = Kind::Label, .name = "lblConnectedTo", .rect = {120, 1020, 1575, 255}, .parent = "fraModemStatus",
     .member = to<&F::lblConnectedTo>},
    {.kind = Kind::Button, .name = "cmdHangupModem", .caption = "&Hangup", .rect = {120, 1320, 1575, 375},
     .parent = "fraModemStatus", .tip = "Stop Comms and hangup the modem.", .member = to<&F::cmdHangupModem>,
     .click = call<&F::cmdHangupModem_Click>},
    {.kind = Kind::Frame, .name = "Frame3", .caption = "Edit Database [", .rect = {120, 6120, 11520, 1815},
     .parent = "fraMainForm", .flags = flag::Bold, .font = {nullptr, 9.75}, .member = to<&F::Frame3>},
    {.kind = Kind::Button, .name = "cmdEditECR", .caption = "EC&R's", .rect = editButton(0, 0), .parent = "Frame3",
     .tip = "Add, Edit and Delete ECR's", .member = to<&F::cmdEditECR>, .click = call<&F::cmdEditECR_Click>},
    {.kind = Kind::Button, .name = "cmdLogoText", .caption = "&Logo", .rect = editButton(0, 1), .parent = "Frame3",
     .tip = "Edit Register Logos.", .member = to<&F::cmdLogoText>, .click = call<&F::cmdLogoText_Click>},
    {.kind = Kind::Button, .name = "cmdFreeKey", .caption = "Fre&e Keys", .rect = editButton(0, 2),
     .parent = "Frame3", .tip = "Edit Free Keys", .member = to<&F::cmdFreeKey>, .click = call<&F::cmdFreeKey_Click>},
    {.kind = Kind::Button, .name = "cmdEditProducts", .caption = "&Products", .rect = editButton(0, 3),
     .parent = "Frame3", .tip = "Edit Product Information", .member = to<&F::cmdEditProducts>,
     .click = call<&F::cmdEditProducts_Click>},
    {.kind = Kind::Button, .name = "cmdCondiments", .caption = "C&ondiments", .rect = editButton(0, 4),
     .parent = "Frame3", .tip = "Edit Condiment Tables", .member = to<&F::cmdCondiments>,
     .click = call<&F::cmdCondiments_Click>},
    {.kind = Kind::Button, .name = "cmdModemConfig", .caption = "Modem Conf&ig", .rect = editButton(0, 5),
     .parent = "Frame3", .tip = "Configure Modem", .member = to<&F::cmdModemConfig>,
     .click = call<&F::cmdModemConfig_Click>},
    {.kind = Kind::Button, .name = "cmdLocations", .caption = "ECR Lo&cations", .rect = editButton(1, 0),
     .parent = "Frame3", .tip = "Add/Edit ECR Locations", .member = to<&F::cmdLocations>,
     .click = call<&F::cmdLocations_Click>},
    {.kind = Kind::Button, .name = "cmdFunctionText", .caption = "Funct &Text", .rect = editButton(1, 1),
     .parent = "Frame3", .tip = "Edit Function Text", .member = to<&F::cmdFunctionText>,
     .click = call<&F::cmdFunctionText_Click>},
    {.kind = Kind::Button, .name = "cmdDirectKeys", .caption = "Direct &Keys", .rect = editButton(1, 2),
     .parent = "Frame3", .tip = "Edit Direct Keys", .member = to<&F::cmdDirectKeys>,
     .click = call<&F::cmdDirectKeys_Click>},
    {.kind = Kind::Button, .name = "cmdEditDepartments", .caption = "&Departments", .rect = editButton(1, 3),
     .parent = "Frame3", .tip = "Edit Department Information", .member = to<&F::cmdEditDepartments>,
     .click = call<&F::cmdEditDepartments_Click>},
    {.kind = Kind::Button, .name = "cmdPluMenus", .caption = "PLU &Menus", .rect = editButton(1, 4),
     .parent = "Frame3", .tip = "Edit PLU Menu Presets", .member = to<&F::cmdPluMenus>,
     .click = call<&F::cmdPluMenus_Click>},
    {.kind = Kind::Button, .name = "cmdTcpConfig", .caption = "TCP/IP Con&fig", .rect = editButton(1, 5),
     .parent = "Frame3", .tip = "Edit Orvanix TCP/IP Interface Configuration", .member = to<&F::cmdTcpConfig>,
     .click = call<&F::cmdTcpConfig_Click>},
    {.kind = Kind::Button, .name = "cmdAutoKeys", .caption = "&Auto Keys", .rect = editButton(2, 2),
     .parent = "Frame3", .tip = "Edit Auto Sequencing Keys", .member = to<&F::cmdAutoKeys>,
     .click = call<&F::cmdAutoKeys_Click>},
    {.kind = Kind::Label, .name = "lblPharmacyCustomer", .caption = "Pharmacy customer",
     .rect = {180 + 4 * 1880, 300 + 2 * 480, 3640, 405}, .parent = "Frame3", .member = to<&F::lblPharmacyCustomer>},
    {.kind = Kind::Label, .name = "lbInfo", .parent = "fraMainForm", .flags = flag::Hidden, .member = to<&F::lbInfo>},
};

// A menu item that opens the window or runs the tool the editor openers know by this name.
template <std::size_t N>
struct OpenerName {
    // The name travels as a template argument, which requires this array to be public. Each name
    // thereby gets its own plain function that fits the menu table's click column, with no
    // captured state.
    char text[N];
    // N counts the closing zero of the literal, so the zero is copied too and the text can be read
    // as an ordinary C string.
    constexpr OpenerName(const char (&name)[N]) { std::copy_n(name, N, text); }
};
// The result of openEditor is dropped: choosing an item whose name has no opener installed does
// nothing.
template <OpenerName Name>
void opens(Form&, int)
{
    openEditor(QString::fromLatin1(Name.text));
}

// Adapts the free help function, which takes no arguments, to the signature the menu table calls.
void help(Form&, int)
{
    mnuH_Help_Click();
}

// The names are keys as well as labels: Form_Load and the modem hooks look up items such as
// "mnuSupport", "zzz" and "mnuHangupModem" by these strings, so a renamed row must be renamed
// there too. A caption of "-" is a separator line, and "&&" shows one ampersand. The strings in
// opens<> must match the names under which the openers were installed; "mnuPrintReports" and
// "mnuChangeType" use a key that differs from the row's own name.
constexpr MenuRow kMenus[] = {
    {.name = "mnuFile", .caption = "&File"},
    {.name = "mnuFileOpen", .caption = "Open Log, Sales && Export Files", .parent = "mnuFile",
     .click = opens<"mnuFileOpen">},
    {.name = "y", .caption = "-", .parent = "mnuFile"},
    {.name = "mnuOpenDatabase", .caption = "Open Database", .parent = "mnuFile", .click = opens<"mnuOpenDatabase">},
    {.name = "mnuCreateCustFile", .caption = "Create New Database", .parent = "mnuFile",
     .click = opens<"mnuCreateCustFile">},
    {.name = "x", .caption = "-", .parent = "mnuFile"},
    {.name = "sda", .caption = "Import/Export", .parent = "mnuFile"},
    {.name = "mnuImportAllRam", .caption = "Import All Ram Data from File", .parent = "sda",
     .click = opens<"mnuImportAllRam">},
    {.name = "mnuExportAllRam", .caption = "Export All Ram Data to File", .parent = "sda",
     .click = opens<"mnuExportAllRam">},
    {.name = "lineA", .caption = "-", .parent = "sda"},
    {.name = "mnuImportProductData", .caption = "Import Product Data", .parent = "sda",
     .click = opens<"mnuImportProductData">},
    {.name = "mnuExportProducts", .caption = "Export Product Data", .parent = "sda",
     .click = opens<"mnuExportProducts">},
    {.name = "lineB", .caption = "-", .parent = "sda"},
    {.name = "mnuImportDepartmentData", .caption = "Import Department Data", .parent = "sda",
     .click = opens<"mnuImportDepartmentData">},
    {.name = "mnuExportDepartmentData", .caption = "Export Department Data", .parent = "sda",
     .click = opens<"mnuExportDepartmentData">},
    {.name = "mnuScaleSeparator", .caption = "-", .parent = "sda"},
    {.name = "mnuImportScalePLUData", .caption = "Import Scale PLU Data", .parent = "sda",
     .click = opens<"mnuImportScalePLUData">},
    {.name = "mnuImportWexaPharmacyData", .caption = "Import Wexa Pharmacy Data", .parent = "sda",
     .click = opens<"mnuImportWexaPharmacyData">},
    {.name = "azz", .caption = "-", .parent = "mnuFile"},
    {.name = "mnuPrintReports", .caption = "Print Reports", .parent = "mnuFile", .click = opens<"frmReportPrint">},
    {.name = "mnuPrintSeparator", .caption = "-", .parent = "mnuFile"},
    {.name = "mnuDeleteFiles", .caption = "Delete Files", .parent = "mnuFile"},
    {.name = "mnuDeleteLogFile", .caption = "Delete Log File", .parent = "mnuDeleteFiles",
     .click = opens<"mnuDeleteLogFile">},
    {.name = "mnuDeleteAllSalesFiles", .caption = "Delete ALL Sales Files", .parent = "mnuDeleteFiles",
     .click = opens<"mnuDeleteAllSalesFiles">},
    {.name = "mnuDeleteData", .caption = "Delete Data Files", .parent = "mnuDeleteFiles",
     .click = opens<"mnuDeleteData">},
    {.name = "mnuDeleteAllRamExports", .caption = "Delete AllRam Export Files", .parent = "mnuDeleteFiles",
     .click = opens<"mnuDeleteAllRamExports">},
    {.name = "zzz", .caption = "-", .parent = "mnuFile"},
    {.name = "mnuF_exit", .caption = "Exit", .parent = "mnuFile", .shortcut = "Ctrl+Q",
     .click = call<&F::mnuF_exit_Click>},

    {.name = "mnuEdit", .caption = "&Edit"},
    {.name = "mnuEditLogo", .caption = "Edit Logos", .parent = "mnuEdit", .click = call<&F::cmdLogoText_Click>},
    {.name = "mnuEditFunctionText", .caption = "Edit Function Text", .parent = "mnuEdit",
     .click = call<&F::cmdFunctionText_Click>},
    {.name = "mnuEditEcr", .caption = "Edit ECRs", .parent = "mnuEdit"},  // no action
    {.name = "mnuEditFreeKeys", .caption = "Edit Free Keys", .parent = "mnuEdit", .click = call<&F::cmdFreeKey_Click>},
    {.name = "mnuEditDirectKeys", .caption = "Edit Direct Keys", .parent = "mnuEdit",
     .click = call<&F::cmdDirectKeys_Click>},
    {.name = "mnuEditAutoKeys", .caption = "Edit Auto Keys", .parent = "mnuEdit", .click = call<&F::cmdAutoKeys_Click>},
    {.name = "mnuEditPlu", .caption = "Edit Products", .parent = "mnuEdit", .click = call<&F::cmdEditProducts_Click>},
    {.name = "mnuEditDept", .caption = "Edit Departments", .parent = "mnuEdit",
     .click = call<&F::cmdEditDepartments_Click>},
    {.name = "mnuEditCondiments", .caption = "Edit Condiment Tables", .parent = "mnuEdit",
     .click = call<&F::cmdCondiments_Click>},
    {.name = "mnuEditMenus", .caption = "Edit PLU Menus", .parent = "mnuEdit", .click = call<&F::cmdPluMenus_Click>},
    {.name = "mnuEditModems", .caption = "Edit Modem Configurations", .parent = "mnuEdit",
     .click = call<&F::cmdModemConfig_Click>},
    {.name = "mnuTcpConfig", .caption = "Edit TCP/IP Configurations", .parent = "mnuEdit",
     .click = call<&F::cmdTcpConfig_Click>},

    {.name = "mnuReports", .caption = "&Reports"},
    {.name = "mnuGluTotalsReport", .caption = "GLU Totals Report", .parent = "mnuReports",
     .click = opens<"mnuGluTotalsReport">},

    {.name = "mnuTools", .caption = "&Tools"},
    {.name = "mnuCompactDatabase", .caption = "Compact/Repair Database", .parent = "mnuTools",
     .click = opens<"mnuCompactDatabase">},
    {.name = "z", .caption = "-", .parent = "mnuTools"},
    {.name = "mnuChangeType", .caption = "Change ECR Type to SmartCard", .parent = "mnuTools",
     .click = opens<"ShowChangeTypeForm">},
    {.name = "mnuConvertkeyboardToGaming", .caption = "Convert Touch Screen Keyboard to Gaming", .parent = "mnuTools",
     .click = call<&F::mnuConvertkeyboardToGaming_Click>},
    {.name = "mnuCopyDataFiles", .caption = "Copy Compatible Data Files", .parent = "mnuTools",
     .click = opens<"mnuCopyDataFiles">},
    {.name = "mnuViewStoredData", .caption = "View Currency of Stored Data", .parent = "mnuTools",
     .click = opens<"mnuViewStoredData">},
    {.name = "q", .caption = "-", .parent = "mnuTools"},
    {.name = "mnuHangupModem", .caption = "&Hangup Modem", .parent = "mnuTools",
     .click = call<&F::mnuHangupModem_Click>},

    {.name = "mnuHelp", .caption = "&Help"},
    {.name = "mnuH_About", .caption = "&About...", .parent = "mnuHelp", .click = call<&F::mnuH_About_Click>},
    {.name = "mnuH_Help", .caption = "Help...", .parent = "mnuHelp", .shortcut = "Ctrl+H", .click = help},
    {.name = "mnuSupportSeparator", .caption = "-", .parent = "mnuHelp"},
    {.name = "mnuSupport", .caption = "Support", .parent = "mnuHelp", .click = call<&F::mnuSupport_Click>},
};

}  // namespace

frmMain::frmMain() : FormInstance(QStringLiteral("frmMain"))
{
    // Light cyan, &H00FFFF80& as BGR.
    QPalette pal = palette();
    // The stored value holds blue in its high byte, so FFFF80 means blue FF, green FF, red 80, and
    // the order is turned round for QColor.
    pal.setColor(QPalette::Window, QColor(0x80, 0xFF, 0xFF));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont italic(QStringLiteral("MS Sans Serif"), 8);
    italic.setItalic(true);
    setFont(italic);

    // Has to be built first, because the rows built after it name fraMainForm as their parent.
    buildControls(*this, kMainFrame);
    fraMainForm->setFlat(true);
    buildSendFrame();
    buildRetrieveFrame();
    buildControls(*this, kControls);
    // The picture is drawn to the box's size; the status lines are white on red.
    picVeltraLink->setPicture(productPicture(picVeltraLink->size()));
    // A style sheet set on the label itself takes precedence over the window's palette, so the
    // light cyan does not show through here.
    for (Label* l : {lblModemStatus, lblConnectedTo})
        l->setStyleSheet(QStringLiteral("background: red; color: white;"));
    // The editors' buttons take the window's face, not the frame's bold caption font.
    for (CommandButton* b : Frame3->findChildren<CommandButton*>())
        b->setFont(windowFont());
    // Stores functions that look this window up later; none of them runs during construction.
    installEditorWindows();
    tabValues_ = std::make_unique<TabValues>(*this);
    // The runs receive a bare pointer while the window keeps ownership, so the destructor has to
    // take it back.
    setRunTabValues(tabValues_.get());

    // Not controls of the window's layout: the clock and the two links.
    Timer1 = new Timer(this, QStringLiteral("Timer1"));
    // The tick handler is set while the timer is still off; StartTiming enables it when a line is
    // connected.
    Timer1->Tick = [this] { Timer1_Timer(); };
    MSComm1 = new platform::comm::MSComm(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    Winsock1 = new platform::comm::Winsock(this);
    Winsock1->setObjectName(QStringLiteral("Winsock1"));

    // The result is kept because menu() searches it, and Form_Load starts asking for items by name
    // soon after construction.
    menus_ = buildMenus(*this, kMenus);
    // Both controls are children of this window and die with it; the code that uses them gets
    // pointers and does not own them.
    setMainLinkControls(MSComm1, Winsock1);
}

frmMain::~frmMain()
{
    // The destructor's body runs before tabValues_ and the child controls are destroyed, so the
    // shared pointers are cleared while what they point to still exists.
    setRunTabValues(nullptr);
    setMainLinkControls(nullptr, nullptr);
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // The frame stays centred in the window, as the load placed it.
    const QWidget* area = clientArea();
    // In a client area 1200 wide, a frame 1000 wide starts at 100. In one 800 wide the sum gives
    // -100 and max lifts it to 0, so the frame's top left corner stays visible and the overflow is
    // cut off at the right and bottom.
    fraMainForm->move(std::max(0, (area->width() - fraMainForm->width()) / 2),
                      std::max(0, (area->height() - fraMainForm->height()) / 2));
}

MenuItem* frmMain::menu(const QString& name) const
{
    // Form_Load uses the result without a test, so the names it asks for have to exist in kMenus.
    return menus_.find(name);
}

// Brings the program up in steps that depend on one another: settings first, then the workgroup
// file, the workspace, the upgrade, the defaults, and at last the open database and its counts. A
// step that cannot go on sets loadEnded_ and returns; showMainWindow checks that flag before it
// shows the window.
void frmMain::Form_Load()
{
    FS_PROC("frmMain", "Sub Form_Load");
    inLoad_ = true;
    // Clears the flag on each way out of the load, the early returns and a thrown error included.
    // Were it left set, a later unloadOnError would take the path meant for failures inside the
    // load.
    struct InLoad {
        bool& flag;
        ~InLoad() { flag = false; }
    } inLoad{inLoad_};
    // Marks the window loaded, centres the frame, notes whether this is one of
    // the developers' computers, and raises the run-time error that a file
    // ForceRunTimeError.txt asks for.
    mainFormLoaded = true;
    fraMainForm->move(std::max(0, (clientArea()->width() - fraMainForm->width()) / 2),
                      std::max(0, (clientArea()->height() - fraMainForm->height()) / 2));
    // Starts from false and is set by an exact, case-sensitive match with one of the listed
    // computer names.
    developerPc = false;
    {
        const QString computer = GetThisComputerName();
        for (const char* name : {"ORVDEV01", "ORVDEV02"})
            if (computer == QLatin1String(name))
                developerPc = true;
    }
    ForceRunTimeErrorCheck();
    // The executable's settings file, and configuration mode when the command
    // line starts with -c.
    readConfigFile(true, appShortName + QStringLiteral(".cfg"));
    // The command line is lower-cased first, so "-C" works as well, and so does a longer word such
    // as "-config". The mode takes effect at the first activation, not here.
    configurationMode_ = platform::os::commandLine().toLower().startsWith(QStringLiteral("-c"));
    // The TCP/IP controls, the support menu, the register type change (by
    // setting 24), the open database and the About item's caption.
    picVeltraLink->setVisible(true);
    chkSendTcpConfig->setVisible(true);
    chkGetTcpConfig->setVisible(true);
    cmdTcpConfig->setVisible(true);
    menu(QStringLiteral("mnuSupport"))->setVisible(true);
    menu(QStringLiteral("mnuSupportSeparator"))->setVisible(true);
    // Depends on the settings file read above; asked earlier, the item would be shown or hidden by
    // a value not yet loaded.
    menu(QStringLiteral("mnuChangeType"))->setVisible(setting(24));
    showCurrentDatabase();
    menu(QStringLiteral("mnuH_About"))->setCaption(QStringLiteral("&About ") + appDisplayName + QStringLiteral("..."));
    // The workgroup file must be there before any workspace is opened.
    if (!QFileInfo(workgroupFilePath).isFile()) {
        MsgBox(QStringLiteral("There doesn't appear to be a valid 'Orvanix.mdw' in the program ") +
                   QStringLiteral("directory (") + platform::os::appPath() +
                   QStringLiteral(").  You may have to restore from a backup.  Please correct this ") +
                   QStringLiteral("error and try again.  ") + appDisplayName +
                   QStringLiteral(" will now be un-loaded."),
               vbOKOnly + vbCritical, QStringLiteral("Error Opening Database"));
        // Set before the program is told to end, so that a close of this window on the way out
        // asks no question.
        loadEnded_ = true;
        platform::endProgram(0);
        // The return keeps the steps below from touching the database engine should endProgram
        // come back to its caller.
        return;
    }
    // Signs on with the installation's account: a wrong one raises 3029 here.
    mainWorkspace = &platform::dao::DBEngine().Workspaces(0);
    // The comms context gets the same workspace, so the runs share the window's session with the
    // database instead of opening a second one.
    currentComms.run.runWorkspace = mainWorkspace;
    // The database is upgraded before it is opened. A file whose name differs only in case is
    // the database, as on Windows ("VeltraLink.mdb" of an unknown executable).
    if (const QString found = platform::os::findFile(currentDatabasePath); !found.isEmpty())
        currentDatabasePath = found;
    // An existing file is upgraded in place. When there is none, RenameDatabaseFiles gets a chance
    // to supply one, and the load goes on if it reports success.
    if (QFileInfo::exists(currentDatabasePath)) {
        setMousePointer(vbHourglass);
        // Can take a while, hence the hourglass around it. Afterwards programEnding is asked as
        // well, because the upgrade may have returned normally after a fault had already told the
        // program to stop.
        const bool upgraded = updateDatabaseVersion(currentDatabasePath);
        setMousePointer(vbDefault);
        if (!upgraded || faults::programEnding()) {
            loadEnded_ = true;
            return;
        }
    } else if (!RenameDatabaseFiles()) {
        loadEnded_ = true;
        return;
    }
    // The run defaults, the program picture's version tip, the buttons' tips,
    // the pharmacy items (shown when setting 1 is not empty), the modem frame
    // and its timer, and the first tab of each command.
    pluSendOption = 3;
    // These run flags are globals that outlive the window, so they are put back to their starting
    // values on each load.
    perRecordProgress = false;
    logFileOpen = false;
    // Setting 2 switches the comms trace on for the whole session, since it is read once here.
    commsTraceEnabled = setting(2);
    // Read after the upgrade step, at the point where the picture's tip is put together.
    const faults::ProgramVersion v = faults::programVersion();
    picVeltraLink->setToolTip(appShortName + QStringLiteral(" Version ") + QString::number(v.major) + QLatin1Char('.') +
                              versionMinorDigits(v.minor) + QStringLiteral(".WD [build ") +
                              versionRevisionDigits(v.revision) + QStringLiteral(", dbVer = ") +
                              QString::number(CurrentDatabaseVersion) + QLatin1Char(']'));
    cmdClearSend->setToolTip(QStringLiteral("Ticks all boxes on this Tab except ECR RAM Image"));
    cmdClearGet->setToolTip(QStringLiteral("Ticks all boxes on this Tab except ECR RAM Image"));
    // Tests for text, not for yes or no as setting() does: a stored "0" is not empty and therefore
    // shows the pharmacy items.
    const bool pharmacy = !NullSafeStr(getConfig(1)).toString().isEmpty();
    lblPharmacyCustomer->setVisible(pharmacy);
    menu(QStringLiteral("zzz"))->setVisible(pharmacy);
    menu(QStringLiteral("mnuImportWexaPharmacyData"))->setVisible(pharmacy);
    fraModemStatus->setVisible(false);
    // One tick a second. The timer stays disabled until the modem hooks report a connected line.
    Timer1->setInterval(1000);
    Timer1->setEnabled(false);
    // Disabled until lineConnected enables it, as there is no line to drop at start-up.
    menu(QStringLiteral("mnuHangupModem"))->setEnabled(false);
    sstSend->setTab(0);
    sstGet->setTab(0);
    // Help is set up on this window before the splash goes; no register has
    // been used yet.
    SetAppHelp(this);
    frmSplash::unload();
    lastRegisterNumberUsed.clear();
    // A database that exists but cannot be opened (locked, damaged) ends the
    // program with the engine's error, without the exit question.
    if (!OpenVeltraDbase(false) && QFileInfo::exists(currentDatabasePath)) {
        // Reached when the file is there but would not open; the text is the error left in Err by
        // that attempt. When the file is missing the load carries on to UpdatePLUCountDisplay,
        // which finds no readable tables, names the missing file and shuts down.
        MsgBox(platform::Err.Description, vbOKOnly + vbCritical, QStringLiteral("Error Opening Database"));
        loadEnded_ = true;
        platform::endProgram(0);
        return;
    }
    // Shows the record counts (a failure there unloads this window), then loads
    // the progress window.
    UpdatePLUCountDisplay();
    // The count display may have called unloadOnError, which inside the load closes the database
    // and asks the program to end, then comes back here. Without this test the progress window
    // would be created for a program that is shutting down.
    if (!isLoaded() || loadEnded_)
        return;
    // Called for its side effect: the first call creates the window, so a later run finds it
    // ready.
    frmRVProgress::instance();
}

// Handles two cases. The first activation in configuration mode shows the settings window and then
// ends the program; a later activation in normal use refreshes the counts.
void frmMain::Form_Activate()
{
    FS_PROC("frmMain", "Sub Form_Activate");
    if (loadEnded_)
        return;
    if (firstActivation() && configurationMode_) {
        // Cleared before the window is shown, so a value left from earlier cannot end the wait
        // below at once.
        configFormDone = false;
        setMousePointer(vbHourglass);
        frmConfig::instance().Show(vbModal);
        // Keeps events flowing until the settings window reports that it is done. The second
        // condition ends the wait when the window has been unloaded without setting the flag.
        while (!configFormDone && frmConfig::loaded())
            doEvents();
        // Configuration mode does not go on to the main window, and with this flag set the close
        // asks no question.
        loadEnded_ = true;
        platform::endProgram(0);
        return;
    }
    // The first activation is left out because Form_Load has just counted. DatabaseIsOpen matters
    // here: without an open database the count display would take it for a missing file and unload
    // this window.
    if (!firstActivation() && DatabaseIsOpen)
        UpdatePLUCountDisplay();
}

// Raises no objection to closing; the question to the user is asked in Form_Unload.
void frmMain::Form_QueryUnload(bool& Cancel, int UnloadMode) {}

// Shuts down in a fixed order: help, the serial port, the database, then the program.
// unloadOnError repeats these steps for a failure inside the load, so a step added here belongs
// there too.
void frmMain::Form_Unload(bool& Cancel)
{
    FS_PROC("frmMain", "Sub Form_Unload");
    // The reminder appears when setting 30 is on, and not after a failed start, where loadEnded_
    // is already set.
    if (!loadEnded_ && setting(30)) {
        platform::os::beep();
        platform::os::beep();
        // The second button, Cancel, is the default, so pressing Enter by habit keeps the program
        // open.
        const int answer =
            MsgBox(QStringLiteral("You are about to close ") + appShortName + QStringLiteral(", please ") +
                       QStringLiteral("remember to backup your data files."),
                   vbOKCancel + vbQuestion + vbDefaultButton2, QStringLiteral("Close ") + appShortName);
        if (answer == vbCancel) {
            // Leaves before any shut-down step has run, so a cancelled close finds the port and
            // the database as they were.
            Cancel = true;
            return;
        }
    }
    QuitHelp();
    // The port is open only if a run or a modem call has left it so; closing is therefore
    // conditional.
    if (MSComm1->PortOpen())
        MSComm1->setPortOpen(false);
    CloseVeltraDbase();
    loadEnded_ = true;
    platform::endProgram(0);
}

void frmMain::unloadOnError()
{
    FS_PROC("frmMain", "Sub unloadOnError");
    // Set first on both paths, because the exit question in Form_Unload would let the user keep a
    // window whose database cannot be read.
    loadEnded_ = true;
    // Once the load is over the ordinary Unload does the work and Form_Unload carries out the
    // shut-down.
    if (!inLoad_) {
        Unload();
        return;
    }
    // Inside the load the window cannot unload itself: the same shut-down, at once.
    QuitHelp();
    if (MSComm1->PortOpen())
        MSComm1->setPortOpen(false);
    CloseVeltraDbase();
    // Control returns to Form_Load after this, which is why the load tests loadEnded_ after
    // showing the counts.
    platform::endProgram(0);
}

void frmMain::showCurrentDatabase()
{
    FS_PROC("frmMain", "Sub showCurrentDatabase");
    // Both boxes follow setting 20. They are set here and not in the constructor because the
    // settings have been read by the time this runs.
    chkBlow->setVisible(setting(20));
    chkSuck->setVisible(setting(20));
    // Paths as they are spelt on disk: the file system tells case apart.
    const QString onDisk = platform::os::findFile(currentDatabasePath);
    // When no file is found on disk the configured path is shown instead, so the caption still
    // tells the user which database was expected.
    setCaption(appDisplayName + QStringLiteral(", Current Database is [") +
               (onDisk.isEmpty() ? currentDatabasePath : onDisk) + QLatin1Char(']'));
    // Completes the caption that the control table leaves open at "[": a data folder "/data/Shop"
    // gives "Edit Database [Shop]".
    Frame3->setTitle(QStringLiteral("Edit Database [") + baseNameOf(dataDirectory) + QLatin1Char(']'));
}

// ---- editor launches ----------------------------------------------------------

void frmMain::guardedLaunch(const QString& formName, const std::function<bool()>& test,
                            const std::function<void()>& refuse, bool busyAfterTest, bool refreshCounts)
{
    // editorLaunchBusy is shared by the guarded launches, so while one is at work a click on
    // another such button or menu item is ignored, not queued.
    if (editorLaunchBusy)
        return;
    // Releases the flag when guardedLaunch ends, also when a test or an opener throws; otherwise
    // these editors would stay blocked until the program is restarted.
    struct Busy {
        bool& flag;
        ~Busy() { flag = false; }
    };
    // With busyAfterTest false the flag already covers the test and the refusal message. With it
    // true the flag is raised only after the test has passed.
    if (!busyAfterTest)
        editorLaunchBusy = true;
    // Must stand below the busy test at the top: an ignored click would otherwise clear the flag
    // that belongs to the launch still running.
    Busy clear{editorLaunchBusy};
    // An empty std::function counts as false, so a launch without a test goes straight on. refuse
    // is then not called and may be empty as well.
    if (test && !test()) {
        refuse();
        return;
    }
    editorLaunchBusy = true;
    setMousePointer(vbHourglass);
    // Returns when the modal editor has closed. If an opener ran, resetting the hourglass is left
    // to the window it showed.
    if (!openEditor(formName))
        setMousePointer(vbDefault);  // nothing to show yet
    // Placed after the editor has closed, so the new totals include what the user has just
    // changed.
    if (refreshCounts)
        UpdatePLUCountDisplay();
}

namespace {

// The name is copied into the closure as a QString, and the table is looked at when the button is
// clicked, not when the test is made.
std::function<bool()> tableTest(const char* table)
{
    return [t = QString::fromLatin1(table)] { return TableDataExists(t); };
}

std::function<bool()> layoutTest(int16_t file)
{
    // Passes when at least one register exists and a layout for this file number is stored. Both
    // lookups run before the answer is formed, so the second takes place even if the first already
    // rules the launch out.
    return [file] {
        const bool none = NoRegistersExist();
        const bool layout = FdsEntryExists(file);
        return !none && layout;
    };
}

std::function<void()> refusal(const QString& text, int icon, const QString& title = {})
{
    // Text, icon and title are captured by value, since the closure outlives the references it was
    // given.
    return [text, icon, title] { MsgBox(text, vbOKOnly + icon, title); };
}

}  // namespace

// This and the next three handlers differ in form name, table and wording: each refuses when its
// table holds no data, raises the busy flag before the test and leaves the counts alone.
void frmMain::cmdLogoText_Click()
{
    FS_PROC("frmMain", "Sub cmdLogoText_Click");
    guardedLaunch(QStringLiteral("frmRegisterLogo"), tableTest("tblLogoText"),
                  refusal(QStringLiteral("Sorry, there is no Register Logo data to edit."), vbInformation), false,
                  false);
}

void frmMain::cmdFunctionText_Click()
{
    FS_PROC("frmMain", "Sub cmdFunctionText_Click");
    guardedLaunch(QStringLiteral("frmFunctionText"), tableTest("FuncText"),
                  refusal(QStringLiteral("Sorry, there is no Function Text data to edit."), vbInformation), false,
                  false);
}

void frmMain::cmdFreeKey_Click()
{
    FS_PROC("frmMain", "Sub cmdFreeKey_Click");
    guardedLaunch(QStringLiteral("frmFreeKeys"), tableTest("FreeKey"),
                  refusal(QStringLiteral("Sorry, there is no Free Key data to edit."), vbInformation), false, false);
}

void frmMain::cmdDirectKeys_Click()
{
    FS_PROC("frmMain", "Sub cmdDirectKeys_Click");
    guardedLaunch(QStringLiteral("frDKeys"), tableTest("DirectKey"),
                  refusal(QStringLiteral("Sorry, there is no Direct Key data to edit."), vbInformation), false, false);
}

void frmMain::cmdEditProducts_Click()
{
    FS_PROC("frmMain", "Sub cmdEditProducts_Click");
    // The two closing arguments are true here: the busy flag goes up after the department test,
    // and the product counts are read again when the editor closes.
    guardedLaunch(
        QStringLiteral("frmProducts39"),
        [] {
            platform::dao::RecordsetPtr rs = TheDatabase->OpenRecordset(QStringLiteral("select * from tblDepartments"),
                                                                        platform::dao::dbOpenSnapshot);
            // One row is enough for the test to pass; the snapshot is released when the pointer
            // goes out of scope.
            return AnyData(*rs);
        },
        refusal(QStringLiteral("You must have some Department Data before Modifying the Product Data."), vbExclamation,
                QStringLiteral("Missing Data")),
        true, true);
}

void frmMain::cmdEditDepartments_Click()
{
    FS_PROC("frmMain", "Sub cmdEditDepartments_Click");
    // Has no test and no refusal, because an empty department table must not keep the user out:
    // this is where the departments are entered that the product editor insists on.
    guardedLaunch(QStringLiteral("frmDepartments"), {}, {}, false, false);
}

void frmMain::cmdCondiments_Click()
{
    FS_PROC("frmMain", "Sub cmdCondiments_Click");
    // File number 20 is the layout that must be stored. The layout arrives by retrieving the FDS
    // data from a register, which is what the refusal tells the user to do.
    guardedLaunch(
        QStringLiteral("frmCondiments"), layoutTest(20),
        refusal(QStringLiteral("There is no data to edit.  If you have registers in the database that support "
                               "Condiment Tables, then RETRIEVE the FDS Data before attempting to edit "
                               "Condiment Tables again."),
                vbExclamation, QStringLiteral("Edit Condiment Tables")),
        false, false);
}

void frmMain::cmdPluMenus_Click()
{
    FS_PROC("frmMain", "Sub cmdPluMenus_Click");
    // Works as for the condiment tables, with file number 171 as the layout to look for.
    guardedLaunch(
        QStringLiteral("frmPluMenus"), layoutTest(171),
        refusal(QStringLiteral("There is no data to edit.  If you have registers in the database that support "
                               "PLU Menus, then RETRIEVE the FDS Data before attempting to edit PLU Menus "
                               "again."),
                vbExclamation, QStringLiteral("Edit PLU Menus")),
        false, false);
}

// For windows that need no data to start with. It neither reads nor sets editorLaunchBusy, so a
// guarded launch in progress does not stop it.
void frmMain::openUnguarded(const QString& formName)
{
    setMousePointer(vbHourglass);
    if (!openEditor(formName))
        setMousePointer(vbDefault);
}

// Sets no hourglass beforehand, unlike openUnguarded, and resets the pointer only when no opener
// is installed under this name.
void frmMain::cmdEditECR_Click()
{
    FS_PROC("frmMain", "Sub cmdEditECR_Click");
    // The register window and the comms test after it belong to the runs.
    if (!openEditor(QStringLiteral("cmdEditECR")))
        setMousePointer(vbDefault);
}

void frmMain::cmdLocations_Click()
{
    FS_PROC("frmMain", "Sub cmdLocations_Click");
    openUnguarded(QStringLiteral("frmLocations"));
}

void frmMain::cmdAutoKeys_Click()
{
    FS_PROC("frmMain", "Sub cmdAutoKeys_Click");
    openUnguarded(QStringLiteral("frAutoKeys"));
}

void frmMain::cmdModemConfig_Click()
{
    FS_PROC("frmMain", "Sub cmdModemConfig_Click");
    openUnguarded(QStringLiteral("frModemConfig"));
}

void frmMain::cmdTcpConfig_Click()
{
    FS_PROC("frmMain", "Sub cmdTcpConfig_Click");
    openUnguarded(QStringLiteral("frmTcpConfig"));
}

// ---- menus ----------------------------------------------------------------------

void frmMain::mnuF_exit_Click()
{
    FS_PROC("frmMain", "Sub mnuF_exit_Click");
    // Goes through Form_Unload, so leaving by the menu or Ctrl+Q asks the same question as closing
    // the window.
    Unload();
}

void frmMain::mnuH_About_Click()
{
    FS_PROC("frmMain", "Sub mnuH_About_Click");
    // The About box resets the pointer itself at the end of its load.
    setMousePointer(vbHourglass);
    frAbout::instance().Show(vbModal);
}

void frmMain::mnuSupport_Click()
{
    FS_PROC("frmMain", "Sub mnuSupport_Click");
    MsgBox(supportNotice(), vbOKOnly + vbInformation, QStringLiteral("Support"));
}

// The entry point for showing the window after start-up. It returns without showing anything when
// the load has ended the program or unloaded the window.
void showMainWindow()
{
    FS_PROC("frmMain", "Sub showMainWindow");
    frmMain& f = frmMain::instance();  // runs the load
    // The order of the two tests matters: f is used only if the window is still loaded, since an
    // unloaded one may no longer be there to ask.
    if (!frmMain::loaded() || f.loadEnded())
        return;
    // Without a window manager (a bare X server) nothing maximises for us.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        f.setGeometry(screen->availableGeometry());
    // Adds the maximised flag to the state already set, so other state flags are kept.
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    f.Show();
}
