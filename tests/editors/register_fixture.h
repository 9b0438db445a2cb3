#pragma once
// The program started up to its main window on a blank site database, with
// the register settings window opened through "EC&R's".

#include "app_fixture.h"

#include "editors/fr_comm_settings.h"
#include "platform/dao/dao.h"

#include <QVariant>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class RegisterWindowFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program (once) and opens the window through the main window's
    // button; action drives it and must close it.
    void openWindow(const std::function<void(frCommSettings&)>& action);
    // Makes the modal window active so the focus moves as a user's clicks move it.
    static void ready(frCommSettings& f);

    void exec(const QString& sql, const platform::dao::Parameters& params = {});
    QVariant value(const QString& sql, const platform::dao::Parameters& params = {});
    int count(const QString& sql, const platform::dao::Parameters& params = {});
    // A register row with the usual serial settings.
    void addRegister(const QString& regno, int type, const QString& name = {});
    // Adds a register through the window: Add New Register, the number typed,
    // the type chosen, Save New Register clicked (the window stays open).
    static void addThroughWindow(frCommSettings& f, const QString& number, int type);
    static void chooseType(frCommSettings& f, int type);
    QString commsLog() const;
};
