#pragma once
// The copy of register data: the program up to its main window on a blank
// site database, registers and their per-register rows, the copy window
// opened from Tools > "Copy Compatible Data Files", its target grid driven
// with the mouse, and a progress sink that records what the copy showed.

#include "editor_fixture.h"

#include "tools/frm_duplicate_data.h"
#include "tools/register_copy.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class CopyFixture : public EditorData {
protected:
    void TearDown() override;

    // Opens the window from the menu item; action runs once it is ready and
    // closes it.
    void openCopy(const std::function<void(frmDuplicateData&)>& action);
    void trigger(const char* menuItem);

    // A row of a per-register table: RegisterNumber and RegType, then columns.
    void insert(const QString& table, const QString& regno, int type, const QStringList& columns,
                const QVariantList& values);
    // The register's rows: each "RegType|v1|v2..." over columns, sorted.
    QStringList rowsOf(const QString& table, const QString& regno, const QStringList& columns,
                       bool withType = true);
    // A layout row with field 1's size.
    void addLayoutField(const QString& regno, int type, int file, int labelSize, int records, int f1Size);
    // Every insert into table fails while the condition (on NEW) holds.
    void failInserts(const QString& table, const QString& when);
    void dropFailure(const QString& table);

    // The grid's data rows as "ECR|Type|Select", with "*" after a bold row.
    static QStringList gridRows(frmDuplicateData& f);
    // A press and a release on a grid row (0: the heading; -1: below the last row).
    static void press(frmDuplicateData& f, int row);
    static void release(frmDuplicateData& f, int row);
    static void tick(frmDuplicateData& f, int kind);
};

// What a copy routine showed: each start as "total:text", the last value,
// labels cleared, events yielded and pauses.
class RecordingProgress : public tools::copydata::Progress {
public:
    void start(int total, const QString& text) override;
    void step(int value) override;
    void clearLabel() override { ++clears; label.clear(); }
    void yield() override { ++yields; }
    void pause(double seconds) override { pauses.push_back(seconds); }

    QStringList starts;
    QString label;
    std::vector<int> values;
    int clears = 0, yields = 0;
    std::vector<double> pauses;
};
