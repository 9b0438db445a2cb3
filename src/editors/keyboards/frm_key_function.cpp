/*
 * Picks a key function for the form frAutoKeys, either from a key group or by a search through the
 * whole catalogue. Both ways end in performSKSNsearch, which fills List2 and KeyListEntries side
 * by side so that a list position leads to its entry. OK merely sets the KeyFunction flag and
 * unloads; Form_Unload then reads the chosen key again and hands it over in currentSKSN and
 * currentSKSNdesc. Cancel and the close box leave those two as they were.
 */
#include "editors/keyboards/frm_key_function.h"

#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/keyboards/fr_auto_keys.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

using namespace platform::forms;
using platform::dao::dbOpenSnapshot;

namespace {

constexpr const char* kModule = "frmKeyFunction";
constexpr const char* kTitle = "Free Key Functions";
const QString kCaption = QString::fromLatin1(kTitle);

using F = frmKeyFunction;
constexpr WindowRow kWindow = {kTitle, BorderStyle::FixedDialog, StartUpPosition::CenterOwner, 7320, 5520};
constexpr FontSpec kDialog = {"MS Sans Serif", 8.25};
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "Label1", .caption = "Key &Group", .rect = {120, 120, 3420, 255},
     .flags = flag::Bold, .font = kDialog, .member = to<&F::Label1>},
    {.kind = Kind::List, .name = "List1", .rect = {120, 420, 3420, 2760}, .member = to<&F::List1>,
     .click = call<&F::List1_Click>},
    {.kind = Kind::Label, .name = "Label2", .caption = "Key &List", .rect = {3780, 120, 3420, 255},
     .flags = flag::Bold, .font = kDialog, .member = to<&F::Label2>},
    {.kind = Kind::List, .name = "List2", .rect = {3780, 420, 3420, 2760}, .member = to<&F::List2>},
    {.kind = Kind::Label, .name = "Label3", .rect = {120, 3300, 7080, 1095},
     .flags = flag::Bordered | flag::AlignCenter | flag::WordWrap | flag::Bold, .font = kDialog,
     .member = to<&F::Label3>},
    {.kind = Kind::Label, .name = "Label4", .caption = "&Search Text:", .rect = {120, 4560, 1335, 255},
     .flags = flag::AlignRight | flag::Bold, .font = kDialog, .member = to<&F::Label4>},
    {.kind = Kind::Text, .name = "tbSearch", .rect = {1560, 4500, 2880, 315}, .member = to<&F::tbSearch>},
    {.kind = Kind::Button, .name = "btOK", .caption = "&OK", .rect = {4680, 4980, 1155, 375},
     .tip = "Accept the selected key and close the form", .flags = flag::Default, .member = to<&F::btOK>,
     .click = call<&F::btOk_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "&Cancel", .rect = {6000, 4980, 1155, 375},
     .tip = "Cancel the current operation and close the form", .flags = flag::Cancel | flag::NoValidation,
     .member = to<&F::btCancel>, .click = call<&F::btCancel_Click>},
};

}  // namespace

frmKeyFunction::frmKeyFunction() : FormInstance(QStringLiteral("frmKeyFunction"))
{
    setUpWindow(*this, kWindow);
    buildControls(*this, kControls);
    List2->DblClick = [this] { List2_DblClick(); };
    tbSearch->Change = [this] { tbSearch_Change(); };
    tbSearch->KeyPress = [this](int& k) { tbSearch_KeyPress(k); };
}

void frmKeyFunction::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Set at each load, so that the first activation after it puts the focus in the search box.
    firstActivation_ = true;
    // Each opening reports its own outcome: the close box is Cancel.
    frAutoKeys::instance().KeyFunction = false;
    // Checked once per load; performSKSNsearch relies on the result before it queries the table.
    catalogue_ = catalogueExists(KeyFunctionTable);
    // The key the calling form holds now. Its group is marked here, and the key itself when a list
    // that contains it is filled.
    const int32_t currentSKSN = frAutoKeys::instance().currentSKSN;
    int remembered = -1;
    KeyGroupEntries.clear();
    if (catalogueExists(KeyGroupTable)) {
        auto rs = TheDatabase->OpenRecordset(QStringLiteral("select * from ") + KeyGroupTable +
                                                 QStringLiteral(" where VeltraSmart = NO order by Description"),
                                             dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) {
            KeyGroupEntry e{int16_t(rs->Fields(QStringLiteral("SKG")).Value().toInt()),
                            NullSafeStr(rs->Fields(QStringLiteral("Description")).Value()).toString()};
            // The size before the entry is added is the index it will get: for the third group the
            // size is 2, and so is its place in the list.
            if (e.SKG == keyGroupOf(currentSKSN))
                remembered = int(KeyGroupEntries.size());
            KeyGroupEntries.push_back(e);
            List1->AddItem(e.Description);
        }
        rs->Close();
    }
    // Selected after the loop, when all the groups are in the list. Without a matching group no
    // selection is made here.
    if (remembered >= 0)
        List1->setListIndex(remembered);
    searchMode_ = false;
    Label3->setCaption(QStringLiteral("Select an entry from the Key Group list AND an entry from the Key List OR enter "
                                      "Search Text to find only those keys with descriptions containing the Search "
                                      "Text.\r\n\r\nNB. The Key Groups are assigned by Veltra and some Groups are not "
                                      "applicable to all models."));
}

void frmKeyFunction::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // Later activations leave the focus where the user has put it.
    if (firstActivation_) {
        focusIfShown(tbSearch);
        firstActivation_ = false;
    }
    setMousePointer(vbDefault);
}

void frmKeyFunction::List1_Click()
{
    FS_PROC(kModule, "Sub List1_Click");
    const int at = List1->ListIndex();
    // No selection gives a negative index; that, or an index without an entry, leaves the key list
    // as it is.
    if (at < 0 || size_t(at) >= KeyGroupEntries.size())
        return;
    // The group number is bound as a parameter, whereas the table name has to be part of the
    // statement's text.
    performSKSNsearch(QStringLiteral("Select * from ") + KeyFunctionTable +
                          QStringLiteral(" where SKG = ? order by KeyFunction"),
                      {KeyGroupEntries[size_t(at)].SKG});
}

// Replaces the whole key list with the rows of the query. An empty containing text keeps all of
// them; otherwise the rows are filtered here and not by the statement.
void frmKeyFunction::performSKSNsearch(const QString& selstr, const platform::dao::Parameters& params,
                                       const QString& containing)
{
    FS_PROC(kModule, "Sub performSKSNsearch", faults::fsArgs("selstr", selstr));
    // Cleared before the catalogue test, so that a missing catalogue shows an empty list and not
    // the keys of an earlier query.
    KeyListEntries.clear();
    List2->Clear();
    if (!catalogue_)
        return;  // a type without its catalogue offers no keys
    const int32_t currentSKSN = frAutoKeys::instance().currentSKSN;
    int remembered = -1;
    for (const KeyFunctionEntry& e : readKeyFunctions(selstr, params)) {
        // Matches anywhere in the name and ignores case: "tot" keeps "Subtotal" and "TOTAL".
        if (!containing.isEmpty() && !e.KeyFunction.contains(containing, Qt::CaseInsensitive))
            continue;
        // Counts the entries kept so far, not the rows read. If two rows are filtered out and the
        // third matches, its index is 0, as in List2.
        if (e.KeyValue == currentSKSN)
            remembered = int(KeyListEntries.size());
        KeyListEntries.push_back(e);
        List2->AddItem(e.KeyFunction);
    }
    if (remembered >= 0)
        List2->setListIndex(remembered);
}

void frmKeyFunction::tbSearch_Change()
{
    FS_PROC(kModule, "Sub tbSearch_Change");
    const QString text = tbSearch->Text();
    // Runs at each change of the text, so the key list narrows while the user types.
    if (!text.isEmpty()) {
        if (!searchMode_) {
            // Done at the first character alone. The hidden group list keeps its selection, which
            // is needed when the search text is emptied again.
            searchMode_ = true;
            List1->setVisible(false);
        }
        // The text is matched as itself: no character of it is a wildcard.
        performSKSNsearch(QStringLiteral("Select * from ") + KeyFunctionTable + QStringLiteral(" order by KeyFunction"),
                          {}, text);
    } else if (searchMode_) {
        searchMode_ = false;
        List1->setVisible(true);
        // Back to browsing by group: the selected group's keys are read again, since the search
        // has replaced them. Without a selected group the search results must go, as they would
        // belong to no visible choice.
        if (List1->ListIndex() >= 0) {
            List1_Click();
        } else {
            KeyListEntries.clear();
            List2->Clear();
        }
    }
}

void frmKeyFunction::tbSearch_KeyPress(int& KeyAscii)
{
    FS_PROC(kModule, "Sub tbSearch_KeyPress", faults::fsArgs("KeyAscii", KeyAscii));
    if (KeyAscii == '\'') {
        // A zero code drops the character, and the beep tells the user that it was not taken.
        KeyAscii = 0;
        platform::os::beep();
    }
}

void frmKeyFunction::List2_DblClick()
{
    FS_PROC(kModule, "Sub List2_DblClick");
    btOk_Click();
}

void frmKeyFunction::btOk_Click()
{
    FS_PROC(kModule, "Sub btOk_Click");
    // The window stays open here, so the user can still choose a key or cancel.
    if (List2->ListIndex() < 0) {
        MsgBox(QStringLiteral("You must select a key from the Key List"), vbOKOnly | vbExclamation, kCaption);
        return;
    }
    // Must be set before Unload, because Form_Unload hands over the key when it finds this flag
    // true.
    frAutoKeys::instance().KeyFunction = true;
    Unload(vbFormCode);
}

void frmKeyFunction::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    frAutoKeys::instance().KeyFunction = false;
    Unload(vbFormCode);
}

// Passes the choice on for every way of closing. After the close box the flag is still false from
// Form_Load, so that counts as Cancel without code of its own.
void frmKeyFunction::Form_Unload(bool& Cancel)
{
    FS_PROC(kModule, "Sub Form_Unload", faults::fsArgs("Cancel", Cancel));
    frAutoKeys& keys = frAutoKeys::instance();
    const int at = List2->ListIndex();
    // Clearing the flag here makes it true for the caller only when a key has really been handed
    // over.
    if (!keys.KeyFunction || at < 0 || size_t(at) >= KeyListEntries.size()) {
        keys.KeyFunction = false;
        return;
    }
    // The chosen key read again by its value: a row gone since is no choice.
    const auto rows = readKeyFunctions(QStringLiteral("select * from ") + KeyFunctionTable +
                                           QStringLiteral(" where KeyValue = ?"),
                                       {KeyListEntries[size_t(at)].KeyValue});
    if (rows.empty()) {
        keys.KeyFunction = false;
        return;
    }
    // Value and description are set together from the same row, after all the checks, so the
    // caller does not get one without the other.
    keys.currentSKSN = rows.front().KeyValue;
    keys.currentSKSNdesc = rows.front().KeyFunction;
}
