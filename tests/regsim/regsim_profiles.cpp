#include "regsim_profiles.h"

#include "regsim_store.h"

#include <algorithm>
#include <iterator>

namespace regsim {

namespace {

constexpr bool y = true, n = false;

// One row per type: which of the files beyond the product files it has.
struct Profile {
    int type;
    bool tcp15;        // TCP/IP interface settings
    bool ident16;      // firmware identity
    bool ean49;        // EANs in a file of their own
    int cond20;        // slots of a condiment table (0: no condiment tables)
    bool glu145;       // GLU buffer
    bool logo161;      // receipt logo as records (else table 210)
    int funcText;      // 162 or 164 (0: table 214, or none)
    bool menus171;     // PLU menus
    int links;         // 13 or 178 (0: none)
    int directKeys;    // levels of a record of file 179 (0: table 213, or none)
    bool autoKeys181;  // auto keys as records (else table 212)
    int keyAttributes = 0;  // a touch-screen keyboard of that many key attributes (file 179 its direct keys)
    bool presets81 = false;  // a clerk or cashier list in file 81, its sales in 82, whatever its capacities say
};

// Where a type's transaction sales are (file 33 unless listed here).
constexpr int transactions49[] = {1010, 1020, 1200, 1300, 1350, 1351, 1352, 1370, 1371, 3900, 3901, 3999};

// The capacity tables of the models that report their sizes instead of their
// layouts: table and its bytes from address 0 (packed decimal where a count).
struct CapacityTable {
    int type;
    int table;
    QByteArray bytes;
};
const CapacityTable capacityTables[] = {
    {801, 244, QByteArray::fromHex("30")},  // 30 departments
    {801, 243, QByteArray::fromHex("02")},  // the larger memory: 1200 PLUs
    {820, 209, QByteArray::fromHex("0000000080")},  // byte 4, bit 7: 30 departments
    // departments, PLUs (two bytes), GLU buffer (two bytes), clerks, cashiers
    {1010, 244, QByteArray::fromHex("30050000000000")},
    {1020, 244, QByteArray::fromHex("30050000000000")},
};

// Service-mode job settings (table 193): two bytes a job from job 901.
constexpr int kSrvJobs = 40;
// Free keys (table 195): two bytes a key, no function on any, but on these
// types (key codes low byte first, direct keys in table 213) free keys 1 to 4
// place direct keys 1 to 4 on the keyboard, so a retrieve lists them in the
// direct key editor.
constexpr int kFreeKeys = 128;
constexpr int placedDirectKeys[] = {1010, 1020};
constexpr int kPlacedDirectKeys = 4;

// Ascending by type.
// clang-format off
constexpr Profile profiles[] = {
    // type  15 16 49 20  145 161 ft   171 links 179 181
    {801,   n, n, n, 0,  n,  n,  164, n,  0,    0,  n, 0, y},
    {820,   n, n, n, 0,  n,  n,  164, n,  0,    0,  n, 0, y},
    {1010,  n, n, n, 0,  n,  n,  162, n,  0,    0,  n},
    {1020,  n, n, n, 0,  n,  n,  162, n,  0,    0,  n},
    {1040,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {1044,  n, y, y, 0,  n,  n,  0,   n,  0,    0,  n},
    {1050,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {1054,  n, y, y, 0,  n,  n,  0,   n,  0,    0,  n},
    {1060,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {1070,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {1150,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {1170,  y, y, y, 0,  y,  n,  164, n,  178,  0,  n},
    {1171,  n, y, y, 0,  y,  n,  164, n,  0,    0,  n},
    {1200,  y, y, n, 10, n,  y,  162, y,  0,    3,  y},
    {1201,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {1202,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {1210,  y, y, y, 0,  y,  n,  164, n,  178,  0,  n},
    {1211,  n, y, y, 0,  y,  n,  164, n,  0,    0,  n},
    {1300,  y, y, n, 10, n,  y,  162, y,  0,    3,  y},
    {1301,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {1302,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {1350,  n, y, n, 20, y,  y,  162, n,  0,    3,  y},
    {1351,  n, y, n, 20, y,  y,  162, n,  0,    3,  y},
    {1352,  n, y, n, 20, y,  y,  162, n,  0,    3,  y},
    {1370,  y, y, n, 10, y,  y,  162, y,  13,   10, y},
    {1371,  n, y, n, 10, y,  y,  162, y,  13,   10, y},
    {1372,  n, y, n, 0,  n,  n,  0,   n,  0,    0,  n},
    {3900,  y, y, n, 10, y,  y,  162, y,  13,   0,  y, 569},
    {3901,  n, y, n, 10, y,  y,  162, y,  13,   0,  y, 613},
    {3999,  y, y, n, 10, n,  y,  162, y,  13,   0,  y},
};
// clang-format on

const Profile* profileOf(int type)
{
    const auto* end = std::end(profiles);
    const auto* it =
        std::lower_bound(std::begin(profiles), end, type, [](const Profile& p, int t) { return p.type < t; });
    return it != end && it->type == type ? it : nullptr;
}

}  // namespace

QList<FileLayout> profileFiles(int type)
{
    RecordStore products;
    defineProductFiles(products, type);
    QMap<int, FileLayout> files;
    for (auto it = products.files().begin(); it != products.files().end(); ++it)
        files.insert(it.key(), {it.key(), it->numRecords, it->labelSize, it->sizes});
    const Profile* p = profileOf(type);
    if (p) {
        const int pluLabel = files.value(17).label;
        const auto add = [&](int file, int records, int label, const QVector<int>& sizes) {
            files.insert(file, {file, records, label, sizes});
        };
        if (!p->tcp15)
            files.remove(15);
        files.remove(13);
        files.remove(178);
        if (p->links != 0)
            add(p->links, 5000, 7, {3});
        if (p->ident16)
            add(16, 6, 1, {20});
        if (p->ean49 && !files.contains(49))
            add(49, 5000, 7, {11, 0, 6, 16});
        // The slots of PLU codes and a link byte, then a description.
        if (p->cond20 > 0)
            add(20, 99, 1, {p->cond20 * pluLabel + 1, 0, 0, 12});
        if (p->glu145)
            add(145, 100, 3, {28});
        if (p->logo161)
            add(161, 6, 1, {32});
        if (p->funcText == 162)
            add(162, 160, 2, {12});
        if (p->funcText == 164)
            add(164, 130, 2, {8});
        if (p->menus171)
            add(171, 50, 1, {10 * pluLabel, 0, 0, 12});
        if (p->directKeys > 0)
            add(179, 200, 1, {p->directKeys * pluLabel});
        if (p->autoKeys181)
            add(181, 25, 1, {50});
        if (p->keyAttributes > 0)
            add(179, 256, 1, {30});
        // What a sales read asks for beside PLUs and departments: the
        // transaction and the hourly sales.
        const QVector<int> total{0, 0, 0, 0, 0, 0, 0, 8};
        if (std::find(std::begin(transactions49), std::end(transactions49), type) != std::end(transactions49))
            add(49, 10, 2, total);
        else
            add(33, 10, 2, total);
        add(97, 24, 2, total);
        if (p->presets81) {
            add(81, 20, 1, {1, 2, 0, 12});
            add(82, 20, 2, {2, 0, 0, 0, 0, 0, 0, 9, 9});
        }
    }
    return files.values();
}

int factoryKeyAttributes(int type)
{
    const Profile* p = profileOf(type);
    return p ? p->keyAttributes : 0;
}

QByteArray factoryDirectLevel(int block, int key, int level)
{
    // Block 0: PLUs; block 1: departments; block 2: every fifth key all
    // inhibited, the others departments on the odd levels and PLUs on the
    // even ones, the last levels inhibited on some.
    const int plu = (block * 240 + key) * 10 + level;
    const int dept = (key * 10 + level) % 10000;
    switch (block) {
    case 0: return QByteArray::number(plu).rightJustified(6, '0');
    case 1: return "FE" + QByteArray::number(dept).rightJustified(4, '0');
    default:
        if (key % 5 == 0 || level > 10 - key % 4)
            return "FF0000";
        return level % 2 == 1 ? "FE" + QByteArray::number(dept).rightJustified(4, '0')
                              : QByteArray::number(plu).rightJustified(6, '0');
    }
}

void defineFactoryKeyboard(RecordStore& store, int type)
{
    const int attributes = factoryKeyAttributes(type);
    if (attributes == 0)
        return;
    const auto name = [](QByteArray text, QMap<int, uint8_t>& table, int at) {
        text = text.left(17).leftJustified(17, '\0');
        for (int i = 0; i < 17; ++i)
            table[at + i] = uint8_t(text.at(i));
    };
    auto& keys = store.tables[195];
    keys.clear();
    for (int r = 0; r < 2 * 22 * 81; ++r) {
        const int keye = r % 81, board = (r / 81) % 22, size = r / (81 * 22);
        const int sksn = (r * 37 + 11) % 65536, attr = r % attributes;
        const uint8_t rec[10] = {uint8_t((keye % 9) * 28 + size), uint8_t((keye / 9) * 26 + board),
                                 uint8_t(24 + size),        uint8_t(26 + keye % 3),
                                 uint8_t(2),                uint8_t(12 + board),
                                 uint8_t(sksn >> 8),        uint8_t(sksn),
                                 uint8_t(attr >> 8),        uint8_t(attr)};
        for (int i = 0; i < 10; ++i)
            keys[r * 10 + i] = rec[i];
    }
    auto& sizes = store.tables[204];
    sizes.clear();
    for (int a = 0; a < 710; ++a)
        sizes[a] = uint8_t((a * 13 + 5) & 0xFF);
    auto& screens = store.tables[205];
    screens.clear();
    for (int k = 0; k < 24; ++k)
        name("SCREEN " + QByteArray::number(k + 1), screens, k * 17);
    auto& attrs = store.tables[206];
    attrs.clear();
    for (int i = 0; i < attributes; ++i) {
        attrs[i * 18] = uint8_t((i * 3) & 0xFF);
        name("KEY " + QByteArray::number(i), attrs, i * 18 + 1);
    }
    store.defineFile(179, 256, 1, {30});
    RecordStore::File* f = store.file(179);
    f->blocked = true;
    f->rows.clear();
    f->blocks.clear();
    f->lastBlock = 2;
    for (int block = 0; block <= 2; ++block)
        for (int key = 0; key < 240; ++key) {
            QByteArray levels;
            for (int level = 1; level <= 10; ++level)
                levels += factoryDirectLevel(block, key, level);
            f->blocks[block][hex2(key)] = {levels};
            f->rows[hex2(key)] = {levels};
        }
}

QByteArray profileDeveloperVersion(int type)
{
    return "DEV " + QByteArray::number(type);
}

QList<QPair<int, QByteArray>> profileTables(int type)
{
    QList<QPair<int, QByteArray>> out;
    const Profile* p = profileOf(type);
    if (!p)
        return out;
    // The table forms of what the type keeps in no file: the logo (six lines
    // of 24 blanks), function texts (50 of 12 blanks), auto keys (10 keys of
    // 50 bytes) and direct keys (40 keys of three 3-byte levels), all unset.
    if (!p->logo161)
        out.append({210, QByteArray(6 * 24, ' ')});
    if (p->funcText == 0)
        out.append({214, QByteArray(50 * 12, ' ')});
    if (!p->autoKeys181)
        out.append({212, QByteArray(10 * 50, '\0')});
    if (p->directKeys == 0 && p->keyAttributes == 0)
        out.append({213, QByteArray(40 * 9, '\0')});
    for (const CapacityTable& t : capacityTables)
        if (t.type == type)
            out.append({t.table, t.bytes});
    // Every service job at 0000 but the receipt lines (902: 40) and the
    // decimal places (903: 2).
    QByteArray srv(2 * kSrvJobs, '\0');
    srv[3] = 40;
    srv[5] = 2;
    out.append({193, srv});
    QByteArray freeKeys(2 * kFreeKeys, '\0');
    if (std::find(std::begin(placedDirectKeys), std::end(placedDirectKeys), type) != std::end(placedDirectKeys))
        for (int key = 0; key < kPlacedDirectKeys; ++key)
            freeKeys[2 * key] = char(key + 1);
    out.append({195, freeKeys});
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// The records of the TCP/IP interface file 15 as a register leaves the
// factory: one of each kind 1 to 14 (label = kind; texts blank, numbers 0),
// then the end record (kind 20).
void defineTcpRecords(RecordStore& store)
{
    RecordStore::File* f = store.file(15);
    if (!f || f->sizes.isEmpty())
        return;
    const int size = f->sizes[0];
    for (int kind = 1; kind <= 14; ++kind) {
        const bool text = kind >= 4 && kind <= 12;
        f->rows.insert(hex2(kind), {QByteArray(text ? "20" : "00").repeated(size)});
    }
    f->rows.insert(hex2(20), {QByteArray("00").repeated(size)});
}

void defineProfile(RecordStore& store, int type)
{
    for (const FileLayout& f : profileFiles(type))
        store.defineFile(f.file, f.records, f.label, f.sizes);
    for (const auto& [table, bytes] : profileTables(type)) {
        auto& t = store.tables[table];
        t.clear();
        for (int a = 0; a < bytes.size(); ++a)
            t[a] = uint8_t(bytes.at(a));
    }
    defineTcpRecords(store);
    defineFactoryKeyboard(store, type);
    if (RecordStore::File* ident = store.file(16)) {
        ident->rows.insert("01", {textHex("TYPE " + QByteArray::number(type), 20)});
        ident->rows.insert("04", {textHex(profileDeveloperVersion(type), 20)});
    }
}

}  // namespace regsim
