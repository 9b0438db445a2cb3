// List box: Click on every change of the chosen item, by code or by the user,
// and a KeyPress that can take a key from the list's own search.

#include "fixtures.h"
#include "platform/errors.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"

#include <QTest>

using namespace platform::forms;

namespace {

class frmList : public FormInstance<frmList> {
public:
    frmList() : FormInstance(QStringLiteral("frmList"))
    {
        lstKeys = new ListBox(clientArea(), QStringLiteral("lstKeys"));
        lstKeys->setGeometry(10, 10, 160, 200);
        resize(200, 230);
        lstKeys->Click = [this] { log << QStringLiteral("Click %1").arg(lstKeys->ListIndex()); };
        lstKeys->DblClick = [this] { log << QStringLiteral("DblClick %1").arg(lstKeys->ListIndex()); };
        for (const char* t : {"apple", "Cherry", "cat", "cobra", ""})
            lstKeys->AddItem(QString::fromLatin1(t));
    }
    ListBox* lstKeys;
    QStringList log;
};

class ListBoxes : public testsupport::TempFolders {
protected:
    void TearDown() override
    {
        frmList::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempFolders::TearDown();
    }
    static ListBox* shown()
    {
        frmList& f = frmList::instance();
        f.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        QApplication::setActiveWindow(&f);
        f.lstKeys->setFocus();
        return f.lstKeys;
    }
    static QStringList& log() { return frmList::instance().log; }
    static QPoint centreOf(ListBox* l, int row) { return l->visualItemRect(l->item(row)).center(); }
};

TEST_F(ListBoxes, ListIndexFromCodeRaisesClickOncePerChange)
{
    ListBox* l = frmList::instance().lstKeys;
    EXPECT_EQ(l->ListCount(), 5);
    EXPECT_EQ(l->ListIndex(), -1);  // adding chooses nothing
    EXPECT_EQ(l->List(1), "Cherry");
    EXPECT_EQ(l->List(9), QString());
    l->setListIndex(2);
    l->setListIndex(2);
    EXPECT_EQ(l->Text(), "cat");
    l->setListIndex(-1);
    EXPECT_EQ(log(), (QStringList{"Click 2", "Click -1"}));
    EXPECT_THROW(l->setListIndex(5), platform::RuntimeError);
    EXPECT_THROW(l->setListIndex(-2), platform::RuntimeError);

    // An item added before the chosen one moves it; Clear chooses none; neither clicks.
    l->setListIndex(1);
    l->AddItem("banana", 0);
    EXPECT_EQ(l->ListIndex(), 2);
    EXPECT_EQ(l->Text(), "Cherry");
    l->Clear();
    EXPECT_EQ(l->ListIndex(), -1);
    EXPECT_EQ(l->ListCount(), 0);
    EXPECT_EQ(log(), (QStringList{"Click 2", "Click -1", "Click 1"}));

    // Hidden, the list keeps its choice.
    l->AddItem("one");
    l->AddItem("two");
    l->setListIndex(1);
    shown();
    l->setVisible(false);
    EXPECT_FALSE(l->Visible());
    EXPECT_EQ(l->ListIndex(), 1);
    l->setVisible(true);
    EXPECT_TRUE(l->Visible());
    EXPECT_EQ(l->Text(), "two");
}

TEST_F(ListBoxes, TheUsersMouseAndArrowKeysClickAndDoubleClick)
{
    ListBox* l = shown();
    log().clear();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centreOf(l, 3));
    EXPECT_EQ(l->ListIndex(), 3);
    QTest::keyClick(l, Qt::Key_Up);
    EXPECT_EQ(l->ListIndex(), 2);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centreOf(l, 0));
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, centreOf(l, 0));
    EXPECT_EQ(log().join(", ").toStdString(), "Click 3, Click 2, Click 0, DblClick 0");
}

TEST_F(ListBoxes, KeyPressTakesTheKeyFromTheListsOwnSearch)
{
    ListBox* l = shown();
    // The first item whose first character is exactly the one typed.
    l->KeyPress = [l](int& KeyAscii) {
        if (KeyAscii == 'x') {
            KeyAscii = 'a';  // replaced: the list searches for "a"
            return;
        }
        for (int i = 0; i < l->ListCount(); ++i) {
            if (!l->List(i).isEmpty() && l->List(i).at(0).unicode() == KeyAscii) {
                l->setListIndex(i);
                break;
            }
        }
        KeyAscii = 0;
    };
    QTest::keyClick(l, 'c');  // Qt's own search would take "Cherry" or "cobra"
    EXPECT_EQ(l->Text().toStdString(), "cat");
    QTest::keyClick(l, 'c');
    EXPECT_EQ(l->Text().toStdString(), "cat");
    QTest::keyClick(l, 'C');
    EXPECT_EQ(l->Text().toStdString(), "Cherry");
    QTest::keyClick(l, 'z');  // no match: the choice stays
    EXPECT_EQ(l->Text().toStdString(), "Cherry");
    QTest::keyClick(l, 'x');
    EXPECT_EQ(l->Text().toStdString(), "apple");
    EXPECT_EQ(log().join(", ").toStdString(), "Click 2, Click 1, Click 0");
}

}  // namespace
