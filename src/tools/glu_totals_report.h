#pragma once
// Reports > "GLU Totals Report": a GLU buffer file turned into a short text
// report, one line per GLU with its new balance and when it was last used,
// opened in the text editor.

#include <QString>

void mnuGluTotalsReport_Click();

// The report's name for a buffer file's name without folder:
// 20240115R000105ZGLU.CSV gives 005ZGLU.TXT, GLU.CSV gives 0GLU.TXT.
QString GluTotalsReportName(const QString& bufferFileTitle);
