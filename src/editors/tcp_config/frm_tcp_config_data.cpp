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

using namespace platform::forms;
using Field = FieldBindings::Field;

namespace {

constexpr const char* kModule = "frmTcpConfig";
const QString kRateZero = QStringLiteral("000.000000");
const QString kLevelZero = QStringLiteral("0000.00");

// The number a box shows, with the regional separators: blanks around it and
// digit grouping allowed; 0 when it shows none.
double shownNumber(const QString& text)
{
    double d = 0;
    return platform::vb::isRegionalGroupedNumber(text, &d) ? d : 0.0;
}

qlonglong whole(double d)
{
    return qlonglong(std::nearbyint(d));  // halves to the even neighbour
}

QString plainNumber(const QVariant& v)
{
    return NullSafeNum(v).toString();
}

QString groupedNumber(const QVariant& v)
{
    return platform::vb::FormatRegional(NullSafeNum(v), QStringLiteral("##,##0"));
}

QString rateText(const QVariant& v)
{
    double d = 0;
    isNumericValue(NullSafeNum(v), &d);
    return platform::vb::FormatRegional(d / 1000000.0, QStringLiteral("0.000000"));
}

QVariant storedNumber(const QString& text)
{
    return whole(shownNumber(text));
}

QVariant storedRate(const QString& text)
{
    return platform::vb::Format(shownNumber(text) * 1000000.0, QStringLiteral("000000000")).toLongLong();
}

}  // namespace

void frmTcpConfig::bindFields()
{
    auto level = [this](const QString& column, TextBox* box) {
        return Field::text(column, box)
            .shown([this](const QVariant& v) {
                int32_t n = 0;
                return dispNum(toInt32HalfEven(NullSafeNum(v), n) ? n : 0);
            })
            .stored([this](const QString& t) { return QVariant(whole(shownNumber(t) * entryDivisor)); })
            .byDefault(kLevelZero);
    };
    auto number = [](const QString& column, TextBox* box, const QString& reset) {
        return Field::text(column, box).shown(plainNumber).stored(storedNumber).byDefault(reset);
    };
    auto grouped = [](const QString& column, TextBox* box) {
        return Field::text(column, box).shown(groupedNumber).stored(storedNumber).byDefault(QStringLiteral("0"));
    };
    auto rate = [](const QString& column, TextBox* box) {
        return Field::text(column, box).shown(rateText).stored(storedRate).byDefault(kRateZero);
    };
    auto text = [](const QString& column, TextBox* box) { return Field::text(column, box).byDefault(QString()); };
    auto list = [](const QString& column, ComboBox* box, int reset = 0) {
        return Field::listPosition(column, box).byDefault(reset);
    };
    auto flag = [](const QString& column, CheckBox* box) {
        return Field::yesNo(column, box).byDefault(false).highlight(FieldBindings::Highlight::None);
    };

    // In the order a row is shown: the points decimals before the levels, the
    // interface (whose presets act while editing) before what its presets set.
    fields_.add(Field::listPosition(QStringLiteral("GamingPointsTab"), cboGamingPointsTab).shownBy([this](const QVariant& v) {
        cboGamingPointsTab->setListIndex(NullSafeListIndex(v, cboGamingPointsTab->ListCount(), 0));
        SetEntryDivisor();
    }));
    // The name is the register's, in RegisterParameters.
    fields_.add(Field::text(QStringLiteral("RegisterNumber"), txtGamingRegisterName)
                    .shownBy([this](const QVariant& v) {
                        txtGamingRegisterName->setText(GetRegisterName(this, true, NullSafeStr(v).toString()));
                    })
                    .saved(FieldBindings::Saved::Never)
                    .byDefault(QString()));
    fields_.add(list(QStringLiteral("GamingCountdownTimer"), cboGamingCountdownTimer));
    fields_.add(list(QStringLiteral("GamingServerTimeout"), cboGamingServerTimeout));
    fields_.add(list(QStringLiteral("GamingServerRedeemTimeout"), cboGamingServerRedeemTimeout));
    fields_.add(list(QStringLiteral("GamingInterface"), cboGamingInterface));
    fields_.add(list(QStringLiteral("GamingMcrTrack"), cboMCRTrack));
    fields_.add(list(QStringLiteral("UseModem"), cboConnectUsing));
    fields_.add(list(QStringLiteral("GamingModemBaudRate"), cboModemBaudRate));
    fields_.add(list(QStringLiteral("Modemretries"), cboModemRetries));
    fields_.add(list(QStringLiteral("ModemTimeout"), cboModemTimeout));
    fields_.add(list(QStringLiteral("ModemHoldoff"), cboModemHoldoff));
    fields_.add(text(QStringLiteral("EmailRecipient"), txtEmailRecipient));
    fields_.add(text(QStringLiteral("GamingServerAddress"), txtGamingServerAddress));
    fields_.add(number(QStringLiteral("GamingSystemID"), txtGamingSystemID, QString()));
    fields_.add(text(QStringLiteral("GatewayAddress"), txtGatewayAddress));
    fields_.add(text(QStringLiteral("DNSServerAddress"), txtDNSServerAddress));
    fields_.add(text(QStringLiteral("TLogServerAddress"), txtTLogServerAddress));
    fields_.add(text(QStringLiteral("SMTPServer"), txtSMTPServer));
    fields_.add(text(QStringLiteral("ISPPassword"), txtISPPassword));
    fields_.add(text(QStringLiteral("ISPUserName"), txtISPUserName));
    fields_.add(text(QStringLiteral("ISPPhoneNumber"), txtISPPhoneNumber));
    fields_.add(number(QStringLiteral("GamingServerPort"), txtGamingServerPort, QString()));
    fields_.add(grouped(QStringLiteral("GamingTransIdLow"), txtGamingTransIdLow));
    fields_.add(grouped(QStringLiteral("GamingTransIdHigh"), txtGamingTransIdHigh));
    fields_.add(grouped(QStringLiteral("GamingTransIdCurrent"), txtGamingTransIdCurrent));
    fields_.add(list(QStringLiteral("GamingAccrueAcc"), cboGamingAccrueAcc));
    fields_.add(rate(QStringLiteral("GamingAccrueConv"), txtGamingAccrueConv));
    fields_.add(rate(QStringLiteral("GamingComputaGameReConvertRate"), txtGamingComputaGameReConvertRate));
    fields_.add(list(QStringLiteral("GamingAccrueRounding"), cboGamingAccrueRounding, 2));
    fields_.add(level(QStringLiteral("GamingAccrueMinLevel"), txtGamingAccrueMinLevel));
    fields_.add(level(QStringLiteral("GamingAccrueMaxLevel"), txtGamingAccrueMaxLevel));
    fields_.add(level(QStringLiteral("GamingAccrueMultiple"), txtGamingAccrueMultiple));
    fields_.add(list(QStringLiteral("GamingRedeemAcc"), cboGamingRedeemAcc));
    fields_.add(rate(QStringLiteral("GamingRedeemConv"), txtGamingRedeemConv));
    fields_.add(list(QStringLiteral("GamingRedeemRounding"), cboGamingRedeemRounding));
    fields_.add(level(QStringLiteral("GamingRedeemMinLevel"), txtGamingRedeemMinLevel));
    fields_.add(level(QStringLiteral("GamingRedeemMaxLevel"), txtGamingRedeemMaxLevel));
    fields_.add(level(QStringLiteral("GamingRedeemMultiple"), txtGamingRedeemMultiple));
    fields_.add(flag(QStringLiteral("TLogSendingEnabled"), chkTLogSendingEnabled));
    fields_.add(flag(QStringLiteral("GamingVoidsRedeem"), chkGamingAllowVoids));
    fields_.add(flag(QStringLiteral("GamingRefundsRedeem"), chkGamingAllowRefunds));
    fields_.add(flag(QStringLiteral("GamingManualCardEntryMGR"), chkAllowManualCardEntryMGRmode));
    fields_.add(flag(QStringLiteral("GamingManualCardEntryVOID"), chkAllowManualCardEntryVOIDmode));
    fields_.add(flag(QStringLiteral("GamingPreCheckPoints"), chkGamingPreCheckPoints));
    fields_.add(flag(QStringLiteral("GamingAllowPPtsOnServerTimeout"), chkGamingAllowPPtsOnServerTimeout));
    fields_.add(flag(QStringLiteral("GamingSuppressErrorOnServerTimeout"), chkGamingSuppressErrorOnServerTimeout));
    fields_.add(flag(QStringLiteral("GamingManualCardEntryREG"), chkAllowManualCardEntryREGmode));
    fields_.add(flag(QStringLiteral("GamingPPtsOnManualCardEntryREG"), chkAllowPPtsOnManualCardEntryREGmode));
    fields_.add(flag(QStringLiteral("GamingDisallowPartVisaTend"), chkDisallowPartVisaTend));
    fields_.add(flag(QStringLiteral("GamingDisallowPartPPts"), chkGamingDisallowPartPPts));
    fields_.add(flag(QStringLiteral("GamingRestrictPPtsToAccruePoints"), chkGamingRestrictPPtsToAccruePoints));
    fields_.add(
        flag(QStringLiteral("GamingRestrictPPtsToOncePerTransaction"), chkGamingRestrictPPtsToOncePerTransaction));
    fields_.add(list(QStringLiteral("GamingMemberPriceLevel"), cboGamingMemberPricelevel, 1));
    fields_.add(list(QStringLiteral("GamingPointsCalc"), cboGamingPointsCalc));
    fields_.add(list(QStringLiteral("GamingCardDigitsToDisplay"), cboGamingCardDigitsToDisplay));
    fields_.add(list(QStringLiteral("GamingPosnEqualSign"), cboGamingPosnEqualSign));
}

void frmTcpConfig::Primary2Text(platform::dao::RecordsetPtr& rs)
{
    FS_PROC(kModule, "Sub Primary2Text");
    if (!rs || !AnyData(*rs)) {
        rowShown_ = false;
        btCancel->setEnabled(false);
        setCancelButton(btClose);
        btEdit->setEnabled(false);
        ResetDataBoxes();
        showNoData(true);
        return;
    }
    rowShown_ = true;
    btEdit->setEnabled(true);
    lblNoData->setCaption(QString());
    doEvents();
    fields_.show(*rs);
}

void frmTcpConfig::ResetDataBoxes()
{
    FS_PROC(kModule, "Sub ResetDataBoxes");
    // Fixed texts, whatever the points decimals; the points list stays.
    fields_.showDefaults();
}

void frmTcpConfig::Primary2Db(platform::dao::RecordsetPtr& rs)
{
    FS_PROC(kModule, "Sub Primary2Db");
    if (rs)
        rs->Close();
    rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblTcpConfig WHERE RegisterNumber = ?"),
                                    platform::dao::dbOpenDynaset, platform::dao::Parameters{GetRegisterNumber(this)});
    rs->Edit();
    SaveRegisterName(NullSafeStr(rs->Fields(QStringLiteral("RegisterNumber")).Value()).toString(),
                     txtGamingRegisterName->Text());
    // Disabled and locked controls write what they show.
    fields_.store(*rs, false);
    rs->Update();
}

// ---- points decimals -----------------------------------------------------------------

QString frmTcpConfig::dispNum(int32_t Num) const
{
    const int32_t divisor = entryDivisor > 0 ? entryDivisor : 1;
    const QString pattern = pointsDecimals > 0 ? QStringLiteral("0.") + QString(pointsDecimals, QLatin1Char('0'))
                                               : QStringLiteral("0");
    return platform::vb::FormatRegional(double(Num) / divisor, pattern);
}

void frmTcpConfig::SetEntryDivisor()
{
    FS_PROC(kModule, "Sub SetEntryDivisor");
    int32_t n = 0;
    toInt32HalfEven(NullSafeNum(cboGamingPointsTab->ListIndex()), n);
    pointsDecimals = int16_t(n);
    entryDivisor = int32_t(std::lround(std::pow(10.0, pointsDecimals)));
}

void frmTcpConfig::RefreshLevelBoxes()
{
    FS_PROC(kModule, "Sub RefreshLevelBoxes");
    if (!rsTcpConfig || !AnyData(*rsTcpConfig))
        return;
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

void frmTcpConfig::cboGamingPointsTab_LostFocus()
{
    FS_PROC(kModule, "Sub cboGamingPointsTab_LostFocus");
    HandleLostFocus(cboGamingPointsTab, usrCancel);
    SetEntryDivisor();
    RefreshLevelBoxes();
}
