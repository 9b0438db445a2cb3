#pragma once
// The report window's table rendering: any record set as one table in the
// print preview, its columns sized from their texts, turned to landscape and
// shrunk to fit, every page stamped with the report's title and number.

#include "platform/dao/dao.h"
#include "platform/print/document.h"

#include <QString>

namespace reports {

// The report window's texts the rendering uses.
struct ReportTexts {
    QString titlePrefix;      // reportTitlePrefix: "Departments from ", "Products from "
    QString itemWord;         // reportItemWord: "Department", "Product"
    QString sortDescription;  // " - sorted by Code." after an Execute, else ""
    QString databasePath;     // the database the rows come from (currentDatabasePath)
};

// Renders rs into the document (maxh: the greatest height of a body row in
// twips, 0 for none). The page set-up's orientation is read at the start; a
// table too wide for portrait is laid out again in landscape, and one too
// wide for landscape is shrunk to 95% of the printable width. A record set
// without rows, or a closed one, gives the "Reporting Error" message; an open
// one is closed.
void RenderRecordset(platform::print::Document& vsPrnReport, platform::dao::Recordset& rs, float maxh,
                     const ReportTexts& texts);

}  // namespace reports
