#pragma once
// The fault kit's entry points: procedure trace and fault handler.

#include <QString>

namespace faults {

// Procedure entry: module (source file), procedure ("Sub X" / "Function X"),
// argument text. Never fails towards the caller.
void fsPUSH(const char* module, const char* procedure, const QString& arguments);
// Procedure exit, with the same module and procedure.
void fsPOP(const char* module, const char* procedure);
// Records the current run-time error (platform::Err) for the trapping procedure.
void fsERROR(const char* module, const char* procedure);
// The fatal exit that follows fsERROR: ends the program through platform::endProgram.
void fsFatalExit();

}  // namespace faults
