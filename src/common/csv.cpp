#include "common/csv.h"

#include "faults/fs_guard.h"

std::array<QVariant, 256> CsvFields;
int16_t CsvFieldCount = 0;

namespace {

void appendTo(QVariant& field, QChar c)
{
    if (!field.isValid())
        field = QString(c);
    else
        field = field.toString() + c;
}

}  // namespace

bool ScanCSV(const QString& line)
{
    FS_PROC("csv", "Function ScanCSV", faults::fsArgs("line", line));
    CsvFieldCount = 0;
    for (auto& f : CsvFields)
        f = QVariant();
    bool quoted = false;
    bool atFieldStart = true;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            if (!quoted && atFieldStart) {
                quoted = true;
                atFieldStart = false;
            } else if (quoted) {
                quoted = false;
            } else {
                appendTo(CsvFields[size_t(CsvFieldCount)], c);
                atFieldStart = false;
            }
        } else if (c == QLatin1Char(',') && !quoted) {
            ++CsvFieldCount;
            atFieldStart = true;
            if (CsvFieldCount > 255)
                return false;
        } else {
            appendTo(CsvFields[size_t(CsvFieldCount)], c);
            atFieldStart = false;
        }
    }
    if (quoted)
        return false;
    if (!line.isEmpty())
        ++CsvFieldCount;
    return true;
}
