/*
 * Fills table FDS from built-in field sizes, with some record counts taken from the capacity
 * globals. The capacities are reset, then filled by the receive handlers, and only then may
 * Save1020FdsData or Save801FdsData run, with ct.run.currentRecordset open. Each passes its files
 * through a Write function to writeRow, which adds one record. A failed row does not stop the
 * others, but it makes the final result false.
 */
#include "link/fixed_layouts.h"

#include "faults/fs_guard.h"
#include "link/progress.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"

#include <QDateTime>

int16_t MaxNumbersFile1 = 0, MaxNumbersFile17 = 0, MaxNumbersFile145 = 0, MaxNumbersFile65 = 0, MaxNumbersFile81 = 0;
int16_t MaxDeptCount = 0, PluCapacity = 0;

void resetRegisterCapacities()
{
    FS_PROC("RvFixedFds", "Sub resetRegisterCapacities");
    MaxNumbersFile1 = MaxNumbersFile17 = MaxNumbersFile145 = MaxNumbersFile65 = MaxNumbersFile81 = 0;
    MaxDeptCount = PluCapacity = 0;
}

void setClerkFileDefinitions(int16_t reg_Type, int16_t& clerkFn, int16_t& cashierFn)
{
    FS_PROC("RvFixedFds", "Sub setClerkFileDefinitions", faults::fsArgs("reg_Type", reg_Type));
    const rvlink::regtypes::RegisterType& t = rvlink::regtypes::registerType(reg_Type);
    clerkFn = t.clerkFile;
    cashierFn = t.cashierFile;
}

dataSize_t SetDataSizes(int16_t f1, int16_t f2, int16_t f3, int16_t f4, int16_t f5, int16_t f6, int16_t f7, int16_t f8,
                        int16_t f9, int16_t f10, int16_t f11, int16_t f12, int16_t f13, int16_t f14, int16_t f15,
                        int16_t f16)
{
    // The position is the field number: in SetDataSizes(6, 0, 3, 16) field 1 has 6 bytes, field 2
    // is absent and field 4 has 16. Fields past the sixteenth stay 0.
    dataSize_t d{};
    const int16_t v[] = {f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16};
    for (int i = 0; i < 16; ++i)
        d[i] = v[i];
    return d;
}

namespace {

int16_t writeRow(comms_t& ct, int16_t file_Number, int16_t num_Records, int16_t num_Fields, int16_t label_Size,
                 const dataSize_t& data_Sizes)
{
    // A missing recordset raises an error to the caller instead of counting as a failed row.
    if (!ct.run.currentRecordset)
        platform::raise(91);
    platform::dao::Recordset& rs = *ct.run.currentRecordset;
    rs.AddNew();
    rs.Fields(QStringLiteral("registerNumber")) = ct.layout.registerNumber();
    rs.Fields(QStringLiteral("regtype")) = int(ct.layout.regtype);
    rs.Fields(QStringLiteral("FileNumber")) = int(file_Number);
    rs.Fields(QStringLiteral("numfields")) = int(num_Fields);
    rs.Fields(QStringLiteral("NumRecords")) = int(num_Records);
    rs.Fields(QStringLiteral("labelsize")) = int(label_Size);
    // Columns count from 1 and data_Sizes from 0, so F1Size takes data_Sizes[0].
    for (int k = 1; k <= 79; ++k)
        rs.Fields(QStringLiteral("F%1Size").arg(k)) = int(data_Sizes[k - 1]);
    rs.Fields(QStringLiteral("DateUpdated")) = QDateTime::currentDateTime().toString(Qt::ISODate);
    try {
        rs.Update();
        // Cleared on success, or the test below would take an earlier row's error for this one's.
        lastDbErrorNumber = 0;
        lastDbErrorText.clear();
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
        lastDbErrorNumber = e.number();
        lastDbErrorText = e.description();
        // Drops the pending new record so that the next row can begin its own. An error from the
        // cancel is ignored, as the cause is already noted.
        try {
            rs.CancelUpdate();
        } catch (const platform::RuntimeError&) {
        }
    }
    if (lastDbErrorNumber != 0) {
        commsErrorCode = 24;
        return 1;
    }
    if (perRecordProgress)
        Step_Progress();
    return 0;
}

}  // namespace

int16_t Write1020FDS(comms_t& ct, int16_t file_Number, int16_t num_Records, int16_t num_Fields, int16_t label_Size,
                     const dataSize_t& data_Sizes)
{
    FS_PROC("RvFixedFds", "Function Write1020FDS",
            faults::fsArgs("file_Number", file_Number, "num_Records", num_Records));
    // A skipped file returns 0 and so counts as success.
    if (num_Records == 0)
        return 0;
    return writeRow(ct, file_Number, num_Records, num_Fields, label_Size, data_Sizes);
}

int16_t Write801FDS(comms_t& ct, int16_t file_Number, int16_t num_Records, int16_t num_Fields, int16_t label_Size,
                    const dataSize_t& data_Sizes)
{
    FS_PROC("RvFixedFds", "Function Write801FDS",
            faults::fsArgs("file_Number", file_Number, "num_Records", num_Records));
    // Unlike Write1020FDS, this stores rows with 0 records too, which Save801FdsData relies on for
    // several files.
    return writeRow(ct, file_Number, num_Records, num_Fields, label_Size, data_Sizes);
}

bool Save1020FdsData(comms_t& ct)
{
    FS_PROC("RvFixedFds", "Function Save1020FdsData");
    int16_t clerkFn = 0, cashierFn = 0;
    // The file numbers are those of type 1020 whatever ct.layout.regtype holds, while writeRow
    // stores the actual type.
    setClerkFileDefinitions(1020, clerkFn, cashierFn);
    int failed = 0;
    // Adds up the 1s of failed rows; every row is declared with 15 fields.
    auto w = [&](int16_t file, int16_t recs, int16_t label, const dataSize_t& d) {
        failed += Write1020FDS(ct, file, recs, 15, label, d);
    };
    if (MaxNumbersFile1 != 0)
        w(1, MaxNumbersFile1, 1, SetDataSizes(6, 0, 3, 16, 0, 0, 0, 9, 9));
    if (MaxNumbersFile17 != 0)
        w(17, MaxNumbersFile17, 3, SetDataSizes(7, 0, 6, 16, 0, 4, 0, 18, 18));
    if (MaxNumbersFile145 != 0)
        w(145, MaxNumbersFile145, 2, SetDataSizes(95));
    // One capacity decides over four files: the clerk file, the one after it, 67 and 68. At 0 none
    // of them gets a row.
    if (MaxNumbersFile65 != 0) {
        w(clerkFn, MaxNumbersFile65, 1, SetDataSizes(2, 0, 0, 12));
        w(int16_t(clerkFn + 1), 11, 2, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 8, 8));
        w(67, 11, 2, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 8, 0));
        w(68, 11, 2, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 8, 0));
    }
    // The cashier files follow the same pattern, with 48 records in the three dependent ones.
    if (MaxNumbersFile81 != 0) {
        w(cashierFn, MaxNumbersFile81, 1, SetDataSizes(7, 1, 0, 12));
        w(int16_t(cashierFn + 1), 48, 2, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 8, 8));
        w(83, 48, 2, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 8, 0));
        w(84, 48, 2, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 8, 0));
    }
    // From here on the counts are fixed and the rows are written whatever the capacities are.
    w(18, 15, 1, SetDataSizes(18));
    w(19, 15, 1, SetDataSizes(18));
    w(21, 10, 1, SetDataSizes(19, 0, 0, 12));
    w(49, 83, 2, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 8, 8));
    w(97, 48, 1, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 8, 0));
    w(113, 32, 3, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 8, 0));
    w(162, 160, 2, SetDataSizes(12));
    return failed == 0;
}

bool Save801FdsData(comms_t& ct)
{
    FS_PROC("RvFixedFds", "Function Save801FdsData");
    int16_t clerkFn = 0, cashierFn = 0;
    setClerkFileDefinitions(801, clerkFn, cashierFn);
    int failed = 0;
    auto w = [&](int16_t file, int16_t recs, int16_t label, const dataSize_t& d) {
        failed += Write801FDS(ct, file, recs, 15, label, d);
    };
    w(1, MaxDeptCount, 1, SetDataSizes(5, 0, 3, 12, 0, 0, 0, 9, 9));
    w(17, PluCapacity, 2, SetDataSizes(2, 0, 3, 12, 0, 0, 0, 9, 0));
    // With 0 records the row still supplies label and field sizes, while fds_file_size answers 0
    // for this file.
    w(33, 0, 2, SetDataSizes(2, 0, 0, 0, 0, 0, 0, 9, 9));
    w(clerkFn, 0, 1, SetDataSizes(1, 2, 0, 12));
    w(int16_t(clerkFn + 1), 0, 2, SetDataSizes(2, 0, 0, 0, 0, 0, 0, 9, 9));
    w(97, 24, 1, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 9, 0));
    w(113, 0, 3, SetDataSizes(0, 0, 0, 0, 0, 0, 0, 0, 9));
    w(160, 0, 0, SetDataSizes(24));
    // The 0 stored here does not reach callers of fds_file_size, which answers 130 for file 164
    // without reading the row.
    w(164, 0, 2, SetDataSizes(12));
    return failed == 0;
}
