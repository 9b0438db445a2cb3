/*
 * Builds the logo form in code and moves six text lines between its boxes and tblLogoText.
 * Choosing a register runs cbRegno_Click, which works out whether rows exist, sets the character
 * limit and loads the boxes through Primary2Text. Editing is driven by edit_: the buttons call it,
 * and it calls back the opened, save, saved and cancelled handlers set in the constructor. Those
 * handlers rely on currentComms for the register and on hasRows_ for the choice between Add and
 * Edit, so cbRegno_Click has to run before an entry is opened.
 */
#include "editors/frm_register_logo.h"

#include "common/comms_setup.h"
#include "common/gui_common.h"
#include "database/database_access.h"
#include "editors/editor_hooks.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"

#include <QGroupBox>
#include <algorithm>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;

namespace {

constexpr const char* kModule = "frmRegisterLogo";
constexpr int kLines = 6;
constexpr int kLogoColumn = 50;  // characters LogoText holds
// The order matters as much as the filter: Primary2Text fills the boxes by row position, and
// Primary2Db walks the rows in the same LogoLine order, so a box is written back to the row it was
// read from.
const QString kLogoRows = QStringLiteral("select * from tblLogoText where [RegisterNumber]= ? Order by [LogoLine]");

}  // namespace

frmRegisterLogo::frmRegisterLogo() : FormInstance(QStringLiteral("frmRegisterLogo"))
{
    setCaption(QStringLiteral("Edit Register Logo"));
    setClientSizeTwips(6645, 7095);
    setBorderStyle(BorderStyle::FixedDialog);
    setStartUpPosition(StartUpPosition::CenterScreen);
    QWidget* c = clientArea();

    Frame2 = new QGroupBox(QStringLiteral("Logo Lines"), c);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(Frame2, 120, 1560, 6405, 3000);
    for (int i = 1; i <= kLines; ++i) {
        // The number labels are indexed from 0 but the text boxes from 1, so label index 0 shows
        // "1" and stands beside txtLogoLine(1). The label sits 45 twips lower to line up with the
        // text in its box.
        auto* n = lblLineNo.add(i - 1, new Label(Frame2, {}, QString::number(i)));
        placeTwips(n, 120, 300 + (i - 1) * 435 + 45, 255, 255);
        auto* line = txtLogoLine.add(i, new TextBox(Frame2));
        line->setAlignment(vbCenter);
        placeTwips(line, 480, 300 + (i - 1) * 435, 5775, 315);
    }
    Frame3 = new QGroupBox(c);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    placeTwips(Frame3, 120, 4680, 6405, 1560);
    Label2 = new Label(Frame3, QStringLiteral("Label2"),
                       QStringLiteral("To make a character 'Double Size', insert a ^ (SHIFT+6) before it.  This "
                                      "displays as a ^ and the character will now take up 2 places."));
    // VB colour values keep red in the lowest byte and blue in the third, the reverse of the usual
    // RRGGBB notation.
    Label2->setForeColor(0xFF0000);  // blue
    Label2->setWordWrap(true);
    placeTwips(Label2, 120, 180, 6165, 735);
    lblNumberOfLogoCharacters =
        new Label(Frame3, QStringLiteral("lblNumberOfLogoCharacters"), QStringLiteral("Logo Length for this ECR:"));
    lblNumberOfLogoCharacters->setAlignment(vbCenter);
    lblNumberOfLogoCharacters->setToolTip(
        QStringLiteral("For an RZ-1350, the default can be set on the \"Edit Comm Port\" form."));
    placeTwips(lblNumberOfLogoCharacters, 120, 1080, 6165, 255);
    // Shared by the calls of the lambda below, which captures it by reference and moves it on by
    // 1560 (1335 of button and a gap of 225). The order of the calls is therefore the order on
    // screen: 300, 1860, 3420 and 4980.
    int x = 300;
    auto button = [&](const char* name, const char* caption, const char* tip) {
        auto* b = new CommandButton(c, QString::fromLatin1(name), QString::fromLatin1(caption));
        b->setToolTip(QString::fromLatin1(tip));
        placeTwips(b, x, 6480, 1335, 405);
        x += 1560;
        return b;
    };
    btAdd = button("btAdd", "&Add", "Add Logo Text to the current ECR");
    btEdit = button("btEdit", "&Edit", "Edit the current ECR Logo Text");
    btCancel = button("btCancel", "Ca&ncel", "Cancel the current operation and restore the previous values");
    // Lets Cancel take the focus without first validating the box being left, so that an
    // unacceptable entry can still be abandoned.
    btCancel->CausesValidation = false;
    btClose = button("btClose", "&Close", "Close the Logo form");

    // The handlers capture the index and the form and look up the box and cancelling_ when the
    // event comes, so they see the flag as it stands then and not as it was at wiring.
    txtLogoLine.wire([this](int index, TextBox& line) {
        line.GotFocus = [this, index] { HandleGotFocus(&txtLogoLine(index), cancelling_); };
        line.LostFocus = [this, index] { HandleLostFocus(&txtLogoLine(index), cancelling_); };
    });
    EditCommands::Setup s;
    s.form = this;
    s.add = {btAdd, QStringLiteral("&Add"), QStringLiteral("&Ok")};
    s.edit = {btEdit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    s.cancel = btCancel;
    s.close = btClose;
    // Primary2Db and Primary2Text take the register from currentComms at the moment they run. A
    // different register chosen during an open entry would send the typed lines to the wrong rows.
    s.lockedWhileOpen = {ecr.cbRegno};
    // Passed by address, so edit_ and the focus handlers above work on the same flag; the form
    // must keep it alive as long as edit_.
    s.cancelling = &cancelling_;
    s.hasRecords = [this] { return hasRows_; };
    edit_.setUp(std::move(s));
    // The boxes are enabled before the focus is moved, because a disabled widget cannot take it.
    edit_.opened = [this](int32_t state) {
        // Enter presses the open entry's Ok; while browsing it presses nothing.
        setDefaultButton(state == EditCommands::Adding ? btAdd : btEdit);
        ChangeTextBoxState(QStringLiteral("True"));
        focusIfShown(&txtLogoLine(1));
    };
    // The state decides between the two ways of writing: Adding inserts six new rows, any other
    // state updates the rows already stored.
    edit_.save = [this](int32_t state) { Primary2Db(state == EditCommands::Adding); };
    edit_.saved = [this](int32_t) {
        setDefaultButton(nullptr);
        ChangeTextBoxState(QStringLiteral("False"));
        // After an Add the register has rows, so the choice turns round: Edit becomes available
        // and Add is blocked, which keeps a second set of six from being inserted.
        hasRows_ = true;
        showRows(true);
    };
    edit_.cancelled = [this](int32_t) {
        setDefaultButton(nullptr);
        // Reads the stored lines again rather than keeping a copy of the old text. After a
        // cancelled Add there are no rows and the boxes are emptied.
        Primary2Text();
        ChangeTextBoxState(QStringLiteral("False"));
        showRows(hasRows_);
    };
    ecr.chosen = [this] { cbRegno_Click(); };
    btAdd->Click = [this] { btAdd_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    btClose->Click = [this] { btClose_Click(); };
}

void frmRegisterLogo::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    editors::hooks().setAppHelp(this);
    edit_.setState(EditCommands::Browsing);
    ChangeTextBoxState(QStringLiteral("False"));
    cancelling_ = false;
    // Until a register is chosen the lines take what the column holds.
    SetLogoWidth(kLogoColumn);
}

void frmRegisterLogo::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    ecr.activate(210);
}

void frmRegisterLogo::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("Cancel", Cancel, "UnloadMode", UnloadMode));
    HandleUnloadMode(edit_, Cancel, UnloadMode);
}

void frmRegisterLogo::Form_Unload(bool& Cancel)
{
    FS_PROC(kModule, "Sub Form_Unload", faults::fsArgs("Cancel", Cancel));
    editors::hooks().quitHelp();
}

// Add and Edit exclude each other: a register without rows can only be added to, one with rows
// only edited.
void frmRegisterLogo::showRows(bool rows)
{
    btEdit->setEnabled(rows);
    btAdd->setEnabled(!rows);
}

void frmRegisterLogo::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    // The frame has shown the register and set currentComms.
    cancelling_ = false;
    // The logo rows are looked up by the formatted number, the same form Primary2Db stores, while
    // the settings below use the number as it stands in currentComms.
    const QString regno = RNFormat(currentComms.registerNumber);
    auto rs = TheDatabase->OpenRecordset(kLogoRows, dbOpenSnapshot, {regno});
    // The settings row by the number as the register list holds it: a number
    // stored without its leading zeros has no row under its RNFormat form.
    setCommsParamsForRegno(currentComms.registerNumber);
    // Kept beyond this call: edit_ asks for it through hasRecords, and the cancelled handler uses
    // it to set the buttons again.
    hasRows_ = AnyData(*rs);
    showRows(hasRows_);
    // Must follow setCommsParamsForRegno, since CommsParams.logoWidth is one of the inputs. The
    // limit derived from it below is 24 for a width of 24, 50 for a width of 0 and 50 for a width
    // of 60. It is set before Primary2Text loads the lines, so they come in under the limit of
    // their own register.
    const int16_t width = regtypes::editorLogoWidth(currentComms.regtype, CommsParams.logoWidth);
    // A type without a width of its own, or a wider one, takes what the column holds.
    SetLogoWidth(int16_t(width > 0 ? std::min<int>(width, kLogoColumn) : kLogoColumn));
    Primary2Text();
    lblNumberOfLogoCharacters->setCaption(QStringLiteral("Logo length for this ECR is %1 characters.").arg(width));
    rs->Close();
}

void frmRegisterLogo::Primary2Text()
{
    FS_PROC(kModule, "Sub Primary2Text");
    auto rs = TheDatabase->OpenRecordset(kLogoRows, dbOpenSnapshot, {RNFormat(currentComms.registerNumber)});
    if (!AnyData(*rs)) {
        ClearTextBoxes();
    } else {
        // Lines follow the rows' order, not their numbers.
        for (int i = 1; i <= kLines; ++i) {
            // Rows numbered 1, 3 and 4 fill boxes 1, 2 and 3 and leave boxes 4 to 6 blank. Rows
            // beyond the sixth are not shown.
            if (!rs->EOF_()) {
                txtLogoLine(i).setText(rs->Fields(QStringLiteral("LogoText")).Value().toString());
                rs->MoveNext();
            } else {
                txtLogoLine(i).setText({});
            }
        }
    }
    rs->Close();
}

void frmRegisterLogo::Primary2Db(bool add)
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("add", add));
    const QString regno = RNFormat(currentComms.registerNumber);
    // line is the box the text comes from and logoLine the number stored with it; the two differ
    // when a register's rows are not numbered from 1 without gaps.
    auto append = [&](platform::dao::Recordset& rs, int line, int logoLine) {
        rs.AddNew();
        rs.Fields(QStringLiteral("LogoLine")).setValue(logoLine);
        rs.Fields(QStringLiteral("RegisterNumber")).setValue(regno);
        rs.Fields(QStringLiteral("regtype")).setValue(currentComms.regtype);
        rs.Fields(QStringLiteral("LogoText")).setValue(txtLogoLine(line).Text());
        rs.Update();
    };
    // Blank boxes are stored as rows too, so a later Edit finds six rows and has nothing to
    // append.
    if (add) {
        auto rs = TheDatabase->OpenRecordset(QStringLiteral("tblLogoText"), dbOpenDynaset);
        for (int i = 1; i <= kLines; ++i)
            append(*rs, i, i);
        rs->Close();
        return;
    }
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("select * from tblLogoText where RegisterNumber = ? order by LogoLine"), dbOpenDynaset, {regno});
    int lastLine = 0;
    int i = 1;
    // Stops at the sixth box or the last row, whichever comes first, and leaves i at the first box
    // not yet written for the loop below. Rows after the sixth stay untouched.
    for (; i <= kLines && !rs->EOF_(); ++i, rs->MoveNext()) {
        rs->Edit();
        rs->Fields(QStringLiteral("LogoText")).setValue(txtLogoLine(i).Text());
        rs->Update();
        lastLine = rs->Fields(QStringLiteral("LogoLine")).Value().toInt();
    }
    // A register retrieved with fewer than six lines gets the further ones as
    // new rows numbered on from its last.
    for (; i <= kLines; ++i)
        append(*rs, i, ++lastLine);
    rs->Close();
}

void frmRegisterLogo::ClearTextBoxes()
{
    for (int i = 1; i <= kLines; ++i)
        txtLogoLine(i).setText({});
}

void frmRegisterLogo::SetLogoWidth(int16_t num_of_char)
{
    FS_PROC(kModule, "Sub SetLogoWidth", faults::fsArgs("num_of_char", num_of_char));
    for (int i = 1; i <= kLines; ++i)
        txtLogoLine(i).setMaxLength(num_of_char);
}

void frmRegisterLogo::ChangeTextBoxState(const QString& state)
{
    const bool on = state == QLatin1String("True");
    for (int i = 1; i <= kLines; ++i)
        txtLogoLine(i).setEnabled(on);
}

void frmRegisterLogo::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    // The same button opens an entry and, captioned Ok, confirms it. Both presses come through
    // here, and edit_ tells them apart by its state.
    edit_.add();
}

void frmRegisterLogo::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    edit_.edit();
}

void frmRegisterLogo::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    edit_.cancel();
}

void frmRegisterLogo::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    ecr.close(true);
}
