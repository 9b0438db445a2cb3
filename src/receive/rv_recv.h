#pragma once
// Retrieves and their receive handlers: the register's file layouts (with the
// capacity tables of the models that send none), its firmware identity, free
// keys, auto keys, PLU menus and SRV parameters; the status, on-line and
// counting handlers. Each request deletes the register's rows, opens its
// table as ct.currentRecordset, runs one receive session and closes the set;
// True exactly when the session ended normally. The caller owns the
// transaction that keeps or undoes the deletion.

#include "link/comms_context.h"

#include <QByteArray>
#include <QString>

// Departments of an RZ-820 as its table 209 reports them (15 or 30).
extern int16_t MaxDeptCount820;
// Records counted by count_handler.
extern int32_t countedRecordTotal;

bool GetAndUpdateFDS(comms_t& ct);
int16_t get820FDS(comms_t& ct);
bool getRomVersionInfo(comms_t& ct);
QString GetEcrDeveloperVersion(comms_t& ct);
bool GetFreeKeyTable(comms_t& ct);
bool GetAutoKeys(comms_t& ct);
bool GetPluMenuFile(comms_t& ct);
bool GetSRVparameters(comms_t& ct);

int16_t fds_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t freekey_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t status_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t preset820_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t plumenu_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t SRVparm_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t count_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t presetTable_handler(comms_t& ct, int16_t packet, QByteArray& buf);
int16_t rom_version_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t autokey_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t MaxNumbers1020_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t MaxDepartment801_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t MemoryType801_handler(comms_t& ct, int32_t packet, QByteArray& buf);
