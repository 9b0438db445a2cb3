#include "common/csv.h"

#include "faults/fs_guard.h"

#include <cstring>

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

bool splitPlainCsv(QByteArrayView line, PlainCsvLine& out)
{
    if (line.isEmpty()) {
        out.count = 0;
        out.ok = true;
        return true;
    }
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    if (std::memchr(begin, '"', size_t(line.size())))
        return false;
    // Eight bytes at a time for a byte above 127.
    const char* p = begin;
    for (uint64_t w; p + 8 <= end; p += 8) {
        std::memcpy(&w, p, 8);
        if (w & 0x8080808080808080u)
            return false;
    }
    for (; p < end; ++p)
        if (uint8_t(*p) > 127)
            return false;
    out.count = 0;
    out.ok = true;
    for (const char* start = begin;;) {
        const char* comma = static_cast<const char*>(std::memchr(start, ',', size_t(end - start)));
        if (out.count == 256) {
            out.ok = false;  // a 257th field
            return true;
        }
        const char* fieldEnd = comma ? comma : end;
        out.fields[size_t(out.count++)] = QByteArrayView(start, fieldEnd - start);
        if (!comma)
            return true;
        start = comma + 1;
    }
}

bool plainCsvInt(QByteArrayView field, int32_t& out)
{
    bool ok = false;
    out = QByteArray::fromRawData(field.data(), field.size()).trimmed().toInt(&ok);
    return ok;
}
