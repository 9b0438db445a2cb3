#include "link/fds.h"

#include "faults/fs_guard.h"
#include "link/fds_layouts.h"
#include "link/fds_table.h"
#include "link/link_session.h"
#include "link/record_fields.h"
#include "link/veltra_comms.h"

namespace {

// A byte of a layout packet ("/HDR1/" and its bytes) at hex position p.
int32_t descByte(const QByteArray& data, int p)
{
    return bufferByte(data, p, 7);
}

}  // namespace

void scan_fds(comms_t& ct, const QByteArray& data, bool storeLayout)
{
    FS_PROC("VeltraComms", "Sub scan_fds");
    ct.layout.fieldLength.fill(0);
    ct.layout.fieldLengthByNumber.fill(0);
    ct.layout.fieldOffset.fill(0);
    ct.layout.fieldOffsetByNumber.fill(0);
    ct.layout.fieldCount = 0;
    ct.layout.recordLength = 0;

    ct.layout.rxFileNumber = int16_t(descByte(data, 7));
    bool store = false;
    FDSEntry row;
    if (ct.layout.rxFileNumber == 0) {
        ct.layout.rxFileNumber = int16_t(-descByte(data, 9));
    } else if (storeLayout && rvlink::linkOps(ct).keepsLayouts) {
        store = true;
        row.registerNumber = ct.layout.registerNumber();
        row.FileNumber = ct.layout.rxFileNumber;
        row.NumRecords = descByte(data, 11) * 256 + descByte(data, 13);
    }
    ct.layout.rxHdrFlagA = int16_t(descByte(data, 21));
    ct.layout.rxHdrFlagB = int16_t(descByte(data, 23));

    // "/HDR1/" and ten bytes before the field sizes.
    int n = int(data.size()) - 16;
    // Register input is bounded by the layout arrays: at most 79 field sizes.
    n = std::clamp(n, -1, 79);
    row.numfields = int16_t(std::max(n, 0));
    for (int k = 0; k <= n; ++k) {
        int32_t s = descByte(data, 25 + 2 * k);
        if (s < 0)
            s = 0;  // a damaged pair is no field
        if (k == 0)
            row.labelsize = int16_t(s);
        else {
            row.fieldSize[k - 1] = int16_t(s);
            row.fieldSizeByNumber[k] = int16_t(s);
        }
        int16_t len = int16_t(2 * s);
        // 79 fields of 255 bytes would pass the 16-bit record length: a field
        // that does not fit is no field (no register sends records this long).
        if (int32_t(ct.layout.recordLength) + len > INT16_MAX)
            len = 0;
        ct.layout.fieldLengthByNumber[k] = len;
        if (len != 0) {
            ct.layout.fieldLength[ct.layout.fieldCount] = len;
            ct.layout.fieldOffset[ct.layout.fieldCount] = ct.layout.recordLength;
            ct.layout.fieldOffsetByNumber[k] = ct.layout.recordLength;
            ++ct.layout.fieldCount;
            ct.layout.recordLength = int16_t(ct.layout.recordLength + len);
        }
    }
    if (store && ct.run.runDatabase)
        rvlink::storeFdsRow(*ct.run.runDatabase, ct.layout, row);
}

bool getRVFDSEntry(const QString& reg_Number, int16_t file, FDSEntry& f)
{
    FS_PROC("VeltraComms", "Function getRVFDSEntry", faults::fsArgs("reg_Number", reg_Number, "file", file));
    FDSEntry row = f;
    if (!rvlink::loadSiteFdsRow(RNFormat(reg_Number), file, row))
        return false;
    f = row;
    return true;
}

dataSize_t fds_data_sizes(RegisterLayout& layout, int16_t file, std::initializer_list<int16_t> fields)
{
    FS_PROC("VeltraComms", "Function fds_data_sizes", faults::fsArgs("file", file));
    dataSize_t out{};
    if (!GetFDSEntry(layout, file))
        return out;
    const int n = std::clamp<int>(layout.cachedFds.numfields, 0, 79);
    for (const int16_t v : fields) {
        if (v == 0)
            break;
        if (v == -1) {
            for (int i = 0; i < n; ++i)
                out[i] = layout.cachedFds.fieldSize[i];
            break;
        }
        // Only fields of this file's layout: entries beyond it hold an earlier file's sizes.
        if (v >= 1 && v <= n)
            out[v - 1] = layout.cachedFds.fieldSize[v - 1];
    }
    return out;
}
