#pragma once
// Remote Z clearing (module RvRJE): report-and-reset jobs for the clerk,
// cashier, PLU, EAN, transaction, hourly and customer totals of a register.

#include "link/comms_context.h"

// True when setting 39 skips the clearing or every job that ran ended with 1
// (or -1); False with nothing sent when the register has no PLU layout.
// clearCustomers false passes the customer totals over (a read that could not
// decode them must not clear them unread).
bool ZedTheRegister(comms_t& ct, bool include_clerks, bool clearCustomers = true);
bool Clear1300CustomerSales1(comms_t& ct);
bool Clear1300CustomerSales2(comms_t& ct);
