/*
 * Helpers that seed the configuration table by SQL and drive the window's controls. setConfig
 * writes columns and stored reads one back without going through the window, so a test can compare
 * the database with what shown finds on screen. focus, type and press imitate the user with Qt
 * focus changes and key events. press sends its key to whatever holds the focus, so a test gives a
 * control the focus first.
 */
#include "tcp_config_fixture.h"

#include "platform/forms/events.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::forms;

void TcpConfigFixture::addTcpRegister(const QString& regno, const QString& name, bool layout)
{
    addRegister(regno, 1370, name);
    if (layout)
        addLayout(regno, 1370, 15, 1, 20);
}

void TcpConfigFixture::addConfig(const QString& regno, const Columns& columns)
{
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, DateUpdated) VALUES (?, '01/02/2024')"), {regno});
    setConfig(regno, columns);
}

void TcpConfigFixture::setConfig(const QString& regno, const Columns& columns)
{
    // A column name can't be bound as a parameter, so it goes into the text in brackets, one
    // UPDATE per column. The row must exist already.
    for (const auto& [column, value] : columns)
        exec(QStringLiteral("UPDATE tblTcpConfig SET [%1] = ? WHERE RegisterNumber = ?").arg(column), {value, regno});
}

QVariant TcpConfigFixture::stored(const QString& regno, const QString& column)
{
    return value(QStringLiteral("SELECT [%1] FROM tblTcpConfig WHERE RegisterNumber = ?").arg(column), {regno});
}

QString TcpConfigFixture::shown(frmTcpConfig& f, const QString& control)
{
    // An unknown name gives a null pointer, which falls through each cast to the failure below.
    QWidget* w = f.findChild<QWidget*>(control);
    if (auto* t = dynamic_cast<TextBox*>(w))
        return t->Text();
    if (auto* l = dynamic_cast<ComboBox*>(w))
        return l->Text();
    if (auto* c = dynamic_cast<CheckBox*>(w))
        return QString::number(c->Value());
    ADD_FAILURE() << "no control " << control.toStdString();
    return {};
}

void TcpConfigFixture::focus(QWidget* w)
{
    w->setFocus(Qt::MouseFocusReason);
    doEvents();
}

void TcpConfigFixture::type(QWidget* box, const QString& text)
{
    auto* t = dynamic_cast<TextBox*>(box);
    ASSERT_NE(t, nullptr);
    t->selectAll();
    // Clicking the keys of an empty text sends nothing, so Delete removes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(t, Qt::Key_Delete);
    else
        QTest::keyClicks(t, text);
}

void TcpConfigFixture::press(int key)
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key(key));
    doEvents();
}
