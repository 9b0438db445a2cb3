#include "common/csv.h"

#include "faults/fs_guard.h"

std::array<QVariant, 256> CsvFields;
int16_t CsvFieldCount = 0;

bool ScanCSV(const QString& line)
{
    FS_PROC("csv", "Function ScanCSV", faults::fsArgs("line", line));
    CsvFieldCount = 0;
    for (auto& f : CsvFields)
        f = QVariant();
    bool quoted = false;
    bool atFieldStart = true;
    // Characters gather in one text per field, set when the field ends: a
    // field that took no character stays unset.
    QString field;
    const auto endField = [&] {
        if (!field.isEmpty())
            CsvFields[size_t(CsvFieldCount)] = field;
        field.clear();
    };
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            if (!quoted && atFieldStart) {
                quoted = true;
                atFieldStart = false;
            } else if (quoted) {
                quoted = false;
            } else {
                field += c;
                atFieldStart = false;
            }
        } else if (c == QLatin1Char(',') && !quoted) {
            endField();
            ++CsvFieldCount;
            atFieldStart = true;
            if (CsvFieldCount > 255)
                return false;
        } else {
            field += c;
            atFieldStart = false;
        }
    }
    endField();  // a line that ends inside quotes keeps what it read
    if (quoted)
        return false;
    if (!line.isEmpty())
        ++CsvFieldCount;
    return true;
}
