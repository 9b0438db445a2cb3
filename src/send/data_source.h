#pragma once
// A row source over a query of the site database: each row's named columns
// handed over in CsvFields, as the CSV reader hands over a file line.

#include "link/comms_context.h"
#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

// Opens the query into ct.currentRecordset; RsRows gets the row count when
// there are rows. False when the first row was stored for another type.
bool dataSource_open(comms_t& ct, const QString& selstr, int32_t& RsRows, const platform::dao::Parameters& params = {});
bool dataSource_eof(RunObjects& run);
bool dataSource_scan(RunObjects& run, int32_t lineNo, const QStringList& fieldNames);
void dataSource_next(RunObjects& run);
void dataSource_close(comms_t& ct);
