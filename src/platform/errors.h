#pragma once
// Run-time errors with the numbers and texts the program has always reported.

#include <QString>
#include <exception>
#include <functional>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#else
#include <experimental/source_location>  // clang 14 on libstdc++ has only this one
#endif

namespace platform {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
using SourceLocation = std::experimental::source_location;
#endif

// A run-time error: VB and database-engine numbers, with the standard text.
class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description, QString source);
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    // Engine-side detail (SQLite's code and message), kept for the log.
    int nativeCode = 0;
    // Where it was raised (raise sets it).
    SourceLocation where;
    const char* what() const noexcept override { return what_.constData(); }

private:
    int number_;
    QString description_;
    QString source_;
    QByteArray what_;
};

// The program-wide error object: the last error raised.
struct ErrObject {
    int Number = 0;
    QString Description;
    QString Source;
    int Location = 0;  // the line it was raised on
    QString File;      // the source file it was raised in, from the tree's root
    void Clear();
};
extern ErrObject Err;

// Standard text of an error number ("Application-defined or object-defined error"
// for numbers without one).
QString errorText(int number);

// Fills Err and throws. An empty description takes the standard text; an empty
// source takes the program's executable name. The error's place is the caller's.
[[noreturn]] void raise(int number, const QString& description = {}, const QString& source = {},
                        SourceLocation where = SourceLocation::current());
// The same for an error the caller made (an engine's detail in it).
[[noreturn]] void raise(RuntimeError error, SourceLocation where = SourceLocation::current());

// A source file's name from the tree's root ("src/common/config.cpp").
QString sourceFileName(const SourceLocation& where);

// Sets Err from a caught error, for a handler that carries on past the error
// and reads Err afterwards.
void noteError(const RuntimeError& e);

// The one way the program ends. Tests replace the handler; when it returns,
// endProgram returns too and the caller carries on unwinding.
using EndProgramHandler = std::function<void(int exitCode)>;
void endProgram(int exitCode);
EndProgramHandler setEndProgramHandler(EndProgramHandler handler);

// An exception that left an event handler and that nothing took as its own:
// the fault kit reports it and ends the program (its handler is installed at
// its start). Without a handler its text goes to standard error and the
// program ends with code 1. A storage fault a user's action took is not one.
using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;
void handleUnhandledException(std::exception_ptr error);
UnhandledExceptionHandler setUnhandledExceptionHandler(UnhandledExceptionHandler handler);

// The number and description an exception that is no run-time error is
// reported with: 7 "Out of memory" for std::bad_alloc, else 51 "Internal
// error" with the exception's own text.
RuntimeError runtimeErrorOf(std::exception_ptr error);

}  // namespace platform
