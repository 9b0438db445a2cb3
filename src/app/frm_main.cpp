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
#include "common/frm_config.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "common/stored_data.h"
#include "database/database_access.h"
#include "database/database_files.h"
#include "database/database_version.h"
#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "link/comms_context.h"
#include "link/frm_rv_progress.h"
#include "platform/comm/mscomm.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QFileInfo>
#include <algorithm>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

using namespace platform::forms;

int16_t pluSendOption = 3;

namespace {

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w, int h)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    placeTwips(f, l, t, w, h);
    return f;
}

bool setting(int n)
{
    return NullSafeBoolean(getConfig(int16_t(n)));
}

// The last component of a path without its extension.
QString baseNameOf(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

}  // namespace

frmMain::frmMain() : FormInstance(QStringLiteral("frmMain"))
{
    // Light cyan, &H00FFFF80& as BGR.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0xFF, 0xFF));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont italic(QStringLiteral("MS Sans Serif"), 8);
    italic.setItalic(true);
    setFont(italic);

    fraMainForm = new QGroupBox(clientArea());
    fraMainForm->setObjectName(QStringLiteral("fraMainForm"));
    fraMainForm->setFlat(true);
    placeTwips(fraMainForm, 0, 0, 11655, 8175);

    buildSendFrame();
    buildRetrieveFrame();

    picVeltraLink = new PictureBox(fraMainForm, QStringLiteral("picVeltraLink"));
    placeTwips(picVeltraLink, 2640, 4320, 6300, 2010);
    picVeltraLink->setBorderStyle(0);
    picVeltraLink->setBackColor(0xFFFF80);
    picVeltraLink->setPicture(productPicture(picVeltraLink->size()));
    picVeltraLink->setVisible(false);

    fraModemStatus =
        frame(fraMainForm, QStringLiteral("fraModemStatus"), QStringLiteral("Modem Connected"), 9810, 4320, 1815, 1815);
    lblDuration = new Label(fraModemStatus, QStringLiteral("lblDuration"), QStringLiteral("Duration"));
    placeTwips(lblDuration, 120, 240, 1575, 255);
    lblModemStatus = new Label(fraModemStatus, QStringLiteral("lblModemStatus"));
    placeTwips(lblModemStatus, 120, 480, 1575, 255);
    lblDestination = new Label(fraModemStatus, QStringLiteral("lblDestination"), QStringLiteral("Destination"));
    placeTwips(lblDestination, 120, 780, 1575, 255);
    lblConnectedTo = new Label(fraModemStatus, QStringLiteral("lblConnectedTo"));
    placeTwips(lblConnectedTo, 120, 1020, 1575, 255);
    for (Label* l : {lblModemStatus, lblConnectedTo})
        l->setStyleSheet(QStringLiteral("background: red; color: white;"));
    cmdHangupModem = new CommandButton(fraModemStatus, QStringLiteral("cmdHangupModem"), QStringLiteral("&Hangup"));
    cmdHangupModem->setToolTip(QStringLiteral("Stop Comms and hangup the modem."));
    cmdHangupModem->Click = [this] { cmdHangupModem_Click(); };
    placeTwips(cmdHangupModem, 120, 1320, 1575, 375);

    Frame3 = frame(fraMainForm, QStringLiteral("Frame3"), QStringLiteral("Edit Database ["), 120, 6120, 11520, 1815);
    QFont bold9 = Frame3->font();
    bold9.setPointSizeF(9.75);
    bold9.setBold(true);
    Frame3->setFont(bold9);
    buildEditButtons();
    installEditorWindows();

    lbInfo = new Label(fraMainForm, QStringLiteral("lbInfo"));
    lbInfo->setVisible(false);
    Timer1 = new Timer(this, QStringLiteral("Timer1"));
    Timer1->Tick = [this] { Timer1_Timer(); };
    cmdSend->Click = [this] { CmdSend_Click(); };
    cmdRetrieve->Click = [this] { cmdRetrieve_Click(); };
    MSComm1 = new platform::comm::MSComm(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    Winsock1 = new platform::comm::Winsock(this);
    Winsock1->setObjectName(QStringLiteral("Winsock1"));

    buildMenus();
    setMainLinkControls(MSComm1, Winsock1);
}

frmMain::~frmMain()
{
    setRunTabValues(nullptr);
    setMainLinkControls(nullptr, nullptr);
}

void frmMain::buildEditButtons()
{
    struct B {
        CommandButton** button;
        const char* name;
        const char* caption;
        const char* tip;
        int row, column;
        void (frmMain::*click)();
    };
    const B buttons[] = {
        {&cmdEditECR, "cmdEditECR", "EC&R's", "Add, Edit and Delete ECR's", 0, 0, &frmMain::cmdEditECR_Click},
        {&cmdLogoText, "cmdLogoText", "&Logo", "Edit Register Logos.", 0, 1, &frmMain::cmdLogoText_Click},
        {&cmdFreeKey, "cmdFreeKey", "Fre&e Keys", "Edit Free Keys", 0, 2, &frmMain::cmdFreeKey_Click},
        {&cmdEditProducts, "cmdEditProducts", "&Products", "Edit Product Information", 0, 3,
         &frmMain::cmdEditProducts_Click},
        {&cmdCondiments, "cmdCondiments", "C&ondiments", "Edit Condiment Tables", 0, 4, &frmMain::cmdCondiments_Click},
        {&cmdModemConfig, "cmdModemConfig", "Modem Conf&ig", "Configure Modem", 0, 5, &frmMain::cmdModemConfig_Click},
        {&cmdLocations, "cmdLocations", "ECR Lo&cations", "Add/Edit ECR Locations", 1, 0, &frmMain::cmdLocations_Click},
        {&cmdFunctionText, "cmdFunctionText", "Funct &Text", "Edit Function Text", 1, 1,
         &frmMain::cmdFunctionText_Click},
        {&cmdDirectKeys, "cmdDirectKeys", "Direct &Keys", "Edit Direct Keys", 1, 2, &frmMain::cmdDirectKeys_Click},
        {&cmdEditDepartments, "cmdEditDepartments", "&Departments", "Edit Department Information", 1, 3,
         &frmMain::cmdEditDepartments_Click},
        {&cmdPluMenus, "cmdPluMenus", "PLU &Menus", "Edit PLU Menu Presets", 1, 4, &frmMain::cmdPluMenus_Click},
        {&cmdTcpConfig, "cmdTcpConfig", "TCP/IP Con&fig", "Edit Orvanix TCP/IP Interface Configuration", 1, 5,
         &frmMain::cmdTcpConfig_Click},
        {&cmdAutoKeys, "cmdAutoKeys", "&Auto Keys", "Edit Auto Sequencing Keys", 2, 2, &frmMain::cmdAutoKeys_Click},
    };
    // The window's font, not the frame's bold caption font.
    QFont plain(QStringLiteral("MS Sans Serif"));
    plain.setPointSizeF(8.25);
    plain.setItalic(true);
    plain.setBold(false);
    for (const B& b : buttons) {
        auto* c = new CommandButton(Frame3, QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        c->setToolTip(QString::fromUtf8(b.tip));
        c->setFont(plain);
        placeTwips(c, 180 + b.column * 1880, 300 + b.row * 480, 1760, 405);
        const auto click = b.click;
        c->Click = [this, click] { (this->*click)(); };
        *b.button = c;
    }
    lblPharmacyCustomer = new Label(Frame3, QStringLiteral("lblPharmacyCustomer"), QStringLiteral("Pharmacy customer"));
    placeTwips(lblPharmacyCustomer, 180 + 4 * 1880, 300 + 2 * 480, 3640, 405);
}

void frmMain::buildMenus()
{
    auto keep = [this](MenuItem* m) {
        allMenus_.push_back(m);
        return m;
    };
    auto op = [](const char* name) { return [n = QString::fromLatin1(name)] { openEditor(n); }; };

    MenuItem* file = keep(addMenu(QStringLiteral("mnuFile"), QStringLiteral("&File")));
    keep(file->add(QStringLiteral("mnuFileOpen"), QStringLiteral("Open Log, Sales && Export Files")))->Click =
        op("mnuFileOpen");
    keep(file->add(QStringLiteral("y"), QStringLiteral("-")));
    keep(file->add(QStringLiteral("mnuOpenDatabase"), QStringLiteral("Open Database")))->Click = op("mnuOpenDatabase");
    keep(file->add(QStringLiteral("mnuCreateCustFile"), QStringLiteral("Create New Database")))->Click =
        op("mnuCreateCustFile");
    keep(file->add(QStringLiteral("x"), QStringLiteral("-")));
    MenuItem* sda = keep(file->add(QStringLiteral("sda"), QStringLiteral("Import/Export")));
    keep(sda->add(QStringLiteral("mnuImportAllRam"), QStringLiteral("Import All Ram Data from File")))->Click =
        op("mnuImportAllRam");
    keep(sda->add(QStringLiteral("mnuExportAllRam"), QStringLiteral("Export All Ram Data to File")))->Click =
        op("mnuExportAllRam");
    keep(sda->add(QStringLiteral("lineA"), QStringLiteral("-")));
    keep(sda->add(QStringLiteral("mnuImportProductData"), QStringLiteral("Import Product Data")))->Click =
        op("mnuImportProductData");
    keep(sda->add(QStringLiteral("mnuExportProducts"), QStringLiteral("Export Product Data")))->Click =
        op("mnuExportProducts");
    keep(sda->add(QStringLiteral("lineB"), QStringLiteral("-")));
    keep(sda->add(QStringLiteral("mnuImportDepartmentData"), QStringLiteral("Import Department Data")))->Click =
        op("mnuImportDepartmentData");
    keep(sda->add(QStringLiteral("mnuExportDepartmentData"), QStringLiteral("Export Department Data")))->Click =
        op("mnuExportDepartmentData");
    keep(sda->add(QStringLiteral("mnuScaleSeparator"), QStringLiteral("-")));
    keep(sda->add(QStringLiteral("mnuImportScalePLUData"), QStringLiteral("Import Scale PLU Data")))->Click =
        op("mnuImportScalePLUData");
    keep(sda->add(QStringLiteral("mnuImportWexaPharmacyData"), QStringLiteral("Import Wexa Pharmacy Data")))->Click =
        op("mnuImportWexaPharmacyData");
    keep(file->add(QStringLiteral("azz"), QStringLiteral("-")));
    keep(file->add(QStringLiteral("mnuPrintReports"), QStringLiteral("Print Reports")))->Click = op("frmReportPrint");
    keep(file->add(QStringLiteral("mnuPrintSeparator"), QStringLiteral("-")));
    MenuItem* del = keep(file->add(QStringLiteral("mnuDeleteFiles"), QStringLiteral("Delete Files")));
    keep(del->add(QStringLiteral("mnuDeleteLogFile"), QStringLiteral("Delete Log File")))->Click =
        op("mnuDeleteLogFile");
    keep(del->add(QStringLiteral("mnuDeleteAllSalesFiles"), QStringLiteral("Delete ALL Sales Files")))->Click =
        op("mnuDeleteAllSalesFiles");
    keep(del->add(QStringLiteral("mnuDeleteData"), QStringLiteral("Delete Data Files")))->Click = op("mnuDeleteData");
    keep(del->add(QStringLiteral("mnuDeleteAllRamExports"), QStringLiteral("Delete AllRam Export Files")))->Click =
        op("mnuDeleteAllRamExports");
    keep(file->add(QStringLiteral("zzz"), QStringLiteral("-")));
    keep(file->add(QStringLiteral("mnuF_exit"), QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q)))->Click =
        [this] { mnuF_exit_Click(); };

    MenuItem* edit = keep(addMenu(QStringLiteral("mnuEdit"), QStringLiteral("&Edit")));
    keep(edit->add(QStringLiteral("mnuEditLogo"), QStringLiteral("Edit Logos")))->Click = [this] {
        cmdLogoText_Click();
    };
    keep(edit->add(QStringLiteral("mnuEditFunctionText"), QStringLiteral("Edit Function Text")))->Click = [this] {
        cmdFunctionText_Click();
    };
    keep(edit->add(QStringLiteral("mnuEditEcr"), QStringLiteral("Edit ECRs")));  // no action
    keep(edit->add(QStringLiteral("mnuEditFreeKeys"), QStringLiteral("Edit Free Keys")))->Click = [this] {
        cmdFreeKey_Click();
    };
    keep(edit->add(QStringLiteral("mnuEditDirectKeys"), QStringLiteral("Edit Direct Keys")))->Click = [this] {
        cmdDirectKeys_Click();
    };
    keep(edit->add(QStringLiteral("mnuEditAutoKeys"), QStringLiteral("Edit Auto Keys")))->Click = [this] {
        cmdAutoKeys_Click();
    };
    keep(edit->add(QStringLiteral("mnuEditPlu"), QStringLiteral("Edit Products")))->Click = [this] {
        cmdEditProducts_Click();
    };
    keep(edit->add(QStringLiteral("mnuEditDept"), QStringLiteral("Edit Departments")))->Click = [this] {
        cmdEditDepartments_Click();
    };
    keep(edit->add(QStringLiteral("mnuEditCondiments"), QStringLiteral("Edit Condiment Tables")))->Click = [this] {
        cmdCondiments_Click();
    };
    keep(edit->add(QStringLiteral("mnuEditMenus"), QStringLiteral("Edit PLU Menus")))->Click = [this] {
        cmdPluMenus_Click();
    };
    keep(edit->add(QStringLiteral("mnuEditModems"), QStringLiteral("Edit Modem Configurations")))->Click = [this] {
        cmdModemConfig_Click();
    };
    keep(edit->add(QStringLiteral("mnuTcpConfig"), QStringLiteral("Edit TCP/IP Configurations")))->Click = [this] {
        cmdTcpConfig_Click();
    };

    MenuItem* reports = keep(addMenu(QStringLiteral("mnuReports"), QStringLiteral("&Reports")));
    keep(reports->add(QStringLiteral("mnuGluTotalsReport"), QStringLiteral("GLU Totals Report")))->Click =
        op("mnuGluTotalsReport");

    MenuItem* tools = keep(addMenu(QStringLiteral("mnuTools"), QStringLiteral("&Tools")));
    keep(tools->add(QStringLiteral("mnuCompactDatabase"), QStringLiteral("Compact/Repair Database")))->Click =
        op("mnuCompactDatabase");
    keep(tools->add(QStringLiteral("z"), QStringLiteral("-")));
    keep(tools->add(QStringLiteral("mnuChangeType"), QStringLiteral("Change ECR Type to SmartCard")))->Click =
        op("ShowChangeTypeForm");
    keep(tools->add(QStringLiteral("mnuConvertkeyboardToGaming"),
                    QStringLiteral("Convert Touch Screen Keyboard to Gaming")))
        ->Click = [this] { mnuConvertkeyboardToGaming_Click(); };
    keep(tools->add(QStringLiteral("mnuCopyDataFiles"), QStringLiteral("Copy Compatible Data Files")))->Click =
        op("mnuCopyDataFiles");
    keep(tools->add(QStringLiteral("mnuViewStoredData"), QStringLiteral("View Currency of Stored Data")))->Click =
        op("mnuViewStoredData");
    keep(tools->add(QStringLiteral("q"), QStringLiteral("-")));
    keep(tools->add(QStringLiteral("mnuHangupModem"), QStringLiteral("&Hangup Modem")))->Click = [this] {
        mnuHangupModem_Click();
    };

    MenuItem* help = keep(addMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help")));
    keep(help->add(QStringLiteral("mnuH_About"), QStringLiteral("&About...")))->Click = [this] { mnuH_About_Click(); };
    keep(help->add(QStringLiteral("mnuH_Help"), QStringLiteral("Help..."), QKeySequence(Qt::CTRL | Qt::Key_H)))->Click =
        [] { mnuH_Help_Click(); };
    keep(help->add(QStringLiteral("mnuSupportSeparator"), QStringLiteral("-")));
    keep(help->add(QStringLiteral("mnuSupport"), QStringLiteral("Support")))->Click = [this] { mnuSupport_Click(); };
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // The frame stays centred in the window, as the load placed it.
    const QWidget* area = clientArea();
    fraMainForm->move(std::max(0, (area->width() - fraMainForm->width()) / 2),
                      std::max(0, (area->height() - fraMainForm->height()) / 2));
}

MenuItem* frmMain::menu(const QString& name) const
{
    for (MenuItem* m : allMenus_)
        if (m->Name() == name)
            return m;
    return nullptr;
}

void frmMain::Form_Load()
{
    FS_PROC("frmMain", "Sub Form_Load");
    inLoad_ = true;
    struct InLoad {
        bool& flag;
        ~InLoad() { flag = false; }
    } inLoad{inLoad_};
    // 1. - 4.
    mainFormLoaded = true;
    fraMainForm->move(std::max(0, (clientArea()->width() - fraMainForm->width()) / 2),
                      std::max(0, (clientArea()->height() - fraMainForm->height()) / 2));
    developerPc = false;
    {
        const QString computer = GetThisComputerName();
        for (const char* name : {"ORVDEV01", "ORVDEV02"})
            if (computer == QLatin1String(name))
                developerPc = true;
    }
    ForceRunTimeErrorCheck();
    // 5. - 6.
    readConfigFile(true, appShortName + QStringLiteral(".cfg"));
    configurationMode_ = platform::os::commandLine().toLower().startsWith(QStringLiteral("-c"));
    // 7. - 12.
    picVeltraLink->setVisible(true);
    chkSendTcpConfig->setVisible(true);
    chkGetTcpConfig->setVisible(true);
    cmdTcpConfig->setVisible(true);
    menu(QStringLiteral("mnuSupport"))->setVisible(true);
    menu(QStringLiteral("mnuSupportSeparator"))->setVisible(true);
    menu(QStringLiteral("mnuChangeType"))->setVisible(setting(24));
    showCurrentDatabase();
    menu(QStringLiteral("mnuH_About"))->setCaption(QStringLiteral("&About ") + appDisplayName + QStringLiteral("..."));
    // 13. The workgroup file before any workspace.
    if (!QFileInfo(workgroupFilePath).isFile()) {
        MsgBox(QStringLiteral("There doesn't appear to be a valid 'Orvanix.mdw' in the program ") +
                   QStringLiteral("directory (") + platform::os::appPath() +
                   QStringLiteral(").  You may have to restore from a backup.  Please correct this ") +
                   QStringLiteral("error and try again.  ") + appDisplayName +
                   QStringLiteral(" will now be un-loaded."),
               vbOKOnly + vbCritical, QStringLiteral("Error Opening Database"));
        loadEnded_ = true;
        platform::endProgram(0);
        return;
    }
    // 14. Signs on with the installation's account: a wrong one raises 3029 here.
    mainWorkspace = &platform::dao::DBEngine().Workspaces(0);
    currentComms.runWorkspace = mainWorkspace;
    // 15. The upgrade before the open. A file whose name differs only in case is
    // the database, as on Windows ("VeltraLink.mdb" of an unknown executable).
    if (const QString found = platform::os::findFile(currentDatabasePath); !found.isEmpty())
        currentDatabasePath = found;
    if (QFileInfo::exists(currentDatabasePath)) {
        setMousePointer(vbHourglass);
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
    // 16. - 23.
    pluSendOption = 3;
    perRecordProgress = false;
    logFileOpen = false;
    commsTraceEnabled = setting(2);
    const faults::ProgramVersion v = faults::programVersion();
    picVeltraLink->setToolTip(appShortName + QStringLiteral(" Version ") + QString::number(v.major) + QLatin1Char('.') +
                              versionMinorDigits(v.minor) + QStringLiteral(".WD [build ") +
                              versionRevisionDigits(v.revision) + QStringLiteral(", dbVer = ") +
                              QString::number(CurrentDatabaseVersion) + QLatin1Char(']'));
    cmdClearSend->setToolTip(QStringLiteral("Ticks all boxes on this Tab except ECR RAM Image"));
    cmdClearGet->setToolTip(QStringLiteral("Ticks all boxes on this Tab except ECR RAM Image"));
    const bool pharmacy = !NullSafeStr(getConfig(1)).toString().isEmpty();
    lblPharmacyCustomer->setVisible(pharmacy);
    menu(QStringLiteral("zzz"))->setVisible(pharmacy);
    menu(QStringLiteral("mnuImportWexaPharmacyData"))->setVisible(pharmacy);
    fraModemStatus->setVisible(false);
    Timer1->setInterval(1000);
    Timer1->setEnabled(false);
    menu(QStringLiteral("mnuHangupModem"))->setEnabled(false);
    sstSend->setTab(0);
    sstGet->setTab(0);
    // 24. - 26. Help before the splash goes.
    SetAppHelp(this);
    frmSplash::unload();
    lastRegisterNumberUsed.clear();
    // 27. A database that exists but cannot be opened (locked, damaged) ends the
    // program with the engine's error, without the exit question.
    if (!OpenVeltraDbase(false) && QFileInfo::exists(currentDatabasePath)) {
        MsgBox(platform::Err.Description, vbOKOnly + vbCritical, QStringLiteral("Error Opening Database"));
        loadEnded_ = true;
        platform::endProgram(0);
        return;
    }
    // 28. - 29.
    UpdatePLUCountDisplay();
    if (!isLoaded() || loadEnded_)
        return;
    frmRVProgress::instance();
}

void frmMain::Form_Activate()
{
    FS_PROC("frmMain", "Sub Form_Activate");
    if (loadEnded_)
        return;
    if (firstActivation() && configurationMode_) {
        configFormDone = false;
        setMousePointer(vbHourglass);
        frmConfig::instance().Show(vbModal);
        while (!configFormDone && frmConfig::loaded())
            doEvents();
        loadEnded_ = true;
        platform::endProgram(0);
        return;
    }
    if (!firstActivation() && DatabaseIsOpen)
        UpdatePLUCountDisplay();
}

void frmMain::Form_QueryUnload(bool& Cancel, int UnloadMode) {}

void frmMain::Form_Unload(bool& Cancel)
{
    FS_PROC("frmMain", "Sub Form_Unload");
    if (!loadEnded_ && setting(30)) {
        platform::os::beep();
        platform::os::beep();
        const int answer =
            MsgBox(QStringLiteral("You are about to close ") + appShortName + QStringLiteral(", please ") +
                       QStringLiteral("remember to backup your data files."),
                   vbOKCancel + vbQuestion + vbDefaultButton2, QStringLiteral("Close ") + appShortName);
        if (answer == vbCancel) {
            Cancel = true;
            return;
        }
    }
    QuitHelp();
    if (MSComm1->PortOpen())
        MSComm1->setPortOpen(false);
    CloseVeltraDbase();
    loadEnded_ = true;
    platform::endProgram(0);
}

void frmMain::unloadOnError()
{
    FS_PROC("frmMain", "Sub unloadOnError");
    loadEnded_ = true;
    if (!inLoad_) {
        Unload();
        return;
    }
    // Inside the load the window cannot unload itself: the same shut-down, at once.
    QuitHelp();
    if (MSComm1->PortOpen())
        MSComm1->setPortOpen(false);
    CloseVeltraDbase();
    platform::endProgram(0);
}

void frmMain::showCurrentDatabase()
{
    FS_PROC("frmMain", "Sub showCurrentDatabase");
    chkBlow->setVisible(setting(20));
    chkSuck->setVisible(setting(20));
    setCaption(appDisplayName + QStringLiteral(", Current Database is [") + currentDatabasePath.toLower() +
               QLatin1Char(']'));
    Frame3->setTitle(QStringLiteral("Edit Database [") + baseNameOf(dataDirectory).toLower() + QLatin1Char(']'));
}

// ---- editor launches ----------------------------------------------------------

void frmMain::guardedLaunch(const QString& formName, const std::function<bool()>& test,
                            const std::function<void()>& refuse, bool busyAfterTest, bool refreshCounts)
{
    if (editorLaunchBusy)
        return;
    struct Busy {
        bool& flag;
        ~Busy() { flag = false; }
    };
    if (!busyAfterTest)
        editorLaunchBusy = true;
    Busy clear{editorLaunchBusy};
    if (test && !test()) {
        refuse();
        return;
    }
    editorLaunchBusy = true;
    setMousePointer(vbHourglass);
    if (!openEditor(formName))
        setMousePointer(vbDefault);  // nothing to show yet
    if (refreshCounts)
        UpdatePLUCountDisplay();
}

namespace {

std::function<bool()> tableTest(const char* table)
{
    return [t = QString::fromLatin1(table)] { return TableDataExists(t); };
}

std::function<bool()> layoutTest(int16_t file)
{
    return [file] {
        const bool none = NoRegistersExist();
        const bool layout = FdsEntryExists(file);
        return !none && layout;
    };
}

std::function<void()> refusal(const QString& text, int icon, const QString& title = {})
{
    return [text, icon, title] { MsgBox(text, vbOKOnly + icon, title); };
}

}  // namespace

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
    guardedLaunch(
        QStringLiteral("frmProducts39"),
        [] {
            platform::dao::RecordsetPtr rs = TheDatabase->OpenRecordset(QStringLiteral("select * from tblDepartments"),
                                                                        platform::dao::dbOpenSnapshot);
            return AnyData(*rs);
        },
        refusal(QStringLiteral("You must have some Department Data before Modifying the Product Data."), vbExclamation,
                QStringLiteral("Missing Data")),
        true, true);
}

void frmMain::cmdEditDepartments_Click()
{
    FS_PROC("frmMain", "Sub cmdEditDepartments_Click");
    guardedLaunch(QStringLiteral("frmDepartments"), {}, {}, false, false);
}

void frmMain::cmdCondiments_Click()
{
    FS_PROC("frmMain", "Sub cmdCondiments_Click");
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
    guardedLaunch(
        QStringLiteral("frmPluMenus"), layoutTest(171),
        refusal(QStringLiteral("There is no data to edit.  If you have registers in the database that support "
                               "PLU Menus, then RETRIEVE the FDS Data before attempting to edit PLU Menus "
                               "again."),
                vbExclamation, QStringLiteral("Edit PLU Menus")),
        false, false);
}

void frmMain::openUnguarded(const QString& formName)
{
    setMousePointer(vbHourglass);
    if (!openEditor(formName))
        setMousePointer(vbDefault);
}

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
    Unload();
}

void frmMain::mnuH_About_Click()
{
    FS_PROC("frmMain", "Sub mnuH_About_Click");
    setMousePointer(vbHourglass);
    frAbout::instance().Show(vbModal);
}

void frmMain::mnuSupport_Click()
{
    FS_PROC("frmMain", "Sub mnuSupport_Click");
    MsgBox(supportNotice(), vbOKOnly + vbInformation, QStringLiteral("Support"));
}

void showMainWindow()
{
    FS_PROC("frmMain", "Sub showMainWindow");
    frmMain& f = frmMain::instance();  // runs the load
    if (!frmMain::loaded() || f.loadEnded())
        return;
    // Without a window manager (a bare X server) nothing maximises for us.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        f.setGeometry(screen->availableGeometry());
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    f.Show();
}
