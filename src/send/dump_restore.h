#pragma once
// The restore of all files from a whole-register dump: the register's
// layouts are fetched and compared with the dump's, and only when they match
// is every section of the dump sent back, record by record.

#include "link/comms_context.h"

// Restores the dump file OutputFileName to the register. True when the
// layouts matched and every record and every flush was accepted.
bool blow_Veltra_register(comms_t& ct);
