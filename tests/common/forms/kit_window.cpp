/*
 * Builds an editor for the function texts of one register and wires its controls by callbacks.
 * Choosing a register runs loadRegister, which fills the grid; the grid's current row then drives
 * showText, which fills the boxes. The buttons and the menu go through the edit commands, which
 * call back into saveText, deleteText and showText. Each query takes the register number from
 * currentComms, so that must name the chosen register before a callback runs.
 */
#include "kit_window.h"

#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/msgbox.h"

using namespace platform::forms;
using Field = FieldBindings::Field;

frmKitTexts::frmKitTexts() : FormInstance(QStringLiteral("frmKitTexts"))
{
    setCaption(QStringLiteral("Edit Texts"));
    setClientSizeTwips(5655, 8400);
    QWidget* c = clientArea();
    datTexts = new DataControl(this);
    vsFgTexts = new FlexGrid(c);
    vsFgTexts->setObjectName(QStringLiteral("vsFgTexts"));
    placeTwips(vsFgTexts, 240, 1560, 5200, 4000);
    grid = new RecordGrid(vsFgTexts, datTexts);
    grid->setUp({{795}, {2100}, {2100}}, 8);
    grid->fitRows(12);
    mebFuncNo = new MaskEdBox(c, QStringLiteral("mebFuncNo"));
    mebFuncNo->setMask(QStringLiteral("9###"));
    placeTwips(mebFuncNo, 240, 5760, 795, 300);
    txtOriginal = new TextBox(c, QStringLiteral("txtOriginal"));
    placeTwips(txtOriginal, 1080, 5760, 2100, 300);
    txtText = new TextBox(c, QStringLiteral("txtText"));
    placeTwips(txtText, 3240, 5760, 2100, 300);
    int x = 240;
    // The lambda advances x by reference, so the order of the calls is the order on the form: 240,
    // 1320, 2400, 3480 and 4560. The last button ends at 4560 + 975 = 5535, inside the client
    // width of 5655.
    auto button = [&](const char* name, const char* caption) {
        auto* b = new CommandButton(c, QString::fromLatin1(name), QString::fromLatin1(caption));
        placeTwips(b, x, 7800, 975, 405);
        x += 1080;
        return b;
    };
    btAdd = button("btAdd", "&Add");
    btEdit = button("btEdit", "&Edit");
    btDelete = button("btDelete", "&Delete");
    btCancel = button("btCancel", "Ca&ncel");
    // Lets the user leave a box by Cancel even when its content would fail validation.
    btCancel->CausesValidation = false;
    btClose = button("btClose", "&Close");
    mnuEdit = addMenu(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    // The menu stays out of the menu bar and serves only as the grid's pop-up.
    mnuEdit->setVisible(false);
    mnuEditText = mnuEdit->add(QStringLiteral("mnuEditText"), QStringLiteral("Edit Text"));
    mnuRestoreText = mnuEdit->add(QStringLiteral("mnuRestoreText"), QStringLiteral("Restore Text"));

    // The binding table.
    fields.add(Field::number("FuncNo", mebFuncNo).addOnly().byDefault(QStringLiteral("0")).saved(FieldBindings::Saved::OnAdd));
    fields.add(Field::text("FuncTextOrg", txtOriginal).readOnly().byDefault(QString()));
    fields.add(Field::text("FuncText", txtText).byDefault(QString()));
    fields.setEditable(false);
    fields.highlight(&bCancelling);

    // Load and edit.
    ecr.chosen = [this] { loadRegister(); };
    grid->showRecord = [this] { showText(); };
    grid->showNoRecords = [this] { fields.showDefaults(); };
    grid->keepSelectionOnSort();
    grid->setPopupMenu(this, mnuEdit);
    grid->activated = [this] { edit.edit(); };
    EditCommands::Setup s;
    s.form = this;
    s.add = {btAdd, QStringLiteral("&Add"), QStringLiteral("&Ok")};
    s.edit = {btEdit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    s.del = btDelete;
    s.cancel = btCancel;
    s.close = btClose;
    s.grid = grid;
    s.fields = &fields;
    // The register choice is locked during an edit; otherwise loadRegister could replace the
    // record under the open boxes.
    s.lockedWhileOpen = {ecr.cbRegno};
    // The binding table's highlighting and the edit commands share this one flag.
    s.cancelling = &bCancelling;
    edit.setUp(std::move(s));
    // The number can be entered only when adding, so an edit starts in the text box instead.
    edit.opened = [this](int32_t state) { focusIfShown(state == EditCommands::Adding ? static_cast<QWidget*>(mebFuncNo) : txtText); };
    edit.validate = [this](int32_t) {
        if (!txtText->Text().isEmpty())
            return true;
        MsgBox(QStringLiteral("A text is needed."), vbOKOnly | vbExclamation, QStringLiteral("Entry Error"));
        return false;
    };
    edit.save = [this](int32_t state) { saveText(state == EditCommands::Adding); };
    // The requery puts the record in its FuncNo order, so its row may differ from before; it is
    // found again by number.
    edit.saved = [this](int32_t) {
        grid->requery();
        grid->selectKey(fields.text(mebFuncNo));
    };
    // Reading the record again discards what was typed.
    edit.cancelled = [this](int32_t) { showText(); };
    edit.removing = [this] { deleteText(); };
    btAdd->Click = [this] { edit.add(); };
    btEdit->Click = [this] { edit.edit(); };
    btDelete->Click = [this] { edit.remove(); };
    btCancel->Click = [this] { edit.cancel(); };
    btClose->Click = [this] { btClose_Click(); };
    mnuEditText->Click = [this] {
        if (grid->isDataRow(GridMouseRow))
            edit.edit();
    };
    mnuRestoreText->Click = [this] { restoreText(); };
}

void frmKitTexts::Form_Activate()
{
    ecr.activate(164);
}

void frmKitTexts::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    HandleUnloadMode(edit, Cancel, UnloadMode);
}

void frmKitTexts::btClose_Click()
{
    ecr.close();
}

void frmKitTexts::loadRegister()
{
    grid->open(QStringLiteral("SELECT FuncNo AS [F-NO], FuncTextOrg AS [ECR Original], FuncText AS [Function Text] "
                              "FROM FuncText WHERE RegisterNumber = ? ORDER BY FuncNo"),
               {currentComms.layout.registerNumber()});
    // An empty register has no row to select, so the boxes would keep the previous register's text
    // without the defaults.
    if (grid->hasRows())
        grid->select(1);
    else
        fields.showDefaults();
}

void frmKitTexts::showText()
{
    // The boxes are filled from the table, not from the grid's cells. If the record is gone, they
    // stay as they are.
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT * FROM FuncText WHERE RegisterNumber = ? AND FuncNo = ?"), platform::dao::dbOpenSnapshot,
        {currentComms.layout.registerNumber(), grid->currentKey().toInt()});
    if (!rs->EOF_())
        fields.show(*rs);
    rs->Close();
}

void frmKitTexts::saveText(bool adding)
{
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT * FROM FuncText WHERE RegisterNumber = ? AND FuncNo = ?"), platform::dao::dbOpenDynaset,
        {currentComms.layout.registerNumber(), fields.text(mebFuncNo).toInt()});
    if (adding) {
        rs->AddNew();
        rs->Fields(QStringLiteral("RegisterNumber")).setValue(currentComms.layout.registerNumber());
        // The register number and type have no box in the binding table, so a new record gets them
        // here.
        rs->Fields(QStringLiteral("RegType")).setValue(currentComms.layout.regtype);
    } else if (rs->EOF_()) {
        // The record to edit no longer exists, so nothing is written.
        rs->Close();
        return;
    } else {
        rs->Edit();
    }
    // The flag decides whether FuncNo is stored: it is bound as saved on add, so an edit cannot
    // renumber a record.
    fields.store(*rs, adding);
    rs->Update();
    rs->Close();
}

void frmKitTexts::restoreText()
{
    if (!grid->isDataRow(GridMouseRow))
        return;
    // The key is taken before the requery, after which the same mouse row could stand for another
    // record.
    const QString key = grid->key(GridMouseRow);
    TheDatabase->Execute(QStringLiteral("UPDATE FuncText SET FuncText = FuncTextOrg WHERE RegisterNumber = ? AND "
                                        "FuncNo = ?"),
                         {currentComms.layout.registerNumber(), key.toInt()});
    grid->requery();
    grid->selectKey(key);
}

void frmKitTexts::deleteText()
{
    if (MsgBox(QStringLiteral("Delete text ") + grid->currentKey() + QStringLiteral("?"), vbYesNo | vbQuestion) != vbYes)
        return;
    // The row is noted before the delete, because the requery needs a position once the record's
    // key is gone.
    int32_t row = vsFgTexts->Row();
    TheDatabase->Execute(QStringLiteral("DELETE FROM FuncText WHERE RegisterNumber = ? AND FuncNo = ?"),
                         {currentComms.layout.registerNumber(), grid->currentKey().toInt()});
    grid->requery(row, true);
    if (!grid->hasRows())
        fields.showDefaults();
}
