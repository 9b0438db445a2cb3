#pragma once
// Fixed file layouts for the register types that cannot upload theirs (801,
// 1010, 1020): a few capacity values read from the register, then a fixed set
// of FDS rows written into ct.currentRecordset (open on table FDS).

#include "link/comms_context.h"

#include <QString>

// Capacities the receive handlers of the capacity tables fill.
extern int16_t MaxNumbersFile1, MaxNumbersFile17, MaxNumbersFile145, MaxNumbersFile65, MaxNumbersFile81;
extern int16_t MaxDeptCount, PluCapacity;

// Clears the capacities before a register's capacity requests, so that a
// record the register does not deliver reads 0 and not the last register's value.
void resetRegisterCapacities();

dataSize_t SetDataSizes(int16_t f1 = 0, int16_t f2 = 0, int16_t f3 = 0, int16_t f4 = 0, int16_t f5 = 0, int16_t f6 = 0,
                        int16_t f7 = 0, int16_t f8 = 0, int16_t f9 = 0, int16_t f10 = 0, int16_t f11 = 0,
                        int16_t f12 = 0, int16_t f13 = 0, int16_t f14 = 0, int16_t f15 = 0, int16_t f16 = 0);
// 1 when storing the row failed (commsErrorCode 24), else 0. Write1020FDS
// writes nothing for 0 records.
int16_t Write1020FDS(comms_t& ct, int16_t file_Number, int16_t num_Records, int16_t num_Fields, int16_t label_Size,
                     const dataSize_t& data_Sizes);
int16_t Write801FDS(comms_t& ct, int16_t file_Number, int16_t num_Records, int16_t num_Fields, int16_t label_Size,
                    const dataSize_t& data_Sizes);
// Write the rows of a type 1010/1020 or 801 register. True when every row was
// stored, so that the layout fetch does not report success over missing rows.
bool Save1020FdsData(comms_t& ct);
bool Save801FdsData(comms_t& ct);
// Clerk and cashier file numbers of a register type.
void setClerkFileDefinitions(int16_t reg_Type, int16_t& clerkFn, int16_t& cashierFn);
