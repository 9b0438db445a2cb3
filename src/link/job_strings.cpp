/*
 * Builds the job text in ct.link.jobString piece by piece. comms_params_init starts it afresh with
 * job, file and optional key range, so it has to run before add_field_list, which appends a field
 * mask to whatever is there. Both depend on the layout held in the context: label size, file size
 * and field count come from it.
 */
#include "link/job_strings.h"

#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/fds_layouts.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"

#include <cstdlib>

void comms_params_init(comms_t& ct, bool twentyOneJob, int16_t job_type, int16_t file, bool has_key_range,
                       bool is_hex_key_range, int32_t low_key_value, int32_t high_key_value)
{
    // With a two-byte label, low 1 and high 50 in decimal, the range part is "/0001-0050/".
    FS_PROC("VeltraComms", "Sub comms_params_init",
            faults::fsArgs("twentyOneJob", twentyOneJob, "job_type", job_type, "file", file, "has_key_range",
                           has_key_range, "is_hex_key_range", is_hex_key_range, "low_key_value", low_key_value,
                           "high_key_value", high_key_value));
    // Job 21 is not taken by every type, nor on MWS links.
    const bool job21 = twentyOneJob && rvlink::regtypes::takesJob21(ct.layout.regtype) && ct.link.commsType != commsMws;
    ct.link.jobString = job21 ? QStringLiteral("/21-") : QStringLiteral("/20-");
    // The link keeps the file number with its sign; the job text carries only its magnitude.
    ct.link.fileNumber = file;
    ct.link.jobString += NNFormat(job_type, QStringLiteral("00")) + QLatin1Char('/') + numToHex(std::abs(int(file)), 2) +
        QLatin1Char('/');
    if (has_key_range) {
        // Two characters per label byte, the width to which both ends of the range are padded.
        const int16_t w = int16_t(2 * fds_label_size(ct.layout, file));
        auto inWidth = [&](int64_t value) {
            return is_hex_key_range ? numToHexValue(value, false, w)
                                    : NNFormat(QVariant::fromValue<qlonglong>(value), QString(w, QLatin1Char('0')));
        };
        // A high key of 0 or more is taken as given. Below that, -2 or a register type that wants
        // it puts the file size there; otherwise the range is left open with the highest value the
        // width can show.
        QString high;
        if (high_key_value >= 0)
            high = inWidth(high_key_value);
        else if (rvlink::regtypes::keyRangeToFileSize(ct.layout.regtype) || high_key_value == -2)
            high = inWidth(fds_file_size(ct.layout, file));
        else
            high = max_key_value(w, is_hex_key_range);
        const QString low = inWidth(low_key_value);
        ct.link.jobString += QLatin1Char('/') + low + QLatin1Char('-') + high + QLatin1Char('/');
    }
    ct.link.jobString = ct.link.jobString.toUpper();
}

void add_field_list(comms_t& ct, std::initializer_list<int16_t> fields)
{
    FS_PROC("VeltraComms", "Sub add_field_list");
    // The mask needs the field count of the current register's layout. If that cannot be fetched,
    // jobString stays as it was, without a mask.
    if (ct.layout.cachedFds.registerNumber != ct.layout.registerNumber()) {
        if (!GetFDSEntry(ct.layout, 1))
            return;
    }
    const int n = ct.layout.cachedFds.numfields;
    int digits[20] = {};
    // -1 selects every field and 0 ends the list early. Weights are added, so a field may be
    // listed only once. Fields 1, 3 and 6 of a six-field layout give 8+2 and 4, hence "A4/".
    for (const int16_t field : fields) {
        if (field == -1) {
            for (int& d : digits)
                d = 15;
            break;
        }
        if (field == 0)
            break;
        if (field >= 1 && field <= n && field <= 80)
            digits[(field - 1) / 4] += bitfld(field);
    }
    // One digit per four fields, enough to select every field of the layout.
    const int count = qBound(0, (n + 3) / 4, 20);
    for (int k = 0; k < count; ++k)
        ct.link.jobString += QLatin1Char(rvlink::bytecodes::hexChar(unsigned(digits[k])));
    ct.link.jobString += QLatin1Char('/');
}

QString max_key_value(int16_t key_size, bool ishex)
{
    FS_PROC("VeltraComms", "Function max_key_value", faults::fsArgs("key_size", key_size, "ishex", ishex));
    return QString(qMax<int16_t>(key_size, 0), ishex ? QLatin1Char('F') : QLatin1Char('9'));
}

int16_t bitfld(int16_t field)
{
    FS_PROC("VeltraComms", "Function bitfld", faults::fsArgs("field", field));
    static const int16_t weights[4] = {8, 4, 2, 1};
    // The second remainder keeps the index within 0 to 3 even for field 0 or below.
    return weights[((field - 1) % 4 + 4) % 4];
}
