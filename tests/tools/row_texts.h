#pragma once
// The rows of a query on the open site database, each column as the record
// set's text gives it (Null as "").

#include "database/database_access.h"
#include "platform/dao/dao.h"

#include <QStringList>
#include <vector>

inline std::vector<QStringList> rowTexts(const QString& sql)
{
    std::vector<QStringList> out;
    platform::dao::RecordsetPtr rs = TheDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs->Fields().Count(); ++i)
            row.append(rs->Fields(i).text());
        out.push_back(row);
    }
    rs->Close();
    return out;
}
