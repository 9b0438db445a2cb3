#pragma once
// The program started up to its main window on a blank site database, with
// the TCP/IP configuration window opened through the main window's
// "TCP/IP Con&fig" button; registers with their file-15 layouts and rows.

#include "editor_fixture.h"

#include "editors/tcp_config/frm_tcp_config.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class TcpConfigFixture : public EditorFixture<frmTcpConfig> {
protected:
    using Columns = QList<QPair<QString, QVariant>>;
    TcpConfigFixture() : EditorFixture(QStringLiteral("frmTcpConfig"), &frmMain::cmdTcpConfig) {}

    // A register of type 1370 with its layout of file 15 (none when layout is false).
    void addTcpRegister(const QString& regno, const QString& name = {}, bool layout = true);
    // The register's tblTcpConfig row with these columns set (the others Null).
    void addConfig(const QString& regno, const Columns& columns = {});
    void setConfig(const QString& regno, const Columns& columns);
    QVariant stored(const QString& regno, const QString& column);

    // What a control shows: a box's or a list's text, a check box's value.
    static QString shown(frmTcpConfig& f, const QString& control);
    // Gives the box the focus as a click does (the box left is checked).
    static void focus(QWidget* w);
    // Types into a box that has the focus, replacing its text.
    static void type(QWidget* box, const QString& text);
    // Presses a key on the control that has the focus.
    static void press(int key);
};
