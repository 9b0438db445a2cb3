/*
 * Seeds registers, their layouts and their condiment tables straight into the database, and reads
 * the stored slots back as short strings a test can compare in one list. Nothing here goes through
 * the editor, so the rows show what a window or the renumbering itself has stored. addTable pads
 * each code with zeros and tableOf strips them again, so "11" goes in and comes out as "11".
 */
#include "condiment_support.h"

#include "database/database_access.h"
#include "menu_support.h"

using platform::dao::dbFailOnError;
using platform::dao::Parameters;

namespace condotest {

void addCondimentRegister(const QString& regno, int type, const QString& name, int label, int f1Size)
{
    menutest::addRegisterRow(regno, type, name);
    // A label of 0 still writes the layout; a negative one leaves it out.
    if (label >= 0)
        menutest::addLayout(regno, type, 17, label, 16);
    if (f1Size >= 0)
        menutest::addLayout(regno, type, 20, 1, f1Size);
}

void addTable(const QString& regno, int type, int table, int link, const QString& description,
              const QStringList& codes)
{
    // An empty code is stored as fourteen zeros, not as Null. The slots after the first get Null
    // for link and description.
    for (int i = 0; i < codes.size(); ++i)
        TheDatabase->Execute(QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, "
                                            "CondoLink, CondoDesc, CondoPluSeq, CondoPluNum) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             dbFailOnError,
                             Parameters{regno, type, table, i == 0 ? QVariant(link) : QVariant(),
                                        i == 0 ? QVariant(description) : QVariant(), i + 1,
                                        (QStringLiteral("00000000000000") + codes[i]).right(14)});
}

QStringList tableOf(const QString& regno, int table)
{
    QStringList out;
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT CondoPluSeq, CondoPluNum, CondoLink, CondoDesc FROM "
                                                        "CondimentTables WHERE RegisterNumber = ? AND CondoTable = ? "
                                                        "ORDER BY CondoPluSeq"),
                                         platform::dao::dbOpenSnapshot, Parameters{regno, table});
    for (; !rs->EOF_(); rs->MoveNext()) {
        QString code = rs->Fields(1).Value().toString();
        while (code.startsWith(QLatin1Char('0')))
            code.remove(0, 1);
        QString line = rs->Fields(0).Value().toString() + QLatin1Char(':') + (code.isEmpty() ? QStringLiteral("-") : code);
        // Either value is enough: link 0 with an empty description gives "1:-:0:".
        if (!rs->Fields(2).Value().isNull() || !rs->Fields(3).Value().isNull())
            line += QLatin1Char(':') + rs->Fields(2).Value().toString() + QLatin1Char(':') +
                    rs->Fields(3).Value().toString();
        out << line;
    }
    rs->Close();
    return out;
}

}  // namespace condotest
