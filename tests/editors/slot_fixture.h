/*
 * Lets one test body drive two different windows. Each kind is a struct of static members with the
 * same names and signatures, and the tests reach controls, texts, rows and results through it;
 * where a kind has nothing to match, its member ignores the argument or does nothing. The fixture
 * opens the window of a kind and registers handlers for the modal dialogs, which has to happen
 * before the click that opens them. Results pass through static members of the forms and through
 * globals, so they outlast a window and are reset on teardown. A new kind needs the members its
 * tests use and a place in SlotKinds.
 */
#pragma once
// The slot editors' tests: one typed test over both windows (the PLU menu
// editor and the condiment editor), each kind naming its window and dialog,
// the rows it starts from and what it shows and says; the program started up
// to its main window on a blank site database, the window opened through the
// main window's button. The tests of one window's own rules use its kind
// alone.

#include "condiment_support.h"
#include "editor_fixture.h"
#include "menu_support.h"

#include "editors/slots/frm_add_edit_condos.h"
#include "editors/slots/frm_add_edit_menus.h"
#include "editors/slots/frm_condiments.h"
#include "editors/slots/frm_plu_lookup.h"
#include "editors/slots/frm_plu_menus.h"

#include <QGroupBox>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// The rows and mouse clicks every slot editor test uses.
using menutest::addProduct;
using menutest::click;
using menutest::column;
using menutest::doubleClick;

// GoogleTest finds this by argument-dependent lookup and uses it to show a QString as quoted text
// in failure messages. It must stay in the namespace of QString, here the global one, and be
// inline because it is defined in a header.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The PLU menu editor: menus of link slots, the menu dialog.
struct MenuEditor {
    using Form = frmPluMenus;
    using Dialog = frmAddEditMenus;
    // Becomes the suffix of the typed test names through KindNames, so renaming it changes the
    // names that test filters match.
    static constexpr const char* name = "Menus";
    static constexpr const char* form = "frmPluMenus";
    static constexpr const char* dialog = "frmAddEditMenus";
    // A pointer to a member of frmMain, not a button: it can be a constant because it needs no
    // main window until it is applied to one.
    static constexpr auto button = &frmMain::cmdPluMenus;
    static constexpr const char* menuItem = "mnuEditMenus";
    // The same number as the file in the second addLayout call of addRegister, the layout that
    // decides how many slots a menu has.
    static constexpr int listFile = 171;
    // The dialog tests derive their limits from this: 50 passes, 51 and 50.4 are refused. The
    // texts in maximum() and numberMessage() spell the 50 out and must be changed along with it.
    static constexpr int maxLists = 50;

    // These accessors hand out the form's own controls. The pointers belong to the form and must
    // not be kept after it closes.
    static platform::forms::FlexGrid* listGrid(Form& f) { return f.vsFgMenus; }
    static platform::forms::FlexGrid* slotGrid(Form& f) { return f.vsFgMenuLinks; }
    static platform::forms::DataControl* listData(Form& f) { return f.datMenuPreset; }
    static QGroupBox* listFrame(Form& f) { return f.fraMenus; }
    static QGroupBox* slotFrame(Form& f) { return f.fraLinks; }
    static int16_t capacity(Form& f) { return f.MenuPluCapacity; }
    static bool listsCurrent(Form& f) { return f.menusGridCurrent(); }
    static bool noLists(Form& f) { return f.noMenus(); }
    static void openLists(Form& f) { f.SetMenuRecordsource(); }
    // Columns count from 0, so 1 is the second of listHeadings() and the 3 below is the fourth of
    // slotHeadings(), both "Description".
    static constexpr int listDescriptionColumn = 1;
    static constexpr int slotDescriptionColumn = 3;
    // Returned by reference, so a test can set the remembered code as well as read it.
    static QString& lastAdded() { return frmPluMenus::LastMenuPluAdded; }
    // The list and the slot meant for the picker are globals, not members of the editor, and so
    // can be read without a form.
    static int16_t lookupList() { return LookupMenuNumber; }
    static int16_t lookupSeq() { return LookupMenuPluSeq; }

    // A register with the layouts of a menu (-1: that layout left out); 7
    // and 70 give ten slots, 7 and 7 * n give n.
    static void addRegister(const QString& regno, int type, const QString& name = {}, int label = 7, int f1 = 70)
    {
        // The register's row comes first, then its layouts. A negative label or f1 leaves that
        // layout out, which lets a test build a register with one layout or none; 0 would still
        // add a row.
        menutest::addRegisterRow(regno, type, name);
        if (label >= 0)
            menutest::addLayout(regno, type, 17, label, 16);
        if (f1 >= 0)
            menutest::addLayout(regno, type, 171, 1, f1);
    }
    // The inverse of the slot count: fieldOne(10) is 70, the default above, and fieldOne(3) is 21.
    static int fieldOne(int count) { return 7 * count; }
    // The unnamed last argument is the link of a condiment table. Menus have none, but the shared
    // tests pass it to either kind.
    static void addList(const QString& regno, int type, int list, const QString& description, const QStringList& codes,
                        int = 0)
    {
        menutest::addMenu(regno, type, list, description, codes);
    }
    // "seq:code" slot by slot, slot 1 with its header values.
    static QStringList listOf(const QString& regno, int list) { return menutest::slotsOf(regno, list); }
    // The expected header part of slot 1 as listOf() shows it. A menu's is the bare description,
    // so the link is ignored.
    static QString head(const QString& description, int = 0) { return description; }
    // This name and listColumn() are pasted into the SQL of listRows(), so they must be the exact
    // database names.
    static QString table() { return QStringLiteral("PluMenuPreset"); }
    static QString listColumn() { return QStringLiteral("MenuNumber"); }

    static QString caption() { return QStringLiteral("PLU Menu Preset"); }
    static QString list() { return QStringLiteral("Menu"); }
    static QString slot() { return QStringLiteral("Link"); }
    static QString listName() { return QStringLiteral("PLU Menu Preset"); }
    static QString listTitle() { return QStringLiteral("PLU Menu Presets"); }
    // In a caption a single & marks an access key; the doubled one is shown as one &.
    static QString slotTitle() { return QStringLiteral("PLU's && Menus Linked to Menu"); }
    static QStringList listHeadings() { return {"Menu #", "Description"}; }
    static QStringList slotHeadings() { return {"PLU Seq", "PLU/Menu #", "Menu", "Description"}; }
    static QString listEditTip() { return QStringLiteral("Edit the Description for the current PLU Menu Preset."); }
    static QString slotAddTip() { return QStringLiteral("Add PLU/Menu Links to the current PLU Menu Preset."); }
    static QString slotDeleteTip()
    {
        return QStringLiteral("Delete the selected PLU/Menu Link from the current PLU Menu Preset.");
    }
    static constexpr int ecrTop = 150;
    static constexpr int infoLeft = 5760;
    static QString noLayout()
    {
        return QStringLiteral(
            "Sorry, there has been no File Data Structure (FDS) retrieved from this ECR.\r\n\r\nTo add "
            "PLU Menus you need at least the FDS as well as Product Data.  Without the Product Data "
            "you can't add any PLU Links to the PLU Menu, and for it to be meaningful this should "
            "be the same as the ECR.");
    }
    static QString noLayoutTitle() { return QStringLiteral("Adding PLU Menu"); }
    static QString maximum() { return QStringLiteral("Sorry, you already have the maximum of 50 PLU Menus."); }
    static QString maximumTitle() { return QStringLiteral("Error Adding PLU Menu"); }
    static QString emptySlot(int seq) { return QStringLiteral("PLU Menu link %1 has already been deleted.").arg(seq); }
    static QString emptySlotTitle() { return QStringLiteral("Deleting PLU/Menu Link"); }
    static QString deleteSlotTitle() { return QStringLiteral("Deleting Menu PLU"); }
    static QString noData()
    {
        return QStringLiteral("There is no data to edit.  If you have registers in the database that support PLU "
                              "Menus, then RETRIEVE the FDS Data before attempting to edit PLU Menus again.");
    }
    static QString noDataTitle() { return QStringLiteral("Edit PLU Menus"); }
    // The register number is fixed in this text and in relinkPicker(). It is the fixture's reg, so
    // a test that expects these captions has to work on that register.
    static QString addPicker(int list) { return QStringLiteral("Add PLU's to Menu %1 [ECR 000012]").arg(list); }
    static QString relinkPicker(int list) { return QStringLiteral("Edit PLU Menu %1 [ECR 000012]").arg(list); }
    // With 3 and "000045" this gives "Editing Sequence 3, currently linked to PLU 000045".
    static QString relinking(int seq, const QString& plu)
    {
        return QStringLiteral("Editing Sequence %1, currently linked to PLU %2").arg(seq).arg(plu);
    }

    // The dialog.
    static QString addCaption() { return QStringLiteral("Add PLU Menu"); }
    static QString editCaption() { return QStringLiteral("Edit PLU Menu"); }
    static platform::forms::MaskEdBox* numberBox(Dialog& d) { return d.MaskEdBoxMenu; }
    // The box after the number box, and the one that takes the focus to edit.
    static QWidget* nextBox(Dialog& d) { return d.txtDescription; }
    static long nextBackColor(Dialog& d) { return d.txtDescription->BackColor(); }
    // With the number box disabled in edit mode, the description is the first box that can take
    // the focus.
    static QWidget* editFocus(Dialog& d) { return d.txtDescription; }
    // Empty on purpose: a menu has no link box, and this lets shared tests type a link without
    // asking for the kind.
    static void typeLink(Dialog&, const QString&) {}
    // A list's header record as the editor fills the dialog from it.
    static QStringList record(const QString& number, const QString&, const QString& description)
    {
        // The order is the one the dialog's fill() is given; the link is dropped.
        return {number, description};
    }
    // What the dialog's boxes hold, in the record's order.
    static QStringList boxes(Dialog& d) { return {d.MaskEdBoxMenu->Text(), d.txtDescription->Text()}; }
    static QString numberMessage()
    {
        return QStringLiteral("Valid PLU Menu Numbers are between 1 and 50.  Please enter a valid number.");
    }
    // The menu editor keeps its number as an integer and the condiment editor as a string. Turning
    // it into text here lets both be compared in the same way.
    static QString handedNumber() { return QString::number(frmPluMenus::MenuNumToAdd); }
    static QString handedDescription() { return frmPluMenus::MenuDescToAdd; }
    static bool cancelled() { return frmPluMenus::bAddEditPluMenuCancelled; }
    // Values an earlier dialog left.
    static void earlierResults()
    {
        // Values that the dialog tests do not type themselves, so a result that was wrongly
        // written shows up. The flag starts false so that a Cancel is seen to set it.
        frmPluMenus::MenuNumToAdd = 33;
        frmPluMenus::MenuDescToAdd = QStringLiteral("Earlier");
        frmPluMenus::bAddEditPluMenuCancelled = false;
    }
    static bool earlierResultsKept()
    {
        // The cancel flag is left out, because a cancelled dialog is meant to change it;
        // cancelled() reports it separately.
        return frmPluMenus::MenuNumToAdd == 33 && frmPluMenus::MenuDescToAdd == QLatin1String("Earlier");
    }
    static QString numberTip() { return QStringLiteral("The Menu Number."); }
    static QString numberLabel() { return QStringLiteral("Menu #"); }
    static QString descriptionTip() { return QStringLiteral("The Name of the PLU Menu."); }
    // In twips, 80 pixels at 96 dpi. The condiment dialog needs 1920, as its link box comes in
    // between.
    static constexpr int descriptionLeft = 1200;
};

// The condiment editor: condiment tables of PLU slots with a next link, the
// table dialog.
struct CondimentEditor {
    using Form = frmCondiments;
    using Dialog = frmAddEditCondos;
    static constexpr const char* name = "Condiments";
    static constexpr const char* form = "frmCondiments";
    static constexpr const char* dialog = "frmAddEditCondos";
    static constexpr auto button = &frmMain::cmdCondiments;
    static constexpr const char* menuItem = "mnuEditCondiments";
    static constexpr int listFile = 20;
    // The same rule as for menus with another limit: 99 passes, 100 and 99.4 are refused.
    // maximum() and numberMessage() repeat the 99 in their texts.
    static constexpr int maxLists = 99;

    static platform::forms::FlexGrid* listGrid(Form& f) { return f.vsFgCondTables; }
    static platform::forms::FlexGrid* slotGrid(Form& f) { return f.vsFgCondPlus; }
    static platform::forms::DataControl* listData(Form& f) { return f.datCondTables; }
    static QGroupBox* listFrame(Form& f) { return f.fraCondoTables; }
    static QGroupBox* slotFrame(Form& f) { return f.fraCondoPlus; }
    static int16_t capacity(Form& f) { return f.CondoPluCapacity; }
    static bool listsCurrent(Form& f) { return f.tablesGridCurrent(); }
    static bool noLists(Form& f) { return f.noCondoTables(); }
    static void openLists(Form& f) { f.SetCondoTableRecordsource(); }
    // Column 2 in both grids: the list has the link in column 1 before its description, and the
    // slots have sequence and PLU number before theirs.
    static constexpr int listDescriptionColumn = 2;
    static constexpr int slotDescriptionColumn = 2;
    static QString& lastAdded() { return frmCondiments::LastCondoPluAdded; }
    static int16_t lookupList() { return LookupCondoTable; }
    static int16_t lookupSeq() { return LookupCondoPluSeq; }

    // A register with the layouts of a condiment table (-1: that layout left
    // out); 7 and 71 give ten slots, 7 and 7 * n + 1 give n (the link byte).
    static void addRegister(const QString& regno, int type, const QString& name = {}, int label = 7, int f1 = 71)
    {
        condotest::addCondimentRegister(regno, type, name, label, f1);
    }
    // One more than seven per slot, for the link byte: fieldOne(10) is 71, the default above, and
    // fieldOne(3) is 22. With the menu formula the last slot would lack a byte.
    static int fieldOne(int count) { return 7 * count + 1; }
    static void addList(const QString& regno, int type, int list, const QString& description, const QStringList& codes,
                        int link = 0)
    {
        // addTable takes the link before the description, while addList has it last so that it can
        // be left out. Mind the order when changing either.
        condotest::addTable(regno, type, list, link, description, codes);
    }
    static QStringList listOf(const QString& regno, int list) { return condotest::tableOf(regno, list); }
    static QString head(const QString& description, int link = 0)
    {
        // The link comes first, so a table "Dips" linked to 8 reads "8:Dips" and one without a
        // given link "0:Dips".
        return QString::number(link) + QLatin1Char(':') + description;
    }
    static QString table() { return QStringLiteral("CondimentTables"); }
    static QString listColumn() { return QStringLiteral("CondoTable"); }

    static QString caption() { return QStringLiteral("Condiment Tables"); }
    static QString list() { return QStringLiteral("Table"); }
    static QString slot() { return QStringLiteral("PLU"); }
    static QString listName() { return QStringLiteral("Condiment Table"); }
    static QString listTitle() { return QStringLiteral("Condiment Tables"); }
    static QString slotTitle() { return QStringLiteral("PLU's Linked to Condiment Table"); }
    static QStringList listHeadings() { return {"CondoTable", "CondoLink", "CondoDesc"}; }
    static QStringList slotHeadings() { return {"PLU Seq", "PLU Num", "Description"}; }
    static QString listEditTip()
    {
        return QStringLiteral("Edit the Next Link Table and Description for the Current Condiment Table.");
    }
    static QString slotAddTip() { return QStringLiteral("Add PLU's to the current Condiment Table."); }
    static QString slotDeleteTip()
    {
        return QStringLiteral("Delete the selected PLU from the current Condiment Table.");
    }
    static constexpr int ecrTop = 120;
    static constexpr int infoLeft = 5700;
    static QString noLayout()
    {
        return QStringLiteral(
            "Sorry, there has been no File Data Structure (FDS) retrieved from this ECR.\r\n\r\nTo add "
            "Condiment tables you need at least the FDS as well as Product Data.  Without the "
            "Product Data you can't add any PLU's to the Condiment Table, and for it to be "
            "meaningful this should be the same as the ECR.");
    }
    static QString noLayoutTitle() { return QStringLiteral("Adding Condiment Table"); }
    static QString maximum() { return QStringLiteral("Sorry, you already have the maximum of 99 Condiment Tables."); }
    static QString maximumTitle() { return QStringLiteral("Error Adding Condiment Table"); }
    static QString emptySlot(int seq) { return QStringLiteral("Condiment PLU %1 has already been deleted.").arg(seq); }
    static QString emptySlotTitle() { return QStringLiteral("Deleting Condiment PLU"); }
    static QString deleteSlotTitle() { return QStringLiteral("Deleting Condiment PLU"); }
    static QString noData()
    {
        return QStringLiteral("There is no data to edit.  If you have registers in the database that support "
                              "Condiment Tables, then RETRIEVE the FDS Data before attempting to edit Condiment "
                              "Tables again.");
    }
    static QString noDataTitle() { return QStringLiteral("Edit Condiment Tables"); }
    static QString addPicker(int list)
    {
        return QStringLiteral("Add PLU's to Condiment Table %1 [ECR 000012]").arg(list);
    }
    static QString relinkPicker(int list) { return QStringLiteral("Edit Condiment Table %1 [ECR 000012]").arg(list); }
    static QString relinking(int seq, const QString& plu)
    {
        return QStringLiteral("Editing Condiment PLU %1, currently linked to PLU %2").arg(seq).arg(plu);
    }

    static QString addCaption() { return QStringLiteral("Add Condiment Table"); }
    static QString editCaption() { return QStringLiteral("Edit Condiment Table"); }
    static platform::forms::MaskEdBox* numberBox(Dialog& d) { return d.MaskEdBoxTable; }
    // Tab goes from the number to the link and not straight to the description as in the menu
    // dialog.
    static QWidget* nextBox(Dialog& d) { return d.MaskEdBoxNextTable; }
    static long nextBackColor(Dialog& d) { return d.MaskEdBoxNextTable->BackColor(); }
    // In edit mode the link box is the first one enabled, so the focus starts there.
    static QWidget* editFocus(Dialog& d) { return d.MaskEdBoxNextTable; }
    // Sets the text from code and checks nothing; the range check comes when the box is left or Ok
    // is pressed.
    static void typeLink(Dialog& d, const QString& link) { d.MaskEdBoxNextTable->setText(link); }
    static QStringList record(const QString& number, const QString& link, const QString& description)
    {
        // Number, link, description: boxes() below returns them in the same order, so a record can
        // be compared with what the dialog shows.
        return {number, link, description};
    }
    static QStringList boxes(Dialog& d)
    {
        return {d.MaskEdBoxTable->Text(), d.MaskEdBoxNextTable->Text(), d.txtDescription->Text()};
    }
    static QString numberMessage()
    {
        return QStringLiteral("Valid Condiment Table Numbers are between 1 and 99.  Please enter a valid number.");
    }
    static QString handedNumber() { return frmCondiments::CondoTableNum; }
    static QString handedDescription() { return frmCondiments::CondoTableDesc; }
    static bool cancelled() { return frmCondiments::bAddEditCondoCancelled; }
    static void earlierResults()
    {
        // All three results are strings here, and 33 and 34 differ so that a mix-up of number and
        // link would be noticed.
        frmCondiments::CondoTableNum = QStringLiteral("33");
        frmCondiments::CondoNextTable = QStringLiteral("34");
        frmCondiments::CondoTableDesc = QStringLiteral("Earlier");
        frmCondiments::bAddEditCondoCancelled = false;
    }
    static bool earlierResultsKept()
    {
        // The link is checked too, although handedNumber() and handedDescription() do not report
        // it.
        return frmCondiments::CondoTableNum == QLatin1String("33") &&
            frmCondiments::CondoNextTable == QLatin1String("34") &&
            frmCondiments::CondoTableDesc == QLatin1String("Earlier");
    }
    static QString numberTip() { return QStringLiteral("The Condiment Table Number"); }
    static QString numberLabel() { return QStringLiteral("Table #"); }
    static QString descriptionTip() { return QStringLiteral("The Name of the Condiment Table."); }
    static constexpr int descriptionLeft = 1920;
};

// Test names by kind: Menus, Condiments.
struct KindNames {
    // GoogleTest calls this with the type's index, which is not needed because the name already
    // tells the kinds apart. Typed tests then read SlotDialog/Menus and SlotDialog/Condiments in
    // place of /0 and /1.
    template <class K>
    static std::string GetName(int)
    {
        return K::name;
    }
};
using SlotKinds = ::testing::Types<MenuEditor, CondimentEditor>;

// A window of kind K opened from its main-window button.
template <class K>
class SlotEditorFixture : public EditorFixture<typename K::Form> {
protected:
    using Base = EditorFixture<typename K::Form>;
    // The form's name says which window to expect and the button how to open it from the main
    // window.
    SlotEditorFixture() : Base(QString::fromLatin1(K::form), K::button) {}
    void TearDown() override
    {
        // Has to come before the base teardown, in the same order as in SlotDialog.
        menutest::resetMenuState();
        Base::TearDown();
    }

    // The next list dialog: typed into (the number only while it can be
    // changed, a condiment table's link too) and confirmed, or cancelled.
    void dialogAnswers(const QString& number, const QString& description, bool ok = true, const QString& link = {})
    {
        // Only registers the handler; it runs later, when the dialog opens, so call this before
        // the click that opens it. The strings are captured by value because the arguments are
        // gone by then, while the fixture itself is still reached through this.
        this->modals->onModal(QString::fromLatin1(K::dialog), [=](platform::forms::Form& form) {
            Base::makeReady(form);
            // The cast is unchecked and rests on the registered name: K::dialog has to name the
            // form whose class is K::Dialog.
            auto& d = static_cast<typename K::Dialog&>(form);
            // In edit mode the number is fixed. Text set from code would get into the disabled box
            // all the same, so it is skipped here and the given number ignored.
            if (K::numberBox(d)->isEnabled())
                K::numberBox(d)->setText(number);
            // Done whether or not a link was given: with the default the link box is emptied, and
            // Ok then hands back "0". A test that edits a condiment table and wants to keep its
            // link has to pass it.
            K::typeLink(d, link);
            // The box is locked while bIs1350Condo is set; the given description is then ignored.
            if (d.txtDescription->isEnabled())
                d.txtDescription->setText(description);
            (ok ? d.btOk : d.btCancel)->click();
        });
    }
    // The next picker: the listed codes double-clicked in turn, then closed.
    void pickerAdds(const QStringList& codes)
    {
        // Registered ahead like dialogAnswers(), with the codes copied into the handler.
        this->modals->onModal(QStringLiteral("frmPluLookup"), [=](platform::forms::Form& form) {
            Base::makeReady(form);
            auto& p = static_cast<frmPluLookup&>(form);
            // The codes are added in the order given, and one listed twice is double-clicked
            // twice. The search looks in column 0 from row 1, below the heading. Each code must be
            // among the products shown, so add those rows first.
            for (const QString& code : codes)
                menutest::doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(code, 1, 0));
            // The picker stays open after a double-click, so it has to be closed for the editor to
            // go on.
            p.cmdClose->click();
        });
    }
    // The rows of the list of that number, of any register.
    int listRows(int list)
    {
        // Names of tables and columns cannot be bound as parameters, so they are joined into the
        // text, while the list number is bound to the ?. No register is named, so a list 5 held by
        // two registers counts the rows of both.
        return this->count(K::table() + QStringLiteral(" WHERE ") + K::listColumn() + " = ?", {list});
    }

    // The register number that the picker captions of both kinds contain; changing it here means
    // changing addPicker() and relinkPicker() too.
    const QString reg = QStringLiteral("000012");
};
