#pragma once
// The realm password as RegisterParameters keeps it (module RealmPassword).
//
// This is obfuscation, not encryption: the key is fixed and the same on every
// installation, so a site database copied to another PC still works. It keeps
// the password from being read at a glance in a table viewer, nothing more.

#include <QString>

// The stored form of a typed password ("" stays "").
QString ProtectRealmPassword(const QString& plain);
// The password of a stored value; a value an older database holds unprotected
// (without the marker, or not decodable) is returned unchanged.
QString UnprotectRealmPassword(const QString& stored);
