/*
 * Builds the name of a retrieved file from the register number, the letter in ReportModeLetter and
 * the date, padding the register by the number its text starts with.
 */
#include "sales/rtv_file_names.h"

#include "faults/fs_guard.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "sales/sales_state.h"

namespace {
// Val of a text: the number its leading digits (and one decimal point) make.
double leadingValue(const QString& s)
{
    qsizetype i = 0;
    bool point = false;
    while (i < s.size() && (s.at(i).isDigit() || (!point && s.at(i) == QLatin1Char('.')))) {
        point = point || s.at(i) == QLatin1Char('.');
        ++i;
    }
    return s.left(i).toDouble();
}
}  // namespace

QString BuildRtvFileName(const QString& register_number, bool isGLUtotals, bool isGLU, QDate today)
{
    FS_PROC("RovanLinkMain", "Function BuildRtvFileName",
            faults::fsArgs("register_number", register_number, "isGLUtotals", isGLUtotals, "isGLU", isGLU));
    // A null or impossible date both count as no date, so a name never gets an empty date part.
    if (!today.isValid())
        today = QDate::currentDate();
    QString reg = RNFormat(register_number);
    // "7" becomes "07" and "12" stays; a text with no leading digit counts as 0 and gets the zero
    // as well.
    if (leadingValue(reg) < 10)
        reg.prepend(QLatin1Char('0'));
    const QString stem = today.toString(QStringLiteral("yyyyMMdd"));
    if (isGLU)
        return stem + QLatin1Char('R') + reg + ReportModeLetter + QStringLiteral("GLU.CSV");
    if (isGLUtotals)
        return reg + QStringLiteral(".TXT");
    return stem + QLatin1Char('R') + reg + ReportModeLetter + QStringLiteral(".CSV");
}
