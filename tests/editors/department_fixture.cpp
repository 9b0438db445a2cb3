/*
 * Reads a stored department column back, types into a box as a user would, runs an edit through
 * its two clicks of the Edit button and compares the newest message box.
 */
#include "department_fixture.h"

#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"

#include <QTest>

QVariant DepartmentEditorFixture::stored(int number, const QString& column)
{
    return value(QStringLiteral("SELECT [%1] FROM tblDepartments WHERE DeptNum = ?").arg(column), {number});
}

void DepartmentEditorFixture::type(QWidget* box, const QString& text)
{
    box->setFocus();
    // Lets the focus change be handled before the keys arrive.
    platform::forms::doEvents();
    QTest::keyClicks(box, text);
}

void DepartmentEditorFixture::editAndConfirm(frmDepartments& f, const std::function<void()>& change)
{
    f.btEdit_Click();
    // A failed ASSERT leaves this helper, not the calling test.
    ASSERT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
    if (change)
        change();
    f.btEdit_Click();
}

void DepartmentEditorFixture::expectMessage(const QString& text, const QString& title, int buttons) const
{
    ASSERT_FALSE(dialogs->prompts().empty());
    const platform::forms::DialogPrompt& p = dialogs->prompts().back();
    EXPECT_EQ(p.text, text);
    EXPECT_EQ(p.title, title);
    EXPECT_EQ(p.buttons, buttons);
}
