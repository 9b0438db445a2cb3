#include "regsim_profiles.h"

#include "regsim_store.h"

#include <algorithm>

namespace regsim {

namespace {

constexpr bool y = true, n = false;

// One row per type: which of the files beyond the product files it has.
struct Profile {
    int type;
    bool tcp15;        // TCP/IP interface settings
    bool ident16;      // firmware identity
    bool ean49;        // EANs in a file of their own
    bool cond20;       // condiment tables
    bool glu145;       // GLU buffer
    bool logo161;      // receipt logo as records (else table 210)
    int funcText;      // 162 or 164 (0: table 214, or none)
    bool menus171;     // PLU menus
    int links;         // 13 or 178 (0: none)
    int directKeys;    // levels of a record of file 179 (0: table 213, or none)
    bool autoKeys181;  // auto keys as records (else table 212)
};

// Ascending by type.
// clang-format off
constexpr Profile profiles[] = {
    // type  15 16 49 20 145 161 ft   171 links 179 181
    {801,   n, n, n, n, n,  n,  164, n,  0,    0,  n},
    {820,   n, n, n, n, n,  n,  164, n,  0,    0,  n},
    {1010,  n, n, n, n, n,  n,  162, n,  0,    0,  n},
    {1020,  n, n, n, n, n,  n,  162, n,  0,    0,  n},
    {1040,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {1044,  n, y, y, n, n,  n,  0,   n,  0,    0,  n},
    {1050,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {1054,  n, y, y, n, n,  n,  0,   n,  0,    0,  n},
    {1060,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {1070,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {1150,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {1170,  y, y, y, n, y,  n,  164, n,  178,  0,  n},
    {1171,  n, y, y, n, y,  n,  164, n,  0,    0,  n},
    {1200,  y, y, n, y, n,  y,  162, y,  0,    3,  y},
    {1201,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {1202,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {1210,  y, y, y, n, y,  n,  164, n,  178,  0,  n},
    {1211,  n, y, y, n, y,  n,  164, n,  0,    0,  n},
    {1300,  y, y, n, y, n,  y,  162, y,  0,    3,  y},
    {1301,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {1302,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {1350,  n, y, n, y, y,  y,  162, n,  0,    3,  y},
    {1351,  n, y, n, y, y,  y,  162, n,  0,    3,  y},
    {1352,  n, y, n, y, y,  y,  162, n,  0,    3,  y},
    {1370,  y, y, n, y, y,  y,  162, y,  13,   10, y},
    {1371,  n, y, n, y, y,  y,  162, y,  13,   10, y},
    {1372,  n, y, n, n, n,  n,  0,   n,  0,    0,  n},
    {3900,  y, y, n, y, y,  y,  162, y,  13,   0,  y},
    {3901,  n, y, n, y, y,  y,  162, y,  13,   0,  y},
    {3999,  y, y, n, y, n,  y,  162, y,  13,   0,  y},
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
        // Ten slots of a PLU code and a link byte, then a description.
        if (p->cond20)
            add(20, 99, 1, {10 * pluLabel + 1, 0, 0, 12});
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
    }
    return files.values();
}

QByteArray profileDeveloperVersion(int type)
{
    return "DEV " + QByteArray::number(type);
}

void defineProfile(RecordStore& store, int type)
{
    for (const FileLayout& f : profileFiles(type))
        store.defineFile(f.file, f.records, f.label, f.sizes);
    if (RecordStore::File* ident = store.file(16)) {
        ident->rows.insert("01", {textHex("TYPE " + QByteArray::number(type), 20)});
        ident->rows.insert("04", {textHex(profileDeveloperVersion(type), 20)});
    }
}

}  // namespace regsim
