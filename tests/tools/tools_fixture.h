#pragma once
// The program started up to its main window on the program folder's blank site
// database (the editors' fixture); the tools are reached through the main
// window's menu items. The text editor the commands start is a script that
// records its arguments.

#include "editor_fixture.h"

#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"

#include <QStringList>
#include <atomic>
#include <ostream>
#include <thread>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Something at a path that is no regular file, removed again when it goes:
// a FIFO (whose reader is let go at once with an end of file, so that a read
// of it ends), a link to /dev/null, or a folder.
class NoRegularFile {
public:
    enum Kind { Fifo, Device, Folder };
    NoRegularFile(const QString& path, Kind kind);
    ~NoRegularFile();
    NoRegularFile(const NoRegularFile&) = delete;
    NoRegularFile& operator=(const NoRegularFile&) = delete;
    static const char* name(Kind kind);

private:
    QString path_;
    Kind kind_;
    std::atomic<bool> stop_{false};
    std::thread releaser_;
};

class ToolsFixture : public EditorData {
protected:
    void SetUp() override;
    void TearDown() override;

    frmMain& mainWindow() { return frmMain::instance(); }
    // Chooses the main window's menu item of that name.
    void trigger(const char* menuItem);
    const platform::forms::DialogPrompt& lastPrompt() { return dialogs->prompts().back(); }
    // An open dialog of the file commands: its title, filter and proposed
    // name, starting in the data directory with the first filter chosen.
    void expectOpenDialog(const platform::forms::DialogPrompt& p, const char* title, const char* filter,
                          const char* fileName);

    // Rows of a table of the open database, or of another database file.
    int rows(const QString& table) { return count(QStringLiteral("[%1]").arg(table)); }
    int rows(const QString& databaseFile, const QString& table);
    // A workspace of its own, signed on with the installation's account.
    platform::dao::WorkspacePtr otherWorkspace();

    // "<root>/Customers" and a customer folder holding a blank site database
    // (with one register unless told otherwise); returns the folder.
    QString customers() const;
    QString makeCustomer(const QString& name, bool withRegister = true);

    // The arguments the editor was started with, waiting for it to start;
    // empty when it was not started within a few seconds.
    QStringList editorArguments();
    bool editorStarted() const;

private:
    QString editorRecord_;
    QByteArray previousVisual_;
    bool hadVisual_ = false;
};
