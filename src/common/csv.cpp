#include "common/csv.h"

#include "faults/fs_guard.h"


std::array<QVariant, 256> CsvFields;
int16_t CsvFieldCount = 0;

bool ScanCSV(const QString& line)
{
    FS_PROC("csv", "Function ScanCSV", faults::fsArgs("line", line));
    CsvFieldCount = 0;
    for (auto& f : CsvFields)
        if (f.isValid())
            f = QVariant();
    bool quoted = false;
    bool atFieldStart = true;
    // Characters gather in one text per field, set when the field ends: a
    // field that took no character stays unset. They are taken over in runs:
    // from run up to the next quote or field-ending comma.
    const QChar* const chars = line.constData();
    const qsizetype size = line.size();
    qsizetype run = 0;
    QString field;
    const auto takeRun = [&](qsizetype end) {
        if (end > run)
            field.append(chars + run, end - run);
    };
    const auto endField = [&] {
        if (!field.isEmpty())
            CsvFields[size_t(CsvFieldCount)] = field;
        field.clear();
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c == u'"') {
            if (!quoted && atFieldStart) {
                takeRun(i);
                run = i + 1;
                quoted = true;
                atFieldStart = false;
            } else if (quoted) {
                takeRun(i);
                run = i + 1;
                quoted = false;
            } else {
                atFieldStart = false;  // a quote inside a field is kept
            }
        } else if (c == u',' && !quoted) {
            takeRun(i);
            run = i + 1;
            endField();
            ++CsvFieldCount;
            atFieldStart = true;
            if (CsvFieldCount > 255)
                return false;
        } else {
            atFieldStart = false;
        }
    }
    takeRun(size);
    endField();  // a line that ends inside quotes keeps what it read
    if (quoted)
        return false;
    if (!line.isEmpty())
        ++CsvFieldCount;
    return true;
}

bool csvFieldNumber(int index, int32_t& out)
{
    bool ok = false;
    out = CsvFields[size_t(index)].toString().trimmed().toInt(&ok);
    return ok;
}
