#pragma once
// The CSV line scanner every reader of comma-separated files shares (module csv).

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

// Field index of the last line as a whole number, as its text without
// leading and trailing blanks reads; False when it is none.
bool csvFieldNumber(int index, int32_t& out);
