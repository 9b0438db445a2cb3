#pragma once
// Builders of the job texts that open every session with a register.

#include "link/comms_context.h"

#include <QString>
#include <initializer_list>

// Read job "/20-" (or "/21-") + job type + "/" + file + "/" [+ "/" + key range + "/"].
void comms_params_init(comms_t& ct, bool twentyOneJob, int16_t job_type, int16_t file, bool has_key_range,
                       bool is_hex_key_range, int32_t low_key_value, int32_t high_key_value);
// Appends one field-selection mask and "/" to ct.link.jobString.
void add_field_list(comms_t& ct, std::initializer_list<int16_t> fields);
// key_size times "F" (hex) or "9".
QString max_key_value(int16_t key_size, bool ishex);
// Weight of a field's bit within its hex digit: 8, 4, 2 or 1.
int16_t bitfld(int16_t field);
