/*
 * Edits the six receipt logo lines of one register, kept as rows of tblLogoText. Choosing a
 * register runs cbRegno_Click, which looks for its rows, sets the line width and fills the boxes
 * through Primary2Text. From there edit_ drives the work through callbacks set in the constructor:
 * they unlock the boxes, write them with Primary2Db, and read the rows back after a save or a
 * cancel. storedTexts_ keeps the raw texts beside the trimmed ones on screen, and hasRows_ decides
 * whether Add or Edit is offered.
 */
#include "editors/keyboards/frm_register_logo.h"

#include "common/comms_setup.h"
#include "common/forms/app_help.h"
#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/forms/control_table.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

#include <QGroupBox>
#include <algorithm>
#include <array>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;

namespace {

constexpr const char* kModule = "frmRegisterLogo";
// kNumbers and the storedTexts_ array of the class hold one entry per line, so a change of this
// count must reach both.
constexpr int kLines = 6;
constexpr int kLogoColumn = 50;  // characters LogoText holds
// The order by LogoLine decides which row lands in which box, since Primary2Text fills the boxes
// in row order.
const QString kLogoRows = QStringLiteral("select * from tblLogoText where [RegisterNumber]= ? Order by [LogoLine]");

using F = frmRegisterLogo;
constexpr WindowRow kWindow = {"Edit Register Logo", BorderStyle::FixedDialog, StartUpPosition::CenterScreen, 6645,
                               7095};
constexpr ControlRow kFrame[] = {
    {.kind = Kind::Frame, .name = "Frame2", .caption = "Logo Lines", .rect = {120, 1560, 6405, 3000},
     .member = to<&F::Frame2>},
};
// The lines, each a number and its text.
constexpr const char* kNumbers[kLines] = {"1", "2", "3", "4", "5", "6"};
// Puts each label at an even place and its text box at the odd place after it. Labels are indexed
// from 0 but text boxes from 1, so i = 5 gives label 5 with caption "6" and txtLogoLine(6), both
// at about y = 300 + 5 * 435 = 2475, which still fits the frame's height of 3000.
constexpr auto kLineRows = [] {
    std::array<ControlRow, 2 * kLines> rows{};
    for (int i = 0; i < kLines; ++i) {
        const int y = 300 + i * 435;
        rows[size_t(2 * i)] = {.kind = Kind::Label, .name = "lblLineNo", .caption = kNumbers[i],
                               .rect = {120, y + 45, 255, 255}, .parent = "Frame2", .index = i,
                               .member = to<&F::lblLineNo>};
        rows[size_t(2 * i + 1)] = {.kind = Kind::Text, .name = "txtLogoLine", .rect = {480, y, 5775, 315},
                                   .parent = "Frame2", .index = i + 1, .flags = flag::AlignCenter,
                                   .member = to<&F::txtLogoLine>};
    }
    return rows;
}();
constexpr ControlRow kControls[] = {
    {.kind = Kind::Frame, .name = "Frame3", .rect = {120, 4680, 6405, 1560}, .member = to<&F::Frame3>},
    {.kind = Kind::Label, .name = "Label2",
     .caption = "To make a character 'Double Size', insert a ^ (SHIFT+6) before it.  This displays as a ^ and the "
                "character will now take up 2 places.",
     .rect = {120, 180, 6165, 735}, .parent = "Frame3", .flags = flag::WordWrap, .fore = 0xFF0000 /* blue (BGR) */,
     .member = to<&F::Label2>},
    {.kind = Kind::Label, .name = "lblNumberOfLogoCharacters", .caption = "Logo Length for this ECR:",
     .rect = {120, 1080, 6165, 255}, .parent = "Frame3",
     .tip = "For an RZ-1350, the default can be set on the \"Edit Comm Port\" form.", .flags = flag::AlignCenter,
     .member = to<&F::lblNumberOfLogoCharacters>},
    {.kind = Kind::Button, .name = "btAdd", .caption = "&Add", .rect = {300, 6480, 1335, 405},
     .tip = "Add Logo Text to the current ECR", .member = to<&F::btAdd>, .click = call<&F::btAdd_Click>},
    {.kind = Kind::Button, .name = "btEdit", .caption = "&Edit", .rect = {1860, 6480, 1335, 405},
     .tip = "Edit the current ECR Logo Text", .member = to<&F::btEdit>, .click = call<&F::btEdit_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Ca&ncel", .rect = {3420, 6480, 1335, 405},
     .tip = "Cancel the current operation and restore the previous values", .flags = flag::NoValidation,
     .member = to<&F::btCancel>, .click = call<&F::btCancel_Click>},
    {.kind = Kind::Button, .name = "btClose", .caption = "&Close", .rect = {4980, 6480, 1335, 405},
     .tip = "Close the Logo form", .member = to<&F::btClose>, .click = call<&F::btClose_Click>},
};

}  // namespace

frmRegisterLogo::frmRegisterLogo() : FormInstance(QStringLiteral("frmRegisterLogo"))
{
    setUpWindow(*this, kWindow);
    // Frame2 comes before the line rows because they name it as their parent.
    buildControls(*this, kFrame);
    buildControls(*this, kLineRows);
    buildControls(*this, kControls);

    // The handlers keep the index and fetch the box again when they run. They also read
    // cancelling_ at that moment, the same flag that edit_ is given by address below.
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
    // Primary2Db takes the register from currentComms at the moment of saving, so the choice must
    // not change while an entry is open, or the lines would go to another register.
    s.lockedWhileOpen = {ecr.cbRegno};
    s.cancelling = &cancelling_;
    // Asked through a lambda because hasRows_ changes with each register chosen and after each
    // save.
    s.hasRecords = [this] { return hasRows_; };
    edit_.setUp(std::move(s));
    edit_.opened = [this](int32_t state) {
        // Enter presses the open entry's Ok; while browsing it presses nothing.
        setDefaultButton(state == EditCommands::Adding ? btAdd : btEdit);
        ChangeTextBoxState(QStringLiteral("True"));
        focusIfShown(&txtLogoLine(1));
    };
    // The state tells the two kinds of save apart: Adding inserts six new rows, any other state
    // updates the rows already there.
    edit_.save = [this](int32_t state) { Primary2Db(state == EditCommands::Adding); };
    // After either kind of save the register has rows, so Edit is offered from now on. Reading
    // them back brings storedTexts_ in line with the database, which the next save compares
    // against.
    edit_.saved = [this](int32_t) {
        setDefaultButton(nullptr);
        ChangeTextBoxState(QStringLiteral("False"));
        hasRows_ = true;
        showRows(true);
        Primary2Text();
    };
    // Typed text is dropped by reading the rows again. hasRows_ was not touched by the entry, so
    // it still tells which button to offer.
    edit_.cancelled = [this](int32_t) {
        setDefaultButton(nullptr);
        Primary2Text();
        ChangeTextBoxState(QStringLiteral("False"));
        showRows(hasRows_);
    };
    ecr.chosen = [this] { cbRegno_Click(); };
}

// The window opens with its lines locked; they are enabled only when edit_ reports an opened
// entry.
void frmRegisterLogo::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    SetAppHelp(this);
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
    QuitHelp();
}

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
    const QString regno = currentComms.layout.registerNumber();
    auto rs = TheDatabase->OpenRecordset(kLogoRows, dbOpenSnapshot, {regno});
    // The settings row by the number as the register list holds it: a number
    // stored without its leading zeros has no row under its keyed form.
    setCommsParamsForRegno(ecr.registerNumber());
    hasRows_ = AnyData(*rs);
    showRows(hasRows_);
    // Must follow setCommsParamsForRegno, since it reads CommsParams.logoWidth. For the boxes, a
    // result of 24 stays 24, while 0 and 60 both become 50.
    const int16_t width = rvlink::regtypes::editorLogoWidth(currentComms.layout.regtype, CommsParams.logoWidth);
    // A type without a width of its own, or a wider one, takes what the column holds.
    SetLogoWidth(int16_t(width > 0 ? std::min<int>(width, kLogoColumn) : kLogoColumn));
    Primary2Text();
    lblNumberOfLogoCharacters->setCaption(QStringLiteral("Logo length for this ECR is %1 characters.").arg(width));
    rs->Close();
}

void frmRegisterLogo::Primary2Text()
{
    FS_PROC(kModule, "Sub Primary2Text");
    auto rs = TheDatabase->OpenRecordset(kLogoRows, dbOpenSnapshot, {currentComms.layout.registerNumber()});
    if (!AnyData(*rs)) {
        // Also empties storedTexts_, so no text of the register shown before can reach a later
        // save.
        ClearTextBoxes();
    } else {
        // Lines follow the rows' order, not their numbers. A line shows its
        // text without the blanks that fill it up to its width, so it takes
        // typing.
        for (int i = 1; i <= kLines; ++i) {
            QString& stored = storedTexts_[size_t(i - 1)];
            if (!rs->EOF_()) {
                stored = rs->Fields(QStringLiteral("LogoText")).Value().toString();
                rs->MoveNext();
            } else {
                stored.clear();
            }
            txtLogoLine(i).setText(platform::vb::RTrim(stored));
        }
    }
    rs->Close();
}

void frmRegisterLogo::Primary2Db(bool add)
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("add", add));
    const QString regno = currentComms.layout.registerNumber();
    // line is the box on screen, logoLine the number written to the row; the two can differ when
    // rows are added to a register whose numbering has gaps.
    auto append = [&](platform::dao::Recordset& rs, int line, int logoLine) {
        rs.AddNew();
        rs.Fields(QStringLiteral("LogoLine")).setValue(logoLine);
        rs.Fields(QStringLiteral("RegisterNumber")).setValue(regno);
        rs.Fields(QStringLiteral("regtype")).setValue(currentComms.layout.regtype);
        rs.Fields(QStringLiteral("LogoText")).setValue(storedText(line));
        rs.Update();
    };
    // All six lines are written, blank ones included, so a later Edit finds a row for each box.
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
    // Pairs box i with the i-th row in LogoLine order, the same pairing Primary2Text used to show
    // them. Rows beyond the sixth are left untouched.
    for (; i <= kLines && !rs->EOF_(); ++i, rs->MoveNext()) {
        rs->Edit();
        rs->Fields(QStringLiteral("LogoText")).setValue(storedText(i));
        rs->Update();
        lastLine = rs->Fields(QStringLiteral("LogoLine")).Value().toInt();
    }
    // A register retrieved with fewer than six lines gets the further ones as
    // new rows numbered on from its last.
    for (; i <= kLines; ++i)
        append(*rs, i, ++lastLine);
    rs->Close();
}

// Compares the box with the trimmed stored text, the form in which it was shown. With "HELLO   "
// stored, an untouched "HELLO" returns the stored text with its three blanks, while "HELLO!" or
// "HELLO " with one blank typed after it is returned as typed.
QString frmRegisterLogo::storedText(int line)
{
    const QString typed = txtLogoLine(line).Text();
    const QString& stored = storedTexts_[size_t(line - 1)];
    // A line left as shown keeps its stored text to the byte; another is
    // stored as typed (the sender fills it to the register's width).
    if (typed == platform::vb::RTrim(stored))
        return stored;
    return typed;
}

// Box and stored text are cleared together, because storedText relies on the pair belonging to the
// same row.
void frmRegisterLogo::ClearTextBoxes()
{
    for (int i = 1; i <= kLines; ++i) {
        txtLogoLine(i).setText({});
        storedTexts_[size_t(i - 1)].clear();
    }
}

void frmRegisterLogo::SetLogoWidth(int16_t num_of_char)
{
    FS_PROC(kModule, "Sub SetLogoWidth", faults::fsArgs("num_of_char", num_of_char));
    for (int i = 1; i <= kLines; ++i)
        txtLogoLine(i).setMaxLength(num_of_char);
}

// Only the exact text "True" enables the lines; anything else, "true" included, disables them.
void frmRegisterLogo::ChangeTextBoxState(const QString& state)
{
    const bool on = state == QLatin1String("True");
    for (int i = 1; i <= kLines; ++i)
        txtLogoLine(i).setEnabled(on);
}

// This button also serves as Ok while an addition is open, so a second press ends in the save
// callback.
void frmRegisterLogo::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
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
