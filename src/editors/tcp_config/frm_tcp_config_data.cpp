// The TCP/IP configuration window's data: one binding table that shows a
// tblTcpConfig row, resets the entries and stores them back, and the points
// decimals every level box is shown and stored in.

#include "editors/tcp_config/frm_tcp_config.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/events.h"
#include "platform/vb_runtime.h"

#include <cmath>
#include <string_view>

using namespace platform::forms;

namespace {

// Moves one register's settings between its tblTcpConfig row and the window's controls. kFields
// names the column, control, default and converters of each entry; Primary2Text shows a row
// through it, ResetDataBoxes shows the defaults and Primary2Db writes the controls back. Levels
// are kept as whole numbers and scaled by pointsDecimals and entryDivisor, which SetEntryDivisor
// derives from the points list. That must happen before a level is shown or stored, so the points
// list comes first in the table. Rates are kept as millionths whatever the points decimals.
constexpr const char* kModule = "frmTcpConfig";

// The number a box shows, with the regional separators: blanks around it and
// digit grouping allowed; 0 when it shows none.
double shownNumber(const QString& text)
{
    double d = 0;
    return platform::vb::isRegionalGroupedNumber(text, &d) ? d : 0.0;
}

// Takes a value already in stored units: 12.5 gives 12 and 13.5 gives 14. HandleInputValidate and
// storable round the same way, so what they checked is what is stored.
qlonglong whole(double d)
{
    return qlonglong(std::nearbyint(d));  // halves to the even neighbour
}

// For the transaction IDs: 1500000 shows as "1,500,000" where the comma groups digits, and 0 shows
// as "0". storedNumber accepts the grouping on the way back.
QString groupedNumber(const QVariant& v)
{
    return platform::vb::FormatRegional(NullSafeNum(v), QStringLiteral("##,##0"));
}

// Turns stored millionths into a rate: 1500000 shows as "1.500000". The six decimals match the
// stored precision, so showing and storing an untouched rate gives the same number.
QString rateText(const QVariant& v)
{
    double d = 0;
    isNumericValue(NullSafeNum(v), &d);
    return platform::vb::FormatRegional(d / 1000000.0, QStringLiteral("0.000000"));
}

// The way back for whole-number boxes: "1,234" gives 1234, and a box that is empty or holds no
// number is stored as 0.
QVariant storedNumber(const QString& text)
{
    return whole(shownNumber(text));
}

// The inverse of rateText: "1.5" gives 1500000. Formatting to whole digits rounds away the small
// binary error of the multiplication, which a plain cast could turn into a rate one millionth too
// low. The highest rate the checks allow, 999.999999, gives 999999999 and just fills the nine
// digits.
QVariant storedRate(const QString& text)
{
    return platform::vb::Format(shownNumber(text) * 1000000.0, QStringLiteral("000000000")).toLongLong();
}

// The same layout that kRateFormat gives a checked rate, so a reset box looks like one that has
// passed its check.
constexpr const char* kRateZeroText = "000.000000";
// Always two decimals, unlike dispNum, whose decimals follow the points list.
constexpr const char* kLevelZeroText = "0000.00";
// For the check boxes, whose focus colours are set by the handlers in wireEvents and not by the
// bindings.
constexpr auto kNoColour = FieldBindings::Highlight::None;

// tblTcpConfig's columns and the fields that show them, in the order a row is
// shown: the points decimals before the levels, the interface (whose presets
// act while editing) before what its presets set. The register name is the
// register's, in RegisterParameters; the levels are shown and stored in the
// points decimals.
constexpr FieldRow kFields[] = {
    {.kind = bound::List, .column = "GamingPointsTab", .control = "cboGamingPointsTab", .flags = fieldflag::Special},
    {.kind = bound::Text, .column = "RegisterNumber", .control = "txtGamingRegisterName", .text = "",
     .saved = FieldBindings::Saved::Never, .flags = fieldflag::Special},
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
     .flags = fieldflag::Special},
    {.kind = bound::Text, .column = "GamingAccrueMaxLevel", .control = "txtGamingAccrueMaxLevel", .text = kLevelZeroText,
     .flags = fieldflag::Special},
    {.kind = bound::Text, .column = "GamingAccrueMultiple", .control = "txtGamingAccrueMultiple", .text = kLevelZeroText,
     .flags = fieldflag::Special},
    {.kind = bound::List, .column = "GamingRedeemAcc", .control = "cboGamingRedeemAcc", .value = 0},
    {.kind = bound::Text, .column = "GamingRedeemConv", .control = "txtGamingRedeemConv", .text = kRateZeroText,
     .shown = rateText, .stored = storedRate},
    {.kind = bound::List, .column = "GamingRedeemRounding", .control = "cboGamingRedeemRounding", .value = 0},
    {.kind = bound::Text, .column = "GamingRedeemMinLevel", .control = "txtGamingRedeemMinLevel", .text = kLevelZeroText,
     .flags = fieldflag::Special},
    {.kind = bound::Text, .column = "GamingRedeemMaxLevel", .control = "txtGamingRedeemMaxLevel", .text = kLevelZeroText,
     .flags = fieldflag::Special},
    {.kind = bound::Text, .column = "GamingRedeemMultiple", .control = "txtGamingRedeemMultiple", .text = kLevelZeroText,
     .flags = fieldflag::Special},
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

}  // namespace

// Joins kFields to the window's controls and supplies the conversions that need the window itself,
// which the constant table cannot hold.
void frmTcpConfig::bindFields(const ControlSet& controls)
{
    // Tells the rows flagged Special apart by column name. Any column other than the two named is
    // treated as a level, so a new Special row of another kind needs its own branch.
    fields_.add(kFields, controls, [this](const FieldRow& row, FieldBindings::Field& f) {
        const std::string_view column = row.column;
        if (column == "GamingPointsTab") {
            f.shownBy([this](const QVariant& v) {
                // The list position has to be set first, because SetEntryDivisor reads it back
                // from the control. The level rows shown later then use the right scale.
                cboGamingPointsTab->setListIndex(NullSafeListIndex(v, cboGamingPointsTab->ListCount(), 0));
                SetEntryDivisor();
            });
        } else if (column == "RegisterNumber") {
            f.shownBy([this](const QVariant& v) {
                // The column value is only the key for looking up the name. The row is marked
                // Saved::Never, so the name typed here does not overwrite the register number;
                // Primary2Db saves it through SaveRegisterName.
                txtGamingRegisterName->setText(GetRegisterName(this, true, NullSafeStr(v).toString()));
            });
        } else {
            // A level in the points decimals.
            f.shown([this](const QVariant& v) {
                 // With two decimals a stored 1250 shows as "12.50", and the text times
                 // entryDivisor gives 1250 again. A value that toInt32HalfEven refuses shows as 0.
                 int32_t n = 0;
                 return dispNum(toInt32HalfEven(NullSafeNum(v), n) ? n : 0);
             }).stored([this](const QString& t) { return QVariant(whole(shownNumber(t) * entryDivisor)); });
        }
    });
}

// Handles both outcomes of choosing a register: a null or empty recordset turns editing off and
// shows the defaults, otherwise the row is shown and Edit is enabled.
void frmTcpConfig::Primary2Text(platform::dao::RecordsetPtr& rs)
{
    FS_PROC(kModule, "Sub Primary2Text");
    if (!rs || !AnyData(*rs)) {
        rowShown_ = false;
        btCancel->setEnabled(false);
        // With btCancel disabled, Close takes over as the window's cancel button.
        setCancelButton(btClose);
        btEdit->setEnabled(false);
        // Replaces the values of the register shown before, which would otherwise seem to belong
        // to this one.
        ResetDataBoxes();
        showNoData(true);
        return;
    }
    rowShown_ = true;
    btEdit->setEnabled(true);
    lblNoData->setCaption(QString());
    // Lets waiting events run, among them the repaint of the cleared label, before the fields are
    // filled.
    doEvents();
    fields_.show(*rs);
}

// The defaults come from kFields: mostly empty texts and zeros, but 2 for the accrual rounding and
// 1 for the member price level. They are only shown; nothing is written to the table.
void frmTcpConfig::ResetDataBoxes()
{
    FS_PROC(kModule, "Sub ResetDataBoxes");
    // Fixed texts, whatever the points decimals; the points list stays.
    fields_.showDefaults();
}

// Replaces the caller's recordset with a fresh one on the chosen register's row, so rs afterwards
// refers to the row just written. The entries should have passed ValidateEntries first, since
// nothing is checked here and unreadable numbers become 0.
void frmTcpConfig::Primary2Db(platform::dao::RecordsetPtr& rs)
{
    FS_PROC(kModule, "Sub Primary2Db");
    if (rs)
        rs->Close();
    rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblTcpConfig WHERE RegisterNumber = ?"),
                                    platform::dao::dbOpenDynaset, platform::dao::Parameters{GetRegisterNumber(this)});
    // Needs a current row: the register must already have one in tblTcpConfig, as none is added
    // here. Field values may be set only between Edit and Update.
    rs->Edit();
    // The name goes to the register's own record, not into the row being edited, so it is saved
    // separately from the Update below.
    SaveRegisterName(NullSafeStr(rs->Fields(QStringLiteral("RegisterNumber")).Value()).toString(),
                     txtGamingRegisterName->Text());
    // Disabled and locked controls write what they show.
    fields_.store(*rs, false);
    // Writes the edited row; without it the values set by store would be dropped.
    rs->Update();
}

// ---- points decimals -----------------------------------------------------------------

QString frmTcpConfig::dispNum(int32_t Num) const
{
    // entryDivisor is 0 until SetEntryDivisor has run; 1 then avoids a division by zero and shows
    // the number unscaled.
    const int32_t divisor = entryDivisor > 0 ? entryDivisor : 1;
    const QString pattern = pointsDecimals > 0 ? QStringLiteral("0.") + QString(pointsDecimals, QLatin1Char('0'))
                                               : QStringLiteral("0");
    return platform::vb::FormatRegional(double(Num) / divisor, pattern);
}

// The position in the points list is itself the number of decimals: position 2 gives
// pointsDecimals 2 and entryDivisor 100. The two members belong together, one for the pattern and
// one for the scale, and must change together.
void frmTcpConfig::SetEntryDivisor()
{
    FS_PROC(kModule, "Sub SetEntryDivisor");
    int32_t n = 0;
    toInt32HalfEven(NullSafeNum(cboGamingPointsTab->ListIndex()), n);
    pointsDecimals = int16_t(n);
    // pow works in floating point, so the result is rounded and not truncated; a value a hair
    // below 100 would otherwise become 99.
    entryDivisor = int32_t(std::lround(std::pow(10.0, pointsDecimals)));
}

// Shows the six levels again in the current decimals. The numbers come from rsTcpConfig and not
// from the boxes, so levels typed but not yet stored are replaced by the stored ones.
void frmTcpConfig::RefreshLevelBoxes()
{
    FS_PROC(kModule, "Sub RefreshLevelBoxes");
    // Without a row there is nothing to rescale, and the boxes keep the fixed default texts.
    if (!rsTcpConfig || !AnyData(*rsTcpConfig))
        return;
    const std::pair<TextBox*, const char*> boxes[] = {
        {txtGamingAccrueMinLevel, "GamingAccrueMinLevel"}, {txtGamingAccrueMaxLevel, "GamingAccrueMaxLevel"},
        {txtGamingAccrueMultiple, "GamingAccrueMultiple"}, {txtGamingRedeemMinLevel, "GamingRedeemMinLevel"},
        {txtGamingRedeemMaxLevel, "GamingRedeemMaxLevel"}, {txtGamingRedeemMultiple, "GamingRedeemMultiple"}};
    for (const auto& [box, column] : boxes) {
        int32_t n = 0;
        toInt32HalfEven(NullSafeNum(rsTcpConfig->Fields(QString::fromLatin1(column)).Value()), n);
        // Only the display changes with the decimals: a stored 1250 shows as "12.50" with two and
        // "1250" with none, and either text is stored as 1250 again under its own divisor.
        box->setText(dispNum(n));
    }
}

// Applies a changed number of decimals once the list is left. SetEntryDivisor must come before
// RefreshLevelBoxes, or dispNum would format the levels with the previous scale.
void frmTcpConfig::cboGamingPointsTab_LostFocus()
{
    FS_PROC(kModule, "Sub cboGamingPointsTab_LostFocus");
    HandleLostFocus(cboGamingPointsTab, usrCancel);
    SetEntryDivisor();
    RefreshLevelBoxes();
}
