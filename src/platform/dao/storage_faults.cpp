/*
 * Sorts storage faults from other errors, words them for the user and runs work that is undone
 * when it fails. The overloads taking an error look at SQLite's code first and fall back on the
 * error number, then share the number overloads' texts. takeStorageFault uses the same test to
 * choose between returning an error and passing it on.
 */
#include "platform/dao/storage_faults.h"

#include "platform/dao/internal.h"
#include "platform/passed_faults.h"

namespace platform::dao {

namespace {
int waitMs = 5000;
}  // namespace

bool isStorageFault(int number)
{
    return number == 3026 || number == 61 || number == 3043 || number == 3260 || number == 3218;
}

bool isStorageFault(const RuntimeError& e)
{
    // The low byte is SQLite's primary code; extended codes add detail above it. A read failure,
    // 266, becomes 10, which is SQLITE_IOERR.
    switch (e.nativeCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR: return true;
    default: return isStorageFault(e.number());
    }
}

QString storageFaultReason(int number, const QString& description)
{
    if (number == 3026 || number == 61)
        return QStringLiteral("there is not enough space on the disk");
    QString why = description.isEmpty() ? errorText(number) : description;
    // storageFaultMessage adds its own full stop after the reason.
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return why;
}

QString storageFaultReason(const RuntimeError& e)
{
    if ((e.nativeCode & 0xff) == SQLITE_FULL)
        return storageFaultReason(3026, e.description());
    return storageFaultReason(e.number(), e.description());
}

QString storageFaultMessage(int number, const QString& description)
{
    QString cause;
    if (number == 3026 || number == 61)
        cause = QStringLiteral("The database cannot be written: ");
    else if (number == 3043)
        cause = QStringLiteral("The database cannot be read or written: ");
    else
        cause = QStringLiteral("The database is in use by another program: ");
    return cause + storageFaultReason(number, description) +
        QStringLiteral(".  Nothing has been changed; please try again later.");
}

QString storageFaultMessage(const RuntimeError& e)
{
    switch (e.nativeCode & 0xff) {
    case SQLITE_FULL: return storageFaultMessage(3026, e.description());
    case SQLITE_IOERR: return storageFaultMessage(3043, e.description());
    default: return storageFaultMessage(e.number(), e.description());
    }
}

std::optional<RuntimeError> takeStorageFault(const std::function<void()>& work)
{
    // Taken before work starts, and outside the try block so both handlers can reach it.
    const TransactionMark mark;
    try {
        const StorageFaultScope scope;
        work();
    } catch (const RuntimeError& e) {
        // Rolls back before the test, so an error passed on is undone too. The scope object has
        // already ended here.
        mark.rollBack();
        if (!isStorageFault(e))
            throw;
        noteRaisedStorageFault(false);
        noteError(e);
        return e;
    } catch (...) {
        mark.rollBack();
        throw;
    }
    return std::nullopt;
}

int busyTimeout()
{
    return waitMs;
}

void setBusyTimeout(int milliseconds)
{
    waitMs = milliseconds;
}

}  // namespace platform::dao
