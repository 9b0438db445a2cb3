// The main window's Send and Retrieve tabs: the tick rules, the Tick All
// buttons, the Data Groups options, the "ALL" warning, the check-box value
// operations and the control states around a run, each case on a freshly
// loaded window.

#include "app_fixture.h"

#include "app/context_ids.h"
#include "app/frm_main.h"
#include "comms_runs/tab_values.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QAction>
#include <QGroupBox>
#include <QApplication>
#include <QDir>
#include <QTest>

using namespace platform::forms;

namespace {

// The twelve boxes each Tick All ticks on its own tab.
const QStringList kSendTwelve{"ChkSendFunctionText",  "ChkSendLogo",      "chkBlow",        "chkSendAutoKeys",
                              "chkSendCondimentFile", "chkSendDirectKey", "chkSendFreeKey", "chkSendPluMenuPreset",
                              "chkSendSRVparm",       "chkSendTcpConfig", "chkSendTime",    "chkSendTouchScreen"};
// The names stand in QString's own sort order, where capitals come before small letters, so
// chkGetlogo follows chkGetTouchScreen. ticked() returns its names sorted in the same way and the
// lists are compared by position, so a new name has to go in at its sorted place.
const QStringList kGetTwelve{"chkGetAndUpdateFDS", "chkGetAutoKeys",     "chkGetCondiments", "chkGetDirectKeys",
                             "chkGetFreekeys",     "chkGetFunctionText", "chkGetPluMenus",   "chkGetSRVParameters",
                             "chkGetTcpConfig",    "chkGetTouchScreen",  "chkGetlogo",       "chkSuck"};
// Kept apart from the twelve because the retrieve Tick All leaves these boxes alone when it ticks,
// while the Data Groups choices 0 and 3 tick them.
const QStringList kGetProducts{"chkGetDepartments", "chkGetEANs", "chkGetEanLinks", "chkGetPLUs"};

// Takes the first list by value so that the shared constants stay as they are, and sorts again
// because appending breaks the order the comparison needs: chkGetPLUs added to kGetTwelve moves
// from the end to just before chkGetPluMenus. A name in both lists would appear twice.
QStringList plus(QStringList a, const QStringList& b)
{
    a += b;
    a.sort();
    return a;
}

// The ticked boxes of a frame, sorted by name; "CommsTest" left out.
QStringList ticked(QWidget* frame, const QString& commsTest)
{
    QStringList names;
    // findChildren searches the whole subtree, so boxes on a tab page that is not in front count
    // too, and so do hidden ones such as chkBlow.
    for (CheckBox* b : frame->findChildren<CheckBox*>())
        if (b->objectName() != commsTest && b->Value() == vbChecked)
            names << b->objectName();
    // The search returns the boxes in object-tree order, which a change of layout could alter;
    // after sorting the result depends on the names alone.
    names.sort();
    return names;
}

// The selected items of an option group, as "3" or "" or "0,3".
QString selected(const ControlArray<OptionButton>& group)
{
    QStringList items;
    // Goes through the whole group instead of stopping at the first hit, so a group wrongly left
    // with two options on gives "1,4" and fails against a single number.
    for (const auto& [index, option] : group.members())
        if (option->Value())
            items << QString::number(index);
    return items.join(QLatin1Char(','));
}

void press(CommandButton* b)
{
    // click() runs the button's handler before it returns, so captions and boxes can be checked on
    // the next line. A disabled button ignores it.
    b->click();
}

// Needs an unticked box: a click on a ticked one clears it and fails the assertion. The click goes
// through the tick rules, so other boxes may change with it. ASSERT_EQ leaves only this helper, so
// the calling case carries on after a failure.
void tick(CheckBox* b)
{
    b->click();
    ASSERT_EQ(b->Value(), vbChecked) << b->objectName().toStdString();
}

// Needs a ticked box, and cannot be used on the CommsTest boxes, which come back ticked after a
// click.
void untick(CheckBox* b)
{
    b->click();
    ASSERT_EQ(b->Value(), vbUnchecked) << b->objectName().toStdString();
}

// Hands the fixture's scripted dialogs to the lambdas of the table, which capture nothing and so
// cannot reach the fixture themselves. It holds a reference and must not outlive the test that
// makes it.
struct Scripted {
    testsupport::ScriptedDialogs& dialogs;
    // Selects the send option "ALL" and answers its warning.
    void selectAll(frmMain& f, int answer)
    {
        // The answer is queued first because the warning comes up inside click() and needs it
        // there. The second argument is a piece of the expected warning text.
        dialogs.answer(answer, QStringLiteral("DELETE ALL PRODUCTS"));
        f.optSendPluOption(0).click();
    }
};

// One row is one test: act works the window, then the test body compares the remaining fields with
// what the window shows. Fields a case does not mean to change are compared as well, so a side
// effect on the other tab fails the row.
struct TabCase {
    const char* name;
    std::function<void(frmMain&, Scripted&)> act;
    QStringList send;         // ticked send boxes afterwards
    QStringList get;          // ticked retrieve boxes afterwards
    // Both readings are kept because the buttons and the global could drift apart: "4/4" says that
    // item 4 is selected and that pluSendOption followed it.
    const char* sendOptions;  // "selected item / pluSendOption"
    // A fresh window gives "2/2/0"; an empty part would mean that nothing in that group is
    // selected.
    const char* getOptions;   // "Data Groups / sales / GLU"
    const char* sendButton;   // Tick All caption, " | ", tooltip
    const char* getButton;
};

// Serves both tabs in spite of its name, since the two buttons start with the same caption and
// tooltip.
const char* const kFreshSendButton = "Tick All | Ticks all boxes on this Tab except ECR RAM Image";
// What a Tick All press leaves behind. The caption, not the tooltip, decides what the next press
// does, as the cases where the two disagree show.
const char* const kPressedButton = "UnTick All | Unticks ALL boxes on ALL Tabs";

// clang-format off
const TabCase kCases[] = {
    {"FreshWindow", [](frmMain&, Scripted&) {}, {}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"SendTickAllTicksTwelveAndLeavesRamAndProducts",
     [](frmMain& f, Scripted&) {
         EXPECT_TRUE(f.chkBlow->isHidden());  // setting 20 off: still ticked
         press(f.cmdClearSend);
     },
     kSendTwelve, {}, "3/3", "2/2/0", kPressedButton, kFreshSendButton},

    {"SendTickAllPressedAgainAlsoUnticksProductsAndSelectsNone",
     [](frmMain& f, Scripted&) {
         // The first press ticks the twelve and turns the caption, so the last press takes the
         // unticking path. That path reaches further than the ticking one: it also clears the two
         // product boxes and moves the send option from 4 back to 3.
         press(f.cmdClearSend);
         tick(f.chkSendDept);
         tick(f.chkSendEanLinks);
         f.optSendPluOption(4).click();
         // Checked in the middle because the last press sets the option back to 3; the end state
         // alone would not show that 4 had been taken.
         EXPECT_EQ(pluSendOption, 4);
         press(f.cmdClearSend);
     },
     {}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"SendTickAllWithRamTickedUnticksRam",
     [](frmMain& f, Scripted&) {
         // On the send tab the RAM image and the single boxes exclude each other, so the twelve
         // ticks that follow have to clear this one.
         tick(f.chkSendAllRamData);
         press(f.cmdClearSend);
     },
     kSendTwelve, {}, "3/3", "2/2/0", kPressedButton, kFreshSendButton},

    {"RamWithEverythingTickedAndAllLeavesOnlyRam",
     [](frmMain& f, Scripted& s) {
         press(f.cmdClearSend);
         tick(f.chkSendDept);
         tick(f.chkSendEanLinks);
         s.selectAll(f, vbOK);
         EXPECT_EQ(pluSendOption, 0);
         // The twelve plus chkSendDept and chkSendEanLinks make fourteen, which shows that
         // choosing "ALL" clears no single box. The RAM tick then clears all fourteen and takes
         // the option from 0 to 3.
         EXPECT_EQ(ticked(f.Frame2, "ChkTest").size(), 14);
         tick(f.chkSendAllRamData);
     },
     {"chkSendAllRamData"}, {}, "3/3", "2/2/0",
     // The caption goes back, the tooltip stays: the two disagree.
     "Tick All | Unticks ALL boxes on ALL Tabs", kFreshSendButton},

    {"AfterTheMismatchTheNextPressTicks",
     [](frmMain& f, Scripted&) {
         press(f.cmdClearSend);
         // This clears the twelve and puts the caption back to "Tick All" under the unticking
         // tooltip. The next press follows the caption, ticks the twelve again and so clears the
         // RAM box.
         tick(f.chkSendAllRamData);
         press(f.cmdClearSend);
     },
     kSendTwelve, {}, "3/3", "2/2/0", kPressedButton, kFreshSendButton},

    {"DeptTickedOnTheOtherTabUnticksRam",
     [](frmMain& f, Scripted&) {
         tick(f.chkSendAllRamData);
         tick(f.chkSendDept);
     },
     {"chkSendDept"}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"UntickingABoxChangesNothingElse",
     [](frmMain& f, Scripted&) {
         tick(f.chkSendTime);
         tick(f.ChkSendLogo);
         untick(f.chkSendTime);
     },
     {"ChkSendLogo"}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"ModifiedOnlyUnticksRamDontSendDoesNot",
     [](frmMain& f, Scripted&) {
         tick(f.chkSendAllRamData);
         // Item 3 is already selected on a fresh window, so it is switched off first; the click
         // then selects it anew and its rule runs. Item 4 at the end is the contrast: it does
         // untick the RAM box.
         f.optSendPluOption(3).setValue(false);
         f.optSendPluOption(3).click();  // selected again: its rule keeps the image
         EXPECT_EQ(f.chkSendAllRamData->Value(), vbChecked);
         f.optSendPluOption(4).click();
     },
     {}, {}, "4/4", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"AllWarningCancelSelectsNoneAndKeepsRam",
     [](frmMain& f, Scripted& s) {
         tick(f.chkSendAllRamData);
         // After Cancel both the group and pluSendOption stand at 3, and the RAM box keeps its
         // tick because its unticking belongs to the accepted choice.
         s.selectAll(f, vbCancel);
         const DialogPrompt& p = s.dialogs.prompts().back();
         EXPECT_EQ(p.text, QStringLiteral("Selecting this option will first DELETE ALL PRODUCTS AND THEIR SALES!  "
                                          "Do you wish to proceed?"));
         EXPECT_EQ(p.title, QStringLiteral("Warning . . ."));
         EXPECT_EQ(p.buttonSet(), vbOKCancel);
         EXPECT_EQ(p.icon(), vbCritical);
         // The second button of an OK/Cancel box is Cancel, so a plain Enter declines the
         // deletion.
         EXPECT_EQ(p.defaultButton(), vbDefaultButton2);
     },
     {"chkSendAllRamData"}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"AllWarningOkSelectsAllAndUnticksRam",
     [](frmMain& f, Scripted& s) {
         tick(f.chkSendAllRamData);
         s.selectAll(f, vbOK);
     },
     {}, {}, "0/0", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"AllOnADeveloperMachineAsksNothing",
     [](frmMain& f, Scripted& s) {
         // The flag is a global that outlasts the window, so it is set back right after the click.
         // No answer is queued: item 0 has to be selected without a dialog.
         developerPc = true;
         f.optSendPluOption(0).click();
         developerPc = false;
         EXPECT_TRUE(s.dialogs.prompts().empty());
     },
     {}, {}, "0/0", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"CommsTestCannotEndUnticked",
     [](frmMain& f, Scripted&) {
         // Tries both ways in, a click by the user and a value set from code, on the send box and
         // on the retrieve box.
         for (CheckBox* b : {f.ChkTest, f.ChkRtvTest}) {
             b->click();
             EXPECT_EQ(b->Value(), vbChecked);
             b->setValue(vbUnchecked);
             EXPECT_EQ(b->Value(), vbChecked);
         }
     },
     {}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"RunsTickOfFreeKeysUnticksRam",
     [](frmMain& f, Scripted&) {
         RunTabValues& v = runTabValues();
         // Compares addresses: a run works on the window's own values object and not on a copy, so
         // the clicks below show through v at once.
         EXPECT_EQ(&v, &f.tabValues());
         tick(f.chkSendAllRamData);
         EXPECT_TRUE(v.chkSendAllRamData());
         // A tick made by a run has to go through the same exclusion rule as a click, or a run
         // could end with both the free keys and the RAM image chosen.
         v.tickSendFreeKey();
         EXPECT_TRUE(v.chkSendFreeKey());
         EXPECT_FALSE(v.chkSendAllRamData());
         EXPECT_EQ(v.pluSendOption(), 3);
         // Gives the row its "2/3/2": Data Groups untouched at 2, sales at 3, GLU at 2.
         f.optCallingSales(3).click();
         f.optGluBuffer(2).click();
         EXPECT_EQ(v.optCallingSales(), 3);
         EXPECT_EQ(v.optGluBuffer(), 2);
         tick(f.chkGetEanLinks);
         EXPECT_TRUE(v.chkGetEanLinks());
     },
     {"chkSendFreeKey"}, {"chkGetEanLinks"}, "3/3", "2/3/2", kFreshSendButton, kFreshSendButton},

    // Retrieve.
    {"DirectKeysTickFreeKeys",
     [](frmMain& f, Scripted&) { tick(f.chkGetDirectKeys); },
     {}, {"chkGetDirectKeys", "chkGetFreekeys"}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"UntickingFreeKeysUnticksDirectKeys",
     [](frmMain& f, Scripted&) {
         // Ticking the direct keys box has ticked the free keys box too. Unticking free keys must
         // then take direct keys along, or direct keys would stand ticked alone, which the rule
         // excludes.
         tick(f.chkGetDirectKeys);
         untick(f.chkGetFreekeys);
     },
     {}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"UntickingDirectKeysLeavesFreeKeys",
     [](frmMain& f, Scripted&) {
         // The dependency runs one way: free keys may stay ticked alone, so giving up direct keys
         // leaves them as they are.
         tick(f.chkGetDirectKeys);
         untick(f.chkGetDirectKeys);
     },
     {}, {"chkGetFreekeys"}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"TickingFreeKeysLeavesDirectKeys",
     [](frmMain& f, Scripted&) { tick(f.chkGetFreekeys); },
     {}, {"chkGetFreekeys"}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"RetrieveTickAllTicksTwelve",
     [](frmMain& f, Scripted&) { press(f.cmdClearGet); },
     {}, kGetTwelve, "3/3", "2/2/0", kFreshSendButton, kPressedButton},

    {"RetrieveTickAllAgainUnticksAllAndResetsSalesAndGlu",
     [](frmMain& f, Scripted&) {
         press(f.cmdClearGet);
         tick(f.chkGetAllRamData);
         for (CheckBox* b : {f.chkGetPLUs, f.chkGetEANs, f.chkGetEanLinks, f.chkGetDepartments})
             tick(b);
         // Moves sales and GLU off their start values so that the reset shows. The last press
         // returns them to 2 and 0 but leaves Data Groups at 1, hence "1/2/0".
         f.optCallingSales(1).click();
         f.optGluBuffer(2).click();
         // This choice unticks the four product boxes and keeps the caption at "UnTick All", so
         // the press after it still clears the twelve and the RAM box.
         f.optGetAllRegisterData(1).click();
         press(f.cmdClearGet);
     },
     {}, {}, "3/3", "1/2/0", kFreshSendButton, kFreshSendButton},

    {"DataGroupsInclude",
     [](frmMain& f, Scripted&) {
         // Ticked first to show that the Data Groups choice keeps it: 12 + 4 + 1 = 17 boxes end
         // ticked, where on the send tab the RAM image would exclude the rest.
         tick(f.chkGetAllRamData);
         f.optGetAllRegisterData(0).click();
     },
     {}, plus(plus(kGetTwelve, kGetProducts), {"chkGetAllRamData"}), "3/3", "0/2/0",
     "Tick All | Ticks all boxes on this Tab except ECR RAM Image",
     "UnTick All | Ticks all boxes on this Tab except ECR RAM Image"},

    {"DataGroupsIncludeThenTickAllUnticks",
     [](frmMain& f, Scripted&) {
         // The choice turns the caption but not the tooltip, and the press goes by the caption.
         // Data Groups stays at 0 although the boxes it ticked are clear again.
         f.optGetAllRegisterData(0).click();
         press(f.cmdClearGet);
     },
     {}, {}, "3/3", "0/2/0", kFreshSendButton, kFreshSendButton},

    {"DataGroupsExclude",
     [](frmMain& f, Scripted&) {
         // The four are ticked by hand so that the choice has something to clear; the twelve it
         // ticks by itself.
         for (CheckBox* b : {f.chkGetPLUs, f.chkGetEANs, f.chkGetEanLinks, f.chkGetDepartments})
             tick(b);
         f.optGetAllRegisterData(1).click();
     },
     {}, kGetTwelve, "3/3", "1/2/0", kFreshSendButton,
     "UnTick All | Ticks all boxes on this Tab except ECR RAM Image"},

    {"DataGroupsNone",
     [](frmMain& f, Scripted&) {
         // Choice 2 clears more than the other three: the RAM box goes as well, which choices 0, 1
         // and 3 leave alone.
         f.optGetAllRegisterData(0).click();
         tick(f.chkGetAllRamData);
         f.optGetAllRegisterData(2).click();
     },
     {}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"DataGroupsProductsOnly",
     [](frmMain& f, Scripted&) {
         tick(f.chkGetlogo);
         f.optGetAllRegisterData(3).click();
     },
     {}, kGetProducts, "3/3", "3/2/0", kFreshSendButton, kFreshSendButton},

    {"ExcludeThenProductsOnlyLeavesOnlyTheFourProductBoxes",
     [](frmMain& f, Scripted&) {
         tick(f.chkGetAllRamData);
         // Puts the twelve on and the caption at "UnTick All", so the following choice has to
         // reverse both. The RAM box keeps its tick through the two of them.
         f.optGetAllRegisterData(1).click();
         f.optGetAllRegisterData(3).click();
     },
     {}, plus(kGetProducts, {"chkGetAllRamData"}), "3/3", "3/2/0", kFreshSendButton, kFreshSendButton},

    // The value operations.
    {"ClearingKeepsDisabledLinksTcpAndAllFilesAndSetsTheOtherDisabledBoxes",
     [](frmMain& f, Scripted&) {
         // Fills both frames, so that whatever is still ticked at the end was kept by the two
         // value operations.
         f.optGetAllRegisterData(0).click();
         tick(f.chkGetAllRamData);
         press(f.cmdClearSend);
         tick(f.chkSendDept);
         tick(f.chkSendEanLinks);
         // Three of the four boxes disabled in each frame keep their value. chkGetPLUs and
         // chkSendDept are the contrast: they are cleared although they are disabled too.
         for (QWidget* w : std::initializer_list<QWidget*>{f.chkGetEanLinks, f.chkGetTcpConfig, f.chkSuck, f.chkGetPLUs,
                                                           f.chkSendEanLinks, f.chkSendTcpConfig, f.chkBlow,
                                                           f.chkSendDept})
             w->setEnabled(false);
         // The two flags take in the product boxes and the RAM box. Neither operation touches
         // captions or Data Groups, so both buttons still say "UnTick All" and the group stays at
         // 0.
         f.ChangeValueSendChkBoxes(QStringLiteral("0"), true, true);
         f.ChangeValueGetChkBoxes(QStringLiteral("0"), true, true);
     },
     {"chkBlow", "chkSendEanLinks", "chkSendTcpConfig"}, {"chkGetEanLinks", "chkGetTcpConfig", "chkSuck"}, "3/3",
     "0/2/0", kPressedButton, "UnTick All | Ticks all boxes on this Tab except ECR RAM Image"},

    {"SendValuesWithProductsSelectNoneAlsoWhenTicking",
     [](frmMain& f, Scripted&) {
         f.optSendPluOption(4).click();
         // With the product flag on, the send option falls from 4 to 3 even though the call ticks.
         // Fourteen boxes end ticked: the twelve and the two product boxes.
         f.ChangeValueSendChkBoxes(QStringLiteral("1"), true, false);
     },
     plus(kSendTwelve, {"chkSendDept", "chkSendEanLinks"}), {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"SendValuesWithoutRamNeverSetRam",
     [](frmMain& f, Scripted&) {
         tick(f.chkSendAllRamData);
         // The last flag is off, so the RAM box keeps its tick although the value is "0".
         f.ChangeValueSendChkBoxes(QStringLiteral("0"), true, false);
     },
     {"chkSendAllRamData"}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    {"GetValuesTickBothKeyBoxesAndLeaveProducts",
     [](frmMain& f, Scripted&) {
         tick(f.chkGetPLUs);
         // With the product flag off the PLU box keeps its earlier tick and the other three
         // product boxes stay clear, which makes thirteen.
         f.ChangeValueGetChkBoxes(QStringLiteral("1"), false, false);
     },
     {}, plus(kGetTwelve, {"chkGetPLUs"}), "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},

    // The control states.
    {"ControlStateSwitchesTheRunChoicesOnlyAndLeavesDeletionsOff",
     [](frmMain& f, Scripted&) {
         // The state is passed as the text "False" or "True", not as a bool.
         f.ChangeControlState(QStringLiteral("False"));
         QStringList on;
         // findChildren also returns widgets that are not controls of the form; controlOf() drops
         // those. A name that occurs more than once, as in a control array, is counted once.
         for (QWidget* w : f.Frame2->findChildren<QWidget*>() + f.Frame1->findChildren<QWidget*>())
             if (controlOf(w) && Enabled(w))
                 on << w->objectName();
         on.sort();
         on.removeDuplicates();
         // Left alone: CommsTest, the tab controls, the count boxes and the labels.
         EXPECT_EQ(on, (QStringList{"ChkRtvTest", "ChkTest", "lblSalesInfo", "sstGet", "sstSend",
                                    "txtModifiedPLURecords", "txtTotalPLURecords"}));
         EXPECT_TRUE(Enabled(f.cmdLocations));
         EXPECT_TRUE(Enabled(f.cmdHangupModem));
         EXPECT_TRUE(Enabled(f.cmdEditECR));  // the editor buttons belong to ChangeStateCommandButtons
         EXPECT_TRUE(f.menu(QStringLiteral("mnuFile"))->Enabled());
         // Tabs still change during a run.
         QTest::mouseClick(f.sstGet, Qt::LeftButton, {}, f.sstGet->tabRect(2).center());
         EXPECT_EQ(f.sstGet->Tab(), 2);
         f.ChangeControlState(QStringLiteral("True"));
         // Option 2 is hidden and has to stay disabled when the others come back, so switching on
         // is not a plain enabling of the whole group.
         EXPECT_TRUE(f.optSendPluOption(2).isHidden());
         EXPECT_FALSE(Enabled(&f.optSendPluOption(2)));
         for (int i : {0, 1, 3, 4})
             EXPECT_TRUE(Enabled(&f.optSendPluOption(i))) << i;
         for (QWidget* w : {static_cast<QWidget*>(f.cmdSend), static_cast<QWidget*>(f.cmdRetrieve),
                            static_cast<QWidget*>(f.chkGetEanLinks), static_cast<QWidget*>(&f.optGluBuffer(1))})
             EXPECT_TRUE(Enabled(w)) << w->objectName().toStdString();
     },
     {}, {}, "3/3", "2/2/0", kFreshSendButton, kFreshSendButton},
};
// clang-format on

}  // namespace

// googletest builds a new fixture for each row, so start() gives each its own window and no row
// sees the ticks of another.
class MainWindowTabs : public AppFixture, public ::testing::WithParamInterface<TabCase> {};

TEST_P(MainWindowTabs, EndsInTheStatedChoice)
{
    start();
    // The instance is of use only once the window is loaded, so a failed start ends the test here.
    ASSERT_TRUE(frmMain::loaded());
    frmMain& f = frmMain::instance();
    Scripted s{*dialogs};
    GetParam().act(f, s);
    EXPECT_EQ(ticked(f.Frame2, "ChkTest"), GetParam().send);
    EXPECT_EQ(ticked(f.Frame1, "ChkRtvTest"), GetParam().get);
    EXPECT_EQ(QStringLiteral("%1/%2").arg(selected(f.optSendPluOption)).arg(pluSendOption),
              QString::fromLatin1(GetParam().sendOptions));
    EXPECT_EQ(QStringLiteral("%1/%2/%3")
                  .arg(selected(f.optGetAllRegisterData), selected(f.optCallingSales), selected(f.optGluBuffer)),
              QString::fromLatin1(GetParam().getOptions));
    EXPECT_EQ(f.cmdClearSend->Caption() + QStringLiteral(" | ") + f.cmdClearSend->toolTip(),
              QString::fromLatin1(GetParam().sendButton));
    EXPECT_EQ(f.cmdClearGet->Caption() + QStringLiteral(" | ") + f.cmdClearGet->toolTip(),
              QString::fromLatin1(GetParam().getButton));
    // ticked() leaves these two boxes out, so they are checked separately after every case.
    EXPECT_EQ(f.ChkTest->Value(), vbChecked);
    EXPECT_EQ(f.ChkRtvTest->Value(), vbChecked);
}

// The row names become test names: they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MainWindowTabs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TabCase>& i) { return std::string(i.param.name); });

class MainWindowStates : public AppFixture {};

// The location list is off too: it writes into other site databases in
// transactions of the workspace that a run uses.
TEST_F(MainWindowStates, CommandButtonsOffSilenceTheMenusShortcutsAndTheLocationsButLeaveHangup)
{
    start();
    ASSERT_TRUE(frmMain::loaded());
    frmMain& f = frmMain::instance();
    // Shortcuts reach only an active window. Without the wait, keys that do nothing would prove
    // nothing about the disabled menus.
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    f.ChangeStateCommandButtons(QStringLiteral("False"));
    // No answer is queued for either key. Ctrl+H would leave a prompt and a help call, Ctrl+Q a
    // question or an end code, and the three lists have to stay empty.
    QTest::keyClick(&f, Qt::Key_H, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(dialogs->prompts().empty());
    EXPECT_TRUE(helpCalls.empty());
    EXPECT_TRUE(endCodes.empty());
    for (const char* m : {"mnuEdit", "mnuTools", "mnuFile", "mnuHelp", "mnuReports"})
        EXPECT_FALSE(f.menu(QString::fromLatin1(m))->Enabled()) << m;
    // The items keep their own state.
    EXPECT_TRUE(f.menu(QStringLiteral("mnuF_exit"))->Enabled());
    // Off here and still off after "True", so this switch does not decide the item's state.
    EXPECT_FALSE(f.menu(QStringLiteral("mnuHangupModem"))->Enabled());
    for (CommandButton* b :
         {f.cmdLogoText, f.cmdFunctionText, f.cmdFreeKey, f.cmdDirectKeys, f.cmdAutoKeys, f.cmdEditProducts,
          f.cmdEditDepartments, f.cmdCondiments, f.cmdPluMenus, f.cmdModemConfig, f.cmdTcpConfig, f.cmdEditECR,
          f.cmdLocations})
        EXPECT_FALSE(Enabled(b)) << b->objectName().toStdString();
    EXPECT_TRUE(Enabled(f.cmdHangupModem));
    EXPECT_TRUE(Enabled(f.cmdSend));  // the run choices belong to ChangeControlState

    f.ChangeStateCommandButtons(QStringLiteral("True"));
    // Help shows a note before it opens, so an answer has to be waiting when the key is pressed.
    dialogs->answer(vbOK, helpFileNote());
    QTest::keyClick(&f, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(helpCalls.size(), 1u);
    EXPECT_TRUE(Enabled(f.cmdEditECR));
    EXPECT_TRUE(Enabled(f.cmdLocations));
    EXPECT_FALSE(f.menu(QStringLiteral("mnuHangupModem"))->Enabled());
}

TEST_F(MainWindowStates, EveryTabChangeOfTheSendTabRefreshesTheCounts)
{
    start();
    ASSERT_TRUE(frmMain::loaded());
    frmMain& f = frmMain::instance();
    EXPECT_EQ(f.txtTotalPLURecords->text(), QStringLiteral("0"));
    // Writes straight to the table, past the window, so the count boxes change only when the
    // window reads the table again. Code14 is the code padded with zeros to fourteen digits: "1"
    // becomes "00000000000001".
    auto addProduct = [](const char* code) {
        TheDatabase->Execute(
            QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Modified) VALUES ('%1', '%2', Yes)")
                .arg(QString::fromLatin1(code), QString::fromLatin1(code).rightJustified(14, QLatin1Char('0'))));
    };
    addProduct("1");
    f.sstSend->setTab(1);
    EXPECT_EQ(f.txtTotalPLURecords->text(), QStringLiteral("1"));
    EXPECT_EQ(f.txtModifiedPLURecords->text(), QStringLiteral("1"));
    EXPECT_EQ(f.cmdEditProducts->toolTip(), QStringLiteral("Edit Products (1 records, 1 modified)"));
    addProduct("2");
    f.sstSend->setTab(0);
    EXPECT_EQ(f.txtTotalPLURecords->text(), QStringLiteral("2"));
    EXPECT_EQ(mousePointer(), vbDefault);
    // The retrieve tab has no handler.
    addProduct("3");
    // The table now holds three products while the box still says 2, which shows that this tab
    // change read nothing.
    f.sstGet->setTab(1);
    EXPECT_EQ(f.txtTotalPLURecords->text(), QStringLiteral("2"));
}

// With ORV_APP_SCREENSHOTS naming a folder, the window is grabbed with each
// frame's second tab up (nothing is written otherwise).
TEST_F(MainWindowStates, ScreenshotsOfBothFrames)
{
    start();
    ASSERT_TRUE(frmMain::loaded());
    frmMain& f = frmMain::instance();
    // Null when the variable is not set; the pictures are then still taken and checked for
    // content.
    const char* dir = getenv("ORV_APP_SCREENSHOTS");
    auto grab = [&](const char* name) {
        // Lets pending layout and paint work finish, so that the picture shows the tab just
        // chosen.
        QApplication::processEvents();
        const QPixmap shot = f.grab();
        EXPECT_FALSE(shot.isNull());
        // Saving does not create the folder, so a folder that does not exist fails the
        // expectation.
        if (dir) {
            EXPECT_TRUE(shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name))));
        }
    };
    press(f.cmdClearGet);
    f.sstSend->setTab(1);
    grab("main-send-tab.png");
    f.sstSend->setTab(0);
    press(f.cmdClearSend);
    // Replaces the twelve retrieve ticks from the first press, so the second picture is taken with
    // just the four product boxes ticked on that side.
    f.optGetAllRegisterData(3).click();
    f.sstGet->setTab(1);
    grab("main-retrieve-tab.png");
}
