/*
 * Resolves which catalogue and key-group tables the keyboard editors read for a register type,
 * turns a typed quick-edit character into a caption and key code, and loads catalogue rows. Table
 * names come from rvlink::regtypes. The auto editor's path also leaves its names in the shared
 * globals KeyFunctionTable and KeyGroupTable, while the free editor's path only returns its name.
 * A caller should have catalogueExists confirm the table before readKeyFunctions queries it.
 */
#include "editors/keyboards/keyboard_tables.h"

#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/register_types.h"

namespace {
constexpr const char* kModule = "KeyboardTables";
}  // namespace

QString KeyFunctionTable;
QString KeyGroupTable;

QString freeKeyFunctionTable()
{
    FS_PROC(kModule, "Function WhichFunctionTable");
    return rvlink::regtypes::freeKeyCatalogueTable(currentComms.layout.regtype);
}

QString autoKeyFunctionTable()
{
    FS_PROC(kModule, "Function WhichFunctionTable");
    KeyFunctionTable = rvlink::regtypes::autoKeyCatalogueTable(currentComms.layout.regtype);
    return KeyFunctionTable;
}

bool chooseKeyGroupTable(int16_t regtype)
{
    FS_PROC(kModule, "Function chooseKeyGroupTable", faults::fsArgs("regtype", regtype));
    const QString name = rvlink::regtypes::keyGroupTableName(regtype);
    if (name.isEmpty())
        return false;
    KeyGroupTable = name;
    return true;
}

bool quickEditKey(QChar typed, int16_t regtype, QString& caption, int32_t& code)
{
    FS_PROC(kModule, "Function quickEditKey", faults::fsArgs("regtype", regtype));
    using rvlink::regtypes::QuickEditKeys;
    const QuickEditKeys keys = rvlink::regtypes::keyboardFacts(regtype).quickEdit;
    // Q801 and Q820 share one code layout for digits, point, X, S and Z; the remaining kinds, None
    // included, share the other.
    const bool small = keys == QuickEditKeys::Q801 || keys == QuickEditKeys::Q820;
    const QChar c = typed.toUpper();
    // isDigit also accepts digits of other scripts; the limit of 128 leaves only 0 to 9.
    if (c.isDigit() && c.unicode() < 128) {
        const int d = c.digitValue();
        caption = QString(c) + QStringLiteral("     KEY");
        // For "7" the small layout gives 7 * 256 + 1 = 1793, key group 7; the other gives 256 + 7
        // = 263, key group 1.
        code = small ? d * 256 + 1 : 256 + d;
        return true;
    }
    switch (c.unicode()) {
    case '.': caption = QStringLiteral("DEC POINT"); code = small ? 3 : 512; return true;
    case 'X': caption = QStringLiteral("X"); code = small ? 4 : 1024; return true;
    case 'S':
        caption = small ? QStringLiteral("SUB-TOTAL / #") : QStringLiteral("SUB TOTAL");
        code = small ? 5 : 1280;
        return true;
    case 'Z': caption = QStringLiteral("00"); code = small ? 2561 : 266; return true;
    case 'I': caption = QStringLiteral("INHIBIT"); code = kInhibitKey; return true;
    case 'T':
        caption = QStringLiteral("TL/CASH");
        switch (keys) {
        case QuickEditKeys::Q801: caption = QStringLiteral("TL / NS"); code = 262; break;
        case QuickEditKeys::Q820: caption = QStringLiteral("NS / CA/AT"); code = 262; break;
        case QuickEditKeys::Q1010: code = 1537; break;
        case QuickEditKeys::Q1200: code = 2561; break;
        case QuickEditKeys::None: break;  // no TL/CASH code: the keystroke keeps its own
        }
        return true;
    default: break;
    }
    return false;
}

bool catalogueExists(const QString& table)
{
    FS_PROC(kModule, "Function catalogueExists", faults::fsArgs("table", table));
    // Tests the pointer first, so with no database open the answer is false and findTbl is not
    // called.
    return TheDatabase && findTbl(*TheDatabase, table);
}

std::vector<KeyFunctionEntry> readKeyFunctions(const QString& sql, const platform::dao::Parameters& params)
{
    FS_PROC(kModule, "Function readKeyFunctions", faults::fsArgs("sql", sql));
    std::vector<KeyFunctionEntry> out;
    // Dereferences TheDatabase without a test, so a database must be open. A query without rows
    // gives an empty vector.
    auto rs = TheDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot, params);
    for (; !rs->EOF_(); rs->MoveNext())
        out.push_back({rs->Fields(QStringLiteral("KeyValue")).Value().toInt(),
                       NullSafeStr(rs->Fields(QStringLiteral("KeyFunction")).Value()).toString()});
    rs->Close();
    return out;
}
