#pragma once
// What a register of one type holds as it leaves the factory: the record files
// it has with their layouts (its "/90-00/" answer) and its firmware identity
// (file 16). The emulator keeps its own table of types: it plays the
// registers and must not learn them from the program it tests.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QVector>

namespace regsim {

class RecordStore;

struct FileLayout {
    int file = 0;
    int records = 0;
    int label = 0;
    QVector<int> sizes;  // field 1..n byte sizes
};

// The record files of a type, ascending by number: those of
// defineProductFiles (17, 1, 15, 49, 13 or 178) and, by the type's row, the
// firmware identity 16, EANs 49, condiments 20, the GLU buffer 145, the logo
// file 161, function texts 162 or 164, PLU menus 171, links 13 or 178, direct
// keys 179 and auto keys 181, and for the sales read the transaction sales
// (33, or 49 where the type keeps them there) and the hourly sales 97. Types
// the table does not know get the product files only.
QList<FileLayout> profileFiles(int type);

// The addressed tables of a type's profile with their bytes from address 0:
// the capacity tables of the models that report sizes instead of layouts
// (801: 244 and 243; 820: 209; 1010 and 1020: 244), the service-mode job
// settings (193), the free keys (195), and the logo (210), function texts
// (214), auto keys (212) and direct keys (213) of a type that keeps them in
// no file. Empty for a type the table does not
// know.
QList<QPair<int, QByteArray>> profileTables(int type);

// Defines every file and table of the type's profile in the store, in file 16
// the firmware records (kind 1 the model, "TYPE 1300"; kind 4 the developer
// version, "DEV 1300") and in file 15 one record of each kind 1 to 14 and the
// end record (kind 20).
void defineProfile(RecordStore& store, int type);

// The touch-screen keyboard a register of the KM-3900 family leaves the
// factory with: free keys (table 195, 3564 keys of 10 bytes), key sizes (table
// 204, 710 bytes), screen names (table 205, 24 of 17 bytes), key attributes
// (table 206, 569 for a 3900 and 613 for a 3901, of 18 bytes) and direct keys
// (file 179: label 1, field 1 of 30 bytes, blocks 0 to 2 of 240 keys whose
// levels are PLUs, departments, both, or inhibited). defineProfile gives it to
// the types that have one; other types get nothing.
void defineFactoryKeyboard(RecordStore& store, int type);
// Key attributes of the type's factory keyboard (0: none).
int factoryKeyAttributes(int type);
// The level text (six hex digits) of a direct key of the factory keyboard.
QByteArray factoryDirectLevel(int block, int key, int level);

// The developer version the profile's file 16 reports.
QByteArray profileDeveloperVersion(int type);

}  // namespace regsim
