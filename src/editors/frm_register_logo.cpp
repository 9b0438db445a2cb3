#include "editors/frm_register_logo.h"

#include "common/comms_setup.h"
#include "common/gui_common.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/editor_hooks.h"
#include "editors/keyboard_editor.h"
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
constexpr int kLogoTextColumn = 50;  // LogoText's width when the table does not say

platform::dao::RecordsetPtr openLogoRows(int type)
{
    return TheDatabase->OpenRecordset(
        QStringLiteral("select * from tblLogoText where [RegisterNumber]= ? Order by [LogoLine]"), type,
        {RNFormat(currentComms.registerNumber)});
}

}  // namespace

frmRegisterLogo::frmRegisterLogo() : FormInstance(QStringLiteral("frmRegisterLogo"))
{
    setUpKeyboardWindow(*this, QStringLiteral("Edit Register Logo"), 6645, 7095);
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    QWidget* c = clientArea();

    Frame2 = new QGroupBox(QStringLiteral("Logo Lines"), c);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(Frame2, 120, 1560, 6405, 3000);
    for (int i = 1; i <= kLines; ++i) {
        auto* l = lblLineNo.add(i - 1, new Label(Frame2, {}, QString::number(i)));
        l->setAlignment(vbRightJustify);
        placeTwips(l, 120, 300 + (i - 1) * 435 + 45, 360, 255);
        auto* t = new TextBox(Frame2, QStringLiteral("txtLogoLine"));
        t->Index = i;
        t->setAlignment(vbCenter);
        placeTwips(t, 600, 300 + (i - 1) * 435, 5580, 315);
        t->GotFocus = [this, t] { HandleGotFocus(t, cancelling_); };
        t->LostFocus = [this, t] { HandleLostFocus(t, cancelling_); };
        txtLogoLine[size_t(i)] = t;
    }
    Frame3 = new QGroupBox(c);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    placeTwips(Frame3, 120, 4680, 6405, 1575);
    Label2 = new Label(Frame3, QStringLiteral("Label2"),
                       QStringLiteral("To make a character 'Double Size', insert a ^ (SHIFT+6) before it.  This "
                                      "displays as a ^ and the character will now take up 2 places."));
    Label2->setForeColor(0xFF0000);  // blue
    Label2->setAlignment(vbCenter);
    Label2->setWordWrap(true);
    placeTwips(Label2, 120, 240, 6165, 675);
    lblNumberOfLogoCharacters =
        new Label(Frame3, QStringLiteral("lblNumberOfLogoCharacters"), QStringLiteral("Logo Length for this ECR:"));
    lblNumberOfLogoCharacters->setAlignment(vbCenter);
    lblNumberOfLogoCharacters->setToolTip(
        QStringLiteral("For an RZ-1350, the default can be set on the \"Edit Comm Port\" form."));
    placeTwips(lblNumberOfLogoCharacters, 120, 1020, 6165, 375);

    auto button = [&](const QString& name, const QString& caption, const QString& tip, int x) {
        auto* b = new CommandButton(c, name, caption);
        b->setFont(bold);
        b->setToolTip(tip);
        placeTwips(b, x, 6480, 1215, 375);
        return b;
    };
    btAdd = button(QStringLiteral("btAdd"), QStringLiteral("&Add"), QStringLiteral("Add Logo Text to the current ECR"),
                   600);
    btEdit = button(QStringLiteral("btEdit"), QStringLiteral("&Edit"), QStringLiteral("Edit the current ECR Logo Text"),
                    1980);
    btCancel = button(QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"),
                      QStringLiteral("Cancel the current operation and restore the previous values"), 3360);
    btClose = button(QStringLiteral("btClose"), QStringLiteral("&Close"), QStringLiteral("Close the Logo form"), 4740);

    ecr.chosen = [this] { cbRegno_Click(); };
    btAdd->Click = [this] { btAdd_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    btClose->Click = [this] { btClose_Click(); };

    EditCommands::Setup s;
    s.form = this;
    s.add = {btAdd, QStringLiteral("&Add"), QStringLiteral("&Ok")};
    s.edit = {btEdit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    s.cancel = btCancel;
    s.close = btClose;
    s.lockedWhileOpen = {ecr.cbRegno};
    s.cancelling = &cancelling_;
    s.hasRecords = [this] { return hasRows_; };
    edit_.setUp(std::move(s));
    edit_.opened = [this](int32_t) {
        cancelling_ = false;
        ChangeTextBoxState(true);
        focusIfShown(txtLogoLine[1]);
    };
    edit_.save = [this](int32_t state) { Primary2Db(state == EditCommands::Adding); };
    edit_.saved = [this](int32_t) {
        hasRows_ = true;
        btAdd->setEnabled(false);
        ChangeTextBoxState(false);
    };
    edit_.cancelled = [this](int32_t) {
        Primary2Text();
        ChangeTextBoxState(false);
        btAdd->setEnabled(!hasRows_);
    };
}

void frmRegisterLogo::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    editors::hooks().setAppHelp(this);
    edit_.setState(EditCommands::Browsing);
    ChangeTextBoxState(false);
    cancelling_ = false;
    // Nothing to add to or edit until a register is shown.
    btAdd->setEnabled(false);
    btEdit->setEnabled(false);
}

void frmRegisterLogo::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    ecr.activate(210);
}

void frmRegisterLogo::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    setMousePointer(vbDefault);
    cancelling_ = false;
    auto rs = openLogoRows(dbOpenSnapshot);
    // The settings row by the number as the register list holds it (its
    // RNFormat form may name no row).
    setCommsParamsForRegno(currentComms.registerNumber);
    hasRows_ = AnyData(*rs);
    btEdit->setEnabled(hasRows_);
    btAdd->setEnabled(!hasRows_);
    const int16_t width = regtypes::editorLogoWidth(currentComms.regtype, CommsParams.logoWidth);
    // A type without a width of its own, or a wider setting, is held to the column.
    SetLogoWidth(int16_t(width > 0 ? std::min(width, int16_t(columnWidth())) : columnWidth()));
    Primary2Text();
    lblNumberOfLogoCharacters->setCaption(QStringLiteral("Logo length for this ECR is ") + QString::number(width) +
                                          QStringLiteral(" characters."));
    rs->Close();
}

int frmRegisterLogo::columnWidth() const
{
    auto td = TheDatabase->TableDefs().find(QStringLiteral("tblLogoText"));
    if (!td)
        return kLogoTextColumn;
    auto field = td->Fields().find(QStringLiteral("LogoText"));
    return field && field->Size() > 0 ? field->Size() : kLogoTextColumn;
}

void frmRegisterLogo::Primary2Text()
{
    FS_PROC(kModule, "Sub Primary2Text");
    auto rs = openLogoRows(dbOpenSnapshot);
    if (!AnyData(*rs)) {
        ClearTextBoxes();
    } else {
        // Lines follow the rows' order, not their numbers.
        for (int i = 1; i <= kLines; ++i) {
            if (!rs->EOF_()) {
                txtLogoLine[size_t(i)]->setText(NullSafeStr(rs->Fields(QStringLiteral("LogoText")).Value()).toString());
                rs->MoveNext();
            } else {
                txtLogoLine[size_t(i)]->setText(QString());
            }
        }
    }
    rs->Close();
}

void frmRegisterLogo::Primary2Db(bool add)
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("add", add));
    const QString regno = RNFormat(currentComms.registerNumber);
    auto append = [&](platform::dao::Recordset& rs, int line, int i) {
        rs.AddNew();
        rs.Fields(QStringLiteral("LogoLine")).setValue(line);
        rs.Fields(QStringLiteral("RegisterNumber")).setValue(regno);
        rs.Fields(QStringLiteral("regtype")).setValue(currentComms.regtype);
        rs.Fields(QStringLiteral("LogoText")).setValue(txtLogoLine[size_t(i)]->Text());
        rs.Update();
    };
    if (add) {
        auto rs = TheDatabase->OpenRecordset(QStringLiteral("tblLogoText"), platform::dao::dbOpenTable);
        for (int i = 1; i <= kLines; ++i)
            append(*rs, i, i);
        rs->Close();
        return;
    }
    auto rs = openLogoRows(dbOpenDynaset);
    int lastLine = 0;
    int i = 1;
    for (; i <= kLines && !rs->EOF_(); ++i, rs->MoveNext()) {
        lastLine = rs->Fields(QStringLiteral("LogoLine")).Value().toInt();
        rs->Edit();
        rs->Fields(QStringLiteral("LogoText")).setValue(txtLogoLine[size_t(i)]->Text());
        rs->Update();
    }
    rs->Close();
    // Lines without a stored row (a retrieve stores one row a line) become rows
    // of the following line numbers.
    if (i <= kLines) {
        auto table = TheDatabase->OpenRecordset(QStringLiteral("tblLogoText"), platform::dao::dbOpenTable);
        for (; i <= kLines; ++i)
            append(*table, ++lastLine, i);
        table->Close();
    }
}

void frmRegisterLogo::ClearTextBoxes()
{
    FS_PROC(kModule, "Sub ClearTextBoxes");
    for (int i = 1; i <= kLines; ++i)
        txtLogoLine[size_t(i)]->setText(QString());
}

void frmRegisterLogo::SetLogoWidth(int16_t num_of_char)
{
    FS_PROC(kModule, "Sub SetLogoWidth", faults::fsArgs("num_of_char", num_of_char));
    for (int i = 1; i <= kLines; ++i)
        txtLogoLine[size_t(i)]->setMaxLength(num_of_char);
}

void frmRegisterLogo::ChangeTextBoxState(bool state)
{
    FS_PROC(kModule, "Sub ChangeTextBoxState", faults::fsArgs("state", state));
    for (int i = 1; i <= kLines; ++i)
        txtLogoLine[size_t(i)]->setEnabled(state);
}

void frmRegisterLogo::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    cancelling_ = false;
    edit_.add();
}

void frmRegisterLogo::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    cancelling_ = false;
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

void frmRegisterLogo::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    int16_t cancel = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, cancel, int16_t(UnloadMode));
    Cancel = cancel != 0;
}

void frmRegisterLogo::Form_Unload(bool& Cancel)
{
    FS_PROC(kModule, "Sub Form_Unload", faults::fsArgs("Cancel", Cancel));
    editors::hooks().quitHelp();
}
