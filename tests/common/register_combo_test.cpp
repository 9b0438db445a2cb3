// The register combo box and details frame of the editors' kit, filled from a
// site database built through the data-access layer.

#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "platform/forms/controls.h"
#include "site_db_fixture.h"

#include <QComboBox>
#include <QLabel>

namespace {

using commontest::SiteDatabase;

// The form holds a plain Qt combo box and two labels. The tested functions are handed the form
// alone, so the controls carry the object names by which they can be found in it.
class RegisterForm : public SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        form = std::make_unique<QWidget>();
        cb = new QComboBox(form.get());
        cb->setObjectName(QStringLiteral("cbRegno"));
        name = new QLabel(form.get());
        name->setObjectName(QStringLiteral("lblRegisterName"));
        type = new QLabel(form.get());
        type->setObjectName(QStringLiteral("lblRegisterType"));
        // Counts the index changes, so a case can tell whether filling the list raises extra ones.
        QObject::connect(cb, &QComboBox::currentIndexChanged, [this] { ++changes; });
        addRegister("000001", 1020, QStringLiteral("Bar"));
        // Two blanks are still a name and show up after the dash, whereas 000002 below has a null
        // name and is listed as a bare number.
        addRegister("000010", 1300, QStringLiteral("  "));
        addRegister("000002", 1170);
        addRegister("192.168.1.20", 1202, QStringLiteral("Bistro"));
        for (const char* r : {"000001", "000010", "000002", "192.168.1.20"})
            addFds(QString::fromLatin1(r), 171);
        // File 171 is in the layouts of all four registers, file 20 in that of 000002 alone.
        addFds("000002", 20);
    }
    void TearDown() override
    {
        // Deletes the combo box and labels with it, since the form is their parent; cb, name and
        // type must not be used afterwards.
        form.reset();
        lastRegisterNumberUsed.clear();  // program-wide: the next case starts with none
        SiteDatabase::TearDown();
    }
    QStringList entries() const
    {
        QStringList l;
        for (int i = 0; i < cb->count(); ++i)
            l << cb->itemText(i);
        return l;
    }
    std::unique_ptr<QWidget> form;
    QComboBox* cb = nullptr;
    QLabel* name = nullptr;
    QLabel* type = nullptr;
    int changes = 0;
};

TEST_F(RegisterForm, ListFollowsLayoutsNamesAndLastRegister)
{
    lastRegisterNumberUsed = QStringLiteral("000002");
    GUIpopulate_cbRegno(form.get(), 171, true);
    EXPECT_EQ(entries(), QStringList({"000001 - Bar", "000002", "000010 -   ", "192.168.1.20 - Bistro"}));
    EXPECT_EQ(cb->currentIndex(), 1);
    // Qt by itself selects the first item added to an empty combo box, so a single change means
    // the fill stayed quiet until 000002 was chosen.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GetRegisterNumber(form.get()), QStringLiteral("000002"));

    // The fourth argument leaves only the register whose number is an IP address. The last
    // register used is not in that list, so the first entry is chosen.
    GUIpopulate_cbRegno(form.get(), 171, true, true);
    EXPECT_EQ(entries(), QStringList({"192.168.1.20 - Bistro"}));
    EXPECT_EQ(GetRegisterNumber(form.get()), QStringLiteral("192.168.1.20"));

    lastRegisterNumberUsed = QStringLiteral("nothing");
    GUIpopulate_cbRegno(form.get(), 20);
    EXPECT_EQ(entries(), QStringList({"000002"}));
    // No layout row has file 195, yet all four registers are listed; file 99 has none either and
    // gives an empty list.
    GUIpopulate_cbRegno(form.get(), 195);
    EXPECT_EQ(entries().size(), 4);
    EXPECT_EQ(cb->currentIndex(), 0);
    GUIpopulate_cbRegno(form.get(), 99);
    EXPECT_EQ(cb->count(), 0);
    EXPECT_EQ(GetRegisterNumber(form.get()), QString());
}

TEST_F(RegisterForm, TheLayersComboBoxClicksOnceForTheChosenRegister)
{
    QWidget editor;
    auto* box = new platform::forms::ComboBox(&editor, QStringLiteral("cbRegno"));
    QStringList clicks;  // the register each Click finds chosen, as a cbRegno_Click reads it
    box->Click = [&] { clicks << GetRegisterNumber(&editor); };
    lastRegisterNumberUsed = QStringLiteral("000010");
    GUIpopulate_cbRegno(&editor, 171);
    EXPECT_EQ(clicks, QStringList{"000010"});
    // The list is sorted by number, not by insertion: 000001, 000002, 000010, so 000010 is at
    // index 2.
    EXPECT_EQ(box->ListIndex(), 2);
    // Filled again, it clicks again; an empty list raises none.
    GUIpopulate_cbRegno(&editor, 171, true);
    GUIpopulate_cbRegno(&editor, 99);
    EXPECT_EQ(clicks, (QStringList{"000010", "000010"}));
    EXPECT_EQ(box->ListIndex(), -1);
}

TEST_F(RegisterForm, DetailsNamesAndTypes)
{
    // A register with neither type nor name nor layout. It sorts between 000002 and 000010, and
    // its missing type is shown as 0.
    TheDatabase->Execute(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber) VALUES ('000003')"));
    GUIpopulate_cbRegno(form.get(), 195, true);
    LoadRegDetailsFrame(form.get());
    EXPECT_EQ(name->text(), QStringLiteral("Bar"));
    EXPECT_EQ(type->text(), QStringLiteral("1020"));
    cb->setCurrentIndex(2);  // 000003
    LoadRegDetailsFrame(form.get());
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(type->text(), QStringLiteral("0"));
    // With true and a number given, that register is read, although 000003 is still the one chosen
    // in the form.
    EXPECT_EQ(GetRegisterType(form.get(), true, QStringLiteral("000010")), QStringLiteral("1300"));
    SaveRegisterName(QStringLiteral("000010"), QStringLiteral("Front"));
    // Saving a name for a register that does not exist adds no row, as the count at the end shows.
    SaveRegisterName(QStringLiteral("999999"), QStringLiteral("Nobody"));
    EXPECT_EQ(GetRegisterName(form.get(), true, QStringLiteral("000010")), QStringLiteral("Front"));
    EXPECT_EQ(count("RegisterParameters", "999999"), 0);
}

}  // namespace
