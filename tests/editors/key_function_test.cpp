// The key function picker over the auto key editor: the key groups not
// marked VeltraSmart by description, the current key's group and key chosen,
// the literal search of the function texts, OK's refusal without a key, and
// what Cancel, the close box and a vanished row hand back.

#include "editor_fixture.h"

#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "editors/keyboards/fr_auto_keys.h"
#include "editors/keyboards/frm_key_function.h"
#include "editors/keyboards/keyboard_tables.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

class KeyPicker : public EditorFixture<frAutoKeys> {
protected:
    KeyPicker() : EditorFixture(QStringLiteral("frAutoKeys"), &frmMain::cmdAutoKeys) {}

    void SetUp() override
    {
        EditorFixture::SetUp();
        platform::os::setBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        platform::os::setBeepHandler({});
        KeyFunctionTable.clear();
        KeyGroupTable.clear();
        frmKeyFunction::unload();
        EditorFixture::TearDown();
    }
    void addAutoKey(int type, int32_t first)
    {
        QString columns = QStringLiteral("RegisterNumber, RegType, KeyNumber");
        QString marks = QStringLiteral("'000012', ?, 1");
        QVariantList values{type};
        for (int i = 1; i <= 25; ++i) {
            columns += QStringLiteral(", SKSN%1").arg(i);
            marks += QStringLiteral(", ?");
            values << (i == 1 ? first : 65535);
        }
        exec(QStringLiteral("INSERT INTO tblAutoKey (%1) VALUES (%2)").arg(columns, marks), values);
    }
    // A 1300 register whose first keystroke is code; groups 1 "NUMBERS",
    // 3 "FUNCTIONS", 2 "AMOUNTS" (VeltraSmart) and 4 "MEDIA" in SKGb beside
    // the installed 255 "INHIBIT".
    void register1300(int32_t code)
    {
        addRegister(QStringLiteral("000012"), 1300);
        addKeyGroup(QStringLiteral("SKGb"), 3, QStringLiteral("FUNCTIONS"));
        addKeyGroup(QStringLiteral("SKGb"), 1, QStringLiteral("NUMBERS"));
        addKeyGroup(QStringLiteral("SKGb"), 2, QStringLiteral("AMOUNTS"), true);
        addKeyGroup(QStringLiteral("SKGb"), 4, QStringLiteral("MEDIA"));
        addCatalogueRow(1300, 257, QStringLiteral("1     KEY"));
        addCatalogueRow(1300, 258, QStringLiteral("2     KEY"));
        addCatalogueRow(1300, 513, QStringLiteral("AMOUNT"));
        addCatalogueRow(1300, 770, QStringLiteral("VOID"));
        addCatalogueRow(1300, 771, QStringLiteral("REFUND"));
        addCatalogueRow(1300, 772, QStringLiteral("NO SALE*"));
        addCatalogueRow(1300, 1025, QStringLiteral("CASH"));
        addAutoKey(1300, code);
    }
    // Edit, then a click on keystroke 1 with the picker driven by pick.
    void pickOnFirst(frAutoKeys& f, const std::function<void(frmKeyFunction&)>& pick)
    {
        f.btEdit->click();
        pickAgain(f, pick);
    }
    void pickAgain(frAutoKeys& f, const std::function<void(frmKeyFunction&)>& pick)
    {
        modals->onModal(QStringLiteral("frmKeyFunction"), [pick](Form& form) {
            makeReady(form);
            pick(static_cast<frmKeyFunction&>(form));
        });
        f.cmdKey(1).click();
        doEvents();
    }
    // Drops the edit and closes the editor.
    static void finish(frAutoKeys& f)
    {
        f.btCancel->click();
        close(f);
    }
    static QStringList items(const ListBox* l)
    {
        QStringList out;
        for (int i = 0; i < l->ListCount(); ++i)
            out << l->List(i);
        return out;
    }

    int beeps = 0;
};

TEST_F(KeyPicker, GroupsByDescriptionWithTheCurrentKeysGroupAndKeyChosen)
{
    register1300(771);  // group 3, REFUND
    openWindow([&](frAutoKeys& f) {
        pickOnFirst(f, [&](frmKeyFunction& p) {
            EXPECT_EQ(p.Caption(), QStringLiteral("Free Key Functions"));
            EXPECT_EQ(items(p.List1), (QStringList{"FUNCTIONS", "INHIBIT", "MEDIA", "NUMBERS"}));
            EXPECT_EQ(p.List1->Text(), QStringLiteral("FUNCTIONS"));
            EXPECT_EQ(items(p.List2), (QStringList{"NO SALE*", "REFUND", "VOID"}));
            EXPECT_EQ(p.List2->Text(), QStringLiteral("REFUND"));
            EXPECT_EQ(QApplication::focusWidget(), p.tbSearch);
            p.List1->setListIndex(3);
            EXPECT_EQ(items(p.List2), (QStringList{"1     KEY", "2     KEY"}));
            EXPECT_EQ(p.List2->ListIndex(), -1);
            p.List2->setListIndex(1);
            // Enter in the search box is OK.
            QTest::keyClick(p.tbSearch, Qt::Key_Return);
        });
        EXPECT_EQ(f.cmdKey(1).Caption(), QStringLiteral("2     KEY"));
        EXPECT_EQ(f.keySKSN(1), 258);
        EXPECT_EQ(f.focusWidget(), &f.cmdKey(2));
        finish(f);
    });
}

TEST_F(KeyPicker, AKeyOutsideTheOfferedGroupsSelectsNoGroup)
{
    struct Case {
        const char* name;
        int32_t code;
    } cases[] = {{"VeltraSmart group", 513}, {"group without a row", 1281}};
    register1300(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE tblAutoKey SET SKSN1 = ?"), {c.code});
        openWindow([&](frAutoKeys& f) {
            pickOnFirst(f, [&](frmKeyFunction& p) {
                EXPECT_EQ(p.List1->ListIndex(), -1);
                EXPECT_EQ(p.List2->ListCount(), 0);
                dialogs->answer(vbOK, QStringLiteral("You must select a key from the Key List"));
                p.btOK->click();
                EXPECT_TRUE(p.isVisible());
                EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Free Key Functions"));
                EXPECT_EQ(dialogs->prompts().back().buttons, vbOKOnly | vbExclamation);
                p.btCancel->click();
            });
            EXPECT_EQ(f.keySKSN(1), c.code);
            EXPECT_EQ(f.focusWidget(), &f.cmdKey(1));
            finish(f);
        });
    }
}

TEST_F(KeyPicker, SearchTextIsMatchedLiterallyAndEmptyingItBringsBackTheGroup)
{
    register1300(770);
    openWindow([&](frAutoKeys& f) {
        pickOnFirst(f, [&](frmKeyFunction& p) {
            struct Case {
                const char* text;
                QStringList keys;
            } cases[] = {
                {"a", {"AMOUNT", "CASH", "NO SALE*"}},  // any case, every group
                {"*", {"NO SALE*"}},
                {"?", {}},
                {"#", {}},
                {"[a-z]", {}},
                {"K*Y", {}},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.text);
                p.tbSearch->setText(QString::fromLatin1(c.text));
                EXPECT_FALSE(p.List1->Visible());
                EXPECT_EQ(items(p.List2), c.keys);
            }
            p.tbSearch->setText(QStringLiteral("vo"));
            EXPECT_EQ(p.List2->Text(), QStringLiteral("VOID"));
            // An apostrophe only beeps.
            QTest::keyClick(p.tbSearch, '\'');
            EXPECT_EQ(p.tbSearch->Text(), QStringLiteral("vo"));
            EXPECT_EQ(beeps, 1);
            p.tbSearch->setText(QString());
            EXPECT_TRUE(p.List1->Visible());
            EXPECT_EQ(p.List1->Text(), QStringLiteral("FUNCTIONS"));
            EXPECT_EQ(items(p.List2), (QStringList{"NO SALE*", "REFUND", "VOID"}));
            EXPECT_EQ(p.List2->Text(), QStringLiteral("VOID"));
            p.btCancel->click();
        });
        finish(f);
    });
}

TEST_F(KeyPicker, CancelTheCloseBoxAndAVanishedRowLeaveTheKeystroke)
{
    register1300(770);
    openWindow([&](frAutoKeys& f) {
        // A choice first, so that an outcome of True lies behind.
        pickOnFirst(f, [&](frmKeyFunction& p) {
            p.List2->setListIndex(1);  // REFUND
            p.List2_DblClick();
        });
        ASSERT_EQ(f.keySKSN(1), 771);
        struct Case {
            const char* name;
            std::function<void(frmKeyFunction&)> end;
        } cases[] = {
            {"Cancel", [](frmKeyFunction& p) { p.btCancel->click(); }},
            {"close box", [](frmKeyFunction& p) { p.close(); }},
            {"row gone",
             [this](frmKeyFunction& p) {
                 exec(QStringLiteral("DELETE FROM FreeKeyFunction1300 WHERE KeyValue = 772"));
                 p.btOK->click();
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            pickAgain(f, [&](frmKeyFunction& p) {
                p.List2->setListIndex(0);  // NO SALE*, 772
                c.end(p);
            });
            EXPECT_FALSE(f.KeyFunction);
            EXPECT_EQ(f.keySKSN(1), 771);
            EXPECT_EQ(f.cmdKey(1).Caption(), QStringLiteral("REFUND"));
        }
        finish(f);
    });
}

TEST_F(KeyPicker, EachTypeOffersTheKeyGroupsOfItsFamily)
{
    struct Case {
        int type;
        const char* table;
    } cases[] = {{1210, "SKGs"}, {1300, "SKGb"}, {1010, "SKG1020"}, {801, "SKG820"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        exec(QStringLiteral("DELETE FROM RegisterParameters"));
        exec(QStringLiteral("DELETE FROM tblAutoKey"));
        KeyGroupTable.clear();
        addRegister(QStringLiteral("000012"), c.type);
        addKeyGroup(QString::fromLatin1(c.table), 1, QStringLiteral("OF ") + QString::fromLatin1(c.table));
        addAutoKey(c.type, 65535);
        openWindow([&](frAutoKeys& f) {
            pickOnFirst(f, [&](frmKeyFunction& p) {
                EXPECT_EQ(KeyGroupTable, QString::fromLatin1(c.table));
                EXPECT_EQ(items(p.List1),
                          (QStringList{QStringLiteral("INHIBIT"), QStringLiteral("OF ") + QString::fromLatin1(c.table)}));
                EXPECT_EQ(p.List1->Text(), QStringLiteral("INHIBIT"));
                EXPECT_EQ(items(p.List2), QStringList{QStringLiteral("INHIBIT")});
                p.btCancel->click();
            });
            EXPECT_EQ(f.currRegType, c.type);
            finish(f);
        });
    }
}

}  // namespace
