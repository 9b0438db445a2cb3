#pragma once
// The floors' part of SQLite: a table's stored rows read with the bare
// sqlite3 calls, and bound again to the insert that writes them back.

#include <sqlite3.h>
#include <string>
#include <vector>

namespace benchsupport {

// One stored row as SQLite holds it: per column its storage class and value.
struct Cell {
    int type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double f = 0;
    std::string bytes;
};
using Row = std::vector<Cell>;

// The table's rows in the order they were stored, and the insert that writes
// them back (every column).
inline std::vector<Row> storedRows(sqlite3* db, const char* table, std::string& insert)
{
    std::vector<Row> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT * FROM \"") + table + "\" ORDER BY rowid").c_str(), -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    insert = std::string("INSERT INTO \"") + table + "\" (";
    for (int c = 0; c < n; ++c)
        insert += std::string(c ? ", \"" : "\"") + sqlite3_column_name(st, c) + "\"";
    insert += ") VALUES (";
    for (int c = 0; c < n; ++c)
        insert += c ? ", ?" : "?";
    insert += ")";
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row row(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            Cell& cell = row[size_t(c)];
            cell.type = sqlite3_column_type(st, c);
            if (cell.type == SQLITE_INTEGER)
                cell.i = sqlite3_column_int64(st, c);
            else if (cell.type == SQLITE_FLOAT)
                cell.f = sqlite3_column_double(st, c);
            else if (cell.type != SQLITE_NULL)
                cell.bytes.assign(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                  size_t(sqlite3_column_bytes(st, c)));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

// Binds a stored row to the insert's parameters, column by column.
inline void bindRow(sqlite3_stmt* st, const Row& row)
{
    for (size_t c = 0; c < row.size(); ++c) {
        const Cell& cell = row[c];
        const int at = int(c) + 1;
        if (cell.type == SQLITE_INTEGER)
            sqlite3_bind_int64(st, at, cell.i);
        else if (cell.type == SQLITE_FLOAT)
            sqlite3_bind_double(st, at, cell.f);
        else if (cell.type == SQLITE_TEXT)
            sqlite3_bind_text(st, at, cell.bytes.data(), int(cell.bytes.size()), SQLITE_STATIC);
        else if (cell.type == SQLITE_BLOB)
            sqlite3_bind_blob(st, at, cell.bytes.data(), int(cell.bytes.size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(st, at);
    }
}

}  // namespace benchsupport
