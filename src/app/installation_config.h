#pragma once
// The installation's configuration: the workgroup account the program signs on
// with. It lies in the program folder ("Installation.ini", readable by its
// owner only) and is written by the installation, never by the settings editor.

#include <QString>

struct WorkgroupAccount {
    QString userName;
    QString password;
};

// The file's path in a program folder.
QString installationConfigPath(const QString& programDir);
// The account in the file; empty texts when the file or a key is missing, so
// signing on then fails with the engine's error.
WorkgroupAccount readWorkgroupAccount(const QString& programDir);
// An installed program's user signs on to a workgroup file of their own, made
// at the first start: the installation account with a password drawn from the
// system's random source, in a configuration readable by its owner only. A
// workgroup file the folder holds is kept. Empty when done, else what failed.
QString makeWorkgroupWhereMissing(const QString& programDir);
