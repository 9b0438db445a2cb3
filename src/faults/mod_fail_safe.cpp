#include "faults/mod_fail_safe.h"

#include "platform/errors.h"

#include <cstdio>

namespace faults {

void fsPUSH(const char*, const char*, const QString&) {}

void fsPOP(const char*, const char*) {}

void fsERROR(const char* module, const char* procedure)
{
    std::fprintf(stderr, "Run-time error %d in %s %s: %s\n", platform::Err.Number, module, procedure,
                 qPrintable(platform::Err.Description));
}

void fsFatalExit()
{
    platform::endProgram(1);
}

}  // namespace faults
