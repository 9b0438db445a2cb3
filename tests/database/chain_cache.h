#pragma once
// Databases taken through the upgrade chain once and kept: a version-0 database
// of a named kind, brought to a given version, is stored in a file cache in the
// build tree beside the test program and copied from there by later tests.
//
// The cache key is the test program's own bytes (the chain, the version-0
// structure and the fills are linked into it), the kind and the version, so a
// rebuilt chain never meets a database made by an older one. Tests run in
// processes of their own, in parallel: each entry is written beside its name
// and renamed into place.

#include "platform/dao/dao.h"

#include <QString>
#include <functional>

namespace chaintest {

// Copies to `to` the version-0 database made by `make` (named `kind`) after the
// chain has run on it up to `version` (38: the whole chain and its final pass),
// with `updates` as the schema-update database. Fails the test when the chain
// does not get there.
void chainedCopy(const QString& kind, const std::function<void(platform::dao::Database&)>& make, int version,
                 const QString& updates, const QString& to);

}  // namespace chaintest
