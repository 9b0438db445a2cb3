// The main window's Send and Retrieve frames: their controls, the tick rules
// that keep a choice consistent, the Tick All buttons, the Data Groups options
// and the operations that switch and set whole groups of controls at once.
//
// Setting a box's value (or selecting an option) from code runs its Click at
// once, as a person's click does, so the rules nest and the order in which an
// operation sets its controls decides the outcome.

#include "app/count_display.h"
#include "app/frm_main.h"
#include "app/frm_main_tab_values.h"
#include "common/local_names.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

#include <QGroupBox>
#include <QPalette>
#include <algorithm>

using namespace platform::forms;

namespace {

const QString kTickAll = QStringLiteral("Tick All");
const QString kUnTickAll = QStringLiteral("UnTick All");
const QString kTickAllTip = QStringLiteral("Ticks all boxes on this Tab except ECR RAM Image");
const QString kUnTickAllTip = QStringLiteral("Unticks ALL boxes on ALL Tabs");

// Places on a tab are the tab control's, tab strip included; its pages begin
// below the strip.
void placeOnTab(QWidget* w, int left, int top, int width, int height)
{
    const QWidget* page = w->parentWidget();
    placeTwips(w, left - pixelsToTwips(page->x()), top - pixelsToTwips(page->y()), width, height);
}

QGroupBox* groupFrame(QWidget* parent, const QString& name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    return f;
}

// The window's font: MS Sans Serif 8.25 italic.
QFont windowFont(bool bold = false)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setItalic(true);
    f.setBold(bold);
    return f;
}

// A run frame: cyan, with a bold caption; its tab control on the button face.
void runFrameColours(QGroupBox* frame, TabControl* tabs)
{
    frame->setFont(windowFont(true));
    QPalette cyan = frame->palette();
    cyan.setColor(QPalette::Window, QColor(0x00, 0xFF, 0xFF));  // &H00FFFF00&
    frame->setPalette(cyan);
    frame->setAutoFillBackground(true);
    QPalette face = tabs->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    tabs->setPalette(face);
    tabs->setAutoFillBackground(true);
}

// Every control of a frame takes the window's font, not the frame's bold
// caption font; the few bold ones are named.
void controlFonts(QGroupBox* frame, std::initializer_list<QWidget*> bold)
{
    for (QWidget* w : frame->findChildren<QWidget*>()) {
        if (!controlOf(w) && !qobject_cast<QGroupBox*>(w))
            continue;
        w->setFont(windowFont(std::find(bold.begin(), bold.end(), w) != bold.end()));
    }
}

// CBool of a text: "True" or "False" in any case, or a number (not 0 is True).
bool boolText(const QString& state)
{
    const QString t = platform::vb::Trim(state);
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double n = 0;
    if (!platform::vb::isNumericValue(t, &n))
        platform::raise(13);
    return n != 0;
}

int valueText(const QString& Value)
{
    return int(platform::vb::Val(Value));
}

}  // namespace

// ---- building ---------------------------------------------------------------------

void frmMain::buildSendFrame()
{
    Frame2 = groupFrame(fraMainForm, QStringLiteral("Frame2"), QStringLiteral("SEND TO REGISTER"));
    placeTwips(Frame2, 120, 120, 5745, 4170);

    sstSend = new TabControl(Frame2, QStringLiteral("sstSend"), 2, 2);
    sstSend->setTabCaption(0, QStringLiteral("ECR Files"));
    sstSend->setTabCaption(1, QStringLiteral("Products"));
    placeTwips(sstSend, 120, 360, 5500, 3075);
    cmdSend = new CommandButton(Frame2, QStringLiteral("cmdSend"), QStringLiteral("SEND"));
    placeTwips(cmdSend, 3600, 3600, 1950, 465);
    cmdSend->setDefault(true);
    ChkTest = new CheckBox(Frame2, QStringLiteral("ChkTest"), QStringLiteral("CommsTest"));
    placeTwips(ChkTest, 2160, 3720, 1200, 240);
    ChkTest->setToolTip(QStringLiteral("Tests to see if communications are possible."));
    ChkTest->setValue(vbChecked);

    struct Box {
        CheckBox** box;
        const char* name;
        const char* caption;
        int left, top;
        const char* tip;
        void (frmMain::*click)();
    };
    const Box files[] = {
        {&chkSendTime, "chkSendTime", "PCs Date &&Time", 240, 840,
         "This option sets the register date & time to your computers.", &frmMain::ChkSendTime_Click},
        {&ChkSendLogo, "ChkSendLogo", "Receipt Logo", 240, 1200,
         "This option programs your company name etc to be printed on the receipt.", &frmMain::ChkSendLogo_Click},
        {&ChkSendFunctionText, "ChkSendFunctionText", "Function Text", 240, 1560,
         "This option sends the Function Text to the register.", &frmMain::ChkSendFunctionText_Click},
        {&chkSendSRVparm, "chkSendSRVparm", "SRV Parameters", 240, 1920, "Send the Service Parameters",
         &frmMain::chkSendSRVparm_Click},
        {&chkSendCondimentFile, "chkSendCondimentFile", "Condiment Tables", 240, 2280, "Send Condiment Tables",
         &frmMain::chkSendCondimentFile_Click},
        {&chkSendPluMenuPreset, "chkSendPluMenuPreset", "PLU Menu Preset", 240, 2640, "Send PLU Menu Presets",
         &frmMain::chkSendPluMenuPreset_Click},
        {&chkSendFreeKey, "chkSendFreeKey", "Free Key Table", 2000, 840, "Send Free Key Table",
         &frmMain::chkSendFreeKey_Click},
        {&chkSendDirectKey, "chkSendDirectKey", "Direct Keys", 2000, 1200, "Send Direct Key Table",
         &frmMain::chkSendDirectKey_Click},
        {&chkSendAutoKeys, "chkSendAutoKeys", "Auto Keys", 2000, 1560, "Send Automatic Sequencing Keys",
         &frmMain::chkSendAutoKeys_Click},
        {&chkSendTouchScreen, "chkSendTouchScreen", "Touch Screen", 2000, 1920,
         "Send Touch Screen Keyboard Information", &frmMain::chkSendTouchScreen_Click},
        {&chkSendAllRamData, "chkSendAllRamData", "ECR RAM Image", 3720, 480, "Send a RAM Image to the ECR",
         &frmMain::chkSendAllRamData_Click},
        {&chkSendTcpConfig, "chkSendTcpConfig", "TCP/IP Config", 3720, 840,
         "Send the Orvanix TCP/IP Interface Configuration (7000 Jobs)", &frmMain::chkSendTcpConfig_Click},
        {&chkBlow, "chkBlow", "All ECR Files", 3720, 1200, "Send ALL the ECRs Files (RZ-1170/1210 only)",
         &frmMain::chkBlow_Click},
    };
    for (const Box& b : files) {
        auto* c = new CheckBox(sstSend->page(0), QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        placeOnTab(c, b.left, b.top, 1620, 240);
        c->setToolTip(QString::fromUtf8(b.tip));
        const auto click = b.click;
        c->Click = [this, click] { (this->*click)(); };
        *b.box = c;
    }
    cmdClearSend = new CommandButton(sstSend->page(0), QStringLiteral("cmdClearSend"), kTickAll);
    placeOnTab(cmdClearSend, 3840, 2520, 1215, 320);
    cmdClearSend->setToolTip(kTickAllTip);
    cmdClearSend->Click = [this] { cmdClearSend_Click(); };

    Frame6 = groupFrame(sstSend->page(1), QStringLiteral("Frame6"), QStringLiteral("Send PLU && EAN Options"));
    placeOnTab(Frame6, 240, 720, 2775, 1695);
    struct Option {
        int index;
        const char* caption;
        int left, top, width;
        const char* tip;
    };
    const Option options[] = {
        {0, "ALL", 120, 240, 780,
         "Sends ALL PLU's and/or EAN's after deleting the files and sales in the register. The Modified Flag is also "
         "cleared."},
        {4, "MODIFIED only", 120, 600, 1500, "Sends the modified PLU's and/or EAN's to the register."},
        {1, "MODIFIED only && Clear Flag", 120, 960, 2460,
         "Sends the modified PLU's and/or EAN's to the register, then clears the modified flag."},
        {2, "Plu DELETIONS", 1020, 240, 780, ""},
        {3, "Don't send Plu's or EAN's", 120, 1320, 2100, "Send nothing."},
    };
    for (const Option& o : options) {
        auto* b = optSendPluOption.add(o.index, new OptionButton(Frame6, {}, QString::fromUtf8(o.caption)));
        placeTwips(b, o.left, o.top, o.width, 240);
        if (*o.tip)
            b->setToolTip(QString::fromUtf8(o.tip));
    }
    // The deletions item keeps its index but is never shown or enabled.
    optSendPluOption(2).setVisible(false);
    optSendPluOption(2).setEnabled(false);
    optSendPluOption(3).setValue(true);
    optSendPluOption.wire(
        [this](int index, OptionButton& b) { b.Click = [this, index] { optSendPluOption_Click(int16_t(index)); }; });

    txtTotalPLURecords = new TextBox(Frame6, QStringLiteral("txtTotalPLURecords"));
    placeTwips(txtTotalPLURecords, 1800, 240, 855, 285);
    txtTotalPLURecords->setToolTip(QStringLiteral("The total number of PLUs and EANs in the database"));
    txtModifiedPLURecords = new TextBox(Frame6, QStringLiteral("txtModifiedPLURecords"));
    placeTwips(txtModifiedPLURecords, 1800, 600, 855, 285);
    txtModifiedPLURecords->setToolTip(QStringLiteral("The number of modified PLUs and EANs in the database"));
    for (TextBox* t : {txtTotalPLURecords, txtModifiedPLURecords}) {
        t->setLocked(true);
        t->setAlignment(vbRightJustify);
        t->setBackColor(vbButtonFace);
    }

    chkSendDept = new CheckBox(sstSend->page(1), QStringLiteral("chkSendDept"), QStringLiteral("Dept Information"));
    placeOnTab(chkSendDept, 3240, 960, 1815, 240);
    chkSendDept->setToolTip(QStringLiteral("This option sends Department information to the register."));
    chkSendDept->Click = [this] { ChkSendDept_Click(); };
    chkSendEanLinks =
        new CheckBox(sstSend->page(1), QStringLiteral("chkSendEanLinks"), QStringLiteral("PLU Linked EANs"));
    placeOnTab(chkSendEanLinks, 3240, 1320, 1815, 240);
    chkSendEanLinks->setToolTip(QStringLiteral("This option sends PLU linked EAN information to the register."));
    chkSendEanLinks->Click = [this] { chkSendEanLinks_Click(); };

    ChkTest->Click = [this] { chkTest_Click(); };
    sstSend->Click = [this](int PreviousTab) { sstSend_Click(int16_t(PreviousTab)); };
    runFrameColours(Frame2, sstSend);
    controlFonts(Frame2, {cmdSend, cmdClearSend});
}

void frmMain::buildRetrieveFrame()
{
    Frame1 = groupFrame(fraMainForm, QStringLiteral("Frame1"), QStringLiteral("RETRIEVE FROM  REGISTER"));
    placeTwips(Frame1, 5880, 120, 5745, 4170);

    sstGet = new TabControl(Frame1, QStringLiteral("sstGet"), 4, 4);
    int tab = 0;
    for (const char* caption : {"ECR Files", "Products", "X/Z Reads", "GLU Sales"})
        sstGet->setTabCaption(tab++, QString::fromLatin1(caption));
    placeTwips(sstGet, 120, 360, 5500, 3075);
    cmdRetrieve = new CommandButton(Frame1, QStringLiteral("cmdRetrieve"), QStringLiteral("RETRIEVE"));
    placeTwips(cmdRetrieve, 120, 3600, 1950, 465);
    ChkRtvTest = new CheckBox(Frame1, QStringLiteral("ChkRtvTest"), QStringLiteral("CommsTest"));
    placeTwips(ChkRtvTest, 2640, 3720, 1200, 240);
    ChkRtvTest->setToolTip(QStringLiteral("Tests to see if communications are possible."));
    ChkRtvTest->setValue(vbChecked);
    ChkRtvTest->Click = [this] { ChkRtvTest_Click(); };

    struct Box {
        CheckBox** box;
        const char* name;
        const char* caption;
        int tab, left, top, width;
        const char* tip;
    };
    const Box boxes[] = {
        {&chkGetAndUpdateFDS, "chkGetAndUpdateFDS", "File Data Structure", 0, 240, 840, 1620,
         "Get File Data Structure"},
        {&chkGetlogo, "chkGetlogo", "Receipt Logo", 0, 240, 1200, 1620, "Get Reciept LOGO"},
        {&chkGetFunctionText, "chkGetFunctionText", "Function Text", 0, 240, 1560, 1620, "Get Function Text"},
        {&chkGetSRVParameters, "chkGetSRVParameters", "SRV Parameters", 0, 240, 1920, 1620, "Get Service Parameters"},
        {&chkGetCondiments, "chkGetCondiments", "Condiment Tables", 0, 240, 2280, 1620, "Get Condiment Tables"},
        {&chkGetPluMenus, "chkGetPluMenus", "PLU Menu Preset", 0, 240, 2640, 1620, "Get PLU Menu Presets"},
        {&chkGetFreekeys, "chkGetFreekeys", "Free Key Table", 0, 2000, 840, 1620, "Get Free Keys (Keyboard Layout)"},
        {&chkGetDirectKeys, "chkGetDirectKeys", "Direct Keys", 0, 2000, 1200, 1620, "Get Direct Keys (Presets)"},
        {&chkGetAutoKeys, "chkGetAutoKeys", "Auto Keys", 0, 2000, 1560, 1620, "Get Automatic Sequencing Keys"},
        {&chkGetTouchScreen, "chkGetTouchScreen", "Touch Screen", 0, 2000, 1920, 1620,
         "Get Touch Screen Keyboard Information"},
        {&chkGetAllRamData, "chkGetAllRamData", "ECR RAM Image", 0, 3720, 480, 1620,
         "Get a RAM Image of the ECR (NO Separate Files)"},
        {&chkGetTcpConfig, "chkGetTcpConfig", "TCP/IP Config", 0, 3720, 840, 1620,
         "Get the Orvanix TCP/IP Interface Configuration (7000 Jobs)"},
        {&chkSuck, "chkSuck", "All ECR Files", 0, 3720, 1200, 1620, "Get ALL the ECRs Files (RZ-1170/1210 only)"},
        {&chkGetDepartments, "chkGetDepartments", "Departments", 1, 3600, 1080, 1620, "Get Departments"},
        {&chkGetPLUs, "chkGetPLUs", "PLUs", 1, 3600, 1440, 1620, "Get PLUs"},
        {&chkGetEANs, "chkGetEANs", "EANs", 1, 3600, 1800, 1620, "Get EANs"},
        {&chkGetEanLinks, "chkGetEanLinks", "PLU Linked EANs", 1, 3600, 2160, 1815, "Get PLU Linked EANs"},
    };
    for (const Box& b : boxes) {
        auto* c = new CheckBox(sstGet->page(b.tab), QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        placeOnTab(c, b.left, b.top, b.width, 240);
        c->setToolTip(QString::fromUtf8(b.tip));
        *b.box = c;
    }
    chkGetDirectKeys->Click = [this] { chkGetDirectKeys_Click(); };
    chkGetFreekeys->Click = [this] { chkGetFreekeys_Click(); };
    cmdClearGet = new CommandButton(sstGet->page(0), QStringLiteral("cmdClearGet"), kTickAll);
    placeOnTab(cmdClearGet, 3840, 2520, 1215, 320);
    cmdClearGet->setToolTip(kTickAllTip);
    cmdClearGet->Click = [this] { cmdClearGet_Click(); };

    struct Option {
        int index;
        const char* caption;
        int left, top, width, height;
        const char* tip;
    };
    auto options = [](ControlArray<OptionButton>& group, QWidget* frame, std::initializer_list<Option> list) {
        for (const Option& o : list) {
            auto* b = group.add(o.index, new OptionButton(frame, {}, QString::fromUtf8(o.caption)));
            placeTwips(b, o.left, o.top, o.width, o.height);
            b->setToolTip(QString::fromUtf8(o.tip));
        }
    };

    fraGetDataGroup = groupFrame(sstGet->page(1), QStringLiteral("fraGetDataGroup"), QStringLiteral("Data Groups"));
    placeOnTab(fraGetDataGroup, 720, 720, 2295, 1815);
    options(optGetAllRegisterData, fraGetDataGroup,
            {{3, "PLU's && Depts Only", 120, 360, 1900, 240, "Get Dept and PLU files only."},
             {0, "Include PLU's && Dept's", 120, 720, 2025, 240,
              "Get Logo, Func text, Free Key, Direct Key, SRV Parm, Condiments, PLU Menus and Touch Screen, Dept and "
              "PLU files."},
             {1, "Exclude PLU's && Dept's", 120, 1080, 2025, 240,
              "Get Logo, Func text, Free Key, Direct Key, SRV Parm, Condiments, PLU Menus and Touch Screen  files."},
             {2, "None", 120, 1440, 1900, 240, "Don't get any data"}});
    optGetAllRegisterData(2).setValue(true);
    optGetAllRegisterData.wire([this](int index, OptionButton& b) {
        b.Click = [this, index] { optGetAllRegisterData_Click(int16_t(index)); };
    });

    Frame5 = groupFrame(sstGet->page(2), QStringLiteral("Frame5"), QStringLiteral("Calling Sales Options"));
    placeOnTab(Frame5, 360, 720, 4695, 1455);
    options(optCallingSales, Frame5,
            {{0, "X Read && Save to File", 120, 360, 2100, 240,
              "Do an X1/X2 read of the register, saving the data to a 'CSV' file -> YYYYMMDD[Reg#]X.CSV."},
             {1, "Z Read && Save to File", 120, 720, 2100, 240,
              "Do a Z1/Z2 read of the register, saving the data to a 'CSV' file -> YYYYMMDD[Reg#]Z.CSV"},
             {2, "Don't call sales", 120, 1080, 2100, 240, "Don't call sales"},
             {3, "Clear ECR Sales", 2640, 720, 1500, 240, "Clear the sales without saving to file"}});
    optCallingSales(2).setValue(true);
    lblSalesInfo = new Label(sstGet->page(2), QStringLiteral("lblSalesInfo"),
                             QStringLiteral("These options call/clear; PLU, EAN, Department, Transaction, Hourly, "
                                            "Clerk/Cashier and Customer Sales."));
    placeOnTab(lblSalesInfo, 240, 2400, 4935, 495);
    lblSalesInfo->setAlignment(vbCenter);
    lblSalesInfo->setWordWrap(true);

    Frame8 = groupFrame(sstGet->page(3), QStringLiteral("Frame8"), QStringLiteral("GLU Buffer Options"));
    placeOnTab(Frame8, 1320, 840, 2535, 1455);
    options(optGluBuffer, Frame8,
            {{2, "X Read && Save to File", 120, 360, 2175, 255,
              "Do an X read of the GLU Buffer, saving the data to a 'CSV' file -> YYYYMMDD[Reg#]XGLU.CSV"},
             {1, "Z Read && Save to File", 120, 720, 2175, 255,
              "Do a Z read of the GLU Buffer, saving the data to a 'CSV' file -> YYYYMMDD[Reg#]ZGLU.CSV"},
             {0, "Don't read GLU Buffer", 120, 1080, 2175, 255, "Don't read GLU Buffer"}});
    optGluBuffer(0).setValue(true);
    runFrameColours(Frame1, sstGet);
    controlFonts(Frame1, {cmdRetrieve, cmdClearGet, lblSalesInfo});

    tabValues_ = std::make_unique<TabValues>(*this);
    setRunTabValues(tabValues_.get());
}

RunTabValues& frmMain::tabValues()
{
    return *tabValues_;
}

// ---- send tab -----------------------------------------------------------------------

// A data-group box other than the memory image: ticking it unticks the memory image.
void frmMain::sendBoxRule(CheckBox* box)
{
    if (box->Value() == vbChecked && chkSendAllRamData->Value() == vbChecked)
        chkSendAllRamData->setValue(vbUnchecked);
}

void frmMain::ChkSendTime_Click()
{
    FS_PROC("frmMain", "Sub ChkSendTime_Click");
    sendBoxRule(chkSendTime);
}

void frmMain::ChkSendLogo_Click()
{
    FS_PROC("frmMain", "Sub ChkSendLogo_Click");
    sendBoxRule(ChkSendLogo);
}

void frmMain::ChkSendFunctionText_Click()
{
    FS_PROC("frmMain", "Sub ChkSendFunctionText_Click");
    sendBoxRule(ChkSendFunctionText);
}

void frmMain::chkSendSRVparm_Click()
{
    FS_PROC("frmMain", "Sub chkSendSRVparm_Click");
    sendBoxRule(chkSendSRVparm);
}

void frmMain::chkSendCondimentFile_Click()
{
    FS_PROC("frmMain", "Sub chkSendCondimentFile_Click");
    sendBoxRule(chkSendCondimentFile);
}

void frmMain::chkSendPluMenuPreset_Click()
{
    FS_PROC("frmMain", "Sub chkSendPluMenuPreset_Click");
    sendBoxRule(chkSendPluMenuPreset);
}

void frmMain::chkSendFreeKey_Click()
{
    FS_PROC("frmMain", "Sub chkSendFreeKey_Click");
    sendBoxRule(chkSendFreeKey);
}

void frmMain::chkSendDirectKey_Click()
{
    FS_PROC("frmMain", "Sub chkSendDirectKey_Click");
    sendBoxRule(chkSendDirectKey);
}

void frmMain::chkSendAutoKeys_Click()
{
    FS_PROC("frmMain", "Sub chkSendAutoKeys_Click");
    sendBoxRule(chkSendAutoKeys);
}

void frmMain::chkSendTouchScreen_Click()
{
    FS_PROC("frmMain", "Sub chkSendTouchScreen_Click");
    sendBoxRule(chkSendTouchScreen);
}

void frmMain::chkSendTcpConfig_Click()
{
    FS_PROC("frmMain", "Sub chkSendTcpConfig_Click");
    sendBoxRule(chkSendTcpConfig);
}

void frmMain::chkBlow_Click()
{
    FS_PROC("frmMain", "Sub chkBlow_Click");
    sendBoxRule(chkBlow);
}

void frmMain::ChkSendDept_Click()
{
    FS_PROC("frmMain", "Sub ChkSendDept_Click");
    sendBoxRule(chkSendDept);
}

void frmMain::chkSendEanLinks_Click()
{
    FS_PROC("frmMain", "Sub chkSendEanLinks_Click");
    sendBoxRule(chkSendEanLinks);
}

// The memory image goes alone: ticking it clears every other choice.
void frmMain::chkSendAllRamData_Click()
{
    FS_PROC("frmMain", "Sub chkSendAllRamData_Click");
    if (chkSendAllRamData->Value() == vbChecked) {
        for (CheckBox* b : {chkBlow, chkSendTime, chkSendDept, chkSendEanLinks, ChkSendLogo, ChkSendFunctionText,
                            chkSendFreeKey, chkSendTcpConfig, chkSendDirectKey, chkSendAutoKeys, chkSendPluMenuPreset,
                            chkSendCondimentFile, chkSendTouchScreen, chkSendSRVparm})
            if (b->Value() == vbChecked)
                b->setValue(vbUnchecked);
    }
    cmdClearSend->setCaption(kTickAll);
    if (chkSendAllRamData->Value() == vbChecked && pluSendOption != 3) {
        pluSendOption = 3;
        for (int i : {0, 1, 2, 4})
            optSendPluOption(i).setValue(false);
        optSendPluOption(3).setValue(true);
    }
}

void frmMain::optSendPluOption_Click(int16_t Index)
{
    FS_PROC("frmMain", "Sub optSendPluOption_Click", faults::fsArgs("Index", Index));
    pluSendOption = Index;
    if (Index == 0 && !developerPc) {
        const int answer = MsgBox(QStringLiteral("Selecting this option will first DELETE ALL PRODUCTS AND THEIR "
                                                 "SALES!  Do you wish to proceed?"),
                                  vbOKCancel + vbCritical + vbDefaultButton2, QStringLiteral("Warning . . ."));
        if (answer == vbCancel) {
            optSendPluOption(3).setValue(true);
            return;
        }
    }
    if (chkSendAllRamData->Value() == vbChecked && pluSendOption != 3)
        chkSendAllRamData->setValue(vbUnchecked);
}

// The caption alone says what the next press does.
void frmMain::cmdClearSend_Click()
{
    FS_PROC("frmMain", "Sub cmdClearSend_Click");
    if (cmdClearSend->Caption() == kTickAll) {
        ChangeValueSendChkBoxes(QStringLiteral("1"), false, false);
        cmdClearSend->setCaption(kUnTickAll);
        cmdClearSend->setToolTip(kUnTickAllTip);
    } else {
        ChangeValueSendChkBoxes(QStringLiteral("0"), true, false);
        cmdClearSend->setCaption(kTickAll);
        cmdClearSend->setToolTip(kTickAllTip);
    }
}

void frmMain::chkTest_Click()
{
    FS_PROC("frmMain", "Sub chkTest_Click");
    if (ChkTest->Value() == vbUnchecked)
        ChkTest->setValue(vbChecked);
}

void frmMain::sstSend_Click(int16_t PreviousTab)
{
    FS_PROC("frmMain", "Sub sstSend_Click", faults::fsArgs("PreviousTab", PreviousTab));
    doEvents();  // the new tab is painted before the counts are read
    setMousePointer(vbHourglass);
    UpdatePLUCountDisplay();
    setMousePointer(vbDefault);
}

// ---- retrieve tab -------------------------------------------------------------------

// Direct keys are retrieved only together with the free keys.
void frmMain::chkGetDirectKeys_Click()
{
    FS_PROC("frmMain", "Sub chkGetDirectKeys_Click");
    if (chkGetDirectKeys->Value() == vbChecked)
        chkGetFreekeys->setValue(vbChecked);
}

void frmMain::chkGetFreekeys_Click()
{
    FS_PROC("frmMain", "Sub chkGetFreekeys_Click");
    if (chkGetFreekeys->Value() == vbUnchecked && chkGetDirectKeys->Value() == vbChecked)
        chkGetDirectKeys->setValue(vbUnchecked);
}

void frmMain::ChkRtvTest_Click()
{
    FS_PROC("frmMain", "Sub ChkRtvTest_Click");
    if (ChkRtvTest->Value() == vbUnchecked)
        ChkRtvTest->setValue(vbChecked);
}

void frmMain::cmdClearGet_Click()
{
    FS_PROC("frmMain", "Sub cmdClearGet_Click");
    if (cmdClearGet->Caption() == kTickAll) {
        ChangeValueGetChkBoxes(QStringLiteral("1"), false, false);
        cmdClearGet->setCaption(kUnTickAll);
        cmdClearGet->setToolTip(kUnTickAllTip);
    } else {
        ChangeValueGetChkBoxes(QStringLiteral("0"), true, true);
        cmdClearGet->setCaption(kTickAll);
        cmdClearGet->setToolTip(kTickAllTip);
        optCallingSales(2).setValue(true);
        optGluBuffer(0).setValue(true);
    }
}

// The items set the boxes and the Tick All caption, never its tooltip.
void frmMain::optGetAllRegisterData_Click(int16_t Index)
{
    FS_PROC("frmMain", "Sub optGetAllRegisterData_Click", faults::fsArgs("Index", Index));
    auto setProducts = [this](int value) {
        chkGetDepartments->setValue(value);
        chkGetPLUs->setValue(value);
        chkGetEANs->setValue(value);
        if (Enabled(chkGetEanLinks))
            chkGetEanLinks->setValue(value);
    };
    switch (Index) {
    case 0:
        ChangeValueGetChkBoxes(QStringLiteral("1"), true, false);
        cmdClearGet->setCaption(kUnTickAll);
        break;
    case 1:
        cmdClearGet->setCaption(kUnTickAll);
        ChangeValueGetChkBoxes(QStringLiteral("1"), false, false);
        setProducts(vbUnchecked);
        break;
    case 2:
        ChangeValueGetChkBoxes(QStringLiteral("0"), true, true);
        cmdClearGet->setCaption(kTickAll);
        break;
    case 3:
        ChangeValueGetChkBoxes(QStringLiteral("0"), false, false);
        cmdClearGet->setCaption(kTickAll);
        setProducts(vbChecked);
        break;
    default: break;
    }
}

// ---- control states and check-box values --------------------------------------------

void frmMain::ChangeControlState(const QString& state)
{
    FS_PROC("frmMain", "Sub ChangeControlState", faults::fsArgs("state", state));
    const bool on = boolText(state);
    // Item 2 of the PLU options stays disabled.
    for (int i : {0, 1, 3, 4})
        optSendPluOption(i).setEnabled(on);
    for (int i : {0, 1, 2, 3})
        optGetAllRegisterData(i).setEnabled(on);
    for (int i : {0, 1, 2, 3})
        optCallingSales(i).setEnabled(on);
    for (int i : {0, 1, 2})
        optGluBuffer(i).setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{chkSendDept,          chkSendEanLinks,
                                                      ChkSendFunctionText,  ChkSendLogo,
                                                      chkSendTime,          chkSendFreeKey,
                                                      chkSendTcpConfig,     chkBlow,
                                                      chkSendAllRamData,    chkSendDirectKey,
                                                      chkSendAutoKeys,      chkSendPluMenuPreset,
                                                      chkSendCondimentFile, chkSendTouchScreen,
                                                      chkSendSRVparm,       chkGetAllRamData,
                                                      chkGetAndUpdateFDS,   chkGetAutoKeys,
                                                      chkGetCondiments,     chkGetDepartments,
                                                      chkGetDirectKeys,     chkGetFreekeys,
                                                      chkGetTcpConfig,      chkSuck,
                                                      chkGetFunctionText,   chkGetlogo,
                                                      chkGetPluMenus,       chkGetPLUs,
                                                      chkGetEANs,           chkGetEanLinks,
                                                      chkGetSRVParameters,  chkGetTouchScreen,
                                                      cmdRetrieve,          cmdSend,
                                                      cmdClearGet,          cmdClearSend})
        w->setEnabled(on);
}

void frmMain::ChangeValueGetChkBoxes(const QString& Value, bool include_products, bool include_AllRam)
{
    FS_PROC("frmMain", "Sub ChangeValueGetChkBoxes",
            faults::fsArgs("Value", Value, "include_products", include_products, "include_AllRam", include_AllRam));
    const int v = valueText(Value);
    if (include_AllRam)
        chkGetAllRamData->setValue(v);
    if (include_products) {
        chkGetPLUs->setValue(v);
        chkGetEANs->setValue(v);
        if (Enabled(chkGetEanLinks))
            chkGetEanLinks->setValue(v);
        chkGetDepartments->setValue(v);
    }
    // Direct keys before free keys: both end with the value.
    for (CheckBox* b : {chkGetAndUpdateFDS, chkGetAutoKeys, chkGetCondiments, chkGetDirectKeys, chkGetFreekeys,
                        chkGetFunctionText, chkGetlogo, chkGetPluMenus, chkGetSRVParameters, chkGetTouchScreen})
        b->setValue(v);
    if (Enabled(chkGetTcpConfig))
        chkGetTcpConfig->setValue(v);
    if (Enabled(chkSuck))
        chkSuck->setValue(v);
}

void frmMain::ChangeValueSendChkBoxes(const QString& Value, bool include_products, bool include_AllRam)
{
    FS_PROC("frmMain", "Sub ChangeValueSendChkBoxes",
            faults::fsArgs("Value", Value, "include_products", include_products, "include_AllRam", include_AllRam));
    const int v = valueText(Value);
    ChkSendFunctionText->setValue(v);
    ChkSendLogo->setValue(v);
    chkSendTime->setValue(v);
    chkSendFreeKey->setValue(v);
    if (include_AllRam)
        chkSendAllRamData->setValue(v);
    for (CheckBox* b : {chkSendDirectKey, chkSendPluMenuPreset, chkSendCondimentFile, chkSendTouchScreen,
                        chkSendSRVparm, chkSendAutoKeys})
        b->setValue(v);
    if (include_products) {
        chkSendDept->setValue(v);
        if (Enabled(chkSendEanLinks))
            chkSendEanLinks->setValue(v);
        optSendPluOption(3).setValue(true);
    }
    if (Enabled(chkSendTcpConfig))
        chkSendTcpConfig->setValue(v);
    if (Enabled(chkBlow))
        chkBlow->setValue(v);
}

void frmMain::ChangeStateCommandButtons(const QString& state)
{
    FS_PROC("frmMain", "Sub ChangeStateCommandButtons", faults::fsArgs("state", state));
    const bool on = boolText(state);
    // The top-level menus only: their items keep their own state.
    for (const char* m : {"mnuEdit", "mnuTools", "mnuFile", "mnuHelp", "mnuReports"})
        menu(QString::fromLatin1(m))->setEnabled(on);
    for (CommandButton* b : {cmdLogoText, cmdFunctionText, cmdFreeKey, cmdDirectKeys, cmdAutoKeys, cmdEditProducts,
                             cmdEditDepartments, cmdCondiments, cmdPluMenus, cmdModemConfig, cmdTcpConfig, cmdEditECR})
        b->setEnabled(on);
}
