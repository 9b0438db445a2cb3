#pragma once
// The CSV line scanner every reader of comma-separated files shares (module csv).

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

// Fields of the last line scanned, indices 0 to 255. An entry that received no
// character is unset (an invalid QVariant: "" as text, 0 as a number).
extern std::array<QVariant, 256> CsvFields;
// Number of fields of the last line scanned.
extern int16_t CsvFieldCount;

// Splits one line (without its line end) at commas outside double quotes.
// False when a quote is still open at the end or the line has more than 256 fields.
bool ScanCSV(const QString& line);

// A line of ASCII text without double quotes split as ScanCSV splits it, into
// views of the line: an empty view where ScanCSV leaves a field unset.
struct PlainCsvLine {
    std::array<QByteArrayView, 256> fields;
    int16_t count = 0;  // as CsvFieldCount
    bool ok = false;    // what ScanCSV returns
};
// False (and out untouched) for a line ScanCSV must split: one with a quote or
// a byte above 127.
bool splitPlainCsv(QByteArrayView line, PlainCsvLine& out);
// A field as a number, as QString::trimmed().toInt() reads the field's text.
bool plainCsvInt(QByteArrayView field, int32_t& out);
