/*
 * Lets the user find a key function by group or by search text and hands the result to the
 * frAutoKeys instance. Picking a group and typing a search both go through performSKSNsearch,
 * which refills the key list. List1 and List2 run parallel to KeyGroupEntries and KeyListEntries,
 * so a row number is also the index of its entry, and each pair must change together. OK and
 * Cancel only set chosen_ and unload; Form_Unload does the handing over. frAutoKeys must hold the
 * current key in currentSKSN before this form loads.
 */
#include "editors/frm_key_function.h"

#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/fr_auto_keys.h"
#include "faults/fs_guard.h"
#include "platform/forms/fonts.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

using namespace platform::forms;
using platform::dao::dbOpenSnapshot;

namespace {

constexpr const char* kModule = "frmKeyFunction";
const QString kCaption = QStringLiteral("Free Key Functions");

// The text as a pattern that matches it literally: the engine's wildcards
// (* ? # [) each in a set of their own.
QString literalPattern(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // Each wildcard becomes a set holding just itself: "5*#" turns into "5[*][#]". A closing
        // bracket needs no such care, because every opening one has been enclosed.
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

}  // namespace

frmKeyFunction::frmKeyFunction() : FormInstance(QStringLiteral("frmKeyFunction"))
{
    setCaption(kCaption);
    setClientSizeTwips(7080, 5700);
    setBorderStyle(BorderStyle::FixedDialog);
    setStartUpPosition(StartUpPosition::CenterOwner);
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    QWidget* c = clientArea();

    Label1 = new Label(c, QStringLiteral("Label1"), QStringLiteral("Key &Group"));
    Label1->setFont(bold);
    placeTwips(Label1, 120, 120, 3255, 255);
    List1 = new ListBox(c, QStringLiteral("List1"));
    placeTwips(List1, 120, 390, 3255, 2790);
    Label2 = new Label(c, QStringLiteral("Label2"), QStringLiteral("Key &List"));
    Label2->setFont(bold);
    placeTwips(Label2, 3600, 120, 3360, 255);
    List2 = new ListBox(c, QStringLiteral("List2"));
    placeTwips(List2, 3600, 390, 3360, 2790);
    Label3 = new Label(c, QStringLiteral("Label3"));
    Label3->setFont(bold);
    Label3->setBorderStyle(1);
    Label3->setAlignment(vbCenter);
    Label3->setWordWrap(true);
    placeTwips(Label3, 120, 3300, 6840, 1140);
    Label4 = new Label(c, QStringLiteral("Label4"), QStringLiteral("&Search Text:"));
    Label4->setFont(bold);
    Label4->setAlignment(vbRightJustify);
    placeTwips(Label4, 120, 4620, 1455, 255);
    tbSearch = new TextBox(c, QStringLiteral("tbSearch"));
    placeTwips(tbSearch, 1680, 4560, 5280, 315);
    btOK = new CommandButton(c, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->setToolTip(QStringLiteral("Accept the selected key and close the form"));
    placeTwips(btOK, 2040, 5160, 1215, 375);
    btCancel = new CommandButton(c, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->setToolTip(QStringLiteral("Cancel the current operation and close the form"));
    placeTwips(btCancel, 3840, 5160, 1215, 375);
    setDefaultButton(btOK);
    setCancelButton(btCancel);

    List1->Click = [this] { List1_Click(); };
    List2->DblClick = [this] { List2_DblClick(); };
    tbSearch->Change = [this] { tbSearch_Change(); };
    tbSearch->KeyPress = [this](int& k) { tbSearch_KeyPress(k); };
    btOK->Click = [this] { btOk_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
}

void frmKeyFunction::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    justLoaded_ = true;
    chosen_ = false;
    // Each opening reports its own outcome: the close box is Cancel.
    frAutoKeys::instance().KeyFunction = false;
    const int32_t current = frAutoKeys::instance().currentSKSN;
    KeyGroupEntries.clear();
    KeyListEntries.clear();
    List1->Clear();
    List2->Clear();
    // The table name is put into the text because a parameter can stand only for a value. The flag
    // is bound as false, so groups marked VeltraSmart are left out.
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("select * from [%1] where VeltraSmart = ? order by Description").arg(KeyGroupTable),
        dbOpenSnapshot, platform::dao::Parameters{false});
    int found = -1;
    for (; !rs->EOF_(); rs->MoveNext()) {
        KeyGroupEntry e{int16_t(rs->Fields(QStringLiteral("SKG")).Value().toInt()),
                        NullSafeStr(rs->Fields(QStringLiteral("Description")).Value()).toString()};
        // The entry is not stored yet, so the present size is the index it is about to get.
        if (e.SKG == keyGroupOf(current))
            found = int(KeyGroupEntries.size());
        List1->AddItem(e.Description);
        KeyGroupEntries.push_back(e);
    }
    rs->Close();
    // Waits until the loop is done, because List1_Click uses this index on KeyGroupEntries. It
    // stays -1, no group selected, when the current key's group is not among those read.
    List1->setListIndex(found);
    searchMode_ = false;
    Label3->setCaption(QStringLiteral("Select an entry from the Key Group list AND an entry from the Key List OR "
                                      "enter Search Text to find only those keys with descriptions containing the "
                                      "Search Text.\r\n\r\nNB. The Key Groups are assigned by Veltra and some "
                                      "Groups are not applicable to all models."));
}

void frmKeyFunction::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // The search box gets the focus once for each load; later activations only reset the pointer.
    if (justLoaded_) {
        focusIfShown(tbSearch);
        justLoaded_ = false;
    }
    setMousePointer(vbDefault);
}

void frmKeyFunction::List1_Click()
{
    FS_PROC(kModule, "Sub List1_Click");
    const int i = List1->ListIndex();
    // No group selected, or a row without an entry, leaves the key list as it is.
    if (i < 0 || size_t(i) >= KeyGroupEntries.size())
        return;
    performSKSNsearch(QStringLiteral("Select * from [%1] where SKG = %2 order by KeyFunction")
                          .arg(KeyFunctionTable)
                          .arg(KeyGroupEntries[size_t(i)].SKG));
}

// Replaces the entries and the visible list in one go and selects the current key if it is among
// the results. Otherwise nothing is selected, and btOk_Click will ask for a choice.
void frmKeyFunction::performSKSNsearch(const QString& selstr, const platform::dao::Parameters& params)
{
    FS_PROC(kModule, "Sub performSKSNsearch", faults::fsArgs("selstr", selstr));
    KeyListEntries = readKeyFunctions(selstr, params);
    List2->Clear();
    const int32_t current = frAutoKeys::instance().currentSKSN;
    int found = -1;
    for (size_t i = 0; i < KeyListEntries.size(); ++i) {
        List2->AddItem(KeyListEntries[i].KeyFunction);
        if (KeyListEntries[i].KeyValue == current)
            found = int(i);
    }
    List2->setListIndex(found);
}

// The asterisks at both ends find the text anywhere in the name: "cash" is sought as "*cash*" and
// "#1" as "*[#]1*".
void frmKeyFunction::runSearch()
{
    // The text is a value of the statement, its wildcards taken literally.
    performSKSNsearch(QStringLiteral("Select * from [%1] where KeyFunction LIKE ? order by KeyFunction")
                          .arg(KeyFunctionTable),
                      {QStringLiteral("*") + literalPattern(tbSearch->Text()) + QStringLiteral("*")});
}

// Switches between group and search mode. The first character hides the group list, and each
// further change repeats the search. Emptying the box shows the groups again and restores the keys
// of the selected group, or an empty list if there is none.
void frmKeyFunction::tbSearch_Change()
{
    FS_PROC(kModule, "Sub tbSearch_Change");
    const bool text = !tbSearch->Text().isEmpty();
    if (text) {
        if (!searchMode_) {
            searchMode_ = true;
            List1->setVisible(false);
        }
        runSearch();
    } else if (searchMode_) {
        searchMode_ = false;
        List1->setVisible(true);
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
    // An apostrophe is refused with a beep; zeroing the code keeps it out of the box.
    if (KeyAscii == '\'') {
        KeyAscii = 0;
        platform::os::beep();
    }
}

void frmKeyFunction::List2_DblClick()
{
    FS_PROC(kModule, "Sub List2_DblClick");
    btOk_Click();
}

// Without a selected key the form stays open. Otherwise only the intention is recorded here, and
// Form_Unload still has to confirm the row.
void frmKeyFunction::btOk_Click()
{
    FS_PROC(kModule, "Sub btOk_Click");
    if (List2->ListIndex() < 0) {
        MsgBox(QStringLiteral("You must select a key from the Key List"), vbOKOnly | vbExclamation, kCaption);
        return;
    }
    chosen_ = true;
    Unload(vbFormCode);
}

void frmKeyFunction::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    chosen_ = false;
    Unload(vbFormCode);
}

// OK, Cancel and the close box all pass through here. The result starts as false and turns true
// only when a choice was accepted and its row can still be read, so on the other paths the
// editor's current key stays unchanged.
void frmKeyFunction::Form_Unload(bool& Cancel)
{
    FS_PROC(kModule, "Sub Form_Unload", faults::fsArgs("Cancel", Cancel));
    frAutoKeys& editor = frAutoKeys::instance();
    editor.KeyFunction = false;
    const int i = List2->ListIndex();
    // The index is checked before it is used below; -1 means no selected row.
    if (!chosen_ || i < 0 || size_t(i) >= KeyListEntries.size())
        return;
    // The row as it is now: one that has gone since the list was filled is no choice.
    const auto rows =
        readKeyFunctions(QStringLiteral("select * from [%1] where KeyValue = %2")
                             .arg(KeyFunctionTable)
                             .arg(KeyListEntries[size_t(i)].KeyValue));
    if (rows.empty())
        return;
    editor.KeyFunction = true;
    // Number and description both come from the fresh row, so a description changed since the list
    // was filled is passed on in its new form.
    editor.currentSKSN = rows.front().KeyValue;
    editor.currentSKSNdesc = rows.front().KeyFunction;
}
