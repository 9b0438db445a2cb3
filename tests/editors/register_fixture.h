#pragma once
// The program started up to its main window on a blank site database, with
// the register settings window opened through "EC&R's".

#include "editor_fixture.h"

#include "editors/register_settings/fr_comm_settings.h"
#include "platform/dao/dao.h"

#include <QVariant>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// openWindow opens it through the main window's button; action drives it and
// must close it.
class RegisterWindowFixture : public EditorFixture<frCommSettings> {
protected:
    RegisterWindowFixture() : EditorFixture(QStringLiteral("frCommSettings"), &frmMain::cmdEditECR) {}
    void TearDown() override;

    // Adds a register through the window: Add New Register, the number typed,
    // the type chosen, Save New Register clicked (the window stays open).
    static void addThroughWindow(frCommSettings& f, const QString& number, int type);
    static void chooseType(frCommSettings& f, int type);
    QString commsLog() const;
};
