// The TCP/IP configuration window: layout, load, activation, the register
// choice, Edit, Ok, Cancel and Close, the general enabling, the tab controls'
// focus hand-over and the focus of a failed entry.

#include "editors/tcp_config/frm_tcp_config.h"

#include "common/common_hooks.h"
#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QSet>

using namespace platform::forms;

namespace {

constexpr const char* kModule = "frmTcpConfig";
const QString kWhite = QString::number(0xFFFFFF);
const QString kNoDataEnd = QStringLiteral("\r\n\r\nNB: This option is only applicable to the Orvanix TCP/IP "
                                          "Interfaces for Veltra ECR's.");

QFont boldFont()
{
    return vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
}

QFont plainFont()
{
    return vbFont(QStringLiteral("MS Sans Serif"), 8.25, false);
}

QStringList numbers(int last)
{
    QStringList out;
    for (int i = 0; i <= last; ++i)
        out << QString::number(i);
    return out;
}

void fill(ComboBox* list, const QStringList& items, int chosen)
{
    list->Clear();
    for (const QString& s : items)
        list->AddItem(s);
    list->setListIndex(chosen);
}

}  // namespace

frmTcpConfig::frmTcpConfig() : FormInstance(QStringLiteral("frmTcpConfig"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setStartUpPosition(StartUpPosition::CenterOwner);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCaption(QStringLiteral("TCP/IP Configuration"));
    setFont(plainFont());
    // 10710 by 8400 twips with the border and the title bar.
    setClientSizeTwips(10710 - 120, 8400 - 480);
    Frame1 = ecr.Frame1;
    cbRegno = ecr.cbRegno;
    lblRegisterName = ecr.lblRegisterName;
    lblRegisterType = ecr.lblRegisterType;
    buildControls();
    buildTcpPages();
    buildGamingPages();
    bindFields();
    wireEvents();
    wireCommands();
}

void frmTcpConfig::buildControls()
{
    QWidget* c = clientArea();
    lblNoData = new Label(c, QStringLiteral("lblNoData"));
    lblNoData->setAlignment(vbCenter);
    lblNoData->setWordWrap(true);
    placeTwips(lblNoData, 5760, 120, 4740, 1335);

    SSTabTcp = new TabControl(c, QStringLiteral("SSTabTcp"), 4, 4);
    placeTwips(SSTabTcp, 120, 1560, 10350, 5640);
    const char* outer[] = {"TCP/IP", "Modem", "Email", "Gaming"};
    for (int i = 0; i < 4; ++i)
        SSTabTcp->setTabCaption(i, QString::fromLatin1(outer[i]));
    SSTabGaming = new TabControl(SSTabTcp->page(3), QStringLiteral("SSTabGaming"), 4, 4);
    placeTwips(SSTabGaming, 0, 0, 10290, 5280);
    const char* inner[] = {"Server", "Accrue", "Redeem", "Misc"};
    for (int i = 0; i < 4; ++i)
        SSTabGaming->setTabCaption(i, QString::fromLatin1(inner[i]));

    auto button = [&](const QString& name, const QString& caption, int x, const QString& tip) {
        auto* b = new CommandButton(c, name, caption);
        placeTwips(b, x, 7380, 1215, 375);
        b->setToolTip(tip);
        return b;
    };
    btEdit = button(QStringLiteral("btEdit"), QStringLiteral("&Edit"), 6600, QStringLiteral("Edit/Accept the changes"));
    btCancel = button(QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"), 7920,
                      QStringLiteral("Restore the previous values"));
    btCancel->CausesValidation = false;
    btClose = button(QStringLiteral("btClose"), QStringLiteral("&Close"), 9240, QStringLiteral("Close the form"));
}

namespace {

// Places the entries of one page: bold captions, boxes, lists and check boxes.
struct PageBuilder {
    frmTcpConfig& f;
    int nextLabel;

    Label* caption(QWidget* parent, const QString& text, int x, int y, int width)
    {
        auto* l = f.label.add(nextLabel++, new Label(parent, {}, text));
        l->setFont(boldFont());
        l->setWordWrap(false);
        placeTwips(l, x, y + 45, width, 255);
        return l;
    }
    TextBox* box(QWidget* parent, const char* name, int x, int y, int width, const QString& tip = {},
                 bool right = false)
    {
        auto* t = new TextBox(parent, QString::fromLatin1(name));
        t->setFont(plainFont());
        placeTwips(t, x, y, width, 315);
        t->setToolTip(tip);
        if (right)
            t->setAlignment(vbRightJustify);
        return t;
    }
    ComboBox* list(QWidget* parent, const char* name, int x, int y, int width, const QString& tip = {})
    {
        auto* l = new ComboBox(parent, QString::fromLatin1(name));
        l->setFont(plainFont());
        placeTwips(l, x, y, width, 315);
        l->setToolTip(tip);
        return l;
    }
    // The box at the caption's right end.
    CheckBox* check(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                    const QString& tip)
    {
        auto* b = new CheckBox(parent, QString::fromLatin1(name), text);
        b->setFont(boldFont());
        b->setLayoutDirection(Qt::RightToLeft);
        placeTwips(b, x, y, width, 255);
        b->setToolTip(tip);
        return b;
    }
    QGroupBox* frame(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                     bool blue = false)
    {
        auto* g = new QGroupBox(text, parent);
        g->setObjectName(QString::fromLatin1(name));
        placeTwips(g, x, y, w, h);
        if (blue) {  // the caption bold and blue, greyed while the frame is locked
            g->setFont(boldFont());
            g->setStyleSheet(QStringLiteral("QGroupBox::title { color: #0000FF; } "
                                            "QGroupBox::title:disabled { color: #808080; }"));
        }
        return g;
    }
};

}  // namespace

void frmTcpConfig::buildTcpPages()
{
    PageBuilder b{*this, 0};
    // ---- "TCP/IP" ----
    QWidget* p = SSTabTcp->page(0);
    b.caption(p, QStringLiteral("Gateway Address"), 240, 360, 2160);
    txtGatewayAddress = b.box(p, "txtGatewayAddress", 2520, 360, 2400);
    b.caption(p, QStringLiteral("DNS Server Address"), 240, 840, 2160);
    txtDNSServerAddress = b.box(p, "txtDNSServerAddress", 2520, 840, 2400);
    fraTLog = b.frame(p, "fraTLog", QStringLiteral("T-Log"), 240, 1440, 7200, 1335);
    b.caption(fraTLog, QStringLiteral("T-Log Server Address"), 120, 360, 2160);
    txtTLogServerAddress = b.box(fraTLog, "txtTLogServerAddress", 2280, 360, 2400);
    chkTLogSendingEnabled =
        b.check(fraTLog, "chkTLogSendingEnabled", QStringLiteral("Enable Sending of T-Log Data to T-Log Server"), 120,
                840, 4560, QStringLiteral("Check to allow sending of T-Log Data to the T-Log Server"));

    // ---- "Modem" ----
    p = SSTabTcp->page(1);
    lblSerial = new Label(p, QStringLiteral("lblSerial"), QStringLiteral("Baud Rate"));
    lblSerial->setFont(boldFont());
    lblSerial->setWordWrap(false);
    placeTwips(lblSerial, 240, 405, 1560, 255);
    cboModemBaudRate =
        b.list(p, "cboModemBaudRate", 1920, 360, 1215, QStringLiteral("Modem Baud Rate or WorldPad On-Line Baud Rate"));
    b.caption(p, QStringLiteral("Modem Retries"), 240, 840, 1560);
    cboModemRetries = b.list(p, "cboModemRetries", 1920, 840, 1215);
    b.caption(p, QStringLiteral("Modem Timeout"), 240, 1320, 1560);
    cboModemTimeout = b.list(p, "cboModemTimeout", 1920, 1320, 1215);
    b.caption(p, QStringLiteral("Modem Holdoff"), 240, 1800, 1560);
    cboModemHoldoff = b.list(p, "cboModemHoldoff", 1920, 1800, 1215);
    b.caption(p, QStringLiteral("Connect Using"), 240, 2280, 1560);
    cboConnectUsing = b.list(p, "cboConnectUsing", 1920, 2280, 1215);
    b.caption(p, QStringLiteral("ISP Phone Number"), 3840, 360, 1800);
    txtISPPhoneNumber = b.box(p, "txtISPPhoneNumber", 5760, 360, 3000);
    b.caption(p, QStringLiteral("ISP User Name"), 3840, 840, 1800);
    txtISPUserName = b.box(p, "txtISPUserName", 5760, 840, 3000);
    b.caption(p, QStringLiteral("ISP Password"), 3840, 1320, 1800);
    txtISPPassword = b.box(p, "txtISPPassword", 5760, 1320, 3000);
    txtISPPassword->setPasswordChar(QStringLiteral("*"));

    // ---- "Email" ----
    p = SSTabTcp->page(2);
    b.caption(p, QStringLiteral("SMTP Server"), 240, 360, 1800);
    txtSMTPServer = b.box(p, "txtSMTPServer", 2160, 360, 4800);
    b.caption(p, QStringLiteral("Email Recipient"), 240, 840, 1800);
    txtEmailRecipient = b.box(p, "txtEmailRecipient", 2160, 840, 4800);
}

void frmTcpConfig::buildGamingPages()
{
    PageBuilder b{*this, label.UBound() + 1};
    // ---- "Server" ----
    QWidget* p = SSTabGaming->page(0);
    b.caption(p, QStringLiteral("Interface"), 120, 240, 1440);
    cboGamingInterface = b.list(p, "cboGamingInterface", 1680, 240, 2400);
    b.caption(p, QStringLiteral("System ID"), 120, 720, 1440);
    txtGamingSystemID = b.box(p, "txtGamingSystemID", 1680, 720, 1335);
    b.caption(p, QStringLiteral("Server Port"), 120, 1200, 1440);
    txtGamingServerPort = b.box(p, "txtGamingServerPort", 1680, 1200, 1335);
    b.caption(p, QStringLiteral("Server Address"), 120, 1680, 1440);
    txtGamingServerAddress = b.box(p, "txtGamingServerAddress", 1680, 1680, 2400);
    b.caption(p, QStringLiteral("Register Name"), 120, 2160, 1440);
    txtGamingRegisterName =
        b.box(p, "txtGamingRegisterName", 1680, 2160, 2400,
              QStringLiteral("The Register Name which will identify the transaction on some Gaming Servers"));
    b.caption(p, QStringLiteral("MCR Track Number"), 4560, 240, 1800);
    cboMCRTrack = b.list(p, "cboMCRTrack", 6480, 240, 1335);
    b.caption(p, QStringLiteral("Points Tab"), 4560, 720, 1800);
    cboGamingPointsTab =
        b.list(p, "cboGamingPointsTab", 6480, 720, 1335, QStringLiteral("The number of decimal places for points"));

    fraTransactionIDs = b.frame(p, "fraTransactionIDs", QStringLiteral("Calvera Transaction ID's"), 120, 2760, 4560,
                                1680);
    cmdEditTransactionID = new CommandButton(fraTransactionIDs, QStringLiteral("cmdEditTransactionID"),
                                             QStringLiteral("Edit ID's"));
    placeTwips(cmdEditTransactionID, 120, 720, 1200, 375);
    auto idLabel = [&](const char* name, const char* text, int y) {
        auto* l = new Label(fraTransactionIDs, QString::fromLatin1(name), QString::fromLatin1(text));
        l->setFont(boldFont());
        l->setWordWrap(false);
        placeTwips(l, 1560, y + 45, 840, 255);
        return l;
    };
    auto idBox = [&](const char* name, int y, const char* tip) {
        auto* t = b.box(fraTransactionIDs, name, 2400, y, 1800, QString::fromLatin1(tip), true);
        t->setFont(boldFont());
        return t;
    };
    lblTransIdLow = idLabel("lblTransIdLow", "Low", 300);
    txtGamingTransIdLow = idBox("txtGamingTransIdLow", 300, "The low end of the Transaction ID Range for this ECR");
    lbltransIdHigh = idLabel("lbltransIdHigh", "High", 720);
    txtGamingTransIdHigh =
        idBox("txtGamingTransIdHigh", 720, "The high end of the Transaction ID Range for this ECR");
    lblTransIdCurrent = idLabel("lblTransIdCurrent", "Current", 1140);
    txtGamingTransIdCurrent =
        idBox("txtGamingTransIdCurrent", 1140, "The current Transaction ID within the above range for this ECR");

    // ---- "Accrue" ----
    p = SSTabGaming->page(1);
    fraAccrue = b.frame(p, "fraAccrue", QStringLiteral("Accrual Settings"), 120, 120, 7440, 3480, true);
    auto row = [&](QGroupBox* g, const QString& text, int y, int labelWidth) { b.caption(g, text, 120, y, labelWidth); };
    row(fraAccrue, QStringLiteral("Account"), 360, 3240);
    cboGamingAccrueAcc = b.list(fraAccrue, "cboGamingAccrueAcc", 3480, 360, 1335,
                                QStringLiteral("The account to accrue points to"));
    row(fraAccrue, QStringLiteral("Conversion Rate"), 780, 3240);
    txtGamingAccrueConv = b.box(fraAccrue, "txtGamingAccrueConv", 3480, 780, 1335,
                                QStringLiteral("This is the number that the sale value (displayed) is multiplied by "
                                               "to calculate points to accrue"),
                                true);
    row(fraAccrue, QStringLiteral("Rounding"), 1200, 3240);
    cboGamingAccrueRounding = b.list(fraAccrue, "cboGamingAccrueRounding", 3480, 1200, 1335,
                                     QStringLiteral("Accrued points are rounded using this method"));
    row(fraAccrue, QStringLiteral("Minimum Level"), 1620, 3240);
    txtGamingAccrueMinLevel = b.box(fraAccrue, "txtGamingAccrueMinLevel", 3480, 1620, 1335,
                                    QStringLiteral("Cannot accrue less than this number (per transaction)"), true);
    row(fraAccrue, QStringLiteral("Maximum Level"), 2040, 3240);
    txtGamingAccrueMaxLevel = b.box(fraAccrue, "txtGamingAccrueMaxLevel", 3480, 2040, 1335,
                                    QStringLiteral("Cannot accrue more than this number (per transaction)"), true);
    row(fraAccrue, QStringLiteral("Multiples of"), 2460, 3240);
    txtGamingAccrueMultiple = b.box(fraAccrue, "txtGamingAccrueMultiple", 3480, 2460, 1335,
                                    QStringLiteral("Points can only be accrued in multiples of this number"), true);
    row(fraAccrue, QStringLiteral("ComputaGame Re-Conversion Rate"), 2880, 3240);
    txtGamingComputaGameReConvertRate =
        b.box(fraAccrue, "txtGamingComputaGameReConvertRate", 3480, 2880, 1335,
              QStringLiteral("This Rate used to convert Points back to Dollars for ComputaGame."), true);

    // ---- "Redeem" ----
    p = SSTabGaming->page(2);
    fraRedeem = b.frame(p, "fraRedeem", QStringLiteral("Redemption Settings"), 120, 120, 4080, 3060, true);
    row(fraRedeem, QStringLiteral("Account"), 360, 1800);
    cboGamingRedeemAcc = b.list(fraRedeem, "cboGamingRedeemAcc", 2040, 360, 1335,
                                QStringLiteral("The account to redeem points from"));
    row(fraRedeem, QStringLiteral("Conversion Rate"), 780, 1800);
    txtGamingRedeemConv = b.box(fraRedeem, "txtGamingRedeemConv", 2040, 780, 1335,
                                QStringLiteral("This is the number that the sale value (displayed) is multiplied by "
                                               "to calculate points to redeem"),
                                true);
    row(fraRedeem, QStringLiteral("Rounding"), 1200, 1800);
    cboGamingRedeemRounding = b.list(fraRedeem, "cboGamingRedeemRounding", 2040, 1200, 1335,
                                     QStringLiteral("Redeemed points are rounded using this method"));
    row(fraRedeem, QStringLiteral("Minimum Level"), 1620, 1800);
    txtGamingRedeemMinLevel = b.box(fraRedeem, "txtGamingRedeemMinLevel", 2040, 1620, 1335,
                                    QStringLiteral("Cannot redeem less than this number (per transaction)"), true);
    row(fraRedeem, QStringLiteral("Maximum Level"), 2040, 1800);
    txtGamingRedeemMaxLevel = b.box(fraRedeem, "txtGamingRedeemMaxLevel", 2040, 2040, 1335,
                                    QStringLiteral("Cannot redeem more than this number (per transaction)"), true);
    row(fraRedeem, QStringLiteral("Multiples of"), 2460, 1800);
    txtGamingRedeemMultiple = b.box(fraRedeem, "txtGamingRedeemMultiple", 2040, 2460, 1335,
                                    QStringLiteral("Points can only be redeemed in multiples of this number"), true);

    Frame2 = b.frame(p, "Frame2", QStringLiteral("Redemption Flags"), 4320, 120, 5760, 3660, true);
    int y = 300;
    auto flag = [&](const char* name, const char* text, const char* tip) {
        CheckBox* c = b.check(Frame2, name, QString::fromLatin1(text), 120, y, 5400, QString::fromLatin1(tip));
        y += 360;
        return c;
    };
    chkGamingAllowVoids = flag("chkGamingAllowVoids", "Allow Void Transactions to Redeem",
                               "Check to allow points redemption in Void Mode");
    chkGamingAllowRefunds = flag("chkGamingAllowRefunds", "Allow Refund Transactions to Redeem",
                                 "Check to allow points redemption in Refund Mode");
    chkGamingPreCheckPoints = flag("chkGamingPreCheckPoints", "Pre-Check Points Sufficiency",
                                   "Allow Pre-Check of points in Pay-ByPoints (before contacting server).");
    chkGamingAllowPPtsOnServerTimeout = flag("chkGamingAllowPPtsOnServerTimeout", "Allow P/Pts on Server Timeout",
                                             "Allow Pay-By-Points to proceed even if server didn't respond.");
    chkGamingSuppressErrorOnServerTimeout =
        flag("chkGamingSuppressErrorOnServerTimeout", "Suppress Error on Server Timeout",
             "Suppress error message on operator display when server times out on a Redeem");
    chkGamingDisallowPartPPts = flag("chkGamingDisallowPartPPts", "Disallow Partial Pay By Points",
                                     "Tick to not allow partial Payment By Points");
    chkDisallowPartVisaTend = flag("chkDisallowPartVisaTend", "Disallow Partial Pay By Visa Cash Tender",
                                   "Tick to not allow partial Payment By Visa Cash (World Pad)");
    chkGamingRestrictPPtsToAccruePoints =
        flag("chkGamingRestrictPPtsToAccruePoints", "Restrict P/Pts to Transaction Accrue Points",
             "Tick to restrict the maximum number of points to Redeem to no more than you would Accrue");
    chkGamingRestrictPPtsToOncePerTransaction =
        flag("chkGamingRestrictPPtsToOncePerTransaction", "Restrict P/Pts to One Per Transaction",
             "Tick to restrict Pay By Points to once per transaction");

    // ---- "Misc" ----
    p = SSTabGaming->page(3);
    y = 240;
    auto misc = [&](const QString& text, const char* name, const char* tip) {
        b.caption(p, text, 120, y, 2400);
        ComboBox* l = b.list(p, name, 2640, y, 1695, QString::fromLatin1(tip));
        y += 420;
        return l;
    };
    cboGamingServerTimeout = misc(QStringLiteral("Server Timeout"), "cboGamingServerTimeout",
                                  "How long to wait for the Gaming Server to respond.");
    cboGamingCountdownTimer =
        misc(QStringLiteral("Countdown Timer"), "cboGamingCountdownTimer",
             "How long  (in seconds) you have to start a transaction after the Gaming Server responds.");
    cboGamingServerRedeemTimeout = misc(QStringLiteral("Redeem Timeout"), "cboGamingServerRedeemTimeout",
                                        "How long to wait for the Gaming Server to respond to a redeem request.");
    cboGamingMemberPricelevel = misc(QStringLiteral("Member Price Level"), "cboGamingMemberPricelevel",
                                     "Change to this price level when the member card is swiped");
    cboGamingPointsCalc = misc(QStringLiteral("Points Calculation"), "cboGamingPointsCalc",
                               "Points are calculated using this method");
    cboGamingCardDigitsToDisplay = misc(QStringLiteral("Card Digits to Display"), "cboGamingCardDigitsToDisplay",
                                        "The member number is this many digits from the RHS (0 = Display All)");
    cboGamingPosnEqualSign =
        misc(QStringLiteral("Posn of Turbo '=' Sign"), "cboGamingPosnEqualSign",
             "The position of the 'equal' sign in the card number used by some older Turbo NSW Sites");
    y = 240;
    auto miscFlag = [&](const char* name, const char* text, const char* tip) {
        // Right of the lists (2640 + 1695), not over them.
        CheckBox* c = b.check(p, name, QString::fromLatin1(text), 4440, y, 5640, QString::fromLatin1(tip));
        y += 420;
        return c;
    };
    chkAllowManualCardEntryMGRmode = miscFlag("chkAllowManualCardEntryMGRmode", "Allow Manual Card Entry in MGR Mode",
                                              "Check to allow manual card number entry in MGR Mode");
    chkAllowManualCardEntryVOIDmode =
        miscFlag("chkAllowManualCardEntryVOIDmode", "Allow Manual Card Entry in VOID Mode",
                 "Check to allow manual card number entry in VOID Mode");
    chkAllowManualCardEntryREGmode = miscFlag("chkAllowManualCardEntryREGmode", "Allow Manual Card Entry in REG Mode",
                                              "Check to allow manual card number entry in REG Mode");
    chkAllowPPtsOnManualCardEntryREGmode =
        miscFlag("chkAllowPPtsOnManualCardEntryREGmode", "Allow Pay-By-Points on Manual Card Entry in REG Mode",
                 "Check to allow Pay-By-Points when manual card number is entered in REG Mode");

    setTabOrder({cbRegno,
                 SSTabTcp,
                 txtGatewayAddress,
                 txtDNSServerAddress,
                 txtTLogServerAddress,
                 chkTLogSendingEnabled,
                 cboModemBaudRate,
                 cboModemRetries,
                 cboModemTimeout,
                 cboModemHoldoff,
                 cboConnectUsing,
                 txtISPPhoneNumber,
                 txtISPUserName,
                 txtISPPassword,
                 txtSMTPServer,
                 txtEmailRecipient,
                 SSTabGaming,
                 cboGamingInterface,
                 txtGamingSystemID,
                 txtGamingServerPort,
                 txtGamingServerAddress,
                 txtGamingRegisterName,
                 cboMCRTrack,
                 cboGamingPointsTab,
                 cmdEditTransactionID,
                 txtGamingTransIdLow,
                 txtGamingTransIdHigh,
                 txtGamingTransIdCurrent,
                 cboGamingAccrueAcc,
                 txtGamingAccrueConv,
                 cboGamingAccrueRounding,
                 txtGamingAccrueMinLevel,
                 txtGamingAccrueMaxLevel,
                 txtGamingAccrueMultiple,
                 txtGamingComputaGameReConvertRate,
                 cboGamingRedeemAcc,
                 txtGamingRedeemConv,
                 cboGamingRedeemRounding,
                 txtGamingRedeemMinLevel,
                 txtGamingRedeemMaxLevel,
                 txtGamingRedeemMultiple,
                 chkGamingAllowVoids,
                 chkGamingAllowRefunds,
                 chkGamingPreCheckPoints,
                 chkGamingAllowPPtsOnServerTimeout,
                 chkGamingSuppressErrorOnServerTimeout,
                 chkGamingDisallowPartPPts,
                 chkDisallowPartVisaTend,
                 chkGamingRestrictPPtsToAccruePoints,
                 chkGamingRestrictPPtsToOncePerTransaction,
                 cboGamingServerTimeout,
                 cboGamingCountdownTimer,
                 cboGamingServerRedeemTimeout,
                 cboGamingMemberPricelevel,
                 cboGamingPointsCalc,
                 cboGamingCardDigitsToDisplay,
                 cboGamingPosnEqualSign,
                 chkAllowManualCardEntryMGRmode,
                 chkAllowManualCardEntryVOIDmode,
                 chkAllowManualCardEntryREGmode,
                 chkAllowPPtsOnManualCardEntryREGmode,
                 btEdit,
                 btCancel,
                 btClose});
}

void frmTcpConfig::wireCommands()
{
    ecr.chosen = [this] { cbRegno_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    btClose->Click = [this] { btClose_Click(); };
    SSTabTcp->GotFocus = [this] { SSTabTcp_GotFocus(); };
    SSTabGaming->GotFocus = [this] { SSTabGaming_GotFocus(); };

    EditCommands::Setup s;
    s.form = this;
    s.edit = {btEdit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    s.cancel = btCancel;
    s.close = btClose;
    s.enter.browsing = btEdit;  // the default button in every state
    s.lockedWhileOpen = {cbRegno};
    s.hasRecords = [this] { return rowShown_; };
    edit_.setUp(std::move(s));
    ids_.setUp(cmdEditTransactionID, QStringLiteral("Edit ID's"), QStringLiteral("OK"));
    edit_.opened = [this](int32_t) {
        ChangeControlState(true, kWhite);
        if (cboGamingInterface->ListIndex() == 5) {
            ChangeStateComputaGameThings(false);
            txtGamingComputaGameReConvertRate->setEnabled(true);
        } else {
            txtGamingComputaGameReConvertRate->setEnabled(false);
        }
        if (Enabled(fraTransactionIDs))
            cmdEditTransactionID->setEnabled(true);
        // The box may lie on a tab that is not shown: it takes the focus all
        // the same, and the shown tab stays.
        if (Enabled(txtGatewayAddress) && txtGatewayAddress->isVisibleTo(SSTabTcp->page(0)) && SSTabTcp->isVisible())
            txtGatewayAddress->setFocus(Qt::OtherFocusReason);
    };
    edit_.validate = [this](int32_t) {
        ValidateEntries();
        return !entryError;
    };
    edit_.save = [this](int32_t) { Primary2Db(rsTcpConfig); };
    edit_.saved = [this](int32_t) {
        LoadRegDetailsFrame(this);
        ChangeControlState(false, kWhite);
        cmdEditTransactionID->setEnabled(false);
        keepFocus();
    };
    edit_.cancelled = [this](int32_t) {
        usrCancel = true;
        Primary2Text(rsTcpConfig);
        ChangeControlState(false, kWhite);
        InitTransIdThings();
        ChangeStateTransIdThings(cboGamingInterface->ListIndex() == 2);
        cmdEditTransactionID->setEnabled(false);
        keepFocus();
    };
}

void frmTcpConfig::keepFocus()
{
    // The entry that had the focus is locked now: Enter and Esc keep working.
    QWidget* now = QApplication::focusWidget();
    if (!now || !now->isEnabled() || formOf(now) != this) {
        movingFocus_ = true;
        focusIfShown(btEdit);
        movingFocus_ = false;
    }
}

void frmTcpConfig::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    edit_.setState(EditCommands::Browsing);
    fill(cboConnectUsing, {QStringLiteral("Modem"), QStringLiteral("Direct")}, 0);
    fill(cboGamingInterface,
         {QStringLiteral("RovanPoints"), QStringLiteral("Turbo Bonus"), QStringLiteral("Calvera"),
          QStringLiteral("Dacom"), QStringLiteral("Sentinel"), QStringLiteral("ComputaGame"), QStringLiteral("Pulse"),
          QStringLiteral("eBet"), QStringLiteral("Bounty"), QStringLiteral("Ideal Reward Centre")},
         0);
    fill(cboGamingServerTimeout, numbers(99), 10);
    fill(cboGamingCountdownTimer, numbers(99), 5);
    fill(cboGamingServerRedeemTimeout, numbers(99), 10);
    fill(cboMCRTrack, {QStringLiteral("Disabled"), QStringLiteral("Track 1"), QStringLiteral("Track 2"),
                       QStringLiteral("Track 3")},
         0);
    fill(cboModemBaudRate,
         {QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
          QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400")},
         5);
    fill(cboModemHoldoff, numbers(99), 0);
    fill(cboModemRetries, numbers(99), 0);
    fill(cboModemTimeout, numbers(99), 0);
    fill(cboGamingRedeemAcc, numbers(99), 0);
    fill(cboGamingAccrueAcc, numbers(99), 0);
    fill(cboGamingPointsTab, numbers(2), 0);
    const QStringList rounding{QStringLiteral("4/5"), QStringLiteral("Up"), QStringLiteral("Down")};
    fill(cboGamingAccrueRounding, rounding, 0);
    fill(cboGamingRedeemRounding, rounding, 0);
    fill(cboGamingPointsCalc, {QStringLiteral("Transaction $"), QStringLiteral("Item")}, 0);
    fill(cboGamingCardDigitsToDisplay, numbers(9), 0);
    fill(cboGamingPosnEqualSign, numbers(9), 0);
    fill(cboGamingMemberPricelevel, numbers(7), 1);
    ChangeControlState(false, kWhite);
    ChangeStateTransIdThings(false);
    InitTransIdThings();
    lblNoData->setCaption(QString());
    btCancel->setEnabled(false);
    btEdit->setEnabled(false);
    SSTabTcp->setTab(3);
    SSTabGaming->setTab(1);
}

void frmTcpConfig::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // The first activation fills the list; choosing its entry shows the register.
    ecr.activate(15, true, false);
}

void frmTcpConfig::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    // The frame has shown the name and type and set the comms context.
    const QString regno = GetRegisterNumber(this);
    if (rsTcpConfig)
        rsTcpConfig->Close();
    rsTcpConfig = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblTcpConfig WHERE RegisterNumber = ?"),
                                             platform::dao::dbOpenDynaset, platform::dao::Parameters{regno});
    FDSEntry scratch;
    const bool layout = getRVFDSEntry(regno, 15, scratch);
    const bool data = AnyData(*rsTcpConfig);
    if (layout && data) {
        Primary2Text(rsTcpConfig);
        for (TextBox* t : {txtGamingTransIdLow, txtGamingTransIdHigh, txtGamingTransIdCurrent})
            t->setEnabled(false);
        ChangeStateTransIdThings(cboGamingInterface->ListIndex() == 2);
    } else {
        rowShown_ = false;
        btCancel->setEnabled(false);
        setCancelButton(btClose);
        btEdit->setEnabled(false);
        ResetDataBoxes();
        FDSEntry again;
        showNoData(getRVFDSEntry(regno, 15, again));
    }
    setMousePointer(vbDefault);
}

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

void frmTcpConfig::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    usrCancel = false;
    edit_.edit();
}

void frmTcpConfig::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    usrCancel = true;
    edit_.cancel();
}

void frmTcpConfig::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    if (ecr.justLoaded())
        return;
    // With no register listed the last register used becomes empty.
    if (cbRegno->ListIndex() < 0)
        common::hooks().setLastRegisterNumberUsed(QString());
    ecr.close(true);
}

void frmTcpConfig::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    int16_t cancel = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, cancel, int16_t(UnloadMode));
    Cancel = cancel != 0;
}

void frmTcpConfig::ChangeControlState(bool state, const QString& back_colour)
{
    FS_PROC(kModule, "Sub ChangeControlState", faults::fsArgs("state", state, "back_colour", back_colour));
    static const QSet<QString> kept{
        QStringLiteral("Frame1"),           QStringLiteral("lblRegisterNumber"),    QStringLiteral("cbRegno"),
        QStringLiteral("lblRegisterType"),  QStringLiteral("lblRegisterName"),      QStringLiteral("lblNoData"),
        QStringLiteral("btEdit"),           QStringLiteral("btCancel"),             QStringLiteral("btClose"),
        QStringLiteral("SSTabTcp"),         QStringLiteral("SSTabGaming"),          QStringLiteral("fraTransactionIDs"),
        QStringLiteral("lblTransIdLow"),    QStringLiteral("lbltransIdHigh"),       QStringLiteral("lblTransIdCurrent"),
        QStringLiteral("txtGamingTransIdLow"), QStringLiteral("txtGamingTransIdHigh"),
        QStringLiteral("txtGamingTransIdCurrent"), QStringLiteral("cmdEditTransactionID")};
    const long colour = back_colour.toLong();
    // Locking the entry that has the focus moves the focus on: no check runs for it.
    movingFocus_ = true;
    for (QWidget* w : controls<QWidget>()) {
        if (!controlOf(w) && !qobject_cast<QGroupBox*>(w))
            continue;  // the tab pages and the controls' own parts
        const QString name = w->objectName();
        if (name.isEmpty() || kept.contains(name))
            continue;
        w->setEnabled(state);
        if (name.startsWith(QLatin1String("txt")))
            if (auto* t = dynamic_cast<TextBox*>(w))
                t->setBackColor(colour);
    }
    movingFocus_ = false;
}

void frmTcpConfig::SSTabTcp_GotFocus()
{
    FS_PROC(kModule, "Sub SSTabTcp_GotFocus");
    switch (SSTabTcp->Tab()) {
    case 0: focusIfShown(txtGatewayAddress); break;
    case 1: focusIfShown(cboModemBaudRate); break;
    case 2: focusIfShown(txtSMTPServer); break;
    case 3:
        SSTabGaming->setTab(1);
        focusIfShown(cboGamingAccrueAcc);
        break;
    default: break;
    }
}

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

void frmTcpConfig::SetFocusOn(QWidget* my_Control)
{
    FS_PROC(kModule, "Sub SetFocusOn");
    // The box left has had its check: moving the focus runs none again.
    movingFocus_ = true;
    focusIfShown(my_Control);
    movingFocus_ = false;
    SelectAllText(my_Control);
}

void frmTcpConfig::onValidate(TextBox* box, std::function<void(bool& Cancel)> check)
{
    box->Validate = [this, check = std::move(check)](bool& Cancel) {
        if (!movingFocus_)
            check(Cancel);
    };
}
