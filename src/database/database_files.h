#pragma once
// Start-up maintenance of the database files when the site database file is
// missing: an older file takes the current name, the schema-update database
// must be installed, outdated files go, and the upgrade runs.

// False when it ended the program (with its message).
bool RenameDatabaseFiles();
