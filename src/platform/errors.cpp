/*
 * Turns numbered runtime errors into C++ exceptions and keeps a record of the latest one in Err.
 * An error raised by number gets its missing text and source filled in, is stamped with its place
 * in the code, copied into Err and then thrown. Beside that path, counters tell whether an action
 * or a storage fault scope is open, and a flag tells whether the last error was marked as a
 * storage fault. Exceptions of other types are converted to the same error type when they reach
 * the last handler. The record, counters, flag and the two replaceable handlers are process-wide,
 * not per thread.
 */
#include "platform/errors.h"
#include "platform/passed_faults.h"

#include "platform/os.h"

#include <QHash>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace platform {

ErrObject Err;

// Resets the same five fields that noteError fills, so nothing of an earlier error stays behind.
// The storage fault flag is separate and keeps its value.
void ErrObject::Clear()
{
    Number = 0;
    Description.clear();
    Source.clear();
    Location = 0;
    File.clear();
}

RuntimeError::RuntimeError(int number, QString description, QString source)
    : number_(number), description_(std::move(description)), source_(std::move(source))
{
    // Reads the members because the parameters have already been moved from. The description goes
    // in last, so a percent sign in it is not taken for a placeholder. Number 11 with its
    // catalogue text gives "11: Division by zero".
    what_ = QStringLiteral("%1: %2").arg(number_).arg(description_).toUtf8();
}

namespace {

// Built on the first call, so code that runs during static initialization can use it too. The
// texts must stay within Latin-1, because errorText decodes them that way.
const QHash<int, const char*>& catalogue()
{
    // clang-format off
    static const QHash<int, const char*> texts = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {16, "Expression too complex"},
        {17, "Can't perform requested operation"},
        {18, "User interrupt occurred"},
        {20, "Resume without error"},
        {28, "Out of stack space"},
        {35, "Sub or Function not defined"},
        {47, "Too many DLL application clients"},
        {48, "Error in loading DLL"},
        {49, "Bad DLL calling convention"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {59, "Bad record length"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {63, "Bad record number"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {74, "Can't rename with different drive"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {92, "For loop not initialized"},
        {93, "Invalid pattern string"},
        {94, "Invalid use of Null"},
        {380, "Invalid property value"},
        {424, "Object required"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {3001, "Invalid argument."},
        {3005, "Not a valid database name."},
        {3010, "Table already exists."},
        {3011, "The Microsoft Jet database engine could not find the object. Make sure the object exists and that you spell its name and the path name correctly."},
        {3020, "Update or CancelUpdate without AddNew or Edit."},
        {3021, "No current record."},
        {3022, "The changes you requested to the table were not successful because they would create duplicate values in the index, primary key, or relationship. Change the data in the field or fields that contain duplicate data, remove the index, or redefine the index to permit duplicate entries and try again."},
        {3024, "Could not find file."},
        {3026, "Not enough space on disk."},
        {3028, "Can't start your application. The workgroup information file is missing or opened exclusively by another user."},
        {3029, "Not a valid account name or password."},
        {3033, "You do not have the necessary permissions to use this object."},
        {3034, "You tried to commit or rollback a transaction without first beginning a transaction."},
        {3043, "Disk or network error."},
        {3044, "Not a valid path."},
        {3049, "Can't open database. It may not be a database that your application recognizes, or the file may be corrupt."},
        {3051, "The Microsoft Jet database engine cannot open the file. It is already opened exclusively by another user, or you need permission to view its data."},
        {3061, "Too few parameters."},
        {3075, "Syntax error in query expression."},
        {3078, "The Microsoft Jet database engine cannot find the input table or query. Make sure it exists and that its name is spelled correctly."},
        {3163, "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data."},
        {3191, "Can't define field more than once."},
        {3197, "The Microsoft Jet database engine stopped the process because you and another user are attempting to change the same data at the same time."},
        {3201, "You can't add or change a record because a related record is required."},
        {3218, "Could not update; currently locked."},
        {3251, "Operation is not supported for this type of object."},
        {3260, "Couldn't update; currently locked."},
        {3265, "Item not found in this collection."},
        {3314, "The field cannot contain a Null value because the Required property for this field is set to True. Enter a value in this field."},
        {3315, "Field cannot be a zero-length string."},
        {3343, "Unrecognized database format."},
        {3356, "You attempted to open a database that is already opened exclusively by another user, or you need permission to view its data."},
        {3367, "Cannot append. An object with that name already exists in the collection."},
        {3380, "Field already exists in table."},
        {3420, "Object invalid or no longer set."},
        {8002, "Invalid port number"},
        {8005, "Port already open"},
        {8012, "The device is not open"},
        {8015, "Could not set comm state, there may be one or more invalid baud rates"},
        {8018, "Operation valid only when the port is open"},
        {32755, "Cancel was selected."},
    };
    // clang-format on
    return texts;
}

// Returns a reference to one shared object, so the setter and endProgram work on the same handler.
// It starts empty, which selects the built-in way of ending.
EndProgramHandler& endHandler()
{
    static EndProgramHandler handler;
    return handler;
}

UnhandledExceptionHandler& unhandledHandler()
{
    static UnhandledExceptionHandler handler;
    return handler;
}

}  // namespace

// A number without an entry still gets a text: 11 gives "Division by zero", while 12 is not in the
// catalogue and gives the general sentence.
QString errorText(int number)
{
    const auto it = catalogue().constFind(number);
    if (it == catalogue().constEnd())
        return QStringLiteral("Application-defined or object-defined error");
    return QString::fromLatin1(it.value());
}

namespace {
// Counts rather than flags, so that scopes can nest: with two open, closing the inner one goes
// from 2 to 1 and the outer one still holds.
int storageScopes = 0;
int actions = 0;
// Describes only the latest report: noteRaisedStorageFault overwrites it, and raising by number
// clears it.
bool storageFaultRaised = false;
}  // namespace

ActionScope::ActionScope()
{
    ++actions;
}

ActionScope::~ActionScope()
{
    --actions;
}

bool actionUnderWay()
{
    return actions > 0;
}

StorageFaultScope::StorageFaultScope()
{
    ++storageScopes;
}

StorageFaultScope::~StorageFaultScope()
{
    --storageScopes;
}

// Hides the enclosing scopes from the code that runs during this object's life. With two storage
// scopes and one action open, both counts read 0 until the destructor puts back 2 and 1. The
// counts are saved before the body clears them.
OutsideStorageFaultScopes::OutsideStorageFaultScopes() : saved_(storageScopes), savedActions_(actions)
{
    storageScopes = 0;
    actions = 0;
}

OutsideStorageFaultScopes::~OutsideStorageFaultScopes()
{
    // Puts back the saved counts outright instead of adding to them, so scopes opened in between
    // must have ended by now.
    storageScopes = saved_;
    actions = savedActions_;
}

bool storageFaultScopeOpen()
{
    return storageScopes > 0;
}

void noteRaisedStorageFault(bool storage)
{
    storageFaultRaised = storage;
}

// Both conditions are needed: a marked fault with no scope open does not pass on, nor does an
// unmarked error inside a scope.
bool storageFaultPassesOn()
{
    return storageScopes > 0 && storageFaultRaised;
}

QString sourceFileName(const platform::SourceLocation& where)
{
    // This file's own place gives the tree's root.
    static const QString root = [] {
        const QString self = QString::fromUtf8(platform::SourceLocation::current().file_name());
        const QString tail = QStringLiteral("src/platform/errors.cpp");
        // If this file compiles as "/b/src/platform/errors.cpp", the root is "/b/", and
        // "/b/src/platform/os.cpp" is shortened to "src/platform/os.cpp". When the tail does not
        // match, as after moving this file, the root is empty and paths stay as the compiler gave
        // them.
        return self.endsWith(tail) ? self.left(self.size() - tail.size()) : QString();
    }();
    const QString file = QString::fromUtf8(where.file_name());
    return !root.isEmpty() && file.startsWith(root) ? file.mid(root.size()) : file;
}

void raise(int number, const QString& description, const QString& source, platform::SourceLocation where)
{
    // An error raised by number does not count as a storage fault. The other overload leaves the
    // flag alone, so a mark set just before calling that one survives.
    storageFaultRaised = false;
    raise(RuntimeError(number, description.isEmpty() ? errorText(number) : description,
                       source.isEmpty() ? os::exeName() : source),
          where);
}

void raise(RuntimeError error, platform::SourceLocation where)
{
    // The place is set first because noteError reads it, and Err is filled before the throw so
    // that a catch block already finds it up to date.
    error.where = where;
    noteError(error);
    throw error;
}

void noteError(const RuntimeError& e)
{
    Err.Number = e.number();
    Err.Description = e.description();
    Err.Source = e.source();
    Err.Location = int(e.where.line());
    Err.File = sourceFileName(e.where);
}

void endProgram(int exitCode)
{
    if (endHandler()) {
        endHandler()(exitCode);
        // A handler that returns brings control back to the caller, so code after endProgram may
        // still run.
        return;
    }
    // Ends at once, without unloading the windows or running destructors and
    // exit handlers: the caller may be in the middle of a load or a run whose
    // half-made state those would touch. Printed output is flushed first.
    ::fflush(nullptr);
    ::_exit(exitCode);
}

EndProgramHandler setEndProgramHandler(EndProgramHandler handler)
{
    // The old handler is handed back so that the caller can reinstall it later; passing an empty
    // one restores the built-in ending.
    EndProgramHandler previous = std::move(endHandler());
    endHandler() = std::move(handler);
    return previous;
}

// Rethrows the exception to learn its type, so the pointer must not be null. A RuntimeError comes
// back with its own number and place. Err is not updated here.
RuntimeError runtimeErrorOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const RuntimeError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        // Must be caught ahead of std::exception, its base class, or running out of memory would
        // be reported as 51 instead of 7.
        return RuntimeError(7, errorText(7), os::exeName());
    } catch (const std::exception& e) {
        return RuntimeError(51, errorText(51) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()), os::exeName());
    } catch (...) {
        return RuntimeError(51, errorText(51), os::exeName());
    }
}

// An installed handler takes over completely, and the program goes on if it returns. Otherwise the
// error is printed to stderr and the program ends with code 1, through the end handler if there is
// one.
void handleUnhandledException(std::exception_ptr error)
{
    if (unhandledHandler()) {
        unhandledHandler()(std::move(error));
        return;
    }
    const RuntimeError e = runtimeErrorOf(std::move(error));
    std::fprintf(stderr, "%s: error %d: %s\n", qPrintable(os::exeName()), e.number(), qPrintable(e.description()));
    endProgram(1);
}

UnhandledExceptionHandler setUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    UnhandledExceptionHandler previous = std::move(unhandledHandler());
    unhandledHandler() = std::move(handler);
    return previous;
}

}  // namespace platform
