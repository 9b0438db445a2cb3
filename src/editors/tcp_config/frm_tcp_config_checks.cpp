// The TCP/IP configuration window's entry checks: the rate and points checks
// run when a box is left, the whole-window check of Ok, what the table can
// hold, and the focus colours of the entries.

#include "editors/tcp_config/frm_tcp_config.h"

#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/veltra_comms.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

#include <cmath>

using namespace platform::forms;

namespace {

// Checks what the user typed into the window, box by box as each is left and all together for Ok.
// wireEvents ties the checks to their boxes, while ValidateEntries runs them in turn, stops at the
// first failure and moves the focus to the box at fault. The outcome travels in entryError, not in
// a return value, so a caller of ValidateEntries reads that member afterwards. The number checks
// set entryError but leave it as it is when they pass; the address and telephone checks clear it
// first. usrCancel silences the address and telephone checks, so a cancel is not held up by a bad
// entry.
constexpr const char* kModule = "frmTcpConfig";
// VB colours keep blue in the high byte and red in the low one: 0x00FFFF is full green and red
// with no blue, hence yellow.
constexpr long kYellow = 0x00FFFF;
const QString kRateFormat = QStringLiteral("000.000000");
const QString kEntryError = QStringLiteral("Entry Error");

// A bound in a message: VB's general number form (0, 999.999999, 1000000),
// with the regional decimal separator.
QString general(double d)
{
    return platform::vb::FormatRegional(d, QStringLiteral("General Number"));
}

// The bounds arrive as finished text because the callers format them differently: general() for
// the rates, dispNum for the levels, plain literals for the port and system ID.
QString validNumberText(const QString& low, const QString& high)
{
    return QStringLiteral("Please enter a valid number from ") + low + QStringLiteral(" to ") + high;
}

}  // namespace

// Both bounds are inclusive. An accepted entry is rewritten in num_Format, so "12.5" checked with
// kRateFormat becomes "012.500000"; a refused one stays as typed, with a message titled who_am_I.
bool frmTcpConfig::HandleNumericEntryValidate(TextBox* my_Control, double low_Num, double high_Num,
                                              const QString& num_Format, const QString& who_am_I)
{
    FS_PROC(kModule, "Function HandleNumericEntryValidate",
            faults::fsArgs("low_Num", low_Num, "high_Num", high_Num, "num_Format", num_Format, "who_am_I", who_am_I));
    // Filled by the parse in the condition below; the range tests run only after a successful
    // parse, so the 0 here never stands in for unreadable text.
    double value = 0;
    // The box may show its own grouped text ("1,500"); numbers are typed with the regional separators.
    if (!platform::vb::isRegionalGroupedNumber(my_Control->Text(), &value) || value > high_Num ||
        value < low_Num) {
        MsgBox(validNumberText(general(low_Num), general(high_Num)), vbExclamation | vbOKOnly, who_am_I);
        entryError = true;
        return false;
    }
    my_Control->setText(platform::vb::FormatRegional(value, num_Format));
    return true;
}

// The level counterpart of HandleNumericEntryValidate, with its range set by the points decimals.
// entryDivisor must already have been set through SetEntryDivisor, as its initial 0 would scale
// any entry to 0.
bool frmTcpConfig::HandleInputValidate(TextBox* my_Control)
{
    FS_PROC(kModule, "Function HandleInputValidate");
    double value = 0;
    double upper = 0;
    // The highest level is always 999999 in stored units; formatting it and reading it back gives
    // the bound in points. With two decimals that is 9999.99, with none 999999, so an accepted
    // level never needs more than six digits in the table.
    platform::vb::isRegionalNumber(dispNum(999999), &upper);
    if (!platform::vb::isRegionalGroupedNumber(my_Control->Text(), &value) || value > upper || value < 0) {
        MsgBox(validNumberText(dispNum(0), dispNum(999999)), vbExclamation | vbOKOnly,
               QStringLiteral("TCP/IP Configuration"));
        entryError = true;
        return false;
    }
    // Converts to stored units and back, which rounds the text to what will be kept, halves going
    // to the even neighbour. With two decimals "12.5" becomes 1250 and shows "12.50", while
    // "0.125" becomes 12.5, then 12, and shows "0.12".
    my_Control->setText(dispNum(int32_t(std::nearbyint(value * entryDivisor))));
    return true;
}

// Returns at the first failure, so the user sees one message at a time and later boxes stay
// unchecked until the next call. Boxes passed before that point have already been rewritten in
// their display format.
void frmTcpConfig::ValidateEntries()
{
    FS_PROC(kModule, "Sub ValidateEntries");
    for (TextBox* box : {txtGamingAccrueMinLevel, txtGamingAccrueMaxLevel, txtGamingAccrueMultiple,
                         txtGamingRedeemMinLevel, txtGamingRedeemMaxLevel, txtGamingRedeemMultiple}) {
        // HandleInputValidate has set entryError by now. Returning at once matters: the address
        // checks further down clear entryError and would hide this failure.
        if (!HandleInputValidate(box)) {
            SetFocusOn(box);
            return;
        }
    }
    const std::pair<TextBox*, const char*> rates[] = {
        {txtGamingAccrueConv, "Edit Accrue Conversion Rate"},
        {txtGamingRedeemConv, "Edit Redeem Conversion Rate"},
        {txtGamingComputaGameReConvertRate, "Edit ComputaGame Re-Conversion Rate"}};
    // The limits and titles repeat those in wireEvents, so a changed rate range has to be changed
    // in both places.
    for (const auto& [box, title] : rates) {
        if (!HandleNumericEntryValidate(box, 0, 999.999999, kRateFormat, QString::fromLatin1(title))) {
            SetFocusOn(box);
            return;
        }
    }
    // The address and telephone checks: each clears entryError first.
    using Check = void (frmTcpConfig::*)(bool&);
    const std::pair<TextBox*, Check> boxes[] = {
        {txtDNSServerAddress, &frmTcpConfig::txtDNSServerAddress_Validate},
        {txtGamingServerAddress, &frmTcpConfig::txtGamingServerAddress_Validate},
        {txtGatewayAddress, &frmTcpConfig::txtGatewayAddress_Validate},
        {txtTLogServerAddress, &frmTcpConfig::txtTLogServerAddress_Validate},
        {txtISPPhoneNumber, &frmTcpConfig::txtISPPhoneNumber_Validate}};
    for (const auto& [box, check] : boxes) {
        // Required by the signature but not read here: no focus change is under way that could be
        // cancelled, so entryError carries the result.
        bool Cancel = false;
        (this->*check)(Cancel);
        if (entryError) {
            SetFocusOn(box);
            return;
        }
    }
    // The transaction-ID range, whatever the interface.
    if (!acceptTransIds())
        return;
    // Runs last because the address checks clear entryError; a refusal recorded before them would
    // be lost.
    if (!storable())
        entryError = true;
}

// Does the work for the four address boxes. Cancel is only ever set to true, so the caller must
// pass it in as false.
void frmTcpConfig::addressValidate(TextBox* box, const QString& message, bool& Cancel)
{
    // Cleared before the usrCancel test, so a cancel also drops an error left by an earlier check.
    entryError = false;
    if (usrCancel)
        return;
    // Empty and "0.0.0.0" set no address; otherwise only a host address.
    const QString text = box->Text();
    if (text.isEmpty() || text == QLatin1String("0.0.0.0"))
        return;
    // Starts at 2 so that the entry passes only if verifyRegisterNumber itself reports 1, the kind
    // wanted here; another kind of register number it accepts is still refused.
    regno_type_t kind = 2;
    if (verifyRegisterNumber(text, kind, false) && kind == 1)
        return;
    MsgBox(message, vbExclamation | vbOKOnly, kEntryError);
    // Selects the refused text so that the next keystroke replaces it.
    SelectAllText(box);
    Cancel = true;
    entryError = true;
}

// This and the other three address checks differ only in box and message. They share one signature
// so that ValidateEntries and wireEvents can keep them in tables of member pointers.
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

// Follows the same protocol as addressValidate: clears entryError, gives way to usrCancel, lets an
// empty box pass, and on failure selects the text and sets both Cancel and entryError.
void frmTcpConfig::txtISPPhoneNumber_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtISPPhoneNumber_Validate");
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

// Returns false after showing a message and focusing the box; it leaves entryError to
// ValidateEntries.
bool frmTcpConfig::storable()
{
    FS_PROC(kModule, "Function storable");
    // The port and the system ID travel in four hex digits.
    for (TextBox* box : {txtGamingSystemID, txtGamingServerPort}) {
        double value = 0;
        // Tests the rounded number because that is what gets stored: 65535.4 rounds to 65535 and
        // passes, 65535.5 rounds to 65536 and is refused. Text that is no number passes here,
        // since storedNumber turns it into 0.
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
        // A size of 0 or less means no known limit, so the text passes.
        if (size <= 0 || box->Text().size() <= size)
            return true;
        MsgBox(QStringLiteral("Please enter no more than %1 characters.").arg(size), vbExclamation | vbOKOnly,
               kEntryError);
        SetFocusOn(box);
        return false;
    };
    // Column sizes come from the open recordset, so a widened column needs no change here; a new
    // text column does need an entry in this list.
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
    // The register name has no column in tblTcpConfig, so its limit is read from the table
    // definition of RegisterParameters. If the field is not found the size counts as 0 and fits()
    // sets no limit.
    const auto name = TheDatabase->TableDefs()(QStringLiteral("RegisterParameters"))
                          .Fields()
                          .find(QStringLiteral("RegisterName"));
    return fits(txtGamingRegisterName, name ? name->Size() : 0);
}

// The handlers capture this and the box pointers and run long after this method returns, so the
// controls must exist before it is called and live as long as the window.
void frmTcpConfig::wireEvents()
{
    // Builds the leave check of one rate box. Cancel set to true asks for the focus to stay in the
    // box; select also marks the refused text, which only the redeem rate asks for.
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
    // The member pointer is copied into the handler, which outlives the loop.
    for (const auto& [box, check] : checked)
        onValidate(box, [this, c = check](bool& Cancel) { (this->*c)(Cancel); });
    // Leaving the points list changes the scale of the levels, so it has its own handler, which
    // calls HandleLostFocus itself.
    cboGamingPointsTab->LostFocus = [this] { cboGamingPointsTab_LostFocus(); };

    // The text boxes' colours through HandleGotFocus / HandleLostFocus.
    fields_.highlight(&usrCancel);
    // The check boxes' rows in the binding table carry Highlight::None, so their colours are
    // handled here: yellow with the focus, the button face colour without it. While usrCancel is
    // set neither handler touches the colour.
    for (CheckBox* box : controls<CheckBox>(QStringLiteral("chk"))) {
        box->GotFocus = [this, box] {
            FS_PROC(kModule, "Sub chk_GotFocus");
            if (!usrCancel)
                box->setBackColor(kYellow);
        };
        box->LostFocus = [this, box] {
            FS_PROC(kModule, "Sub chk_LostFocus");
            if (!usrCancel)
                box->setBackColor(vbButtonFace);
        };
    }
}
