/*
 * Fills tblPluRetail anew from a pharmacy text file and adds a department 1, if there is none, and
 * a miscellaneous product. The menu handler drives a LineImport: prepare, department, emptied
 * table, storePharmacyLine for the lines read, miscellaneous product, commit. The rows go through
 * one RowAppender that keeps its values between rows, so each row has to set or unset its slots. A
 * refused value or row is put to the user, who goes on without it or cancels; the closing messages
 * tell a file read in full from one kept in part.
 */
#include "common/comms_log.h"
#include "common/config.h"
#include "common/local_names.h"
#include "common/product_records.h"
#include "comms_runs/run_services.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/dao/dao.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "tools/import_export_commands.h"
#include "tools/import_reader.h"

using namespace platform::forms;
using platform::dao::RowAppender;

namespace {

constexpr const char* kModule = "frmRVmain";

// The order is that of the column names in pharmacyAppender; the two have to change together.
enum Slot { sCode, sCode14, sUserCode, sLongDescription, sDescription1, sPricingQty, sPrice1, sPrice2, sDeptNum, sEntry };

std::unique_ptr<RowAppender> pharmacyAppender(platform::dao::Recordset& rs)
{
    return std::make_unique<RowAppender>(
        rs, std::initializer_list<const char*>{"Code", "Code14", "UserCode", "LongDescription", "Description1",
                                               "PricingQty", "Price1", "Price2", "DeptNum", "ProgramAmountEntry"});
}

QString code14(const QString& code)
{
    // Pads with zeros to 14 characters: "12345" becomes "00000000012345". Thirteen zeros are
    // enough because a code has at least one character.
    return (QStringLiteral("0000000000000") + code).right(14);
}

// The question after a value or a row the database refused: OK goes on
// without it, Cancel ends the import.
bool goOnAfterConversionError(int32_t line, int field)
{
    return MsgBox(QStringLiteral("The contents of line ") + QString::number(line) + QStringLiteral(" field ") +
                      QString::number(field) + QStringLiteral(" of the input file had a conversion error!"),
                  vbOKCancel + vbExclamation, QStringLiteral("Pharmacy Data Import")) == vbOK;
}

// Site settings read once before the pass and shared by the imported products and the
// miscellaneous one.
struct Pharmacy {
    QString code;  // setting 1, after every short description
    // Setting 7; it is stored as Price2 of each product and does not come from the file.
    double concessionPrice = 0;
};

RowResult storePharmacyLine(RowAppender& add, const Pharmacy& site, int32_t line)
{
    const QString code = csvField(0).toString();
    // Any other code would reach a register as another key, or not at all.
    if (!common::products::isProductCode(code))
        return goOnAfterConversionError(line, 1) ? RowResult::Dropped : RowResult::Cancel;
    // Stored whole as the long description, and cut to nine characters plus a blank and the site
    // code as the short one: "Paracetamol 500" at site "AB" gives "Paracetam AB".
    const QVariant description = csvField(2);
    // Each value with the field of the line it comes from.
    const struct {
        int slot;
        // Counted from 1 for the message, while csvField counts from 0: field 5 is csvField(4).
        // Fixed values have no field of their own and borrow a number.
        int field;
        QVariant value;
    } values[] = {
        {sCode, 1, code},
        {sCode14, 1, code14(code)},
        {sUserCode, 2, csvField(1)},
        {sLongDescription, 3, description},
        {sDescription1, 3, description.toString().left(9) + QLatin1Char(' ') + site.code},
        {sPricingQty, 4, csvField(3)},
        {sPrice1, 5, csvField(4)},
        {sPrice2, 5, site.concessionPrice},
        {sDeptNum, 1, 1},
        {sEntry, 1, 3},
    };
    // Each value has its own try, so one that is refused costs that column and not the rest of the
    // product.
    for (const auto& v : values) {
        try {
            add.set(v.slot, v.value);
        } catch (const platform::RuntimeError&) {
            if (!goOnAfterConversionError(line, v.field))
                return RowResult::Cancel;
            // The slot may still hold the value of the line before; without this the product would
            // be stored with it.
            add.unset(v.slot);
        }
    }
    try {
        add.add();
    } catch (const platform::RuntimeError& e) {
        // A database that cannot take the row ends the import; the line is not at fault.
        if (platform::dao::isStorageFault(e))
            throw;
        // Here the row as a whole was refused, for example for a code already stored, so the
        // question names field 1, the code.
        return goOnAfterConversionError(line, 1) ? RowResult::Dropped : RowResult::Cancel;
    }
    return RowResult::Stored;
}

// The miscellaneous product under the code of setting 11, or that code with
// 9s appended (up to six characters) while a product has it.
void addMiscellaneousProduct(RowAppender& add, const Pharmacy& site)
{
    // The appender still holds the last line's values. All ten slots are therefore set again, the
    // two codes inside the loop because they change with each try.
    QString code = getConfig(11).toString();
    add.setText(sUserCode, QString());
    add.setText(sLongDescription, QStringLiteral("Miscellaneous Item"));
    add.setText(sDescription1, QStringLiteral("Misc Item ") + site.code);
    add.setInt(sPricingQty, 1);
    add.setInt(sPrice1, 0);
    add.set(sPrice2, site.concessionPrice);
    add.setInt(sDeptNum, 1);
    add.setInt(sEntry, 1);
    for (;;) {
        try {
            add.setText(sCode, code);
            add.setText(sCode14, code14(code));
            add.add();
            return;
        } catch (const platform::RuntimeError& e) {
            if (platform::dao::isStorageFault(e))
                throw;
            // 3022 is the DAO error for a duplicate key. Another refusal that is no storage fault
            // ends the attempt without a message, and the import goes on without this product.
            if (e.number() != 3022)
                return;
            // Each round makes the code one character longer, so the loop ends: "99" is tried,
            // then "999", and so on to "999999", after which the message appears.
            if (code.size() < 6) {
                code += QLatin1Char('9');
                continue;
            }
            MsgBox(QStringLiteral("Unable to create a miscellaneous PLU.  Please add this manually to the products "
                                  "table."),
                   vbOKOnly + vbInformation, QStringLiteral("Error creating PLU"));
            return;
        }
    }
}

// Department 1 "Pharmacy", when the site has no department 1.
void addPharmacyDepartment()
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblDepartments WHERE DeptNum = 1"),
                                         platform::dao::dbOpenDynaset);
    // A department 1 that is already there keeps its name and settings.
    if (rs->EOF_()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("DeptNum")).setValue(1);
        rs->Fields(QStringLiteral("Group")).setValue(1);
        rs->Fields(QStringLiteral("DEPTDescription")).setValue(QStringLiteral("Pharmacy"));
        rs->Fields(QStringLiteral("ProgramAmountEntry")).setValue(1);
        rs->Fields(QStringLiteral("Halo")).setValue(17);
        // Stores the record begun by AddNew; without it the values set above would be lost.
        rs->Update();
    }
    rs->Close();
}

ImportTexts pharmacyTexts()
{
    ImportTexts t;
    t.kind = QStringLiteral("Wexa Pharmacy");
    t.preparing = QStringLiteral("Preparing to import Wexa Pharmacy Data . . .");
    t.noDataText = QStringLiteral("Sorry, the Pharmacy Data File has no data!");
    t.noDataTitle = QStringLiteral("Error Importing Pharmacy Data");
    // The same words serve for a file that is invalid and for one that is empty.
    t.invalidText = t.noDataText;
    t.invalidTitle = t.noDataTitle;
    t.invalidIcon = vbInformation;
    return t;
}

void logFailure(int number)
{
    LogNonCommsMessage(QStringLiteral("Error: Pharmacy import failed - Error ") + QString::number(number) +
                       QLatin1Char('.'));
}

}  // namespace

void mnuImportWexaPharmacyData_Click()
{
    FS_PROC(kModule, "Sub mnuImportWexaPharmacyData_Click");
    const std::optional<QString> chosen =
        chooseImportFile(QStringLiteral("Open Wexa Pharmacy Data File"), QStringLiteral("Text Files (*.txt)|*.txt"),
                         platform::os::appPath(), QStringLiteral("Pharmacy.txt"));
    if (!chosen) {
        // A cancelled dialog is logged as a failed import, with the dialog's own cancel number.
        logFailure(cdlCancel);
        return;
    }
    const QString file = *chosen;
    if (file.isEmpty())
        return;
    LineImport run(pharmacyTexts(), file);
    // Declared outside the try because the messages after it depend on how the pass ended.
    LineImport::PassEnd end = LineImport::PassEnd::Ended;
    try {
        if (!run.prepare())
            return;
        // Both storePharmacyLine and addMiscellaneousProduct put their products in department 1,
        // which this makes sure exists.
        addPharmacyDepartment();
        auto rs = run.emptyTable(QStringLiteral("tblPluRetail"));
        const Pharmacy site{getConfig(1).toString(), getConfig(7).toDouble()};
        auto add = pharmacyAppender(*rs);
        end = run.readPass([&](int32_t line) { return storePharmacyLine(*add, site, line); });
        // Only Ended leaves here. A pass that stopped at a line but is to be kept goes on to the
        // commit, and the message below names the line.
        if (end == LineImport::PassEnd::Ended)
            return;
        // Comes after the pass, so that products from the file have first claim on their codes and
        // this one gives way.
        addMiscellaneousProduct(*add, site);
        add.reset();
        rs->Close();
        run.commitTrans();
        run.endPass();
    } catch (const platform::RuntimeError& e) {
        // 53 is the Visual Basic error "File not found". Errors other than this and a storage
        // fault show no message here, but each one is logged below.
        if (e.number() == 53)
            MsgBox(appShortName + QStringLiteral(" cannot find the Wexa Pharmacy Data File ") + file +
                       QStringLiteral(". "),
                   vbOKOnly + vbCritical, QStringLiteral("Error Opening File"));
        else if (platform::dao::isStorageFault(e))
            reportStorageFault(e, QStringLiteral("Wexa Pharmacy"));
        logFailure(e.number());
        return;
    }
    if (end == LineImport::PassEnd::Read) {
        MsgBox(appShortName + QStringLiteral(" database successfully updated from Wexa Pharmacy Data File."),
               vbOKOnly + vbInformation, QStringLiteral("Database Import"));
        LogNonCommsMessage(QStringLiteral("Info: Successfully imported ") + QString::number(run.lineTotal()) +
                           QStringLiteral(" Product records."));
    } else {
        // Kept at the user's word after a line that could not be understood.
        const QString kept = run.stoppedLine() > 1
            ? QStringLiteral("lines 1 to ") + QString::number(run.stoppedLine() - 1)
            : QStringLiteral("no line");
        MsgBox(appShortName + QStringLiteral(" database updated from ") + kept +
                   QStringLiteral(" of the Wexa Pharmacy Data File only; line ") + QString::number(run.stoppedLine()) +
                   QStringLiteral(" and the lines after it were not imported."),
               vbOKOnly + vbExclamation, QStringLiteral("Database Import"));
        LogNonCommsMessage(QStringLiteral("Info: Imported ") + kept + QStringLiteral(" of ") +
                           QString::number(run.lineTotal()) + QStringLiteral(" of the Wexa Pharmacy Data File; line ") +
                           QString::number(run.stoppedLine()) + QStringLiteral(" could not be understood."));
    }
    // Runs after a full and a partial import alike, since both have changed the number of
    // products.
    comms_runs::hooks().updatePLUCountDisplay();
}
