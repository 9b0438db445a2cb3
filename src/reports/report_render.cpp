/*
 * Lays out a record set as one table in the print document, then returns to the finished pages to
 * stamp the page number and title on each. The layout runs in a loop of at most two passes: a
 * table too wide in portrait is discarded and built again in landscape. Both passes read the rows
 * afresh from the same record set, so it has to stay open and able to move back to its first row.
 * The stamping waits for the end of the document, because the number of pages is not known before.
 */
#include "reports/report_render.h"

#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/vb_runtime.h"

#include <algorithm>

using namespace platform::dao;
using namespace platform::print;
using platform::forms::setMousePointer;

namespace reports {

namespace {

constexpr const char* kModule = "frmReportPrint";

// Field types whose columns are aligned right: the numbers and dates (and
// the engine's big integer, fixed text, numeric, decimal and float codes).
bool alignedType(int type)
{
    switch (type) {
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbCurrency:
    case dbSingle:
    case dbDouble:
    case dbDate:
    case 16:
    case 18:
    case 19:
    case 20:
    case 21: return true;
    default: return false;
    }
}

}  // namespace

void RenderRecordset(Document& vsPrnReport, Recordset& rs, float maxh, const ReportTexts& texts)
{
    FS_PROC(kModule, "Sub RenderRecordset", faults::fsArgs("maxh", maxh));
    setMousePointer(platform::forms::vbHourglass);
    bool landscape = vsPrnReport.Orientation() == orLandscape;
    for (;;) {
        // The widths and heights measured below depend on the current font, so it is set before
        // anything is measured.
        vsPrnReport.setFontName(QStringLiteral("Arial"));
        vsPrnReport.setFontSize(10);
        vsPrnReport.StartDoc();
        // A set the last empty report closed has no rows either.
        if (!rs.isOpen() || !AnyData(rs)) {
            // The pointer goes back to normal before the message box, which waits for the user,
            // and not after it.
            setMousePointer(platform::forms::vbDefault);
            platform::forms::MsgBox(QStringLiteral("I'm going to have trouble producing a report on ") +
                                        texts.titlePrefix + texts.databasePath +
                                        QStringLiteral(", as there doesn't appear to be any ") + texts.itemWord +
                                        QStringLiteral(" data."),
                                    platform::forms::vbOKOnly + platform::forms::vbCritical,
                                    QStringLiteral("Reporting Error"));
            if (rs.isOpen())
                rs.Close();
            return;
        }
        // DAO may count just the rows visited so far, so going to the last row makes RecordCount
        // complete. GetRows reads from the current row on, hence the move back to the first.
        rs.MoveLast();
        rs.MoveFirst();
        // Row counts are 32 bits: a site may hold far more than 32,767 products.
        const long n = rs.RecordCount();
        // The result is ordered by column first: body[c] holds the values of field c for all rows.
        QList<QVariantList> body = rs.GetRows(n);
        FieldList& fields = rs.Fields();
        const int cols = fields.Count();
        QStringList header, format;
        for (int c = 0; c < cols; ++c) {
            header << fields(c).Name();
            // A placeholder width; the column loop below replaces it for each column.
            format << QStringLiteral("500");
            // Currency becomes text here, before the columns are measured, so that the width fits
            // what is printed: 12.5 is measured as 12.50.
            if (fields(c).Type() == dbCurrency) {
                for (QVariant& v : body[c])
                    v = platform::vb::Format(v, QStringLiteral("0.00"));
            }
        }
        vsPrnReport.setTextAlign(taCenter);
        vsPrnReport.StartTable();
        vsPrnReport.AddTable(format.join(QLatin1Char('|')), header.join(QLatin1Char('|')), body);
        // Table columns count from 1, but fields, header and body from 0, hence c - 1. Row 0 of
        // the table is the heading.
        for (int c = 1; c <= cols; ++c) {
            const int type = fields(c - 1).Type();
            if (alignedType(type))
                vsPrnReport.setTableCell(tcColAlign, kAll, c, taRight);
            // Memo text may be very long, so its column gets a fixed width and skips both the
            // measuring and the switching off of wrapping.
            if (type == dbMemo) {
                vsPrnReport.setTableCell(tcColWidth, kAll, c, QStringLiteral("2.5in"));
                continue;
            }
            // Starting from the heading keeps a column of short values wide enough for its name. A
            // widest text of 1000 gives a column of 1400.
            double widest = vsPrnReport.TextWidth(header[c - 1]);
            for (const QVariant& v : std::as_const(body[c - 1]))
                widest = std::max(widest, vsPrnReport.TextWidth(cellText(v)));
            vsPrnReport.setTableCell(tcColWrap, kAll, c, false);
            vsPrnReport.setTableCell(tcColWidth, kAll, c, widest * 1.4);
        }
        // Runs after the column loop, so the first column is aligned right whatever its type.
        vsPrnReport.setTableCell(tcColAlign, kAll, 1, taRight);
        vsPrnReport.setTableCell(tcFontBold, 0, kAll, true);
        vsPrnReport.setTableCell(tcBackColor, 0, kAll, qlonglong(0x00FFFF));  // yellow, as &H00BBGGRR
        vsPrnReport.setTableCell(tcRowHeight, 0, kAll, vsPrnReport.TextHeight(QStringLiteral("Test")) * 1.1);

        // The widths are read back from the table, so that memo columns, set as text in inches,
        // enter the sum as numbers too.
        const int tableCols = vsPrnReport.TableCell(tcCols).toInt();
        double total = 0;
        for (int c = 1; c <= tableCols; ++c)
            total += vsPrnReport.TableCell(tcColWidth, kAll, c).toDouble();
        const double printable = vsPrnReport.PrintableRight() - vsPrnReport.PrintableLeft();
        if (total > printable) {
            if (!landscape) {
                // Once only: the second pass is in landscape.
                vsPrnReport.EndTable();
                vsPrnReport.KillDoc();
                vsPrnReport.setOrientation(orLandscape);
                landscape = true;
                continue;
            }
            // With a total of 20000 and 14000 printable the factor is 0.665, and the columns then
            // add up to 13300, which is 95% of the page.
            const double factor = 0.95 * printable / total;
            for (int c = 1; c <= tableCols; ++c)
                vsPrnReport.setTableCell(tcColWidth, kAll, c,
                                         vsPrnReport.TableCell(tcColWidth, kAll, c).toDouble() * factor);
        }
        // Follows the final widths, since a wrapped memo's height depends on its column's width.
        // Row 0 is left out: the heading keeps its height.
        if (maxh > 0) {
            const int rows = vsPrnReport.TableCell(tcRows).toInt();
            for (int r = 1; r <= rows; ++r) {
                if (vsPrnReport.TableCell(tcRowHeight, r).toDouble() > maxh)
                    vsPrnReport.setTableCell(tcRowHeight, r, kAll, double(maxh));
            }
        }
        vsPrnReport.EndTable();
        vsPrnReport.EndDoc();
        break;
    }

    vsPrnReport.setFontName(QStringLiteral("Arial"));
    vsPrnReport.setFontSize(8);
    const int pages = vsPrnReport.PageCount();
    for (int p = 1; p <= pages; ++p) {
        vsPrnReport.StartOverlay(p);
        const double x = vsPrnReport.MarginLeft();
        // The stamp stands in the top margin, one and a half text heights above the body: at a
        // height of 200 it starts 300 above the margin.
        const double y = vsPrnReport.MarginTop() - 1.5 * vsPrnReport.TextHeight(QStringLiteral("P"));
        vsPrnReport.setCurrentX(x);
        vsPrnReport.setCurrentY(y);
        vsPrnReport.setTextAlign(taRight);
        vsPrnReport.Text(QStringLiteral("Page %1 of %2").arg(p).arg(pages));
        // Printing the page number moves the current position, so it is set again; the title then
        // shares the line, one text at the right and the other at the left.
        vsPrnReport.setCurrentX(x);
        vsPrnReport.setCurrentY(y);
        vsPrnReport.setTextAlign(taLeft);
        vsPrnReport.Text(texts.titlePrefix + texts.databasePath + texts.sortDescription);
        vsPrnReport.EndOverlay();
    }
    setMousePointer(platform::forms::vbDefault);
}

}  // namespace reports
