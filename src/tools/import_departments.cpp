/*
 * Fills tblDepartments anew from a chosen CSV or text file. The menu handler sets up a LineImport
 * with the department texts, gets the table from it and hands readPass a callback that stores the
 * current line through storeDepartment. One RowAppender serves all lines, and its values are
 * addressed by slot number. The commit comes after the appender and the recordset are released,
 * and an early return or an error passes it by.
 */
#include "common/local_names.h"
#include "faults/fs_guard.h"
#include "platform/dao/dao.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/vb_runtime.h"
#include "tools/import_export_commands.h"
#include "tools/import_reader.h"

#include <cmath>

using namespace platform::forms;
using platform::dao::RowAppender;

namespace {

constexpr const char* kModule = "frmRVmain";

// A slot is the position of its column in the list given to RowAppender in
// mnuImportDepartmentData_Click, from DeptNum at 0 to Halo at 8. A column put in or moved has to
// change in both places.
enum Slot { sDeptNum, sDescription, sDispDesc, sPrice, sKeyAttribute, sPointsX, sEntryType, sTax, sHalo };

RowResult storeDepartment(RowAppender& add)
{
    // A number that is none (or not whole) would become another department.
    double number = 0;
    // Runs before any slot is set: "12" passes, while "12.5", "abc" and an empty field make the
    // line bad.
    if (!platform::vb::isDecimalNumber(csvField(0).toString(), &number) || number != std::floor(number))
        return RowResult::Bad;
    try {
        add.set(sDeptNum, platform::vb::NullSafeNum(csvField(0)));
        add.set(sDescription, platform::vb::NullSafeStr(csvField(1)));
        add.set(sDispDesc, platform::vb::NullSafeStr(csvField(2)));
        add.set(sPrice, csvField(3));
        // Key colours are the position in the list of sixteen plus one.
        double colour = 0;
        const QString key = csvField(4).toString();
        // A value from 1 to 16 is stored as the text read; an empty field, "0" or "17" gets colour
        // 10 and the line is still stored.
        if (platform::vb::isDecimalNumber(key, &colour) && colour >= 1 && colour <= 16)
            add.setText(sKeyAttribute, key);
        else
            add.setInt(sKeyAttribute, 10);
        const QVariant pointsX = csvField(5);
        // An empty field takes a fixed value, 0 here and 1 for the entry type below. Tax and halo
        // have none: they are passed on as read, and a refusal makes the line bad.
        add.set(sPointsX, pointsX.toString().isEmpty() ? QVariant(0) : pointsX);
        const QVariant entryType = csvField(6);
        add.set(sEntryType, entryType.toString().isEmpty() ? QVariant(1) : entryType);
        add.set(sTax, csvField(7));
        add.set(sHalo, csvField(8));
        add.add();
    } catch (const platform::RuntimeError& e) {
        // A database that cannot take the row ends the import; the line is not at fault.
        if (platform::dao::isStorageFault(e))
            throw;
        return RowResult::Bad;
    }
    return RowResult::Stored;
}

ImportTexts departmentTexts(const QString& file)
{
    ImportTexts t;
    t.kind = QStringLiteral("Department");
    t.preparing = QStringLiteral("Preparing to import Department Data . . .");
    t.headerWord = QStringLiteral("deptnum");
    t.invalidText = QStringLiteral("Sorry, the file ") + file + QStringLiteral(" doesn't appear to ba a valid ") +
        appShortName + QStringLiteral(" Department import file.");
    t.invalidTitle = QStringLiteral("Error Importing Departments");
    t.invalidIcon = vbExclamation;
    t.noDataText = QStringLiteral("Sorry, [") + file + QStringLiteral("] has no data!");
    t.noDataTitle = QStringLiteral("Error Importing Product Data");
    t.tooManyKind = QStringLiteral("Department");
    t.tooManyTitle = QStringLiteral("Errors Importing Departments");
    t.badLinesTitle = QStringLiteral("Department Import Error");
    return t;
}

}  // namespace

void mnuImportDepartmentData_Click()
{
    FS_PROC(kModule, "Sub mnuImportDepartmentData_Click");
    const std::optional<QString> chosen =
        chooseImportFile(QStringLiteral("Open Department Import Data File"),
                         QStringLiteral("Text Files (*.csv;*.txt)|*.csv;*.txt"), dataDirectory,
                         appShortName + QStringLiteral("Departments.csv"));
    // No value and an empty name both end the command without a message.
    if (!chosen || chosen->isEmpty())
        return;
    const QString file = *chosen;
    LineImport run(departmentTexts(file), file);
    try {
        // Comes before emptyTable, so a file that prepare turns down ends the import before the
        // departments are cleared.
        if (!run.prepare())
            return;
        auto rs = run.emptyTable(QStringLiteral("tblDepartments"));
        // Held by pointer so that it can be released before the recordset is closed.
        auto add = std::make_unique<RowAppender>(
            *rs, std::initializer_list<const char*>{"DeptNum", "DEPTDescription", "DEPTDispDesc", "Price",
                                                    "KeyAttribute", "PointsX", "ProgramAmountEntry", "ProgramTax",
                                                    "Halo", "Group", "ProgramPrintOnClerkReport",
                                                    "PS2PrintOnReceipt", "ProgramItemVP", "TareTableTareNo"});
        // The values every imported department gets.
        add->setInt(sHalo + 1, 1);
        // Slots past sHalo follow the column list: + 1 is Group, + 2 ProgramPrintOnClerkReport,
        // and so on to + 5, TareTableTareNo. storeDepartment does not set them, so these values
        // carry over from row to row.
        add->setInt(sHalo + 2, 1);
        add->setInt(sHalo + 3, 1);
        add->setInt(sHalo + 4, 0);
        add->setInt(sHalo + 5, 0);
        if (run.readPass([&](int32_t) { return storeDepartment(*add); }) == LineImport::PassEnd::Ended)
            return;
        // Bad lines do not stop the pass; whether the good ones are kept is settled here, and a no
        // returns before commitTrans.
        if (!run.keepDespiteBadLines())
            return;
        // The appender works on the recordset, so it goes first, then the recordset, and only then
        // is the transaction committed.
        add.reset();
        rs->Close();
        run.commitTrans();
        run.endPass();
    } catch (const platform::RuntimeError& e) {
        reportImportFailure(e, file, QStringLiteral("Department"),
                            QStringLiteral("Error: Import of Department Data failed - "));
        return;
    }
    reportImportSuccess(file, QStringLiteral("Department"), run);
}
