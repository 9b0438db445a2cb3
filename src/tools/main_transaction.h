#pragma once
// One transaction on mainWorkspace around a piece of work: committed when the
// work returns, rolled back when it or the commit raises; the error goes on
// to the caller.

#include "database/database_access.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"

template <typename Work>
void inMainTransaction(Work&& work)
{
    mainWorkspace->BeginTrans();
    try {
        work();
        // A commit another process keeps waiting fails busy: rolled back too.
        mainWorkspace->CommitTrans();
    } catch (...) {
        try {
            mainWorkspace->Rollback();
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
        }
        throw;
    }
}
