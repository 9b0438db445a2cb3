// A test form with every control of the layer, grabbed into the build tree
// when ORV_FORMS_SCREENSHOT names a file (nothing is written otherwise).

#include "fixtures.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/menus.h"
#include "platform/forms/tab_control.h"
#include "platform/forms/vb.h"

#include <QTest>

using namespace platform::forms;

namespace {

// A form with one control of nearly each kind, built in its constructor without being shown, so
// the test only has to show and grab it.
class frmAllControls : public FormInstance<frmAllControls> {
public:
    // Geometry goes through the at helper, which turns twips into pixels, so the figures below are
    // twips unless a call sets pixels itself.
    frmAllControls() : FormInstance(QStringLiteral("frmAllControls"))
    {
        setCaption(QStringLiteral("Every control"));
        MenuItem* file = addMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
        // The single ampersand marks S as the access key; the doubled one stands for a literal
        // ampersand in the caption.
        file->add(QStringLiteral("mnuSave"), QStringLiteral("&Save && Close"));
        addMenu(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
        setClientSizeTwips(7200, 5400);
        QWidget* c = clientArea();
        auto at = [](QWidget* w, int x, int y, int wt, int ht) {
            w->setGeometry(twipsToPixels(x), twipsToPixels(y), twipsToPixels(wt), twipsToPixels(ht));
        };
        at(new Label(c, "lblCode", "&Code:\r\nsecond line"), 120, 120, 1215, 435);
        auto* txt = new TextBox(c, "txtCode");
        txt->setText("4711");
        at(txt, 1440, 120, 1500, 315);
        auto* pw = new TextBox(c, "txtPassword");
        pw->setPasswordChar("*");
        pw->setText("secret");
        at(pw, 3060, 120, 1500, 315);
        auto* chk = new CheckBox(c, "chkActive", "Active");
        chk->setValue(vbChecked);
        at(chk, 120, 660, 1200, 315);
        auto* gray = new CheckBox(c, "chkMixed", "Mixed");
        gray->setValue(vbGrayed);
        at(gray, 1440, 660, 1200, 315);
        // Both option buttons bear the name optKind under one parent, as members of a control
        // array do, and the second is the one switched on.
        auto* o1 = new OptionButton(c, "optKind", "Plu");
        auto* o2 = new OptionButton(c, "optKind", "Dept");
        o2->setValue(true);
        at(o1, 2760, 660, 900, 315);
        at(o2, 3720, 660, 900, 315);
        auto* cbo = new ComboBox(c, "cboRegno");
        cbo->AddItem("Register 1");
        cbo->AddItem("Register 2");
        cbo->setListIndex(1);
        at(cbo, 120, 1080, 2200, 315);
        auto* price = new MaskEdBox(c, "mebPrice");
        price->setMask("9.99");
        price->setFormat("0.00");
        price->setText("150");
        at(price, 2460, 1080, 900, 315);
        auto* ok = new CommandButton(c, "btOk", "&OK");
        ok->setDefault(true);
        at(ok, 3480, 1080, 1000, 375);
        auto* colour = new CommandButton(c, "cmdColour", "Colour");
        colour->setGraphical(true);
        colour->setBackColor(0x00C0FF);
        at(colour, 4600, 1080, 1000, 375);
        auto* pic = new PictureBox(c, "picLamp");
        pic->setBackColor(0x00FF00);
        at(pic, 5800, 1080, 375, 375);
        auto* bar = new ProgressBar(c, "ProgressBar1");
        bar->setValue(60);
        at(bar, 120, 1560, 6000, 255);
        // Eight tabs at four per row give two rows; caps below must hold eight entries, as the
        // loop reads one for each tab.
        auto* tab = new TabControl(c, "SSTab1", 8, 4);
        const char* caps[] = {"Descriptions", "Display", "Loyalty", "Smart", "Printing", "&Tables", "Pint", "Misc"};
        for (int i = 0; i < 8; ++i)
            tab->setTabCaption(i, caps[i]);
        // Index 5 is "&Tables", in the second row. Its page must be current, or the text box
        // placed on it would be hidden in the picture.
        tab->setTab(5);
        auto* onPage = new TextBox(tab->page(5), "txtTable");
        onPage->setText("on the Tables page");
        // Pixels within the tab page, not twips.
        onPage->setGeometry(10, 10, 160, 22);
        at(tab, 120, 1920, 6900, 3300);
    }
};

TEST(FormsScreenshot, EveryControlOnOneForm)
{
    testsupport::ScriptedDialogs dialogs;
    frmAllControls& f = frmAllControls::instance();
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The grab comes after the window is exposed, so layout is settled. The pixmap's width counts
    // device pixels, so the comparison below holds at a device pixel ratio of 1.
    const QPixmap shot = f.grab();
    EXPECT_EQ(shot.width(), twipsToPixels(7200));
    const QString target = qEnvironmentVariable("ORV_FORMS_SCREENSHOT");
    // An unset variable and an empty one both read as an empty string and skip the save.
    if (!target.isEmpty()) {
        EXPECT_TRUE(shot.save(target, "PNG")) << target.toStdString();
    }
    frmAllControls::unload();
}

}  // namespace
