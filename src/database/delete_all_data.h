#pragma once
// Emptying a copied site database of its site data (registers, products,
// departments, EAN links), keeping structure and reference tables.

#include <QString>
#include <cstdint>

// Empties and compacts the closed file. 0, or the error number of the failed
// compaction (whose message has been shown).
int16_t deleteAllDatabaseData(const QString& DBpath_and_Name);
