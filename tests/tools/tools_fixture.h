#pragma once
// The program started up to its main window on the program folder's blank site
// database; the tools are reached through the main window's menu items. The
// text editor the commands start is a script that records its arguments.

#include "app_fixture.h"

#include "app/frm_main.h"
#include "platform/dao/dao.h"

#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class ToolsFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    frmMain& mainWindow() { return frmMain::instance(); }
    // Chooses the main window's menu item of that name.
    void trigger(const char* menuItem);

    void exec(const QString& sql, const platform::dao::Parameters& params = {});
    QVariant value(const QString& sql, const platform::dao::Parameters& params = {});
    // Rows of a table of the open database, or of another database file.
    int rows(const QString& table);
    int rows(const QString& databaseFile, const QString& table);
    // A workspace of its own, signed on with the installation's account.
    platform::dao::WorkspacePtr otherWorkspace();
    void addRegister(const QString& regno, int type = 1170, const QString& name = {});

    // "<root>/Customers" and a customer folder holding a blank site database
    // (with one register unless told otherwise); returns the folder.
    QString customers() const;
    QString makeCustomer(const QString& name, bool withRegister = true);

    // The arguments the editor was started with, waiting for it to start;
    // empty when it was not started within a few seconds.
    QStringList editorArguments();
    bool editorStarted() const;
    QString editorRecord() const { return editorRecord_; }

private:
    QString editorRecord_;
    QByteArray previousVisual_;
    bool hadVisual_ = false;
};
