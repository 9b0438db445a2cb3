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
#include "platform/forms/control_table.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

#include <QGroupBox>
#include <QPalette>
#include <algorithm>

using namespace platform::forms;

namespace {

// A char array rather than a QString, so that the constexpr control tables can use it as the
// starting caption. The text is also a state: the two Tick All handlers compare the caption with
// it to choose between ticking and unticking, and registerFrame in frm_main_runs.cpp writes its
// own copy of the same words after a register's run. A new wording must be changed in both places,
// or the first press after a run would untick instead of tick.
constexpr char kTickAllText[] = "Tick All";
constexpr char kTickAllTipText[] = "Ticks all boxes on this Tab except ECR RAM Image";
constexpr char kCommsTestTip[] = "Tests to see if communications are possible.";
const QString kTickAll = QString::fromLatin1(kTickAllText);
const QString kUnTickAll = QStringLiteral("UnTick All");
const QString kTickAllTip = QString::fromLatin1(kTickAllTipText);
const QString kUnTickAllTip = QStringLiteral("Unticks ALL boxes on ALL Tabs");

// A run frame: cyan, with a bold caption; its tab control on the button face.
void runFrameColours(QGroupBox* frame, TabControl* tabs)
{
    // Qt passes this bold font on to child widgets that have no font of their own, which is why
    // controlFonts gives the controls an explicit one afterwards.
    frame->setFont(frmMain::windowFont(true));
    QPalette cyan = frame->palette();
    // Visual Basic colours hold their bytes as blue, green, red: FF FF 00 is blue 255, green 255,
    // red 0, which QColor takes in the order red 0, green 255, blue 255.
    cyan.setColor(QPalette::Window, QColor(0x00, 0xFF, 0xFF));  // &H00FFFF00&
    frame->setPalette(cyan);
    // Without this a child widget does not paint its own Window colour, and the cyan would not
    // show.
    frame->setAutoFillBackground(true);
    QPalette face = tabs->palette();
    // The tab control would otherwise take the frame's cyan as its Window colour. Copying the
    // Button role over it keeps the pages in the button colour of the current palette.
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    tabs->setPalette(face);
    tabs->setAutoFillBackground(true);
}

// Every control of a frame takes the window's font, not the frame's bold
// caption font; the few bold ones are named.
void controlFonts(QGroupBox* frame, std::initializer_list<QWidget*> bold)
{
    // The search goes through all levels, so controls on the tab pages and inside nested frames
    // are reached too.
    for (QWidget* w : frame->findChildren<QWidget*>()) {
        // Widgets that are neither a control known to controlOf nor a group box, such as the inner
        // parts of a composite widget, keep the font they have.
        if (!controlOf(w) && !qobject_cast<QGroupBox*>(w))
            continue;
        // Nested frames such as Frame6 get the plain window font here as well, so only the outer
        // run frame keeps a bold caption, unless a widget is named in the list.
        w->setFont(frmMain::windowFont(std::find(bold.begin(), bold.end(), w) != bold.end()));
    }
}

// CBool of a text: "True" or "False" in any case, or a number (not 0 is True).
bool boolText(const QString& state)
{
    // Surrounding blanks are dropped first, so " true " is accepted like "True".
    const QString t = platform::vb::Trim(state);
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double n = 0;
    // A text that is neither of the two words nor a number raises error 13, Visual Basic's type
    // mismatch, instead of counting as False. "0" gives false, while "1" and "-1" both give true.
    if (!platform::vb::isNumericValue(t, &n))
        platform::raise(13);
    return n != 0;
}

// Turns the text argument of the ChangeValue operations into a check-box value: "1" becomes 1,
// which is vbChecked, and "0" becomes 0, vbUnchecked. Unlike boolText it has no branch that raises
// an error.
int valueText(const QString& Value)
{
    return int(platform::vb::Val(Value));
}

using F = frmMain;

// A Send tab box whose tick unticks the memory image (sendBoxRule).
constexpr std::uint32_t kUntickImage = flag::WindowRule;

// A data-group box on a tab.
constexpr Twips box(int left, int top)
{
    // Sizes are in twips, 15 to a pixel at 96 dpi, so each box is 108 by 16 pixels. The rows on a
    // page lie 360 twips apart, which is 24 pixels and leaves a gap of 8.
    return {left, top, 1620, 240};
}

// Send tab: the data-group boxes, the PLU options and the product counts.
constexpr ControlRow kSendFrame[] = {
    {.kind = Kind::Frame, .name = "Frame2", .caption = "SEND TO REGISTER", .rect = {120, 120, 5745, 4170},
     .parent = "fraMainForm", .member = to<&F::Frame2>},
    {.kind = Kind::Tabs, .name = "sstSend", .caption = "ECR Files|Products", .rect = {120, 360, 5500, 3075},
     .parent = "Frame2", .member = to<&F::sstSend>, .click = call<&F::sstSend_Click>},
    {.kind = Kind::Button, .name = "cmdSend", .caption = "SEND", .rect = {3600, 3600, 1950, 465}, .parent = "Frame2",
     .flags = flag::Default, .member = to<&F::cmdSend>, .click = call<&F::CmdSend_Click>},
    {.kind = Kind::Check, .name = "ChkTest", .caption = "CommsTest", .rect = {2160, 3720, 1200, 240},
     .parent = "Frame2", .tip = kCommsTestTip, .flags = flag::Checked, .member = to<&F::ChkTest>,
     .click = call<&F::chkTest_Click>},
    {.kind = Kind::Check, .name = "chkSendTime", .caption = "PCs Date &&Time", .rect = box(240, 840),
     .parent = "sstSend", .page = 0, .tip = "This option sets the register date & time to your computers.",
     .flags = kUntickImage, .member = to<&F::chkSendTime>},
    {.kind = Kind::Check, .name = "ChkSendLogo", .caption = "Receipt Logo", .rect = box(240, 1200),
     .parent = "sstSend", .page = 0,
     .tip = "This option programs your company name etc to be printed on the receipt.",
     .flags = kUntickImage, .member = to<&F::ChkSendLogo>},
    {.kind = Kind::Check, .name = "ChkSendFunctionText", .caption = "Function Text", .rect = box(240, 1560),
     .parent = "sstSend", .page = 0, .tip = "This option sends the Function Text to the register.",
     .flags = kUntickImage, .member = to<&F::ChkSendFunctionText>},
    {.kind = Kind::Check, .name = "chkSendSRVparm", .caption = "SRV Parameters", .rect = box(240, 1920),
     .parent = "sstSend", .page = 0, .tip = "Send the Service Parameters",
     .flags = kUntickImage, .member = to<&F::chkSendSRVparm>},
    {.kind = Kind::Check, .name = "chkSendCondimentFile", .caption = "Condiment Tables", .rect = box(240, 2280),
     .parent = "sstSend", .page = 0, .tip = "Send Condiment Tables",
     .flags = kUntickImage, .member = to<&F::chkSendCondimentFile>},
    {.kind = Kind::Check, .name = "chkSendPluMenuPreset", .caption = "PLU Menu Preset", .rect = box(240, 2640),
     .parent = "sstSend", .page = 0, .tip = "Send PLU Menu Presets",
     .flags = kUntickImage, .member = to<&F::chkSendPluMenuPreset>},
    {.kind = Kind::Check, .name = "chkSendFreeKey", .caption = "Free Key Table", .rect = box(2000, 840),
     .parent = "sstSend", .page = 0, .tip = "Send Free Key Table",
     .flags = kUntickImage, .member = to<&F::chkSendFreeKey>},
    {.kind = Kind::Check, .name = "chkSendDirectKey", .caption = "Direct Keys", .rect = box(2000, 1200),
     .parent = "sstSend", .page = 0, .tip = "Send Direct Key Table",
     .flags = kUntickImage, .member = to<&F::chkSendDirectKey>},
    {.kind = Kind::Check, .name = "chkSendAutoKeys", .caption = "Auto Keys", .rect = box(2000, 1560),
     .parent = "sstSend", .page = 0, .tip = "Send Automatic Sequencing Keys",
     .flags = kUntickImage, .member = to<&F::chkSendAutoKeys>},
    {.kind = Kind::Check, .name = "chkSendTouchScreen", .caption = "Touch Screen", .rect = box(2000, 1920),
     .parent = "sstSend", .page = 0, .tip = "Send Touch Screen Keyboard Information",
     .flags = kUntickImage, .member = to<&F::chkSendTouchScreen>},
    {.kind = Kind::Check, .name = "chkSendAllRamData", .caption = "ECR RAM Image", .rect = box(3720, 480),
     .parent = "sstSend", .page = 0, .tip = "Send a RAM Image to the ECR", .member = to<&F::chkSendAllRamData>,
     .click = call<&F::chkSendAllRamData_Click>},
    {.kind = Kind::Check, .name = "chkSendTcpConfig", .caption = "TCP/IP Config", .rect = box(3720, 840),
     .parent = "sstSend", .page = 0, .tip = "Send the Orvanix TCP/IP Interface Configuration (7000 Jobs)",
     .flags = kUntickImage, .member = to<&F::chkSendTcpConfig>},
    {.kind = Kind::Check, .name = "chkBlow", .caption = "All ECR Files", .rect = box(3720, 1200), .parent = "sstSend",
     .page = 0, .tip = "Send ALL the ECRs Files (RZ-1170/1210 only)", .flags = kUntickImage, .member = to<&F::chkBlow>},
    {.kind = Kind::Button, .name = "cmdClearSend", .caption = kTickAllText, .rect = {3840, 2520, 1215, 320},
     .parent = "sstSend", .page = 0, .tip = kTickAllTipText, .member = to<&F::cmdClearSend>,
     .click = call<&F::cmdClearSend_Click>},
    {.kind = Kind::Frame, .name = "Frame6", .caption = "Send PLU && EAN Options", .rect = {240, 720, 2775, 1695},
     .parent = "sstSend", .page = 1, .member = to<&F::Frame6>},
    {.kind = Kind::Option, .name = "optSendPluOption", .caption = "ALL", .rect = {120, 240, 780, 240},
     .parent = "Frame6", .index = 0,
     .tip = "Sends ALL PLU's and/or EAN's after deleting the files and sales in the register. The Modified Flag is "
            "also cleared.",
     .member = to<&F::optSendPluOption>, .click = call<&F::optSendPluOption_Click>},
    {.kind = Kind::Option, .name = "optSendPluOption", .caption = "MODIFIED only", .rect = {120, 600, 1500, 240},
     .parent = "Frame6", .index = 4, .tip = "Sends the modified PLU's and/or EAN's to the register.",
     .member = to<&F::optSendPluOption>, .click = call<&F::optSendPluOption_Click>},
    {.kind = Kind::Option, .name = "optSendPluOption", .caption = "MODIFIED only && Clear Flag",
     .rect = {120, 960, 2460, 240}, .parent = "Frame6", .index = 1,
     .tip = "Sends the modified PLU's and/or EAN's to the register, then clears the modified flag.",
     .member = to<&F::optSendPluOption>, .click = call<&F::optSendPluOption_Click>},
    // The deletions item keeps its index but is never shown or enabled.
    {.kind = Kind::Option, .name = "optSendPluOption", .caption = "Plu DELETIONS", .rect = {1020, 240, 780, 240},
     .parent = "Frame6", .index = 2, .flags = flag::Hidden | flag::Disabled, .member = to<&F::optSendPluOption>,
     .click = call<&F::optSendPluOption_Click>},
    {.kind = Kind::Option, .name = "optSendPluOption", .caption = "Don't send Plu's or EAN's",
     .rect = {120, 1320, 2100, 240}, .parent = "Frame6", .index = 3, .tip = "Send nothing.", .flags = flag::Checked,
     .member = to<&F::optSendPluOption>, .click = call<&F::optSendPluOption_Click>},
    {.kind = Kind::Text, .name = "txtTotalPLURecords", .rect = {1800, 240, 855, 285}, .parent = "Frame6",
     .tip = "The total number of PLUs and EANs in the database", .flags = flag::Locked | flag::AlignRight,
     .back = vbButtonFace, .member = to<&F::txtTotalPLURecords>},
    {.kind = Kind::Text, .name = "txtModifiedPLURecords", .rect = {1800, 600, 855, 285}, .parent = "Frame6",
     .tip = "The number of modified PLUs and EANs in the database", .flags = flag::Locked | flag::AlignRight,
     .back = vbButtonFace, .member = to<&F::txtModifiedPLURecords>},
    {.kind = Kind::Check, .name = "chkSendDept", .caption = "Dept Information", .rect = {3240, 960, 1815, 240},
     .parent = "sstSend", .page = 1, .tip = "This option sends Department information to the register.",
     .flags = kUntickImage, .member = to<&F::chkSendDept>},
    {.kind = Kind::Check, .name = "chkSendEanLinks", .caption = "PLU Linked EANs", .rect = {3240, 1320, 1815, 240},
     .parent = "sstSend", .page = 1, .tip = "This option sends PLU linked EAN information to the register.",
     .flags = kUntickImage, .member = to<&F::chkSendEanLinks>},
};

// Retrieve tab: the data-group boxes, the data groups, the sales and the GLU buffer options.
constexpr ControlRow kRetrieveFrame[] = {
    {.kind = Kind::Frame, .name = "Frame1", .caption = "RETRIEVE FROM  REGISTER", .rect = {5880, 120, 5745, 4170},
     .parent = "fraMainForm", .member = to<&F::Frame1>},
    {.kind = Kind::Tabs, .name = "sstGet", .caption = "ECR Files|Products|X/Z Reads|GLU Sales",
     .rect = {120, 360, 5500, 3075}, .parent = "Frame1", .member = to<&F::sstGet>},
    {.kind = Kind::Button, .name = "cmdRetrieve", .caption = "RETRIEVE", .rect = {120, 3600, 1950, 465},
     .parent = "Frame1", .member = to<&F::cmdRetrieve>, .click = call<&F::cmdRetrieve_Click>},
    {.kind = Kind::Check, .name = "ChkRtvTest", .caption = "CommsTest", .rect = {2640, 3720, 1200, 240},
     .parent = "Frame1", .tip = kCommsTestTip, .flags = flag::Checked, .member = to<&F::ChkRtvTest>,
     .click = call<&F::ChkRtvTest_Click>},
    {.kind = Kind::Check, .name = "chkGetAndUpdateFDS", .caption = "File Data Structure", .rect = box(240, 840),
     .parent = "sstGet", .page = 0, .tip = "Get File Data Structure", .member = to<&F::chkGetAndUpdateFDS>},
    {.kind = Kind::Check, .name = "chkGetlogo", .caption = "Receipt Logo", .rect = box(240, 1200), .parent = "sstGet",
     .page = 0, .tip = "Get Reciept LOGO", .member = to<&F::chkGetlogo>},
    {.kind = Kind::Check, .name = "chkGetFunctionText", .caption = "Function Text", .rect = box(240, 1560),
     .parent = "sstGet", .page = 0, .tip = "Get Function Text", .member = to<&F::chkGetFunctionText>},
    {.kind = Kind::Check, .name = "chkGetSRVParameters", .caption = "SRV Parameters", .rect = box(240, 1920),
     .parent = "sstGet", .page = 0, .tip = "Get Service Parameters", .member = to<&F::chkGetSRVParameters>},
    {.kind = Kind::Check, .name = "chkGetCondiments", .caption = "Condiment Tables", .rect = box(240, 2280),
     .parent = "sstGet", .page = 0, .tip = "Get Condiment Tables", .member = to<&F::chkGetCondiments>},
    {.kind = Kind::Check, .name = "chkGetPluMenus", .caption = "PLU Menu Preset", .rect = box(240, 2640),
     .parent = "sstGet", .page = 0, .tip = "Get PLU Menu Presets", .member = to<&F::chkGetPluMenus>},
    {.kind = Kind::Check, .name = "chkGetFreekeys", .caption = "Free Key Table", .rect = box(2000, 840),
     .parent = "sstGet", .page = 0, .tip = "Get Free Keys (Keyboard Layout)", .member = to<&F::chkGetFreekeys>,
     .click = call<&F::chkGetFreekeys_Click>},
    {.kind = Kind::Check, .name = "chkGetDirectKeys", .caption = "Direct Keys", .rect = box(2000, 1200),
     .parent = "sstGet", .page = 0, .tip = "Get Direct Keys (Presets)", .member = to<&F::chkGetDirectKeys>,
     .click = call<&F::chkGetDirectKeys_Click>},
    {.kind = Kind::Check, .name = "chkGetAutoKeys", .caption = "Auto Keys", .rect = box(2000, 1560),
     .parent = "sstGet", .page = 0, .tip = "Get Automatic Sequencing Keys", .member = to<&F::chkGetAutoKeys>},
    {.kind = Kind::Check, .name = "chkGetTouchScreen", .caption = "Touch Screen", .rect = box(2000, 1920),
     .parent = "sstGet", .page = 0, .tip = "Get Touch Screen Keyboard Information",
     .member = to<&F::chkGetTouchScreen>},
    {.kind = Kind::Check, .name = "chkGetAllRamData", .caption = "ECR RAM Image", .rect = box(3720, 480),
     .parent = "sstGet", .page = 0, .tip = "Get a RAM Image of the ECR (NO Separate Files)",
     .member = to<&F::chkGetAllRamData>},
    {.kind = Kind::Check, .name = "chkGetTcpConfig", .caption = "TCP/IP Config", .rect = box(3720, 840),
     .parent = "sstGet", .page = 0, .tip = "Get the Orvanix TCP/IP Interface Configuration (7000 Jobs)",
     .member = to<&F::chkGetTcpConfig>},
    {.kind = Kind::Check, .name = "chkSuck", .caption = "All ECR Files", .rect = box(3720, 1200), .parent = "sstGet",
     .page = 0, .tip = "Get ALL the ECRs Files (RZ-1170/1210 only)", .member = to<&F::chkSuck>},
    {.kind = Kind::Check, .name = "chkGetDepartments", .caption = "Departments", .rect = box(3600, 1080),
     .parent = "sstGet", .page = 1, .tip = "Get Departments", .member = to<&F::chkGetDepartments>},
    {.kind = Kind::Check, .name = "chkGetPLUs", .caption = "PLUs", .rect = box(3600, 1440), .parent = "sstGet",
     .page = 1, .tip = "Get PLUs", .member = to<&F::chkGetPLUs>},
    {.kind = Kind::Check, .name = "chkGetEANs", .caption = "EANs", .rect = box(3600, 1800), .parent = "sstGet",
     .page = 1, .tip = "Get EANs", .member = to<&F::chkGetEANs>},
    {.kind = Kind::Check, .name = "chkGetEanLinks", .caption = "PLU Linked EANs", .rect = {3600, 2160, 1815, 240},
     .parent = "sstGet", .page = 1, .tip = "Get PLU Linked EANs", .member = to<&F::chkGetEanLinks>},
    {.kind = Kind::Button, .name = "cmdClearGet", .caption = kTickAllText, .rect = {3840, 2520, 1215, 320},
     .parent = "sstGet", .page = 0, .tip = kTickAllTipText, .member = to<&F::cmdClearGet>,
     .click = call<&F::cmdClearGet_Click>},
    {.kind = Kind::Frame, .name = "fraGetDataGroup", .caption = "Data Groups", .rect = {720, 720, 2295, 1815},
     .parent = "sstGet", .page = 1, .member = to<&F::fraGetDataGroup>},
    {.kind = Kind::Option, .name = "optGetAllRegisterData", .caption = "PLU's && Depts Only",
     .rect = {120, 360, 1900, 240}, .parent = "fraGetDataGroup", .index = 3, .tip = "Get Dept and PLU files only.",
     .member = to<&F::optGetAllRegisterData>, .click = call<&F::optGetAllRegisterData_Click>},
    {.kind = Kind::Option, .name = "optGetAllRegisterData", .caption = "Include PLU's && Dept's",
     .rect = {120, 720, 2025, 240}, .parent = "fraGetDataGroup", .index = 0,
     .tip = "Get Logo, Func text, Free Key, Direct Key, SRV Parm, Condiments, PLU Menus and Touch Screen, Dept and "
            "PLU files.",
     .member = to<&F::optGetAllRegisterData>, .click = call<&F::optGetAllRegisterData_Click>},
    {.kind = Kind::Option, .name = "optGetAllRegisterData", .caption = "Exclude PLU's && Dept's",
     .rect = {120, 1080, 2025, 240}, .parent = "fraGetDataGroup", .index = 1,
     .tip = "Get Logo, Func text, Free Key, Direct Key, SRV Parm, Condiments, PLU Menus and Touch Screen  files.",
     .member = to<&F::optGetAllRegisterData>, .click = call<&F::optGetAllRegisterData_Click>},
    {.kind = Kind::Option, .name = "optGetAllRegisterData", .caption = "None", .rect = {120, 1440, 1900, 240},
     .parent = "fraGetDataGroup", .index = 2, .tip = "Don't get any data", .flags = flag::Checked,
     .member = to<&F::optGetAllRegisterData>, .click = call<&F::optGetAllRegisterData_Click>},
    {.kind = Kind::Frame, .name = "Frame5", .caption = "Calling Sales Options", .rect = {360, 720, 4695, 1455},
     .parent = "sstGet", .page = 2, .member = to<&F::Frame5>},
    {.kind = Kind::Option, .name = "optCallingSales", .caption = "X Read && Save to File",
     .rect = {120, 360, 2100, 240}, .parent = "Frame5", .index = 0,
     .tip = "Do an X1/X2 read of the register, saving the data to a 'CSV' file -> YYYYMMDD[Reg#]X.CSV.",
     .member = to<&F::optCallingSales>},
    {.kind = Kind::Option, .name = "optCallingSales", .caption = "Z Read && Save to File",
     .rect = {120, 720, 2100, 240}, .parent = "Frame5", .index = 1,
     .tip = "Do a Z1/Z2 read of the register, saving the data to a 'CSV' file -> YYYYMMDD[Reg#]Z.CSV",
     .member = to<&F::optCallingSales>},
    {.kind = Kind::Option, .name = "optCallingSales", .caption = "Don't call sales", .rect = {120, 1080, 2100, 240},
     .parent = "Frame5", .index = 2, .tip = "Don't call sales", .flags = flag::Checked,
     .member = to<&F::optCallingSales>},
    {.kind = Kind::Option, .name = "optCallingSales", .caption = "Clear ECR Sales", .rect = {2640, 720, 1500, 240},
     .parent = "Frame5", .index = 3, .tip = "Clear the sales without saving to file",
     .member = to<&F::optCallingSales>},
    {.kind = Kind::Label, .name = "lblSalesInfo",
     .caption = "These options call/clear; PLU, EAN, Department, Transaction, Hourly, Clerk/Cashier and Customer "
                "Sales.",
     .rect = {240, 2400, 4935, 495}, .parent = "sstGet", .page = 2, .flags = flag::AlignCenter | flag::WordWrap,
     .member = to<&F::lblSalesInfo>},
    {.kind = Kind::Frame, .name = "Frame8", .caption = "GLU Buffer Options", .rect = {1320, 840, 2535, 1455},
     .parent = "sstGet", .page = 3, .member = to<&F::Frame8>},
    {.kind = Kind::Option, .name = "optGluBuffer", .caption = "X Read && Save to File", .rect = {120, 360, 2175, 255},
     .parent = "Frame8", .index = 2,
     .tip = "Do an X read of the GLU Buffer, saving the data to a 'CSV' file -> YYYYMMDD[Reg#]XGLU.CSV",
     .member = to<&F::optGluBuffer>},
    {.kind = Kind::Option, .name = "optGluBuffer", .caption = "Z Read && Save to File", .rect = {120, 720, 2175, 255},
     .parent = "Frame8", .index = 1,
     .tip = "Do a Z read of the GLU Buffer, saving the data to a 'CSV' file -> YYYYMMDD[Reg#]ZGLU.CSV",
     .member = to<&F::optGluBuffer>},
    {.kind = Kind::Option, .name = "optGluBuffer", .caption = "Don't read GLU Buffer", .rect = {120, 1080, 2175, 255},
     .parent = "Frame8", .index = 0, .tip = "Don't read GLU Buffer", .flags = flag::Checked,
     .member = to<&F::optGluBuffer>},
};

}  // namespace

// ---- building ---------------------------------------------------------------------

QFont frmMain::windowFont(bool bold)
{
    // The common font of the run frames: italic in both weights, with only the boldness chosen by
    // the caller. A size of 8.25 points is 11 pixels at 96 dpi, which is why the fractional setter
    // is used.
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setItalic(true);
    f.setBold(bold);
    return f;
}

// Works in two passes: the table creates the controls with the handlers it names, then the rows
// marked kUntickImage get sendBoxRule. That rule needs to know which box was clicked, and a plain
// member handler in the table would not tell it.
void frmMain::buildSendFrame()
{
    const ControlSet made = buildControls(*this, kSendFrame);
    for (const ControlRow& row : kSendFrame) {
        // Only Check rows may carry this mark, since the control is fetched as a CheckBox on the
        // next line. The RAM image row does not have it; its own handler applies the opposite
        // rule.
        if (row.flags & kUntickImage) {
            auto* box = made.get<CheckBox>(QString::fromLatin1(row.name));
            // The box is captured by value as a pointer, so each handler keeps its own box after
            // the loop has moved on.
            box->Click = [this, box] { sendBoxRule(box); };
        }
    }
    // The frame's colours and bold font come first, then the fonts of the controls inside it, with
    // the two command buttons left bold.
    runFrameColours(Frame2, sstSend);
    controlFonts(Frame2, {cmdSend, cmdClearSend});
}

// No second pass is needed here: no Retrieve row carries kUntickImage. The RAM image box of this
// tab therefore has no rule that links it to the other boxes, and ticking it leaves them as they
// are.
void frmMain::buildRetrieveFrame()
{
    buildControls(*this, kRetrieveFrame);
    runFrameColours(Frame1, sstGet);
    controlFonts(Frame1, {cmdRetrieve, cmdClearGet, lblSalesInfo});
}

// The runs read the tabs through this one object, which the window holds. The pointer is followed
// without a check, so the object must have been made before the first call.
RunTabValues& frmMain::tabValues()
{
    return *tabValues_;
}

// ---- send tab -----------------------------------------------------------------------

// A data-group box other than the memory image: ticking it unticks the memory image.
void frmMain::sendBoxRule(CheckBox* box)
{
    FS_PROC("frmMain", "Sub sendBoxRule", faults::fsArgs("box", box->objectName()));
    // Only a tick matters; unticking a box changes nothing else. Unticking the image runs
    // chkSendAllRamData_Click, which then skips its clearing loop because the image is off, so the
    // tick just made survives. That nested call also sets the button's caption back to Tick All.
    if (box->Value() == vbChecked && chkSendAllRamData->Value() == vbChecked)
        chkSendAllRamData->setValue(vbUnchecked);
}

// The memory image goes alone: ticking it clears every other choice.
void frmMain::chkSendAllRamData_Click()
{
    FS_PROC("frmMain", "Sub chkSendAllRamData_Click");
    // Every box in this list carries kUntickImage in the table, and the two must stay matched: a
    // new data-group box needs the mark to untick the image and a place in the list to be cleared
    // by it. Each setValue here runs sendBoxRule, which does nothing for an unticked box, so the
    // image keeps its tick throughout.
    if (chkSendAllRamData->Value() == vbChecked) {
        for (CheckBox* b : {chkBlow, chkSendTime, chkSendDept, chkSendEanLinks, ChkSendLogo, ChkSendFunctionText,
                            chkSendFreeKey, chkSendTcpConfig, chkSendDirectKey, chkSendAutoKeys, chkSendPluMenuPreset,
                            chkSendCondimentFile, chkSendTouchScreen, chkSendSRVparm})
            if (b->Value() == vbChecked)
                b->setValue(vbUnchecked);
    }
    // Done whether the image was ticked or unticked, so after either the next press of the button
    // ticks the boxes. Code that wants the other caption must set it after any change that can
    // reach this handler.
    cmdClearSend->setCaption(kTickAll);
    // Products cannot go along with the image, so the choice is forced to 3, "Don't send". With
    // "MODIFIED only" selected, for example, pluSendOption is 4 and changes to 3 here; if it is 3
    // already, the options are left alone.
    if (chkSendAllRamData->Value() == vbChecked && pluSendOption != 3) {
        pluSendOption = 3;
        for (int i : {0, 1, 2, 4})
            optSendPluOption(i).setValue(false);
        // Selecting item 3 runs optSendPluOption_Click, which stores 3 again and leaves the image
        // ticked, because it unticks the image only for another choice.
        optSendPluOption(3).setValue(true);
    }
}

// Keeps the global pluSendOption in step with the selected item; the runs read that global and not
// the option buttons. Item 0 has to be confirmed, and any item except 3 excludes the RAM image.
void frmMain::optSendPluOption_Click(int16_t Index)
{
    FS_PROC("frmMain", "Sub optSendPluOption_Click", faults::fsArgs("Index", Index));
    // Stored before the question is asked. If the user cancels, the nested Click for item 3 writes
    // 3 over the 0, so the refused choice does not remain.
    pluSendOption = Index;
    // On a developer's PC the question is skipped and item 0 is accepted at once.
    if (Index == 0 && !developerPc) {
        // vbDefaultButton2 makes Cancel the default, so pressing Enter by habit does not accept
        // the deletion.
        const int answer = MsgBox(QStringLiteral("Selecting this option will first DELETE ALL PRODUCTS AND THEIR "
                                                 "SALES!  Do you wish to proceed?"),
                                  vbOKCancel + vbCritical + vbDefaultButton2, QStringLiteral("Warning . . ."));
        // Falls back to "Don't send" by selecting item 3, whose Click has finished by the time
        // setValue returns. A ticked image stays ticked, since the refused choice never reaches
        // the test below.
        if (answer == vbCancel) {
            optSendPluOption(3).setValue(true);
            return;
        }
    }
    // The counterpart of the forcing in chkSendAllRamData_Click. Choosing item 4 with the image
    // ticked unticks the image; the handler this sets off sees it unticked, does not touch the
    // product options, and so leaves the 4 in place.
    if (chkSendAllRamData->Value() == vbChecked && pluSendOption != 3)
        chkSendAllRamData->setValue(vbUnchecked);
}

// The caption alone says what the next press does.
void frmMain::cmdClearSend_Click()
{
    FS_PROC("frmMain", "Sub cmdClearSend_Click");
    // The boxes themselves are not examined. If the user ticked some by hand, the caption still
    // reads Tick All and the press ticks the rest.
    if (cmdClearSend->Caption() == kTickAll) {
        // With both flags false the departments, the linked EANs and the product option keep their
        // state. A ticked image does not: the first box ticked removes it through sendBoxRule.
        ChangeValueSendChkBoxes(QStringLiteral("1"), false, false);
        // Must follow the ticking, because unticking the image on the way sets the caption back to
        // Tick All.
        cmdClearSend->setCaption(kUnTickAll);
        cmdClearSend->setToolTip(kUnTickAllTip);
    } else {
        // Clearing reaches further than ticking: the Products page is cleared too and its option
        // goes back to item 3. The image flag can stay false, since ticking the image puts the
        // caption back to Tick All and so leads to the other branch.
        ChangeValueSendChkBoxes(QStringLiteral("0"), true, false);
        cmdClearSend->setCaption(kTickAll);
        cmdClearSend->setToolTip(kTickAllTip);
    }
}

void frmMain::chkTest_Click()
{
    FS_PROC("frmMain", "Sub chkTest_Click");
    // Keeps the box permanently ticked: a click that unticks it is undone at once. The setValue
    // runs this handler a second time, which finds the box ticked and stops, so there is no
    // endless loop. registerFrame makes the comms test without asking this box.
    if (ChkTest->Value() == vbUnchecked)
        ChkTest->setValue(vbChecked);
}

// Refreshes the counts on every change of tab, in either direction; PreviousTab does not affect
// what is done. doEvents lets other waiting events run first, so handlers of other controls may
// execute before the counts are updated.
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
    // Ticking the direct keys brings in the free keys; unticking them leaves the free keys alone.
    // The nested chkGetFreekeys_Click finds its own box ticked and does nothing, so the two
    // handlers do not chase each other.
    if (chkGetDirectKeys->Value() == vbChecked)
        chkGetFreekeys->setValue(vbChecked);
}

void frmMain::chkGetFreekeys_Click()
{
    FS_PROC("frmMain", "Sub chkGetFreekeys_Click");
    // The other half of the rule: without the free keys the direct keys cannot stay, so they are
    // unticked too. Ticking the free keys does not tick the direct keys, which remain optional.
    if (chkGetFreekeys->Value() == vbUnchecked && chkGetDirectKeys->Value() == vbChecked)
        chkGetDirectKeys->setValue(vbUnchecked);
}

void frmMain::ChkRtvTest_Click()
{
    FS_PROC("frmMain", "Sub ChkRtvTest_Click");
    // As in chkTest_Click, the box cannot be left unticked, and the nested call ends because the
    // value is then vbChecked.
    if (ChkRtvTest->Value() == vbUnchecked)
        ChkRtvTest->setValue(vbChecked);
}

void frmMain::cmdClearGet_Click()
{
    FS_PROC("frmMain", "Sub cmdClearGet_Click");
    // As on the Send tab, the caption and not the state of the boxes decides the direction.
    if (cmdClearGet->Caption() == kTickAll) {
        // Products and RAM image are left out. No rule on this tab unticks the image, so one that
        // was already ticked stays ticked beside the other boxes.
        ChangeValueGetChkBoxes(QStringLiteral("1"), false, false);
        cmdClearGet->setCaption(kUnTickAll);
        cmdClearGet->setToolTip(kUnTickAllTip);
    } else {
        // Here the image flag has to be true: nothing else on this tab would clear that box.
        ChangeValueGetChkBoxes(QStringLiteral("0"), true, true);
        cmdClearGet->setCaption(kTickAll);
        cmdClearGet->setToolTip(kTickAllTip);
        // The item that does nothing has a different index in each group: 2 is "Don't call sales",
        // but in the GLU group 2 is an X read and 0 is "Don't read GLU Buffer".
        optCallingSales(2).setValue(true);
        optGluBuffer(0).setValue(true);
    }
}

// The items set the boxes and the Tick All caption, never its tooltip.
void frmMain::optGetAllRegisterData_Click(int16_t Index)
{
    FS_PROC("frmMain", "Sub optGetAllRegisterData_Click", faults::fsArgs("Index", Index));
    // Sets the four boxes of the Products page directly. The linked EANs are set only while their
    // box is enabled; a disabled box keeps its value.
    auto setProducts = [this](int value) {
        chkGetDepartments->setValue(value);
        chkGetPLUs->setValue(value);
        chkGetEANs->setValue(value);
        if (Enabled(chkGetEanLinks))
            chkGetEanLinks->setValue(value);
    };
    // Each item is a preset that overwrites the boxes; they can be changed by hand afterwards
    // without affecting the selected item.
    switch (Index) {
    // File boxes and products are ticked together, but the RAM image is not part of "all" and
    // keeps its state.
    case 0:
        ChangeValueGetChkBoxes(QStringLiteral("1"), true, false);
        cmdClearGet->setCaption(kUnTickAll);
        break;
    // The call leaves the products alone because include_products is false, so they have to be
    // cleared separately in case an earlier choice ticked them.
    case 1:
        cmdClearGet->setCaption(kUnTickAll);
        ChangeValueGetChkBoxes(QStringLiteral("1"), false, false);
        setProducts(vbUnchecked);
        break;
    // The only item that also clears the RAM image. cmdRetrieve_Click selects it again once a
    // command has finished.
    case 2:
        ChangeValueGetChkBoxes(QStringLiteral("0"), true, true);
        cmdClearGet->setCaption(kTickAll);
        break;
    // The file boxes are cleared and only the products ticked. The caption becomes Tick All
    // although products are ticked, so the next press adds the file boxes to them.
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
    // Converted once, before any control is touched: a text that is not a truth value raises its
    // error while all the controls still have their old state. registerFrame calls this with
    // "False" before a register's run and "True" after it; only the enabled state changes, so the
    // ticks are still there for the next register.
    const bool on = boolText(state);
    // Item 2 of the PLU options stays disabled.
    for (int i : {0, 1, 3, 4})
        optSendPluOption(i).setEnabled(on);
    // These groups have no hidden item, so all their indices are switched, unlike the PLU options
    // above.
    for (int i : {0, 1, 2, 3})
        optGetAllRegisterData(i).setEnabled(on);
    for (int i : {0, 1, 2, 3})
        optCallingSales(i).setEnabled(on);
    // The GLU group has three items, 0 to 2, one fewer than the groups above.
    for (int i : {0, 1, 2})
        optGluBuffer(i).setEnabled(on);
    // A new box on either tab must be added here, or it could be changed while a register is being
    // served. SEND and RETRIEVE are in the list so that no second command starts during a run;
    // hangup relies on this call to enable them again when it is used inside a run. The Hangup
    // button is not in the list, so this operation does not switch it off.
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

// Sets the Retrieve boxes to one value, "1" or "0", with the products and the RAM image only on
// request. It leaves the option groups and the button's caption to the caller, which is why
// cmdClearGet_Click and cmdRetrieve_Click reset the sales and GLU choices themselves.
void frmMain::ChangeValueGetChkBoxes(const QString& Value, bool include_products, bool include_AllRam)
{
    FS_PROC("frmMain", "Sub ChangeValueGetChkBoxes",
            faults::fsArgs("Value", Value, "include_products", include_products, "include_AllRam", include_AllRam));
    const int v = valueText(Value);
    // Callers ask for the image only when clearing; none of them ticks it together with the
    // separate files.
    if (include_AllRam)
        chkGetAllRamData->setValue(v);
    if (include_products) {
        chkGetPLUs->setValue(v);
        chkGetEANs->setValue(v);
        // A disabled box is skipped and keeps its value; the same holds for the TCP/IP and
        // all-files boxes below.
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

// Sets the Send boxes to one value. Each setValue runs the box's Click rule before the next line,
// so the position of the RAM image among the boxes matters. CmdSend_Click calls this only when the
// command ran to its end; after a failed dial the ticks stay for another try.
void frmMain::ChangeValueSendChkBoxes(const QString& Value, bool include_products, bool include_AllRam)
{
    FS_PROC("frmMain", "Sub ChangeValueSendChkBoxes",
            faults::fsArgs("Value", Value, "include_products", include_products, "include_AllRam", include_AllRam));
    const int v = valueText(Value);
    ChkSendFunctionText->setValue(v);
    ChkSendLogo->setValue(v);
    chkSendTime->setValue(v);
    chkSendFreeKey->setValue(v);
    // Pass include_AllRam only with "0", as the callers do. With "1" the image tick would clear
    // the four boxes just set, and the next box ticked would then untick the image, leaving all
    // five off.
    if (include_AllRam)
        chkSendAllRamData->setValue(v);
    for (CheckBox* b : {chkSendDirectKey, chkSendPluMenuPreset, chkSendCondimentFile, chkSendTouchScreen,
                        chkSendSRVparm, chkSendAutoKeys})
        b->setValue(v);
    // The departments and linked EANs take the value given, but the product option does not depend
    // on it: with this flag set it goes to item 3 even for "1".
    if (include_products) {
        chkSendDept->setValue(v);
        if (Enabled(chkSendEanLinks))
            chkSendEanLinks->setValue(v);
        // Going through the option rather than the global alone keeps both in step: the Click it
        // runs stores 3 in pluSendOption, which the next run reads.
        optSendPluOption(3).setValue(true);
    }
    // Skipped while the box is disabled, as is the all-files box below. When ticked, either one
    // unticks the image like any other box of this tab.
    if (Enabled(chkSendTcpConfig))
        chkSendTcpConfig->setValue(v);
    if (Enabled(chkBlow))
        chkBlow->setValue(v);
}

void frmMain::ChangeStateCommandButtons(const QString& state)
{
    FS_PROC("frmMain", "Sub ChangeStateCommandButtons", faults::fsArgs("state", state));
    // The menus and editing buttons are switched apart from the tab controls, so that
    // registerFrame can choose which set comes back first after a run. Each menu name below must
    // exist in this window, because the result of menu() is used without a check.
    const bool on = boolText(state);
    // The top-level menus only: their items keep their own state.
    for (const char* m : {"mnuEdit", "mnuTools", "mnuFile", "mnuHelp", "mnuReports"})
        menu(QString::fromLatin1(m))->setEnabled(on);
    // The location list too: closing it writes into the site databases it
    // names, in transactions of the workspace a run is using.
    for (CommandButton* b : {cmdLogoText, cmdFunctionText, cmdFreeKey, cmdDirectKeys, cmdAutoKeys, cmdEditProducts,
                             cmdEditDepartments, cmdCondiments, cmdPluMenus, cmdModemConfig, cmdTcpConfig, cmdEditECR,
                             cmdLocations})
        b->setEnabled(on);
}
