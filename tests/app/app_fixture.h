#pragma once
// A program folder with the built workgroup file, installation configuration,
// schema-update database and a blank default database, and the start of the
// program in the test's process up to the main window.

#include "fixtures.h"
#include "site_statements.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/modal_script.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class AppFixture : public testsupport::TempFolders, protected testsupport::SiteStatements {
protected:
    AppFixture();  // the statements run on TheDatabase
    void SetUp() override;
    void TearDown() override;

    // Loads the splash window and shows the main window, as the splash window's
    // activation does; a run-time error that ends the program is caught here.
    void start();
    // Ends a running main window without the exit question.
    void discardMainWindow();
    // Opens the program folder's default database on its own workspace.
    void editDatabase(const std::function<void(platform::dao::Database&)>& edit);
    void addThreeProductsTwoDepartments();
    void writeConfig(const QByteArray& lines);  // VeltraLink.cfg in the program folder

    std::unique_ptr<platform::forms::ModalScript> modals;
    // Each end of the program during the test; one the test does not take
    // (takeEndCodes) fails it.
    std::vector<int> endCodes;
    std::vector<int> takeEndCodes() { return std::exchange(endCodes, {}); }
    int beeps = 0;
    struct HelpCall {
        QString file;
        int command;
        bool mainOwner;
    };
    std::vector<HelpCall> helpCalls;
    int caughtError = 0;
    QString defaultDb() const { return programFile(QStringLiteral("Veltralink.mdb")); }
    // The folder standing for the user's home for the single-instance lock.
    QString lockHome() const { return runtime_->path(); }

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    platform::EndProgramHandler savedEnd_;
};
