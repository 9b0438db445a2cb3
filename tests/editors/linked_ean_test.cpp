// The linked-EAN window: opened from the product editor for the PLU being
// added or edited; listing, checking, adding, changing and deleting links.

#include "product_fixture.h"

#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "editors/products/frm_linked_ean.h"
#include "platform/dao/dao.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QApplication>
#include <QPointer>
#include <QDate>
#include <QTest>

using namespace platform::forms;

namespace {

// Drives the linked-EAN window the way a user reaches it, from a product edit that is still open
// underneath. A test seeds products and link rows, then hands openLinks a lambda that works the
// window from inside its modal handler. The handler and the message answers must be queued before
// the click that needs them. Both windows share the global EditState, so the fixture also checks
// that the product's pending edit survives the visit. Results are read back from the grid, the
// entry box and tblLinkedBarcodes.
class LinkedEans : public ProductEditorFixture {
protected:
    void SetUp() override
    {
        ProductEditorFixture::SetUp();
        addDepartment(2);
        platform::os::setBeepHandler([this] { ++linkBeeps; });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is replaced before the fixture goes away; a
        // later beep would otherwise count into a dead object.
        platform::os::setBeepHandler({});
        ProductEditorFixture::TearDown();
    }

    // Opens the product editor on its first product, starts an edit and opens the
    // link window from "Edit Linked EANs"; action drives the link window.
    void openLinks(const std::function<void(frmLinkedEAN&)>& action)
    {
        openWindow([&](frmProducts39& f) {
            f.btEdit_Click();
            // Registered before the click on btEditEAN, since the window is driven while that
            // click is still running. The action is captured by copy.
            modals->onModal(QStringLiteral("frmLinkedEAN"), [action](Form& form) {
                auto& l = static_cast<frmLinkedEAN&>(form);
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&l));
                QApplication::setActiveWindow(&l);
                doEvents();
                const QPointer<frmLinkedEAN> alive(&l);  // the action may unload (and delete) it
                action(l);
                // An action that closed the window itself leaves nothing to do here; otherwise the
                // window is unloaded as its close box would, so that the click on btEditEAN can
                // return.
                if (alive && alive->isVisible())
                    alive->Unload(vbFormControlMenu);
            });
            f.btEditEAN->click();
            // The link window works on the same EditState and sits at 0 when idle, so a 1 here
            // shows that its own value did not leak into the product editor.
            EXPECT_EQ(EditState, 1);  // the product entry is still pending
            f.btCancel_Click();
            close(f);
        });
    }
    static QStringList listed(frmLinkedEAN& l)
    {
        QStringList out;
        // Row 0 is the heading, so the first link is row 1, the same numbering the Row() checks
        // use.
        for (int r = 1; r < l.vsFgLinkedEan->Rows(); ++r)
            out << l.vsFgLinkedEan->TextMatrix(r, 0);
        return out;
    }
    int linkBeeps = 0;
};

TEST_F(LinkedEans, ListsTheLinksOfThePluByItsSixDigitForm)
{
    addProduct(QStringLiteral("42"), QStringLiteral("A description of 25 chars"));
    // The links are seeded out of order to show that the list sorts by EAN. The row stored under
    // plain 42 must stay out: the PLU is matched as six-digit text, not as a number.
    addLink(QStringLiteral("000042"), QStringLiteral("00000007654321"));
    addLink(QStringLiteral("000042"), QStringLiteral("00000001234567"));
    addLink(QStringLiteral("42"), QStringLiteral("00000009999999"));
    addLink(QStringLiteral("000043"), QStringLiteral("00000008888888"));
    openLinks([&](frmLinkedEAN& l) {
        EXPECT_EQ(frmLinkedEAN::strLinkedPluNum, QStringLiteral("000042"));
        EXPECT_EQ(l.Caption(), QStringLiteral("Edit Links"));
        EXPECT_EQ(l.lblPluNum->Caption(), QStringLiteral("PLU: 42"));
        // The description has 25 characters, one too many: it is cut to 21 and three dots are
        // added, which makes 24 again.
        EXPECT_EQ(l.lblPludesc->Caption(), QStringLiteral("A description of 25 c..."));
        EXPECT_EQ(listed(l), (QStringList{"00000001234567", "00000007654321"}));
        EXPECT_EQ(l.vsFgLinkedEan->Row(), 1);
        EXPECT_EQ(l.txtEAN->Text(), QStringLiteral("00000001234567"));
        // The grid is sized for fifteen rows plus 50 twips, although the heading and two links
        // fill just three.
        EXPECT_EQ(l.vsFgLinkedEan->height(), twipsToPixels(15 * l.vsFgLinkedEan->RowHeight(0) + 50));
        EXPECT_EQ(EditState, 0);
        // The key filter.
        QTest::keyClicks(l.txtEAN, QStringLiteral("9a-. "));
        // Five characters are typed: the digit passes silently, while the letter, hyphen, point
        // and space beep once each.
        EXPECT_EQ(linkBeeps, 4);
        l.btCancel_Click();  // idle after the first activation: closes
        EXPECT_FALSE(l.isVisible());
    });
}

TEST_F(LinkedEans, TheHeadingShowsTwentyFourCharactersWhole)
{
    addProduct(QStringLiteral("7"), QStringLiteral("Exactly twenty-four chrs"));
    openLinks([&](frmLinkedEAN& l) {
        EXPECT_EQ(l.lblPludesc->Caption(), QStringLiteral("Exactly twenty-four chrs"));
        EXPECT_EQ(l.lblPluNum->Caption(), QStringLiteral("PLU: 7"));
        // Without a link there is no current row, so Edit and Delete have nothing to act on and
        // Add is the one way forward.
        EXPECT_TRUE(l.txtEAN->Text().isEmpty());
        EXPECT_FALSE(l.btEdit->isEnabled());
        EXPECT_FALSE(l.btDelete->isEnabled());
        EXPECT_TRUE(l.btAdd->isEnabled());
        l.btCancel_Click();
    });
}

TEST_F(LinkedEans, EanCheckRewritesToFourteenDigitsOrRefuses)
{
    addProduct(QStringLiteral("42"), QStringLiteral("Cola"));
    // A case is a refusal exactly when shown is set; after is then null and the entry must stay as
    // it was typed.
    struct Case {
        const char* typed;
        const char* after;            // accepted: the rewritten entry
        const char* shown = nullptr;  // refused: the significant part the message names
    };
    // Leading zeros are dropped before the length is judged, and an accepted number is padded back
    // to fourteen. So 0001234567 counts as seven digits and passes, 000123456 counts as six and
    // fails, and twenty characters with six leading zeros still pass as fourteen. An entry with
    // nothing left is named as 0 in the message.
    const std::vector<Case> cases = {
        {"1234567", "00000001234567"},
        {"0001234567", "00000001234567"},
        {"12345678901234", "12345678901234"},
        {"00000012345678901234", "12345678901234"},
        {"123456", nullptr, "123456"},
        {"000123456", nullptr, "123456"},
        {"123456789012345", nullptr, "123456789012345"},
        {"", nullptr, "0"},
        {"0000", nullptr, "0"},
        {"12345a7", nullptr, "12345a7"},
    };
    openLinks([&](frmLinkedEAN& l) {
        l.btAdd_Click();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            l.txtEAN->setText(QString::fromLatin1(c.typed));
            if (c.shown)
                dialogs->answer(vbOK,
                                QStringLiteral("Please enter a valid EAN.  You entered ") + c.shown +
                                    QStringLiteral(" - but these must be numeric and between 7 and 14 characters."));
            bool cancel = false;
            l.txtEAN_Validate(cancel);
            EXPECT_EQ(cancel, c.shown != nullptr);
            EXPECT_EQ(l.validationFailed(), c.shown != nullptr);
            EXPECT_EQ(l.txtEAN->Text(), QString::fromLatin1(c.after ? c.after : c.typed));
            // A refused case queued one answer; none left over proves that the message really came
            // up.
            EXPECT_EQ(dialogs->pending(), 0u);
        }
        // Cancel takes the focus without the check of the box it leaves.
        QTest::mouseClick(l.btCancel, Qt::LeftButton);
        // The last case leaves 12345a7 in the box, which the check refuses. The caption going back
        // shows that a real click, with its change of focus, still gets out of the entry.
        EXPECT_EQ(l.btAdd->Caption(), QStringLiteral("&Add"));
        EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes")), 0);
        // The first Cancel ended the entry; this one finds the window idle and closes it.
        l.btCancel_Click();
    });
}

TEST_F(LinkedEans, AddChangeAndDeleteLinks)
{
    addProduct(QStringLiteral("42"), QStringLiteral("Cola"));
    addLink(QStringLiteral("000042"), QStringLiteral("00000003333333"));
    openLinks([&](frmLinkedEAN& l) {
        // Add works in two steps: the first click opens an empty entry and turns the button into
        // Ok, the second stores it. Edit is used in the same two steps further down.
        l.btAdd_Click();
        EXPECT_EQ(l.btAdd->Caption(), QStringLiteral("&Ok"));
        EXPECT_EQ(EditState, 2);
        EXPECT_FALSE(l.vsFgLinkedEan->isEnabled());
        EXPECT_TRUE(l.txtEAN->Text().isEmpty());
        l.txtEAN->setText(QStringLiteral("1234567"));
        l.btAdd_Click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(listed(l), (QStringList{"00000001234567", "00000003333333"}));
        EXPECT_EQ(l.vsFgLinkedEan->Row(), 1);
        EXPECT_EQ(l.txtEAN->Text(), QStringLiteral("00000001234567"));
        EXPECT_FALSE(l.txtEAN->isEnabled());
        for (CommandButton* b : {l.btAdd, l.btEdit, l.btDelete})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT LocationNumber FROM tblLinkedBarcodes WHERE EanNum = ?"),
                        {QStringLiteral("00000001234567")})
                      .toInt(),
                  1);
        EXPECT_EQ(value(QStringLiteral("SELECT DateUpdated FROM tblLinkedBarcodes WHERE EanNum = ?"),
                        {QStringLiteral("00000001234567")})
                      .toString(),
                  QDate::currentDate().toString(platform::dao::shortDateFormat()));

        // A link the PLU has already is not stored twice (the table's key).
        l.btAdd_Click();
        l.txtEAN->setText(QStringLiteral("3333333"));
        l.btAdd_Click();
        EXPECT_EQ(listed(l), (QStringList{"00000001234567", "00000003333333"}));

        // Change the first link.
        l.vsFgLinkedEan->setRow(1);
        l.btEdit_Click();
        EXPECT_EQ(EditState, 1);
        l.txtEAN->setText(QStringLiteral("9999999"));
        l.btEdit_Click();
        EXPECT_EQ(listed(l), (QStringList{"00000003333333", "00000009999999"}));
        // The list is sorted by EAN, so changing 1234567 to 9999999 moves the link from row 1 to
        // row 2, and the selection follows the link rather than the row.
        EXPECT_EQ(l.vsFgLinkedEan->Row(), 2);
        EXPECT_EQ(l.txtEAN->Text(), QStringLiteral("00000009999999"));

        l.vsFgLinkedEan->setRow(1);
        dialogs->answer(vbYes, QStringLiteral("Please confirm deletion of EAN: 00000003333333"));
        l.btDelete_Click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Delete Link"));
        EXPECT_EQ(listed(l), (QStringList{"00000009999999"}));
        EXPECT_EQ(l.vsFgLinkedEan->Row(), 1);
        EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes WHERE PluNum = '000042'")), 1);

        // This removes the last link, so the window must fall back to the state it has for a PLU
        // without any.
        dialogs->answer(vbYes);
        l.btDelete_Click();
        EXPECT_TRUE(l.txtEAN->Text().isEmpty());
        EXPECT_FALSE(l.btEdit->isEnabled());
        EXPECT_FALSE(l.btDelete->isEnabled());
        EXPECT_TRUE(l.btAdd->isEnabled());

        // The close box during an entry writes nothing.
        l.btAdd_Click();
        l.txtEAN->setText(QStringLiteral("5555555"));
        l.close();
        doEvents();
    });
    // The earlier links were deleted one by one, so a row found here could come only from the
    // abandoned 5555555.
    EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes")), 0);
}

// The row is passed by reference and may come back changed. With true the row before the named one
// is selected, but never one above the first: 3 becomes 2, and 1 stays 1. With false the named row
// itself is selected.
TEST_F(LinkedEans, ReQueryDataSelectsTheNamedRow)
{
    addProduct(QStringLiteral("42"), QStringLiteral("Cola"));
    for (const char* e : {"00000001111111", "00000002222222", "00000003333333"})
        addLink(QStringLiteral("000042"), QString::fromLatin1(e));
    openLinks([&](frmLinkedEAN& l) {
        int32_t row = 3;
        l.ReQueryData(row, true);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(l.vsFgLinkedEan->Row(), 2);
        EXPECT_EQ(l.txtEAN->Text(), QStringLiteral("00000002222222"));
        row = 1;
        l.ReQueryData(row, true);
        EXPECT_EQ(row, 1);
        EXPECT_EQ(l.vsFgLinkedEan->Row(), 1);
        row = 3;
        l.ReQueryData(row, false);
        EXPECT_EQ(l.vsFgLinkedEan->Row(), 3);
        l.btCancel_Click();
    });
}

}  // namespace
