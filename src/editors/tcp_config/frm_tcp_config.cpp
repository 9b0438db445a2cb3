// The TCP/IP configuration window: layout, load, activation, the register
// choice, Edit, Ok, Cancel and Close, the general enabling, the tab controls'
// focus hand-over and the focus of a failed entry; its data, its entry checks
// and its gaming switches.

#include "editors/tcp_config/frm_tcp_config.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/veltra_comms.h"
#include "platform/forms/control_table.h"
#include "platform/forms/events.h"
#include "platform/forms/fonts.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QSet>
#include <cmath>
#include <string_view>

namespace bound = common::bound;

using namespace platform::forms;

namespace {

// The module name that the FS_PROC lines pass on, each together with its procedure's own name.
// Both are plain strings, so renaming the form or a method does not change them; they have to be
// edited by hand.
constexpr const char* kModule = "frmTcpConfig";
constexpr long kWhite = 0xFFFFFF;
// ChangeControlState takes its colour as decimal text and turns it back with toLong, which reads
// base 10. White therefore travels as "16777215"; a hex text such as "FFFFFF" would come back as
// 0, which is black.
const QString kWhiteText = QString::number(kWhite);
// The common tail of both notices in showNoData. It brings its own blank line in front, so the two
// messages end without a line break.
const QString kNoDataEnd = QStringLiteral("\r\n\r\nNB: This option is only applicable to the Orvanix TCP/IP "
                                          "Interfaces for Veltra ECR's.");

// Counts from 0 up to and including last, so an entry's position equals the number it shows:
// numbers(99) gives 100 entries, with "10" at index 10. SetEntryDivisor depends on this when it
// takes the index of the points list as the number of decimals.
QStringList numbers(int last)
{
    QStringList out;
    for (int i = 0; i <= last; ++i)
        out << QString::number(i);
    return out;
}

// Replaces the whole content of a list and then selects an entry by its position, not by its text.
// The chosen position has to lie within the items given, and it is set last because the entry must
// exist before it can be selected.
void fill(ComboBox* list, const QStringList& items, int chosen)
{
    list->Clear();
    for (const QString& s : items)
        list->AddItem(s);
    list->setListIndex(chosen);
}

using F = frmTcpConfig;
// The window has a fixed border, so the fixed positions in the control table never have to adapt
// to another size. The constructor takes the minimize and maximize buttons off separately.
constexpr WindowRow kWindow = {"TCP/IP Configuration", BorderStyle::FixedSingle, StartUpPosition::CenterOwner,
                               10710, 8400};
constexpr FontSpec kSansSerif = {"MS Sans Serif", 8.25};
// Rows of the control table name their container by text. These two constants have to equal the
// .name of the tab controls' own rows, and the page number in a row then picks the tab, counted
// from 0 in the order of the caption.
constexpr const char* kTcp = "SSTabTcp";
constexpr const char* kGaming = "SSTabGaming";
// The entries' bold captions; a check box's box at its caption's right end.
constexpr std::uint32_t kCaption = flag::NoWrap | flag::Bold;
constexpr std::uint32_t kTick = flag::CaptionLeft | flag::Bold;
// Tab index 0 is the register list's.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "lblNoData", .rect = {5760, 120, 4740, 1335},
     .flags = flag::WordWrap | flag::AlignCenter, .member = to<&F::lblNoData>},
    {.kind = Kind::Tabs, .name = "SSTabTcp", .caption = "TCP/IP|Modem|Email|Gaming", .rect = {120, 1560, 10350, 5640},
     .tabIndex = 1, .member = to<&F::SSTabTcp>},
    // The whole of the Gaming tab's page.
    {.kind = Kind::Tabs, .name = "SSTabGaming", .caption = "Server|Accrue|Redeem|Misc", .rect = {30, 330, 10290, 5280},
     .parent = kTcp, .page = 3, .tabIndex = 16, .member = to<&F::SSTabGaming>},
    {.kind = Kind::Button, .name = "btEdit", .caption = "&Edit", .rect = {6600, 7380, 1215, 375}, .tabIndex = 61,
     .tip = "Edit/Accept the changes", .member = to<&F::btEdit>, .click = call<&F::btEdit_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Ca&ncel", .rect = {7920, 7380, 1215, 375}, .tabIndex = 62,
     .tip = "Restore the previous values", .flags = flag::NoValidation, .member = to<&F::btCancel>,
     .click = call<&F::btCancel_Click>},
    {.kind = Kind::Button, .name = "btClose", .caption = "&Close", .rect = {9240, 7380, 1215, 375}, .tabIndex = 63,
     .tip = "Close the form", .member = to<&F::btClose>, .click = call<&F::btClose_Click>},
    // Tab "TCP/IP"
    {.kind = Kind::Label, .name = "label", .caption = "Gateway Address", .rect = {270, 735, 2160, 255}, .parent = kTcp,
     .page = 0, .index = 0, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGatewayAddress", .rect = {2550, 690, 2400, 315}, .parent = kTcp, .page = 0,
     .tabIndex = 2, .font = kSansSerif, .member = to<&F::txtGatewayAddress>},
    {.kind = Kind::Label, .name = "label", .caption = "DNS Server Address", .rect = {270, 1215, 2160, 255},
     .parent = kTcp, .page = 0, .index = 1, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtDNSServerAddress", .rect = {2550, 1170, 2400, 315}, .parent = kTcp, .page = 0,
     .tabIndex = 3, .font = kSansSerif, .member = to<&F::txtDNSServerAddress>},
    {.kind = Kind::Frame, .name = "fraTLog", .caption = "T-Log", .rect = {270, 1770, 7200, 1335}, .parent = kTcp,
     .page = 0, .member = to<&F::fraTLog>},
    {.kind = Kind::Label, .name = "label", .caption = "T-Log Server Address", .rect = {120, 405, 2160, 255},
     .parent = "fraTLog", .index = 2, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtTLogServerAddress", .rect = {2280, 360, 2400, 315}, .parent = "fraTLog",
     .tabIndex = 4, .font = kSansSerif, .member = to<&F::txtTLogServerAddress>},
    {.kind = Kind::Check, .name = "chkTLogSendingEnabled", .caption = "Enable Sending of T-Log Data to T-Log Server",
     .rect = {120, 840, 4560, 255}, .parent = "fraTLog", .tabIndex = 5,
     .tip = "Check to allow sending of T-Log Data to the T-Log Server", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkTLogSendingEnabled>},
    // Tab "Modem"
    {.kind = Kind::Label, .name = "lblSerial", .caption = "Baud Rate", .rect = {270, 735, 1560, 255}, .parent = kTcp,
     .page = 1, .flags = kCaption, .font = kSansSerif, .member = to<&F::lblSerial>},
    {.kind = Kind::Combo, .name = "cboModemBaudRate", .rect = {1950, 690, 1215, 315}, .parent = kTcp, .page = 1,
     .tabIndex = 6, .tip = "Modem Baud Rate or WorldPad On-Line Baud Rate", .font = kSansSerif,
     .member = to<&F::cboModemBaudRate>},
    {.kind = Kind::Label, .name = "label", .caption = "Modem Retries", .rect = {270, 1215, 1560, 255}, .parent = kTcp,
     .page = 1, .index = 3, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboModemRetries", .rect = {1950, 1170, 1215, 315}, .parent = kTcp, .page = 1,
     .tabIndex = 7, .font = kSansSerif, .member = to<&F::cboModemRetries>},
    {.kind = Kind::Label, .name = "label", .caption = "Modem Timeout", .rect = {270, 1695, 1560, 255}, .parent = kTcp,
     .page = 1, .index = 4, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboModemTimeout", .rect = {1950, 1650, 1215, 315}, .parent = kTcp, .page = 1,
     .tabIndex = 8, .font = kSansSerif, .member = to<&F::cboModemTimeout>},
    {.kind = Kind::Label, .name = "label", .caption = "Modem Holdoff", .rect = {270, 2175, 1560, 255}, .parent = kTcp,
     .page = 1, .index = 5, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboModemHoldoff", .rect = {1950, 2130, 1215, 315}, .parent = kTcp, .page = 1,
     .tabIndex = 9, .font = kSansSerif, .member = to<&F::cboModemHoldoff>},
    {.kind = Kind::Label, .name = "label", .caption = "Connect Using", .rect = {270, 2655, 1560, 255}, .parent = kTcp,
     .page = 1, .index = 6, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboConnectUsing", .rect = {1950, 2610, 1215, 315}, .parent = kTcp, .page = 1,
     .tabIndex = 10, .font = kSansSerif, .member = to<&F::cboConnectUsing>},
    {.kind = Kind::Label, .name = "label", .caption = "ISP Phone Number", .rect = {3870, 735, 1800, 255},
     .parent = kTcp, .page = 1, .index = 7, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtISPPhoneNumber", .rect = {5790, 690, 3000, 315}, .parent = kTcp, .page = 1,
     .tabIndex = 11, .font = kSansSerif, .member = to<&F::txtISPPhoneNumber>},
    {.kind = Kind::Label, .name = "label", .caption = "ISP User Name", .rect = {3870, 1215, 1800, 255}, .parent = kTcp,
     .page = 1, .index = 8, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtISPUserName", .rect = {5790, 1170, 3000, 315}, .parent = kTcp, .page = 1,
     .tabIndex = 12, .font = kSansSerif, .member = to<&F::txtISPUserName>},
    {.kind = Kind::Label, .name = "label", .caption = "ISP Password", .rect = {3870, 1695, 1800, 255}, .parent = kTcp,
     .page = 1, .index = 9, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtISPPassword", .rect = {5790, 1650, 3000, 315}, .parent = kTcp, .page = 1,
     .tabIndex = 13, .flags = flag::Password, .font = kSansSerif, .member = to<&F::txtISPPassword>},
    // Tab "Email"
    {.kind = Kind::Label, .name = "label", .caption = "SMTP Server", .rect = {270, 735, 1800, 255}, .parent = kTcp,
     .page = 2, .index = 10, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtSMTPServer", .rect = {2190, 690, 4800, 315}, .parent = kTcp, .page = 2,
     .tabIndex = 14, .font = kSansSerif, .member = to<&F::txtSMTPServer>},
    {.kind = Kind::Label, .name = "label", .caption = "Email Recipient", .rect = {270, 1215, 1800, 255}, .parent = kTcp,
     .page = 2, .index = 11, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtEmailRecipient", .rect = {2190, 1170, 4800, 315}, .parent = kTcp, .page = 2,
     .tabIndex = 15, .font = kSansSerif, .member = to<&F::txtEmailRecipient>},
    // Tab "Gaming", page "Server"
    {.kind = Kind::Label, .name = "label", .caption = "Interface", .rect = {150, 615, 1440, 255}, .parent = kGaming,
     .page = 0, .index = 12, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingInterface", .rect = {1710, 570, 2400, 315}, .parent = kGaming, .page = 0,
     .tabIndex = 17, .font = kSansSerif, .member = to<&F::cboGamingInterface>,
     .click = call<&F::cboGamingInterface_Click>},
    {.kind = Kind::Label, .name = "label", .caption = "System ID", .rect = {150, 1095, 1440, 255}, .parent = kGaming,
     .page = 0, .index = 13, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingSystemID", .rect = {1710, 1050, 1335, 315}, .parent = kGaming, .page = 0,
     .tabIndex = 18, .font = kSansSerif, .member = to<&F::txtGamingSystemID>},
    {.kind = Kind::Label, .name = "label", .caption = "Server Port", .rect = {150, 1575, 1440, 255}, .parent = kGaming,
     .page = 0, .index = 14, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingServerPort", .rect = {1710, 1530, 1335, 315}, .parent = kGaming, .page = 0,
     .tabIndex = 19, .font = kSansSerif, .member = to<&F::txtGamingServerPort>},
    {.kind = Kind::Label, .name = "label", .caption = "Server Address", .rect = {150, 2055, 1440, 255},
     .parent = kGaming, .page = 0, .index = 15, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingServerAddress", .rect = {1710, 2010, 2400, 315}, .parent = kGaming,
     .page = 0, .tabIndex = 20, .font = kSansSerif, .member = to<&F::txtGamingServerAddress>},
    {.kind = Kind::Label, .name = "label", .caption = "Register Name", .rect = {150, 2535, 1440, 255},
     .parent = kGaming, .page = 0, .index = 16, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingRegisterName", .rect = {1710, 2490, 2400, 315}, .parent = kGaming, .page = 0,
     .tabIndex = 21, .tip = "The Register Name which will identify the transaction on some Gaming Servers",
     .font = kSansSerif, .member = to<&F::txtGamingRegisterName>},
    {.kind = Kind::Label, .name = "label", .caption = "MCR Track Number", .rect = {4590, 615, 1800, 255},
     .parent = kGaming, .page = 0, .index = 17, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboMCRTrack", .rect = {6510, 570, 1335, 315}, .parent = kGaming, .page = 0,
     .tabIndex = 22, .font = kSansSerif, .member = to<&F::cboMCRTrack>},
    {.kind = Kind::Label, .name = "label", .caption = "Points Tab", .rect = {4590, 1095, 1800, 255}, .parent = kGaming,
     .page = 0, .index = 18, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingPointsTab", .rect = {6510, 1050, 1335, 315}, .parent = kGaming, .page = 0,
     .tabIndex = 23, .tip = "The number of decimal places for points", .font = kSansSerif,
     .member = to<&F::cboGamingPointsTab>},
    {.kind = Kind::Frame, .name = "fraTransactionIDs", .caption = "Calvera Transaction ID's",
     .rect = {150, 3090, 4560, 1680}, .parent = kGaming, .page = 0, .member = to<&F::fraTransactionIDs>},
    {.kind = Kind::Button, .name = "cmdEditTransactionID", .caption = "Edit ID's", .rect = {120, 720, 1200, 375},
     .parent = "fraTransactionIDs", .tabIndex = 24, .member = to<&F::cmdEditTransactionID>,
     .click = call<&F::cmdEditTransactionID_Click>},
    {.kind = Kind::Label, .name = "lblTransIdLow", .caption = "Low", .rect = {1560, 345, 840, 255},
     .parent = "fraTransactionIDs", .flags = kCaption, .font = kSansSerif, .member = to<&F::lblTransIdLow>},
    {.kind = Kind::Text, .name = "txtGamingTransIdLow", .rect = {2400, 300, 1800, 315}, .parent = "fraTransactionIDs",
     .tabIndex = 25, .tip = "The low end of the Transaction ID Range for this ECR",
     .flags = flag::AlignRight | flag::Bold, .font = kSansSerif, .member = to<&F::txtGamingTransIdLow>},
    {.kind = Kind::Label, .name = "lbltransIdHigh", .caption = "High", .rect = {1560, 765, 840, 255},
     .parent = "fraTransactionIDs", .flags = kCaption, .font = kSansSerif, .member = to<&F::lbltransIdHigh>},
    {.kind = Kind::Text, .name = "txtGamingTransIdHigh", .rect = {2400, 720, 1800, 315}, .parent = "fraTransactionIDs",
     .tabIndex = 26, .tip = "The high end of the Transaction ID Range for this ECR",
     .flags = flag::AlignRight | flag::Bold, .font = kSansSerif, .member = to<&F::txtGamingTransIdHigh>},
    {.kind = Kind::Label, .name = "lblTransIdCurrent", .caption = "Current", .rect = {1560, 1185, 840, 255},
     .parent = "fraTransactionIDs", .flags = kCaption, .font = kSansSerif, .member = to<&F::lblTransIdCurrent>},
    {.kind = Kind::Text, .name = "txtGamingTransIdCurrent", .rect = {2400, 1140, 1800, 315},
     .parent = "fraTransactionIDs", .tabIndex = 27,
     .tip = "The current Transaction ID within the above range for this ECR", .flags = flag::AlignRight | flag::Bold,
     .font = kSansSerif, .member = to<&F::txtGamingTransIdCurrent>},
    // Page "Accrue"
    {.kind = Kind::Frame, .name = "fraAccrue", .caption = "Accrual Settings", .rect = {150, 450, 7440, 3480},
     .parent = kGaming, .page = 1, .flags = flag::Bold, .font = kSansSerif, .member = to<&F::fraAccrue>},
    {.kind = Kind::Label, .name = "label", .caption = "Account", .rect = {120, 405, 3240, 255}, .parent = "fraAccrue",
     .index = 19, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingAccrueAcc", .rect = {3480, 360, 1335, 315}, .parent = "fraAccrue",
     .tabIndex = 28, .tip = "The account to accrue points to", .font = kSansSerif,
     .member = to<&F::cboGamingAccrueAcc>},
    {.kind = Kind::Label, .name = "label", .caption = "Conversion Rate", .rect = {120, 825, 3240, 255},
     .parent = "fraAccrue", .index = 20, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingAccrueConv", .rect = {3480, 780, 1335, 315}, .parent = "fraAccrue",
     .tabIndex = 29,
     .tip = "This is the number that the sale value (displayed) is multiplied by to calculate points to accrue",
     .flags = flag::AlignRight, .font = kSansSerif, .member = to<&F::txtGamingAccrueConv>},
    {.kind = Kind::Label, .name = "label", .caption = "Rounding", .rect = {120, 1245, 3240, 255}, .parent = "fraAccrue",
     .index = 21, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingAccrueRounding", .rect = {3480, 1200, 1335, 315}, .parent = "fraAccrue",
     .tabIndex = 30, .tip = "Accrued points are rounded using this method", .font = kSansSerif,
     .member = to<&F::cboGamingAccrueRounding>},
    {.kind = Kind::Label, .name = "label", .caption = "Minimum Level", .rect = {120, 1665, 3240, 255},
     .parent = "fraAccrue", .index = 22, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingAccrueMinLevel", .rect = {3480, 1620, 1335, 315}, .parent = "fraAccrue",
     .tabIndex = 31, .tip = "Cannot accrue less than this number (per transaction)", .flags = flag::AlignRight,
     .font = kSansSerif, .member = to<&F::txtGamingAccrueMinLevel>},
    {.kind = Kind::Label, .name = "label", .caption = "Maximum Level", .rect = {120, 2085, 3240, 255},
     .parent = "fraAccrue", .index = 23, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingAccrueMaxLevel", .rect = {3480, 2040, 1335, 315}, .parent = "fraAccrue",
     .tabIndex = 32, .tip = "Cannot accrue more than this number (per transaction)", .flags = flag::AlignRight,
     .font = kSansSerif, .member = to<&F::txtGamingAccrueMaxLevel>},
    {.kind = Kind::Label, .name = "label", .caption = "Multiples of", .rect = {120, 2505, 3240, 255},
     .parent = "fraAccrue", .index = 24, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingAccrueMultiple", .rect = {3480, 2460, 1335, 315}, .parent = "fraAccrue",
     .tabIndex = 33, .tip = "Points can only be accrued in multiples of this number", .flags = flag::AlignRight,
     .font = kSansSerif, .member = to<&F::txtGamingAccrueMultiple>},
    {.kind = Kind::Label, .name = "label", .caption = "ComputaGame Re-Conversion Rate", .rect = {120, 2925, 3240, 255},
     .parent = "fraAccrue", .index = 25, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingComputaGameReConvertRate", .rect = {3480, 2880, 1335, 315},
     .parent = "fraAccrue", .tabIndex = 34, .tip = "This Rate used to convert Points back to Dollars for ComputaGame.",
     .flags = flag::AlignRight, .font = kSansSerif, .member = to<&F::txtGamingComputaGameReConvertRate>},
    // Page "Redeem"
    {.kind = Kind::Frame, .name = "fraRedeem", .caption = "Redemption Settings", .rect = {150, 450, 4080, 3060},
     .parent = kGaming, .page = 2, .flags = flag::Bold, .font = kSansSerif, .member = to<&F::fraRedeem>},
    {.kind = Kind::Label, .name = "label", .caption = "Account", .rect = {120, 405, 1800, 255}, .parent = "fraRedeem",
     .index = 26, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingRedeemAcc", .rect = {2040, 360, 1335, 315}, .parent = "fraRedeem",
     .tabIndex = 35, .tip = "The account to redeem points from", .font = kSansSerif,
     .member = to<&F::cboGamingRedeemAcc>},
    {.kind = Kind::Label, .name = "label", .caption = "Conversion Rate", .rect = {120, 825, 1800, 255},
     .parent = "fraRedeem", .index = 27, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingRedeemConv", .rect = {2040, 780, 1335, 315}, .parent = "fraRedeem",
     .tabIndex = 36,
     .tip = "This is the number that the sale value (displayed) is multiplied by to calculate points to redeem",
     .flags = flag::AlignRight, .font = kSansSerif, .member = to<&F::txtGamingRedeemConv>},
    {.kind = Kind::Label, .name = "label", .caption = "Rounding", .rect = {120, 1245, 1800, 255}, .parent = "fraRedeem",
     .index = 28, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingRedeemRounding", .rect = {2040, 1200, 1335, 315}, .parent = "fraRedeem",
     .tabIndex = 37, .tip = "Redeemed points are rounded using this method", .font = kSansSerif,
     .member = to<&F::cboGamingRedeemRounding>},
    {.kind = Kind::Label, .name = "label", .caption = "Minimum Level", .rect = {120, 1665, 1800, 255},
     .parent = "fraRedeem", .index = 29, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingRedeemMinLevel", .rect = {2040, 1620, 1335, 315}, .parent = "fraRedeem",
     .tabIndex = 38, .tip = "Cannot redeem less than this number (per transaction)", .flags = flag::AlignRight,
     .font = kSansSerif, .member = to<&F::txtGamingRedeemMinLevel>},
    {.kind = Kind::Label, .name = "label", .caption = "Maximum Level", .rect = {120, 2085, 1800, 255},
     .parent = "fraRedeem", .index = 30, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingRedeemMaxLevel", .rect = {2040, 2040, 1335, 315}, .parent = "fraRedeem",
     .tabIndex = 39, .tip = "Cannot redeem more than this number (per transaction)", .flags = flag::AlignRight,
     .font = kSansSerif, .member = to<&F::txtGamingRedeemMaxLevel>},
    {.kind = Kind::Label, .name = "label", .caption = "Multiples of", .rect = {120, 2505, 1800, 255},
     .parent = "fraRedeem", .index = 31, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Text, .name = "txtGamingRedeemMultiple", .rect = {2040, 2460, 1335, 315}, .parent = "fraRedeem",
     .tabIndex = 40, .tip = "Points can only be redeemed in multiples of this number", .flags = flag::AlignRight,
     .font = kSansSerif, .member = to<&F::txtGamingRedeemMultiple>},
    {.kind = Kind::Frame, .name = "Frame2", .caption = "Redemption Flags", .rect = {4350, 450, 5760, 3660},
     .parent = kGaming, .page = 2, .flags = flag::Bold, .font = kSansSerif, .member = to<&F::Frame2>},
    {.kind = Kind::Check, .name = "chkGamingAllowVoids", .caption = "Allow Void Transactions to Redeem",
     .rect = {120, 300, 5400, 255}, .parent = "Frame2", .tabIndex = 41,
     .tip = "Check to allow points redemption in Void Mode", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkGamingAllowVoids>},
    {.kind = Kind::Check, .name = "chkGamingAllowRefunds", .caption = "Allow Refund Transactions to Redeem",
     .rect = {120, 660, 5400, 255}, .parent = "Frame2", .tabIndex = 42,
     .tip = "Check to allow points redemption in Refund Mode", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkGamingAllowRefunds>},
    {.kind = Kind::Check, .name = "chkGamingPreCheckPoints", .caption = "Pre-Check Points Sufficiency",
     .rect = {120, 1020, 5400, 255}, .parent = "Frame2", .tabIndex = 43,
     .tip = "Allow Pre-Check of points in Pay-ByPoints (before contacting server).", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkGamingPreCheckPoints>},
    {.kind = Kind::Check, .name = "chkGamingAllowPPtsOnServerTimeout", .caption = "Allow P/Pts on Server Timeout",
     .rect = {120, 1380, 5400, 255}, .parent = "Frame2", .tabIndex = 44,
     .tip = "Allow Pay-By-Points to proceed even if server didn't respond.", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkGamingAllowPPtsOnServerTimeout>},
    {.kind = Kind::Check, .name = "chkGamingSuppressErrorOnServerTimeout",
     .caption = "Suppress Error on Server Timeout", .rect = {120, 1740, 5400, 255}, .parent = "Frame2", .tabIndex = 45,
     .tip = "Suppress error message on operator display when server times out on a Redeem", .flags = kTick,
     .font = kSansSerif, .member = to<&F::chkGamingSuppressErrorOnServerTimeout>},
    {.kind = Kind::Check, .name = "chkGamingDisallowPartPPts", .caption = "Disallow Partial Pay By Points",
     .rect = {120, 2100, 5400, 255}, .parent = "Frame2", .tabIndex = 46,
     .tip = "Tick to not allow partial Payment By Points", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkGamingDisallowPartPPts>},
    {.kind = Kind::Check, .name = "chkDisallowPartVisaTend", .caption = "Disallow Partial Pay By Visa Cash Tender",
     .rect = {120, 2460, 5400, 255}, .parent = "Frame2", .tabIndex = 47,
     .tip = "Tick to not allow partial Payment By Visa Cash (World Pad)", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkDisallowPartVisaTend>},
    {.kind = Kind::Check, .name = "chkGamingRestrictPPtsToAccruePoints",
     .caption = "Restrict P/Pts to Transaction Accrue Points", .rect = {120, 2820, 5400, 255}, .parent = "Frame2",
     .tabIndex = 48, .tip = "Tick to restrict the maximum number of points to Redeem to no more than you would Accrue",
     .flags = kTick, .font = kSansSerif, .member = to<&F::chkGamingRestrictPPtsToAccruePoints>},
    {.kind = Kind::Check, .name = "chkGamingRestrictPPtsToOncePerTransaction",
     .caption = "Restrict P/Pts to One Per Transaction", .rect = {120, 3180, 5400, 255}, .parent = "Frame2",
     .tabIndex = 49, .tip = "Tick to restrict Pay By Points to once per transaction", .flags = kTick,
     .font = kSansSerif, .member = to<&F::chkGamingRestrictPPtsToOncePerTransaction>},
    // Page "Misc"
    {.kind = Kind::Label, .name = "label", .caption = "Server Timeout", .rect = {150, 615, 2400, 255},
     .parent = kGaming, .page = 3, .index = 32, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingServerTimeout", .rect = {2670, 570, 1695, 315}, .parent = kGaming,
     .page = 3, .tabIndex = 50, .tip = "How long to wait for the Gaming Server to respond.", .font = kSansSerif,
     .member = to<&F::cboGamingServerTimeout>},
    {.kind = Kind::Label, .name = "label", .caption = "Countdown Timer", .rect = {150, 1035, 2400, 255},
     .parent = kGaming, .page = 3, .index = 33, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingCountdownTimer", .rect = {2670, 990, 1695, 315}, .parent = kGaming,
     .page = 3, .tabIndex = 51,
     .tip = "How long  (in seconds) you have to start a transaction after the Gaming Server responds.",
     .font = kSansSerif, .member = to<&F::cboGamingCountdownTimer>},
    {.kind = Kind::Label, .name = "label", .caption = "Redeem Timeout", .rect = {150, 1455, 2400, 255},
     .parent = kGaming, .page = 3, .index = 34, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingServerRedeemTimeout", .rect = {2670, 1410, 1695, 315}, .parent = kGaming,
     .page = 3, .tabIndex = 52, .tip = "How long to wait for the Gaming Server to respond to a redeem request.",
     .font = kSansSerif, .member = to<&F::cboGamingServerRedeemTimeout>},
    {.kind = Kind::Label, .name = "label", .caption = "Member Price Level", .rect = {150, 1875, 2400, 255},
     .parent = kGaming, .page = 3, .index = 35, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingMemberPricelevel", .rect = {2670, 1830, 1695, 315}, .parent = kGaming,
     .page = 3, .tabIndex = 53, .tip = "Change to this price level when the member card is swiped", .font = kSansSerif,
     .member = to<&F::cboGamingMemberPricelevel>},
    {.kind = Kind::Label, .name = "label", .caption = "Points Calculation", .rect = {150, 2295, 2400, 255},
     .parent = kGaming, .page = 3, .index = 36, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingPointsCalc", .rect = {2670, 2250, 1695, 315}, .parent = kGaming, .page = 3,
     .tabIndex = 54, .tip = "Points are calculated using this method", .font = kSansSerif,
     .member = to<&F::cboGamingPointsCalc>},
    {.kind = Kind::Label, .name = "label", .caption = "Card Digits to Display", .rect = {150, 2715, 2400, 255},
     .parent = kGaming, .page = 3, .index = 37, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingCardDigitsToDisplay", .rect = {2670, 2670, 1695, 315}, .parent = kGaming,
     .page = 3, .tabIndex = 55, .tip = "The member number is this many digits from the RHS (0 = Display All)",
     .font = kSansSerif, .member = to<&F::cboGamingCardDigitsToDisplay>},
    {.kind = Kind::Label, .name = "label", .caption = "Posn of Turbo '=' Sign", .rect = {150, 3135, 2400, 255},
     .parent = kGaming, .page = 3, .index = 38, .flags = kCaption, .font = kSansSerif, .member = to<&F::label>},
    {.kind = Kind::Combo, .name = "cboGamingPosnEqualSign", .rect = {2670, 3090, 1695, 315}, .parent = kGaming,
     .page = 3, .tabIndex = 56,
     .tip = "The position of the 'equal' sign in the card number used by some older Turbo NSW Sites",
     .font = kSansSerif, .member = to<&F::cboGamingPosnEqualSign>},
    // Right of the lists (2640 + 1695), not over them.
    {.kind = Kind::Check, .name = "chkAllowManualCardEntryMGRmode", .caption = "Allow Manual Card Entry in MGR Mode",
     .rect = {4470, 570, 5640, 255}, .parent = kGaming, .page = 3, .tabIndex = 57,
     .tip = "Check to allow manual card number entry in MGR Mode", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkAllowManualCardEntryMGRmode>},
    {.kind = Kind::Check, .name = "chkAllowManualCardEntryVOIDmode", .caption = "Allow Manual Card Entry in VOID Mode",
     .rect = {4470, 990, 5640, 255}, .parent = kGaming, .page = 3, .tabIndex = 58,
     .tip = "Check to allow manual card number entry in VOID Mode", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkAllowManualCardEntryVOIDmode>},
    {.kind = Kind::Check, .name = "chkAllowManualCardEntryREGmode", .caption = "Allow Manual Card Entry in REG Mode",
     .rect = {4470, 1410, 5640, 255}, .parent = kGaming, .page = 3, .tabIndex = 59,
     .tip = "Check to allow manual card number entry in REG Mode", .flags = kTick, .font = kSansSerif,
     .member = to<&F::chkAllowManualCardEntryREGmode>},
    {.kind = Kind::Check, .name = "chkAllowPPtsOnManualCardEntryREGmode",
     .caption = "Allow Pay-By-Points on Manual Card Entry in REG Mode", .rect = {4470, 1830, 5640, 255},
     .parent = kGaming, .page = 3, .tabIndex = 60,
     .tip = "Check to allow Pay-By-Points when manual card number is entered in REG Mode", .flags = kTick,
     .font = kSansSerif, .member = to<&F::chkAllowPPtsOnManualCardEntryREGmode>},
};

// The number a box shows, with the regional separators: blanks around it and
// digit grouping allowed; 0 when it shows none.
double shownNumber(const QString& text)
{
    // The parsed value counts only when the parser accepts the whole text. Anything it rejects
    // gives 0 here and not a partly read number, so callers that must tell "0" from bad text have
    // to run their own check first, as the entry checks do.
    double d = 0;
    return platform::vb::isRegionalGroupedNumber(text, &d) ? d : 0.0;
}

// Rounds to the nearest whole number before a value is stored: 2.5 gives 2 and 3.5 gives 4. A
// plain cast would cut instead of round, which matters after scaling: 1.15 * 100 comes out
// slightly below 115 in binary and would be stored as 114.
qlonglong whole(double d)
{
    return qlonglong(std::nearbyint(d));  // halves to the even neighbour
}

// Shows a transaction ID with digit grouping, 1500 as "1,500" where the comma is the grouping
// sign. Code that reads such a box back must accept grouping, which is why shownNumber and the
// checks use isRegionalGroupedNumber.
QString groupedNumber(const QVariant& v)
{
    return platform::vb::FormatRegional(NullSafeNum(v), QStringLiteral("##,##0"));
}

// Rates are stored as whole millionths. A stored 1500000 is divided by 1000000 and shown as
// "1.500000", with the regional decimal sign. storedRate is the way back, and both have to keep
// the same factor.
QString rateText(const QVariant& v)
{
    double d = 0;
    isNumericValue(NullSafeNum(v), &d);
    return platform::vb::FormatRegional(d / 1000000.0, QStringLiteral("0.000000"));
}

// The way back for the plain and for the grouped number boxes: "1,500" and "1500" both store 1500.
// Text that is no number becomes 0 through shownNumber.
QVariant storedNumber(const QString& text)
{
    return whole(shownNumber(text));
}

// Turns a shown rate into millionths: "1.5" gives 1500000, formatted as "001500000" and read back
// as 1500000. The format has no decimals, so the step through text rounds away the binary
// remainder of the multiplication; the leading zeros do no harm, as toLongLong reads base 10.
QVariant storedRate(const QString& text)
{
    return platform::vb::Format(shownNumber(text) * 1000000.0, QStringLiteral("000000000")).toLongLong();
}

// What a rate box shows when no row is on display. It has the pattern of kRateFormat, so it looks
// like a rate that has passed its check.
constexpr const char* kRateZeroText = "000.000000";
// What a level box shows when no row is on display. It is a fixed text and keeps its two decimals
// even while the points decimals are 0 or 1.
constexpr const char* kLevelZeroText = "0000.00";
// The check boxes take no focus colour from the bindings, because wireEvents gives each of them
// its own GotFocus and LostFocus handlers, which paint the box yellow and back to the button
// colour.
constexpr auto kNoColour = FieldBindings::Highlight::None;

// tblTcpConfig's columns and the fields that show them, in the order a row is
// shown: the points decimals before the levels, the interface (whose presets
// act while editing) before what its presets set. The register name is the
// register's, in RegisterParameters; the levels are shown and stored in the
// points decimals.
constexpr FieldRow kFields[] = {
    {.kind = bound::List, .column = "GamingPointsTab", .control = "cboGamingPointsTab",
     .flags = common::fieldflag::Special},
    {.kind = bound::Text, .column = "RegisterNumber", .control = "txtGamingRegisterName", .text = "",
     .saved = FieldBindings::Saved::Never, .flags = common::fieldflag::Special},
    {.kind = bound::List, .column = "GamingCountdownTimer", .control = "cboGamingCountdownTimer", .value = 0},
    {.kind = bound::List, .column = "GamingServerTimeout", .control = "cboGamingServerTimeout", .value = 0},
    {.kind = bound::List, .column = "GamingServerRedeemTimeout", .control = "cboGamingServerRedeemTimeout", .value = 0},
    {.kind = bound::List, .column = "GamingInterface", .control = "cboGamingInterface", .value = 0},
    {.kind = bound::List, .column = "GamingMcrTrack", .control = "cboMCRTrack", .value = 0},
    {.kind = bound::List, .column = "UseModem", .control = "cboConnectUsing", .value = 0},
    {.kind = bound::List, .column = "GamingModemBaudRate", .control = "cboModemBaudRate", .value = 0},
    {.kind = bound::List, .column = "Modemretries", .control = "cboModemRetries", .value = 0},
    {.kind = bound::List, .column = "ModemTimeout", .control = "cboModemTimeout", .value = 0},
    {.kind = bound::List, .column = "ModemHoldoff", .control = "cboModemHoldoff", .value = 0},
    {.kind = bound::Text, .column = "EmailRecipient", .control = "txtEmailRecipient", .text = ""},
    {.kind = bound::Text, .column = "GamingServerAddress", .control = "txtGamingServerAddress", .text = ""},
    {.kind = bound::Text, .column = "GamingSystemID", .control = "txtGamingSystemID", .text = "", .shown = plainNumberText,
     .stored = storedNumber},
    {.kind = bound::Text, .column = "GatewayAddress", .control = "txtGatewayAddress", .text = ""},
    {.kind = bound::Text, .column = "DNSServerAddress", .control = "txtDNSServerAddress", .text = ""},
    {.kind = bound::Text, .column = "TLogServerAddress", .control = "txtTLogServerAddress", .text = ""},
    {.kind = bound::Text, .column = "SMTPServer", .control = "txtSMTPServer", .text = ""},
    {.kind = bound::Text, .column = "ISPPassword", .control = "txtISPPassword", .text = ""},
    {.kind = bound::Text, .column = "ISPUserName", .control = "txtISPUserName", .text = ""},
    {.kind = bound::Text, .column = "ISPPhoneNumber", .control = "txtISPPhoneNumber", .text = ""},
    {.kind = bound::Text, .column = "GamingServerPort", .control = "txtGamingServerPort", .text = "", .shown = plainNumberText,
     .stored = storedNumber},
    {.kind = bound::Text, .column = "GamingTransIdLow", .control = "txtGamingTransIdLow", .text = "0", .shown = groupedNumber,
     .stored = storedNumber},
    {.kind = bound::Text, .column = "GamingTransIdHigh", .control = "txtGamingTransIdHigh", .text = "0", .shown = groupedNumber,
     .stored = storedNumber},
    {.kind = bound::Text, .column = "GamingTransIdCurrent", .control = "txtGamingTransIdCurrent", .text = "0", .shown = groupedNumber,
     .stored = storedNumber},
    {.kind = bound::List, .column = "GamingAccrueAcc", .control = "cboGamingAccrueAcc", .value = 0},
    {.kind = bound::Text, .column = "GamingAccrueConv", .control = "txtGamingAccrueConv", .text = kRateZeroText,
     .shown = rateText, .stored = storedRate},
    {.kind = bound::Text, .column = "GamingComputaGameReConvertRate", .control = "txtGamingComputaGameReConvertRate", .text = kRateZeroText,
     .shown = rateText, .stored = storedRate},
    {.kind = bound::List, .column = "GamingAccrueRounding", .control = "cboGamingAccrueRounding", .value = 2},
    {.kind = bound::Text, .column = "GamingAccrueMinLevel", .control = "txtGamingAccrueMinLevel", .text = kLevelZeroText,
     .flags = common::fieldflag::Special},
    {.kind = bound::Text, .column = "GamingAccrueMaxLevel", .control = "txtGamingAccrueMaxLevel", .text = kLevelZeroText,
     .flags = common::fieldflag::Special},
    {.kind = bound::Text, .column = "GamingAccrueMultiple", .control = "txtGamingAccrueMultiple", .text = kLevelZeroText,
     .flags = common::fieldflag::Special},
    {.kind = bound::List, .column = "GamingRedeemAcc", .control = "cboGamingRedeemAcc", .value = 0},
    {.kind = bound::Text, .column = "GamingRedeemConv", .control = "txtGamingRedeemConv", .text = kRateZeroText,
     .shown = rateText, .stored = storedRate},
    {.kind = bound::List, .column = "GamingRedeemRounding", .control = "cboGamingRedeemRounding", .value = 0},
    {.kind = bound::Text, .column = "GamingRedeemMinLevel", .control = "txtGamingRedeemMinLevel", .text = kLevelZeroText,
     .flags = common::fieldflag::Special},
    {.kind = bound::Text, .column = "GamingRedeemMaxLevel", .control = "txtGamingRedeemMaxLevel", .text = kLevelZeroText,
     .flags = common::fieldflag::Special},
    {.kind = bound::Text, .column = "GamingRedeemMultiple", .control = "txtGamingRedeemMultiple", .text = kLevelZeroText,
     .flags = common::fieldflag::Special},
    {.kind = bound::YesNo, .column = "TLogSendingEnabled", .control = "chkTLogSendingEnabled", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingVoidsRedeem", .control = "chkGamingAllowVoids", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingRefundsRedeem", .control = "chkGamingAllowRefunds", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingManualCardEntryMGR", .control = "chkAllowManualCardEntryMGRmode", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingManualCardEntryVOID", .control = "chkAllowManualCardEntryVOIDmode", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingPreCheckPoints", .control = "chkGamingPreCheckPoints", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingAllowPPtsOnServerTimeout", .control = "chkGamingAllowPPtsOnServerTimeout", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingSuppressErrorOnServerTimeout", .control = "chkGamingSuppressErrorOnServerTimeout", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingManualCardEntryREG", .control = "chkAllowManualCardEntryREGmode", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingPPtsOnManualCardEntryREG", .control = "chkAllowPPtsOnManualCardEntryREGmode", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingDisallowPartVisaTend", .control = "chkDisallowPartVisaTend", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingDisallowPartPPts", .control = "chkGamingDisallowPartPPts", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingRestrictPPtsToAccruePoints", .control = "chkGamingRestrictPPtsToAccruePoints", .value = 0, .highlight = kNoColour},
    {.kind = bound::YesNo, .column = "GamingRestrictPPtsToOncePerTransaction", .control = "chkGamingRestrictPPtsToOncePerTransaction", .value = 0, .highlight = kNoColour},
    {.kind = bound::List, .column = "GamingMemberPriceLevel", .control = "cboGamingMemberPricelevel", .value = 1},
    {.kind = bound::List, .column = "GamingPointsCalc", .control = "cboGamingPointsCalc", .value = 0},
    {.kind = bound::List, .column = "GamingCardDigitsToDisplay", .control = "cboGamingCardDigitsToDisplay", .value = 0},
    {.kind = bound::List, .column = "GamingPosnEqualSign", .control = "cboGamingPosnEqualSign", .value = 0},
};

// VB colours keep blue in the high byte and red in the low one, so 00FFFF is full green and full
// red, which makes yellow. Read as a web colour the same digits would be cyan.
constexpr long kYellow = 0x00FFFF;
// Three digits before and six after the decimal sign, just enough for the highest rate the checks
// allow, 999.999999. A typed 1.5 is rewritten as "001.500000" once it is accepted.
const QString kRateFormat = QStringLiteral("000.000000");
// The title of the messages about addresses, the telephone number, values too large for their
// field and texts too long for their column. The rate, level and transaction ID checks use titles
// of their own.
const QString kEntryError = QStringLiteral("Entry Error");

// A bound in a message: VB's general number form (0, 999.999999, 1000000),
// with the regional decimal separator.
QString general(double d)
{
    return platform::vb::FormatRegional(d, QStringLiteral("General Number"));
}

// Only joins the two bounds, which arrive as finished text. The caller formats them in the way the
// box shows its numbers, so a level check can name 9999.99 or 999999 depending on the points
// decimals.
QString validNumberText(const QString& low, const QString& high)
{
    return QStringLiteral("Please enter a valid number from ") + low + QStringLiteral(" to ") + high;
}

// The tool tip of the transaction ID button while the range is closed. Opening the range replaces
// it with another text, and InitTransIdThings puts this one back.
const QString kWarning =
    QStringLiteral("Warning - edit these settings with care, as they must be unique for each ECR in the Site!");

}  // namespace

// Builds the window without any data. The order counts: buildControls creates the widgets and sets
// the members, bindFields and wireEvents use those members, and wireCommands attaches the Edit,
// Cancel and Close logic last. The lists stay empty until Form_Load fills them.
frmTcpConfig::frmTcpConfig() : FormInstance(QStringLiteral("frmTcpConfig"))
{
    setUpWindow(*this, kWindow);
    // Qt hides a window whose flags change after it is shown, so the flags are set here, before
    // the first show.
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    // The register frame belongs to ecr, which holds the pointers to its controls. The form's
    // members are second pointers to the same widgets, so cbRegno and ecr.cbRegno are one and the
    // same list.
    Frame1 = ecr.Frame1;
    cbRegno = ecr.cbRegno;
    lblRegisterName = ecr.lblRegisterName;
    lblRegisterType = ecr.lblRegisterType;
    // The set of built controls is kept for bindFields, since the rows of the field table name
    // their controls by text and need it to find them.
    const ControlSet controls = buildControls(*this, kControls);
    // The register frame is a kit piece: its list leads the tab order.
    setTabOrder({cbRegno, SSTabTcp});
    // The settings frames' captions blue, greyed while the frame is locked.
    for (QGroupBox* g : {fraAccrue, fraRedeem, Frame2})
        g->setStyleSheet(QStringLiteral("QGroupBox::title { color: #0000FF; } "
                                        "QGroupBox::title:disabled { color: #808080; }"));
    // The bindings have to be in place before wireEvents, which asks fields_ to put the focus
    // colours on the controls it knows.
    bindFields(controls);
    wireEvents();
    wireCommands();
}

// Hands the form's part of the edit cycle to edit_ as callbacks. The button handlers only set
// usrCancel and call edit_; what happens when editing opens, is checked, is saved or is cancelled
// stands in the functions assigned here. They capture this, so edit_ must not call them after the
// form is gone.
void frmTcpConfig::wireCommands()
{
    // Choosing a register in the frame arrives here as a callback and not through a click entry in
    // the control table, because the list is not one of the table's rows.
    ecr.chosen = [this] { cbRegno_Click(); };
    SSTabTcp->GotFocus = [this] { SSTabTcp_GotFocus(); };
    SSTabGaming->GotFocus = [this] { SSTabGaming_GotFocus(); };

    EditCommands::Setup s;
    s.form = this;
    s.edit = {btEdit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    s.cancel = btCancel;
    s.close = btClose;
    s.enter.browsing = btEdit;  // the default button in every state
    // The register cannot be changed during an edit. cbRegno_Click would close the recordset being
    // edited and fill the entries from another row, and what had been typed would be lost.
    s.lockedWhileOpen = {cbRegno};
    // Asked through a function because the answer changes with the register: cbRegno_Click and
    // Primary2Text set rowShown_ according to whether a row is on display.
    s.hasRecords = [this] { return rowShown_; };
    // The setup is moved into edit_ here, so s must not be read or changed below this line.
    edit_.setUp(std::move(s));
    // The transaction ID button is a second, smaller edit switch inside the window's own: it reads
    // "Edit ID's" while the range is locked and "OK" while it is open. ids_.open() tells which of
    // the two a click means.
    ids_.setUp(cmdEditTransactionID, QStringLiteral("Edit ID's"), QStringLiteral("OK"));
    // Runs when editing begins. It first unlocks the entries in general, then locks again those
    // that the chosen interface does not permit, and last moves the focus to the gateway address.
    edit_.opened = [this](int32_t) {
        ChangeControlState(true, kWhiteText);
        // Position 5 is "ComputaGame" in the list filled by Form_Load. With it the points decimals
        // and the pre-check box stay locked and the re-conversion rate can be typed; with any
        // other interface it is the other way round. ChangeControlState has just enabled all
        // three, so this has to come after it.
        if (cboGamingInterface->ListIndex() == 5) {
            ChangeStateComputaGameThings(false);
            txtGamingComputaGameReConvertRate->setEnabled(true);
        } else {
            txtGamingComputaGameReConvertRate->setEnabled(false);
        }
        // ChangeStateTransIdThings enables the frame only for Calvera, so the frame's state stands
        // for the interface here. Only the button is released; the three ID boxes stay locked
        // until it is clicked.
        if (Enabled(fraTransactionIDs))
            cmdEditTransactionID->setEnabled(true);
        // The box may lie on a tab that is not shown: it takes the focus all
        // the same, and the shown tab stays.
        if (Enabled(txtGatewayAddress) && txtGatewayAddress->isVisibleTo(SSTabTcp->page(0)) && SSTabTcp->isVisible())
            txtGatewayAddress->setFocus(Qt::OtherFocusReason);
    };
    // ValidateEntries returns nothing and reports through entryError. A flag left over from a box
    // that failed earlier does not block Ok: when the levels and rates pass, the first address
    // check clears it before looking at its own box.
    edit_.validate = [this](int32_t) {
        ValidateEntries();
        return !entryError;
    };
    // Primary2Db takes the recordset by reference and opens it anew, so after saving rsTcpConfig
    // is the recordset that was written.
    edit_.save = [this](int32_t) { Primary2Db(rsTcpConfig); };
    // The name of the register can be changed in this window, so the register frame is read again
    // after saving. The entries are locked afterwards, and the focus is handled last because
    // locking may have taken it from the current entry.
    edit_.saved = [this](int32_t) {
        LoadRegDetailsFrame(this);
        ChangeControlState(false, kWhiteText);
        cmdEditTransactionID->setEnabled(false);
        keepFocus();
    };
    // Puts the window back to the stored row. The row is shown first, because the calls below read
    // the restored interface from its list; with the unsaved choice still in place the transaction
    // ID frame could end up in the wrong state.
    edit_.cancelled = [this](int32_t) {
        usrCancel = true;
        Primary2Text(rsTcpConfig);
        ChangeControlState(false, kWhiteText);
        // The user may cancel while the transaction ID range is open. This closes it, restores the
        // button's caption and tip and locks the three boxes, which ChangeControlState leaves out
        // on purpose.
        InitTransIdThings();
        ChangeStateTransIdThings(cboGamingInterface->ListIndex() == 2);
        // ChangeStateTransIdThings decides on this button by the state edit_ reports. Locking it
        // here as well makes the result independent of the state edit_ has while the callback
        // runs.
        cmdEditTransactionID->setEnabled(false);
        keepFocus();
    };
}

// Called after the entries have been locked by saving or cancelling. If the keyboard focus is
// lost, or rests on a locked control or in another window, it is given to the Edit button.
void frmTcpConfig::keepFocus()
{
    // The entry that had the focus is locked now: Enter and Esc keep working.
    QWidget* now = QApplication::focusWidget();
    // A focus that still sits on an enabled control of this form, such as the Close button, is
    // left alone.
    if (!now || !now->isEnabled() || formOf(now) != this) {
        // With movingFocus_ set, the wrapper made by onValidate skips the check of the box being
        // left. Its text has just been saved or restored, so a message about it would make no
        // sense here.
        const QScopedValueRollback<bool> moving(movingFocus_, true);
        focusIfShown(btEdit);
    }
}

// Fills the lists, locks the entries and only then reads the registers. The lists must be complete
// before a register is chosen, because choosing one shows its row, and a stored position can only
// be selected when the entry exists.
void frmTcpConfig::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Set before any list is filled. cboGamingInterface_Click acts only in the Editing state, so
    // selecting the first interface below applies no presets.
    edit_.setState(EditCommands::Browsing);
    fill(cboConnectUsing, {QStringLiteral("Modem"), QStringLiteral("Direct")}, 0);
    // The positions are part of the logic: 0 and 1 share a preset, 2 opens the transaction IDs and
    // 5 locks the points decimals. Inserting a name in the middle would shift these numbers and
    // the meaning of rows already stored; a new interface belongs at the end.
    fill(cboGamingInterface,
         {QStringLiteral("RovanPoints"), QStringLiteral("Turbo Bonus"), QStringLiteral("Calvera"),
          QStringLiteral("Dacom"), QStringLiteral("Sentinel"), QStringLiteral("ComputaGame"), QStringLiteral("Pulse"),
          QStringLiteral("eBet"), QStringLiteral("Bounty"), QStringLiteral("Ideal Reward Centre")},
         0);
    fill(cboGamingServerTimeout, numbers(99), 10);
    fill(cboGamingCountdownTimer, numbers(99), 5);
    fill(cboGamingServerRedeemTimeout, numbers(99), 10);
    // "Disabled" takes position 0, so track n stands at position n. The presets for the interfaces
    // use these positions: a preset of 2 selects "Track 2".
    fill(cboMCRTrack, {QStringLiteral("Disabled"), QStringLiteral("Track 1"), QStringLiteral("Track 2"),
                       QStringLiteral("Track 3")},
         0);
    // Selected by position: 5 is "9600", counted from "300" at 0.
    fill(cboModemBaudRate,
         {QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
          QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400")},
         5);
    fill(cboModemHoldoff, numbers(99), 0);
    fill(cboModemRetries, numbers(99), 0);
    fill(cboModemTimeout, numbers(99), 0);
    fill(cboGamingRedeemAcc, numbers(99), 0);
    fill(cboGamingAccrueAcc, numbers(99), 0);
    // Offers 0, 1 or 2 decimals. SetEntryDivisor uses the position as the exponent of ten, so the
    // list has to go on starting at 0 without gaps.
    fill(cboGamingPointsTab, numbers(2), 0);
    // Both rounding lists share these positions: 0 is "4/5", 1 is "Up" and 2 is "Down". The
    // ComputaGame preset depends on them when it picks 2 for accruing and 1 for redeeming.
    const QStringList rounding{QStringLiteral("4/5"), QStringLiteral("Up"), QStringLiteral("Down")};
    fill(cboGamingAccrueRounding, rounding, 0);
    fill(cboGamingRedeemRounding, rounding, 0);
    fill(cboGamingPointsCalc, {QStringLiteral("Transaction $"), QStringLiteral("Item")}, 0);
    fill(cboGamingCardDigitsToDisplay, numbers(9), 0);
    fill(cboGamingPosnEqualSign, numbers(9), 0);
    // Offers the levels 0 to 7 and starts on 1, which is also the default the field table gives
    // when no row is shown.
    fill(cboGamingMemberPricelevel, numbers(7), 1);
    // The window opens locked. The transaction ID controls are left out by this call and get their
    // own first state from the two calls that follow.
    ChangeControlState(false, kWhiteText);
    ChangeStateTransIdThings(false);
    InitTransIdThings();
    lblNoData->setCaption(QString());
    // Edit and Cancel stay off until a row is there. Choosing a register in ecr.fill below can
    // enable Edit through Primary2Text, so these lines must come before it and not after.
    btCancel->setEnabled(false);
    btEdit->setEnabled(false);
    // Opens on the Gaming tab with its Accrue page in front; tabs are counted from 0.
    // SSTabTcp_GotFocus returns to the same page when the Gaming tab takes the focus.
    SSTabTcp->setTab(3);
    SSTabGaming->setTab(1);
    // The list is read before the window shows: a database another program
    // holds keeps the window closed. Choosing its entry shows the register.
    ecr.fill(15, true, false);
    ecr.loaded();
}

// Runs each time the window becomes active. The focus is put on the register list the first time
// only, so coming back from a message or another window does not pull the user out of the entry
// they were in.
void frmTcpConfig::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    if (firstActivation())
        focusIfShown(ecr.cbRegno);
    setMousePointer(vbDefault);
}

// Shows the settings of the register just chosen. Two things are needed for that: a layout entry
// for the register and a row in tblTcpConfig. If either is missing, the entries go back to their
// defaults, Edit is locked and a notice says which one to look for.
void frmTcpConfig::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    // The frame has shown the name and type and set the comms context.
    const QString regno = GetRegisterNumber(this);
    // The recordset of the register shown before is closed before the member is given a new one.
    // The test covers the first choice, when none has been opened yet.
    if (rsTcpConfig)
        rsTcpConfig->Close();
    // The register number goes in as a parameter and not as part of the SQL text, so quotes in it
    // need no care. The dynaset type matches the one Primary2Db opens for writing.
    rsTcpConfig = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblTcpConfig WHERE RegisterNumber = ?"),
                                             platform::dao::dbOpenDynaset, platform::dao::Parameters{regno});
    FDSEntry scratch;
    // Only whether the entry is found matters here; the entry itself lands in a scratch variable
    // and is not used.
    const bool layout = getRVFDSEntry(regno, 15, scratch);
    const bool data = AnyData(*rsTcpConfig);
    if (layout && data) {
        Primary2Text(rsTcpConfig);
        // ChangeControlState leaves the three ID boxes out, so they are locked here for every row
        // shown. The line after the loop then sets the frame and its labels by the interface that
        // Primary2Text has just put into the list.
        for (TextBox* t : {txtGamingTransIdLow, txtGamingTransIdHigh, txtGamingTransIdCurrent})
            t->setEnabled(false);
        ChangeStateTransIdThings(cboGamingInterface->ListIndex() == 2);
    } else {
        // The counterpart of what Primary2Text does for a row: without one, hasRecords answers
        // false and neither Edit nor Cancel can be used. Close takes over as the cancel button, so
        // that Esc still has a button to act on.
        rowShown_ = false;
        btCancel->setEnabled(false);
        setCancelButton(btClose);
        btEdit->setEnabled(false);
        ResetDataBoxes();
        FDSEntry again;
        // Asks for the layout again because the notice depends on it: found means that only the
        // data has to be retrieved from the register, not found means that the register has no
        // such configuration.
        showNoData(getRVFDSEntry(regno, 15, again));
    }
    setMousePointer(vbDefault);
}

// Picks one of two notices. With a layout the user can help themselves by retrieving the data;
// without one, retrieving would not help, so the text speaks of the missing FDS entry instead.
// Primary2Text clears the caption as soon as a row is shown.
void frmTcpConfig::showNoData(bool layoutFound)
{
    if (layoutFound)
        lblNoData->setCaption(QStringLiteral("There is no TCP/IP Config data for this ECR.  \r\nBefore editing, you "
                                             "must 'Retrieve' the TCP/IP Config from the ECR.") +
                              kNoDataEnd);
    else
        lblNoData->setCaption(QStringLiteral("There is no entry for TCP/IP Configuration in the FDS.  The register "
                                             "either doesn't support this, or isn't configured for it.") +
                              kNoDataEnd);
}

// The same button is "&Edit" while browsing and "&Ok" while editing, so this handler starts an
// edit or ends it with checking and saving. Which of the two applies is decided inside edit_.
void frmTcpConfig::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    // A Cancel leaves usrCancel set. Unless it is cleared here, the address and telephone checks
    // would return without looking and the check boxes would no longer change colour in the next
    // edit.
    usrCancel = false;
    edit_.edit();
}

void frmTcpConfig::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    // Set before edit_.cancel() runs, so that an address or telephone box that is checked on the
    // way out stays silent: its text is about to be replaced by the stored one.
    usrCancel = true;
    edit_.cancel();
}

// Closes the window through the register frame, which also keeps the last register used. While
// ecr.justLoaded() answers true the click is dropped.
void frmTcpConfig::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    if (ecr.justLoaded())
        return;
    // With no register listed the last register used becomes empty.
    if (cbRegno->ListIndex() < 0)
        lastRegisterNumberUsed = QString();
    ecr.close(true);
}

// Lets edit_ have a say when the window is about to close by any route, not just by the Close
// button. The answer goes back through Cancel; true keeps the window open.
void frmTcpConfig::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    // HandleUnloadMode works with VB's integer truth value, where true is -1. On the way back any
    // value other than 0 counts as true.
    int16_t cancel = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, cancel, int16_t(UnloadMode));
    Cancel = cancel != 0;
}

// Locks or unlocks the entries as a whole and paints the text boxes. It goes by control names, so
// a control added to the window is covered without a change here, while one with a lock rule of
// its own has to be added to the list of exceptions. Callers apply the rules of the interface
// after this call, since it enables everything it reaches.
void frmTcpConfig::ChangeControlState(bool state, const QString& back_colour)
{
    FS_PROC(kModule, "Sub ChangeControlState", faults::fsArgs("state", state, "back_colour", back_colour));
    // The exceptions. The two tab controls are among them because in Qt a disabled parent disables
    // all its children and its own tabs, and the user could no longer leaf through the pages while
    // the row is locked. The transaction ID controls follow ChangeStateTransIdThings and
    // InitTransIdThings instead.
    static const QSet<QString> kept{
        QStringLiteral("Frame1"),           QStringLiteral("lblRegisterNumber"),    QStringLiteral("cbRegno"),
        QStringLiteral("lblRegisterType"),  QStringLiteral("lblRegisterName"),      QStringLiteral("lblNoData"),
        QStringLiteral("btEdit"),           QStringLiteral("btCancel"),             QStringLiteral("btClose"),
        QStringLiteral("SSTabTcp"),         QStringLiteral("SSTabGaming"),          QStringLiteral("fraTransactionIDs"),
        QStringLiteral("lblTransIdLow"),    QStringLiteral("lbltransIdHigh"),       QStringLiteral("lblTransIdCurrent"),
        QStringLiteral("txtGamingTransIdLow"), QStringLiteral("txtGamingTransIdHigh"),
        QStringLiteral("txtGamingTransIdCurrent"), QStringLiteral("cmdEditTransactionID")};
    // The text is read as a decimal number. One that cannot be read gives 0, which would paint the
    // boxes black.
    const long colour = back_colour.toLong();
    // Locking the entry that has the focus moves the focus on: no check runs for it.
    const QScopedValueRollback<bool> moving(movingFocus_, true);
    for (QWidget* w : controls<QWidget>()) {
        if (!controlOf(w) && !qobject_cast<QGroupBox*>(w))
            continue;  // the tab pages and the controls' own parts
        const QString name = w->objectName();
        if (name.isEmpty() || kept.contains(name))
            continue;
        // Frames are switched along with the controls in them. Both are needed when unlocking: Qt
        // keeps a control disabled that was disabled by itself, even when its frame is enabled
        // again.
        w->setEnabled(state);
        // The name prefix picks the text boxes, and the cast confirms it. Lists, check boxes and
        // labels keep the colour they have.
        if (name.startsWith(QLatin1String("txt")))
            if (auto* t = dynamic_cast<TextBox*>(w))
                t->setBackColor(colour);
    }
}

// Passes the focus from the tab bar on to the first entry of the page in front, so the user can
// type at once after choosing a tab. The numbers follow the captions: 0 TCP/IP, 1 Modem, 2 Email,
// 3 Gaming.
void frmTcpConfig::SSTabTcp_GotFocus()
{
    FS_PROC(kModule, "Sub SSTabTcp_GotFocus");
    switch (SSTabTcp->Tab()) {
    case 0: focusIfShown(txtGatewayAddress); break;
    case 1: focusIfShown(cboModemBaudRate); break;
    case 2: focusIfShown(txtSMTPServer); break;
    case 3:
        // The Accrue page is brought to the front first, because the account list that gets the
        // focus lies on that page and has to be visible for it.
        SSTabGaming->setTab(1);
        focusIfShown(cboGamingAccrueAcc);
        break;
    default: break;
    }
}

// The same hand-over one level down, for the pages inside Gaming: 0 Server, 1 Accrue, 2 Redeem, 3
// Misc. Each case names a list on its own page, so a list moved to another page needs a change
// here too.
void frmTcpConfig::SSTabGaming_GotFocus()
{
    FS_PROC(kModule, "Sub SSTabGaming_GotFocus");
    switch (SSTabGaming->Tab()) {
    case 0: focusIfShown(cboGamingInterface); break;
    case 1: focusIfShown(cboGamingAccrueAcc); break;
    case 2: focusIfShown(cboGamingRedeemAcc); break;
    case 3: focusIfShown(cboGamingServerTimeout); break;
    default: break;
    }
}

// Brings the user back to an entry that failed and marks its text, so that typing replaces it. The
// checks of Ok and the transaction ID button use it after their message has been shown.
void frmTcpConfig::SetFocusOn(QWidget* my_Control)
{
    FS_PROC(kModule, "Sub SetFocusOn");
    // The box left has had its check: moving the focus runs none again.
    {
        const QScopedValueRollback<bool> moving(movingFocus_, true);
        focusIfShown(my_Control);
    }
    SelectAllText(my_Control);
}

// Attaches a check to a text box with the one condition that applies to every check: it does not
// run while the form itself moves the focus. Without it, the jump to a failed entry would check
// the box being left and could show a second message on top of the first.
void frmTcpConfig::onValidate(TextBox* box, std::function<void(bool& Cancel)> check)
{
    // The check is moved into the handler and lives as long as the box keeps it. The flag is read
    // at the moment the box is left, not when the handler is attached.
    box->Validate = [this, check = std::move(check)](bool& Cancel) {
        if (!movingFocus_)
            check(Cancel);
    };
}

// ---- data -------------------------------------------------------------------
// One binding table that shows a tblTcpConfig row, resets the entries and
// stores them back, and the points decimals every level box is shown and
// stored in.

void frmTcpConfig::bindFields(const ControlSet& controls)
{
    // The function is called to complete rows whose values depend on the state of the form, those
    // marked Special in the field table. The last branch takes whatever is not named above it, so
    // a new Special row that is no level needs a branch of its own.
    fields_.add(kFields, controls, [this](const FieldRow& row, FieldBindings::Field& f) {
        // Wrapped in a string_view so that the comparisons below look at the characters; comparing
        // two plain pointers would only compare addresses.
        const std::string_view column = row.column;
        if (column == "GamingPointsTab") {
            // Shows the points decimals and sets the divisor in one go. The row stands first in
            // the field table for this reason: the levels further down are divided by
            // entryDivisor, and with the divisor of the previous register 1500 could appear as
            // "1500" in place of "15.00".
            f.shownBy([this](const QVariant& v) {
                cboGamingPointsTab->setListIndex(NullSafeListIndex(v, cboGamingPointsTab->ListCount(), 0));
                SetEntryDivisor();
            });
        } else if (column == "RegisterNumber") {
            // The column holds the register number, but the box shows the name that belongs to it.
            // The row is marked as never saved, because writing the box back would put a name into
            // the key column; Primary2Db stores the name through SaveRegisterName.
            f.shownBy([this](const QVariant& v) {
                txtGamingRegisterName->setText(GetRegisterName(this, true, NullSafeStr(v).toString()));
            });
        } else {
            // A level in the points decimals.
            f.shown([this](const QVariant& v) {
                 // A stored level that does not fit a 32-bit integer is shown as 0. Storing goes
                 // the other way: with two decimals "12.50" is multiplied by 100 and written as
                 // 1250, and unreadable text is written as 0.
                 int32_t n = 0;
                 return dispNum(toInt32HalfEven(NullSafeNum(v), n) ? n : 0);
             }).stored([this](const QString& t) { return QVariant(whole(shownNumber(t) * entryDivisor)); });
        }
    });
}

// Shows the row of the given recordset, or clears the window when there is none. Both choosing a
// register and cancelling an edit end up here, so the two always show a row in the same way. It
// leaves the locks of the entries to its callers.
void frmTcpConfig::Primary2Text(platform::dao::RecordsetPtr& rs)
{
    FS_PROC(kModule, "Sub Primary2Text");
    // Both tests are needed: a recordset may never have been opened, or it may be open without a
    // row. In either case the layout is taken as found and the notice asks the user to retrieve
    // the data.
    if (!rs || !AnyData(*rs)) {
        rowShown_ = false;
        btCancel->setEnabled(false);
        setCancelButton(btClose);
        btEdit->setEnabled(false);
        ResetDataBoxes();
        showNoData(true);
        return;
    }
    // From here on edit_ sees a record, because hasRecords reads this flag, and Edit can be used.
    rowShown_ = true;
    btEdit->setEnabled(true);
    lblNoData->setCaption(QString());
    // Events that are waiting are handled before the fields are filled, which lets the window
    // repaint without the old notice first. Handlers can run inside this call, so nothing above it
    // should leave the form half changed.
    doEvents();
    // The fields are shown in the order of the field table, and that order matters for the points
    // decimals and the interface.
    fields_.show(*rs);
}

void frmTcpConfig::ResetDataBoxes()
{
    FS_PROC(kModule, "Sub ResetDataBoxes");
    // Fixed texts, whatever the points decimals; the points list stays.
    fields_.showDefaults();
}

// Writes the entries to the row of the chosen register. The recordset is opened anew, so the write
// starts from the row as it is in the database now, and since rs is a reference the caller's
// member then holds the new recordset. The entries must have passed ValidateEntries before, as
// nothing is checked here.
void frmTcpConfig::Primary2Db(platform::dao::RecordsetPtr& rs)
{
    FS_PROC(kModule, "Sub Primary2Db");
    if (rs)
        rs->Close();
    rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblTcpConfig WHERE RegisterNumber = ?"),
                                    platform::dao::dbOpenDynaset, platform::dao::Parameters{GetRegisterNumber(this)});
    // The register's name and its settings are stored together or not at all.
    mainWorkspace->BeginTrans();
    // DAO accepts new field values only between Edit and Update, and Update is what writes them.
    // Moving the store call outside this pair would fail or lose the values.
    rs->Edit();
    // The number is taken from the row just opened and not from the register list, so the name
    // goes to the same register as the settings.
    SaveRegisterName(NullSafeStr(rs->Fields(QStringLiteral("RegisterNumber")).Value()).toString(),
                     txtGamingRegisterName->Text());
    // Disabled and locked controls write what they show.
    fields_.store(*rs, false);
    rs->Update();
    mainWorkspace->CommitTrans();
}

// ---- points decimals -----------------------------------------------------------------

QString frmTcpConfig::dispNum(int32_t Num) const
{
    // The divisor can be 0: with no entry chosen the list index is -1, and ten to the power of -1
    // rounds to 0. Dividing by 1 in that case keeps the result a finite number.
    const int32_t divisor = entryDivisor > 0 ? entryDivisor : 1;
    // Builds as many places as there are points decimals. With two decimals and a divisor of 100
    // the stored 1500 becomes "15.00", with one "150.0", with none "1500". Zero decimals need the
    // separate pattern, or a lone decimal sign would trail the number.
    const QString pattern = pointsDecimals > 0 ? QStringLiteral("0.") + QString(pointsDecimals, QLatin1Char('0'))
                                               : QStringLiteral("0");
    return platform::vb::FormatRegional(double(Num) / divisor, pattern);
}

// Derives both scaling values from the points list. They belong together: pointsDecimals sets how
// many places are shown and entryDivisor what is divided by. Call it whenever the list has changed
// and before any level is shown, checked or stored.
void frmTcpConfig::SetEntryDivisor()
{
    FS_PROC(kModule, "Sub SetEntryDivisor");
    int32_t n = 0;
    toInt32HalfEven(NullSafeNum(cboGamingPointsTab->ListIndex()), n);
    pointsDecimals = int16_t(n);
    // 0, 1 and 2 decimals give 1, 10 and 100. pow works in floating point and may land just beside
    // the whole number, so the result is rounded and not cut.
    entryDivisor = int32_t(std::lround(std::pow(10.0, pointsDecimals)));
}

// Shows the six levels again after the points decimals have changed. The numbers come from the
// stored row and not from the boxes: a stored 1500 stays 1500 and only its display changes, from
// "15.00" to "1500" when the decimals go from 2 to 0.
void frmTcpConfig::RefreshLevelBoxes()
{
    FS_PROC(kModule, "Sub RefreshLevelBoxes");
    if (!rsTcpConfig || !AnyData(*rsTcpConfig))
        return;
    // The pairs repeat the level rows of the field table. A level added there has to be added here
    // as well, or its box would keep the old decimals after a change of the points list.
    const std::pair<TextBox*, const char*> boxes[] = {
        {txtGamingAccrueMinLevel, "GamingAccrueMinLevel"}, {txtGamingAccrueMaxLevel, "GamingAccrueMaxLevel"},
        {txtGamingAccrueMultiple, "GamingAccrueMultiple"}, {txtGamingRedeemMinLevel, "GamingRedeemMinLevel"},
        {txtGamingRedeemMaxLevel, "GamingRedeemMaxLevel"}, {txtGamingRedeemMultiple, "GamingRedeemMultiple"}};
    for (const auto& [box, column] : boxes) {
        int32_t n = 0;
        toInt32HalfEven(NullSafeNum(rsTcpConfig->Fields(QString::fromLatin1(column)).Value()), n);
        box->setText(dispNum(n));
    }
}

// The new decimals take effect when the list is left, not while the user is still stepping through
// it. The divisor has to be set before the boxes are refreshed, because dispNum uses it.
void frmTcpConfig::cboGamingPointsTab_LostFocus()
{
    FS_PROC(kModule, "Sub cboGamingPointsTab_LostFocus");
    HandleLostFocus(cboGamingPointsTab, usrCancel);
    SetEntryDivisor();
    RefreshLevelBoxes();
}

// ---- entry checks -----------------------------------------------------------
// The rate and points checks run when a box is left, the whole-window check
// of Ok, what the table can hold, and the focus colours of the entries.

bool frmTcpConfig::HandleNumericEntryValidate(TextBox* my_Control, double low_Num, double high_Num,
                                              const QString& num_Format, const QString& who_am_I)
{
    FS_PROC(kModule, "Function HandleNumericEntryValidate",
            faults::fsArgs("low_Num", low_Num, "high_Num", high_Num, "num_Format", num_Format, "who_am_I", who_am_I));
    // Both bounds are allowed values, so 0 and 999.999999 pass as rates. A text that is no number
    // fails in the same way as one out of range and gets the same message, with the bounds in
    // general number form.
    double value = 0;
    // The box may show its own grouped text ("1,500"); numbers are typed with the regional separators.
    if (!platform::vb::isRegionalGroupedNumber(my_Control->Text(), &value) || value > high_Num ||
        value < low_Num) {
        MsgBox(validNumberText(general(low_Num), general(high_Num)), vbExclamation | vbOKOnly, who_am_I);
        entryError = true;
        return false;
    }
    // An accepted value is written back in the box's own format, which also settles how many
    // places are kept: "1.5" becomes "001.500000" for a rate, and "1500" becomes "1,500" for a
    // transaction ID.
    my_Control->setText(platform::vb::FormatRegional(value, num_Format));
    return true;
}

// Checks one level against 0 and the largest number that may be stored, 999999, both scaled by the
// points decimals. With two decimals the limit is 9999.99, with none it is 999999. On failure it
// tells the user and sets entryError; marking the text or moving the focus is left to the caller.
bool frmTcpConfig::HandleInputValidate(TextBox* my_Control)
{
    FS_PROC(kModule, "Function HandleInputValidate");
    double value = 0;
    double upper = 0;
    // The limit is read back from its displayed text, so the value compared is the very number the
    // message names.
    platform::vb::isRegionalNumber(dispNum(999999), &upper);
    if (!platform::vb::isRegionalGroupedNumber(my_Control->Text(), &value) || value > upper || value < 0) {
        MsgBox(validNumberText(dispNum(0), dispNum(999999)), vbExclamation | vbOKOnly,
               QStringLiteral("TCP/IP Configuration"));
        entryError = true;
        return false;
    }
    // Scales the value, rounds it and shows it again, so the box holds what will be stored. With
    // two decimals 3.999 becomes 399.9, is rounded to 400 and shown as "4.00". The range check
    // above keeps the scaled value within six digits, far inside an int32_t.
    my_Control->setText(dispNum(int32_t(std::nearbyint(value * entryDivisor))));
    return true;
}

// The full check that Ok runs, since a box that was never left has not been checked yet. It stops
// at the first failure, so the user gets one message and the focus on the box concerned. The
// result is in entryError. Accepted levels and rates are reformatted on the way, so the boxes may
// change even if a later check fails.
void frmTcpConfig::ValidateEntries()
{
    FS_PROC(kModule, "Sub ValidateEntries");
    for (TextBox* box : {txtGamingAccrueMinLevel, txtGamingAccrueMaxLevel, txtGamingAccrueMultiple,
                         txtGamingRedeemMinLevel, txtGamingRedeemMaxLevel, txtGamingRedeemMultiple}) {
        if (!HandleInputValidate(box)) {
            SetFocusOn(box);
            return;
        }
    }
    // The re-conversion rate is checked even when its box is locked, because disabled controls are
    // stored too.
    const std::pair<TextBox*, const char*> rates[] = {
        {txtGamingAccrueConv, "Edit Accrue Conversion Rate"},
        {txtGamingRedeemConv, "Edit Redeem Conversion Rate"},
        {txtGamingComputaGameReConvertRate, "Edit ComputaGame Re-Conversion Rate"}};
    for (const auto& [box, title] : rates) {
        if (!HandleNumericEntryValidate(box, 0, 999.999999, kRateFormat, QString::fromLatin1(title))) {
            SetFocusOn(box);
            return;
        }
    }
    // The address and telephone checks: each clears entryError first.
    using Check = void (frmTcpConfig::*)(bool&);
    // These are the same functions that run when the boxes are left. Cancel is only a local
    // variable here, as there is no focus change to stop; entryError carries the answer.
    const std::pair<TextBox*, Check> boxes[] = {
        {txtDNSServerAddress, &frmTcpConfig::txtDNSServerAddress_Validate},
        {txtGamingServerAddress, &frmTcpConfig::txtGamingServerAddress_Validate},
        {txtGatewayAddress, &frmTcpConfig::txtGatewayAddress_Validate},
        {txtTLogServerAddress, &frmTcpConfig::txtTLogServerAddress_Validate},
        {txtISPPhoneNumber, &frmTcpConfig::txtISPPhoneNumber_Validate}};
    for (const auto& [box, check] : boxes) {
        bool Cancel = false;
        (this->*check)(Cancel);
        // Each function clears the flag before its check, so a true value here can only come from
        // the box just checked.
        if (entryError) {
            SetFocusOn(box);
            return;
        }
    }
    // The transaction-ID range, whatever the interface.
    if (!acceptTransIds())
        return;
    // Asked last, when the entries are valid in themselves. storable has already shown its message
    // and moved the focus; only the flag is missing.
    if (!storable())
        entryError = true;
}

// The check shared by the four address boxes. On failure it shows the caller's message, marks the
// text, and sets both Cancel, which holds the focus in the box, and entryError, which stops Ok. An
// accepted text is left as typed.
void frmTcpConfig::addressValidate(TextBox* box, const QString& message, bool& Cancel)
{
    entryError = false;
    // While cancelling, the text is about to be replaced, so it passes without a message. The flag
    // has been cleared just before, and no old error stays behind.
    if (usrCancel)
        return;
    // Empty and "0.0.0.0" set no address; otherwise only a host address.
    const QString text = box->Text();
    if (text.isEmpty() || text == QLatin1String("0.0.0.0"))
        return;
    // Starts at 2 so that it can only become 1 through the call. Both parts of the test are
    // needed: the text has to be recognised and has to be of the address kind, as other kinds of
    // register number are not accepted here.
    regno_type_t kind = 2;
    if (verifyRegisterNumber(text, kind, false) && kind == 1)
        return;
    MsgBox(message, vbExclamation | vbOKOnly, kEntryError);
    SelectAllText(box);
    Cancel = true;
    entryError = true;
}

void frmTcpConfig::txtGatewayAddress_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtGatewayAddress_Validate");
    addressValidate(txtGatewayAddress, QStringLiteral("Please enter a valid Gateway IP Address."), Cancel);
}

void frmTcpConfig::txtDNSServerAddress_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtDNSServerAddress_Validate");
    addressValidate(txtDNSServerAddress, QStringLiteral("Please enter a valid DNS Server IP Address."), Cancel);
}

void frmTcpConfig::txtGamingServerAddress_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtGamingServerAddress_Validate");
    // Checked as an address, though the register takes free text there.
    addressValidate(txtGamingServerAddress, QStringLiteral("Please enter a valid Gaming Server IP Address."), Cancel);
}

void frmTcpConfig::txtTLogServerAddress_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtTLogServerAddress_Validate");
    addressValidate(txtTLogServerAddress, QStringLiteral("Please enter a valid T-Log Server IP Address."), Cancel);
}

void frmTcpConfig::txtISPPhoneNumber_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtISPPhoneNumber_Validate");
    // The flag is cleared first, as in addressValidate, because ValidateEntries reads it after
    // each function in its list.
    entryError = false;
    if (usrCancel)
        return;
    // Digits only: no blanks or hyphens between them.
    const QString text = txtISPPhoneNumber->Text();
    if (text.isEmpty() || platform::vb::isGroupedNumber(text))
        return;
    MsgBox(QStringLiteral("Please enter a valid Telephone Number."), vbExclamation | vbOKOnly, kEntryError);
    SelectAllText(txtISPPhoneNumber);
    Cancel = true;
    entryError = true;
}

// Looks at what the table and the register can hold, after the entries have been found valid in
// themselves. It reports the first entry that does not fit and returns false. It reads the column
// sizes from the open recordset, so a row must be on display.
bool frmTcpConfig::storable()
{
    FS_PROC(kModule, "Function storable");
    // The port and the system ID travel in four hex digits.
    for (TextBox* box : {txtGamingSystemID, txtGamingServerPort}) {
        double value = 0;
        // The value is rounded in the same way as storedNumber rounds it, so the number tested is
        // the number that would be written: 65535.4 passes as 65535, while 65535.6 counts as 65536
        // and is refused.
        if (platform::vb::isRegionalGroupedNumber(box->Text(), &value) &&
            (std::nearbyint(value) < 0 || std::nearbyint(value) > 65535)) {
            MsgBox(validNumberText(QStringLiteral("0"), QStringLiteral("65535")), vbExclamation | vbOKOnly,
                   kEntryError);
            SetFocusOn(box);
            return false;
        }
    }
    // Texts no longer than their columns.
    auto fits = [this](TextBox* box, int size) {
        // A size of 0 or less means that no limit is known, and the text passes whatever its
        // length. A text exactly as long as its column still fits.
        if (size <= 0 || box->Text().size() <= size)
            return true;
        MsgBox(QStringLiteral("Please enter no more than %1 characters.").arg(size), vbExclamation | vbOKOnly,
               kEntryError);
        SetFocusOn(box);
        return false;
    };
    // Each box is paired with the column it is stored in. A new text entry should be added here
    // too, or a text that is too long would only show up when the row is written.
    const std::pair<TextBox*, const char*> texts[] = {
        {txtGatewayAddress, "GatewayAddress"}, {txtDNSServerAddress, "DNSServerAddress"},
        {txtTLogServerAddress, "TLogServerAddress"}, {txtISPPhoneNumber, "ISPPhoneNumber"},
        {txtISPUserName, "ISPUserName"}, {txtISPPassword, "ISPPassword"},
        {txtSMTPServer, "SMTPServer"}, {txtEmailRecipient, "EmailRecipient"},
        {txtGamingServerAddress, "GamingServerAddress"}};
    for (const auto& [box, column] : texts) {
        if (!fits(box, rsTcpConfig->Fields(QString::fromLatin1(column)).Size()))
            return false;
    }
    // The register name lives in another table, so its size comes from that table's definition and
    // not from the open recordset. If the field is not found, 0 is passed on, which fits takes as
    // no limit.
    const auto name = TheDatabase->TableDefs()(QStringLiteral("RegisterParameters"))
                          .Fields()
                          .find(QStringLiteral("RegisterName"));
    return fits(txtGamingRegisterName, name ? name->Size() : 0);
}

// Attaches the checks that run when a box is left, the handler of the points list and the focus
// colours. The same check functions run again on Ok, so a rule changed in one of them holds in
// both places; only the lists of boxes stand twice.
void frmTcpConfig::wireEvents()
{
    // Makes the check for a rate box. The box and its title are captured by value, because the
    // handler outlives this function. The last argument says whether a refused text is marked,
    // which only the redeem rate asks for.
    auto rateCheck = [this](TextBox* box, const char* title, bool select) {
        onValidate(box, [this, box, title, select](bool& Cancel) {
            if (HandleNumericEntryValidate(box, 0, 999.999999, kRateFormat, QString::fromLatin1(title)))
                return;
            Cancel = true;
            entryError = true;
            if (select)
                SelectAllText(box);
        });
    };
    rateCheck(txtGamingAccrueConv, "Edit Accrue Conversion Rate", false);
    rateCheck(txtGamingComputaGameReConvertRate, "Edit ComputaGame Re-Conversion Rate", false);
    rateCheck(txtGamingRedeemConv, "Edit Redeem Conversion Rate", true);
    // The accrual minimum and maximum have no check of their own: Ok checks them.
    for (TextBox* box :
         {txtGamingAccrueMultiple, txtGamingRedeemMinLevel, txtGamingRedeemMaxLevel, txtGamingRedeemMultiple}) {
        // The level limit is worked out when the box is left, so it follows the points decimals
        // that are set at that moment.
        onValidate(box, [this, box](bool& Cancel) {
            if (HandleInputValidate(box))
                return;
            Cancel = true;
            entryError = true;
            SelectAllText(box);
        });
    }
    using Check = void (frmTcpConfig::*)(bool&);
    const std::pair<TextBox*, Check> checked[] = {
        {txtGatewayAddress, &frmTcpConfig::txtGatewayAddress_Validate},
        {txtDNSServerAddress, &frmTcpConfig::txtDNSServerAddress_Validate},
        {txtGamingServerAddress, &frmTcpConfig::txtGamingServerAddress_Validate},
        {txtTLogServerAddress, &frmTcpConfig::txtTLogServerAddress_Validate},
        {txtISPPhoneNumber, &frmTcpConfig::txtISPPhoneNumber_Validate}};
    // The member function is copied into the handler under a new name, since the loop's own
    // variables are gone by the time the box is left.
    for (const auto& [box, check] : checked)
        onValidate(box, [this, c = check](bool& Cancel) { (this->*c)(Cancel); });
    // The list has its own handler because leaving it does more than change its colour: the
    // divisor and the six level boxes have to follow the new choice.
    cboGamingPointsTab->LostFocus = [this] { cboGamingPointsTab_LostFocus(); };

    // The text boxes' colours through HandleGotFocus / HandleLostFocus.
    fields_.highlight(&usrCancel);
    // Found by the name prefix "chk", so a check box added to the control table under such a name
    // gets the colours without a change here.
    for (CheckBox* box : controls<CheckBox>(QStringLiteral("chk"))) {
        box->GotFocus = [this, box] {
            FS_PROC(kModule, "Sub chk_GotFocus");
            if (!usrCancel)
                box->setBackColor(kYellow);
        };
        // Goes back to the button colour and not to white, because a check box stands directly on
        // its page or frame.
        box->LostFocus = [this, box] {
            FS_PROC(kModule, "Sub chk_LostFocus");
            if (!usrCancel)
                box->setBackColor(vbButtonFace);
        };
    }
}

// ---- gaming switches --------------------------------------------------------
// The interface list, the ComputaGame lock and the transaction-ID controls.

void frmTcpConfig::cboGamingInterface_Click()
{
    FS_PROC(kModule, "Sub cboGamingInterface_Click");
    // The list is also set by the program, for instance when a register is chosen. Presets applied
    // then would show values that are not in the row, so they are limited to a choice made during
    // an edit.
    if (edit_.state() != EditCommands::Editing)
        return;  // a row shown, reset or restored: no presets
    // -1: the control is left as it is.
    struct Preset {
        // The numbers are positions in the lists filled by Form_Load, and for preCheck the value
        // of the check box. They have to be kept in step with the order of those lists.
        int pointsTab, mcrTrack, accrueRounding, redeemRounding, preCheck;
        bool transIds, computaGame;
    };
    static constexpr Preset rovanPoints{2, 2, -1, -1, -1, false, false};
    static constexpr Preset calvera{0, 1, -1, -1, -1, true, false};
    // Read through the lists this means: no decimals, Track 2, accrual rounded "Down", redemption
    // rounded "Up" and the pre-check ticked.
    static constexpr Preset computaGame{0, 2, 2, 1, 1, false, true};
    static constexpr Preset other{2, -1, -1, -1, -1, false, false};
    const int index = cboGamingInterface->ListIndex();
    // RovanPoints and Turbo Bonus share a preset, Calvera and ComputaGame have their own, and
    // every other position takes the last one, including an interface added later. That one only
    // asks for two decimals and leaves track and rounding as they are.
    const Preset& p = index == 0 || index == 1 ? rovanPoints
                      : index == 2             ? calvera
                      : index == 5             ? computaGame
                                               : other;
    // Values only where the control is enabled now.
    auto choose = [](ComboBox* list, int i) {
        // A negative preset leaves the list alone, and so does a locked list: its value is not the
        // user's to change at the moment.
        if (i >= 0 && Enabled(list))
            list->setListIndex(i);
    };
    // The values have to be set before the locks change further down. ComputaGame locks the points
    // list and the pre-check box, and once they are locked choose and the test below would skip
    // them.
    choose(cboGamingPointsTab, p.pointsTab);
    choose(cboMCRTrack, p.mcrTrack);
    choose(cboGamingAccrueRounding, p.accrueRounding);
    choose(cboGamingRedeemRounding, p.redeemRounding);
    if (p.preCheck >= 0 && Enabled(chkGamingPreCheckPoints))
        chkGamingPreCheckPoints->setValue(p.preCheck);
    ChangeStateTransIdThings(p.transIds);
    ChangeStateComputaGameThings(!p.computaGame);
    // Passes the opposite of the line above: the re-conversion rate can be typed for ComputaGame
    // only, the very case in which the points decimals are locked.
    txtGamingComputaGameReConvertRate->setEnabled(p.computaGame);
    // Setting the list by program does not make it lose the focus, so its LostFocus handler does
    // not run and both steps are repeated here. Choosing ComputaGame sets 0 decimals, the divisor
    // becomes 1 and a stored level of 1500 changes from "15.00" to "1500".
    SetEntryDivisor();
    RefreshLevelBoxes();
}

// Pass false for ComputaGame, which fixes these two settings, and true for the others. The
// re-conversion rate goes the opposite way and is switched by the callers, not here.
void frmTcpConfig::ChangeStateComputaGameThings(bool state)
{
    FS_PROC(kModule, "Sub ChangeStateComputaGameThings", faults::fsArgs("state", state));
    cboGamingPointsTab->setEnabled(state);
    chkGamingPreCheckPoints->setEnabled(state);
}

// Closes the transaction ID range: the button offers "Edit ID's" again, the warning is back as its
// tip, and the three boxes are locked and white. It does not touch their texts, so it serves both
// after accepted changes and after a cancel.
void frmTcpConfig::InitTransIdThings()
{
    FS_PROC(kModule, "Sub InitTransIdThings");
    ids_.setOpen(false);
    cmdEditTransactionID->setToolTip(kWarning);
    for (TextBox* box : {txtGamingTransIdCurrent, txtGamingTransIdHigh, txtGamingTransIdLow}) {
        box->setEnabled(false);
        box->setBackColor(kWhite);
    }
}

// Turns the transaction ID group on for the interface that uses it. The three boxes are not
// switched here; they open only through the button, so that the range is not changed by accident.
void frmTcpConfig::ChangeStateTransIdThings(bool state)
{
    FS_PROC(kModule, "Sub ChangeStateTransIdThings", faults::fsArgs("state", state));
    fraTransactionIDs->setEnabled(state);
    // The button needs both conditions: the right interface and a running edit. While a row is
    // only being viewed the frame can be enabled and the button still locked.
    cmdEditTransactionID->setEnabled(state && edit_.state() == EditCommands::Editing);
    for (Label* l : {lblTransIdLow, lbltransIdHigh, lblTransIdCurrent})
        l->setEnabled(state);
}

// The first click opens the three boxes, the second checks them and closes them again. If the
// check fails the boxes stay open and the button keeps reading "OK", so the user can correct the
// entry and click once more.
void frmTcpConfig::cmdEditTransactionID_Click()
{
    FS_PROC(kModule, "Sub cmdEditTransactionID_Click");
    if (!ids_.open()) {
        ids_.setOpen(true);
        cmdEditTransactionID->setToolTip(
            QStringLiteral("Accept the changes to the Transaction ID's  NB: this does not write data back to the "
                           "database!"));
        for (TextBox* box : {txtGamingTransIdCurrent, txtGamingTransIdHigh, txtGamingTransIdLow})
            box->setEnabled(true);
        // The boxes have to be enabled before this line, as a disabled control cannot take the
        // focus.
        focusIfShown(txtGamingTransIdLow);
        return;
    }
    // The range is written by Ok only.
    acceptTransIds();
}

// Turns the result of HandleTransIdValidate into an action: on success the range is closed,
// otherwise the focus goes to the box at fault and entryError is set. It serves the transaction ID
// button as well as Ok, so pressing Ok with the range still open accepts and closes it in the same
// way.
bool frmTcpConfig::acceptTransIds()
{
    switch (HandleTransIdValidate()) {
    case 0: InitTransIdThings(); return true;
    case 1:
        SetFocusOn(txtGamingTransIdLow);
        entryError = true;
        return false;
    case 2:
        SetFocusOn(txtGamingTransIdCurrent);
        entryError = true;
        return false;
    default: return false;  // the number check has told the user and set entryError
    }
}

// Checks the three IDs and tells the outcome by number: 0 all right, 1 low above high, 2 current
// outside the range, 3 a box without a number from 0 to 1000000. The single boxes come first,
// because the comparisons only make sense once all three hold numbers.
int16_t frmTcpConfig::HandleTransIdValidate()
{
    FS_PROC(kModule, "Function HandleTransIdValidate");
    const std::pair<TextBox*, const char*> boxes[] = {{txtGamingTransIdLow, "Edit Transaction ID Low"},
                                                      {txtGamingTransIdHigh, "Edit Transaction ID High"},
                                                      {txtGamingTransIdCurrent, "Edit Transaction ID Current"}};
    for (const auto& [box, title] : boxes) {
        if (!HandleNumericEntryValidate(box, 0, 1000000, QStringLiteral("##,##0"), QString::fromLatin1(title))) {
            // The boxes lie on the Server page of the Gaming tab, which need not be in front when
            // Ok is pressed. Both tabs are turned before the focus is set, since focusIfShown
            // needs a visible box.
            SSTabTcp->setTab(3);
            SSTabGaming->setTab(0);
            SetFocusOn(box);
            return 3;
        }
    }
    // The boxes now show whole numbers with grouping ("1,500").
    auto number = [](TextBox* box) {
        double d = 0;
        platform::vb::isRegionalGroupedNumber(box->Text(), &d);
        return d;
    };
    // Read again after the loop, which has rewritten the boxes as whole numbers, so the comparison
    // uses the numbers the user now sees.
    const double low = number(txtGamingTransIdLow);
    const double high = number(txtGamingTransIdHigh);
    const double current = number(txtGamingTransIdCurrent);
    if (low > high) {
        MsgBox(QStringLiteral("Transaction ID Low must be less than Transaction ID High!"), vbExclamation | vbOKOnly);
        return 1;
    }
    // Both ends belong to the range. With low 1,000 and high 2,000 a current ID of 2,000 is
    // accepted, while 2,500 gives 2 and sends the focus to the current ID. The order of low and
    // high has been settled above, so a failure here can only be put down to the current ID.
    if (current < low || current > high) {
        MsgBox(QStringLiteral("Transaction ID Current must be between Transaction ID Low and Transaction ID High!"),
               vbExclamation | vbOKOnly);
        return 2;
    }
    return 0;
}
