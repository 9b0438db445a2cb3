#pragma once
// The senders of the site's products (PLUs and EANs), departments and linked
// EANs, and of a register's TCP/IP interface settings (file 15). True when
// every record and the final flush were accepted; on False commsErrorCode
// holds the reason (unchanged where the type has no such record).

#include "link/comms_context.h"

#include <QString>
#include <cstdint>
#include <map>

// commsErrorCode of a product or department send that left out the records
// with a value their field cannot hold (a price of 10000.00 in six digits, a
// negative price, a code that is not 1 to 14 digits): each has a results line
// naming its code and column, the rest were sent.
constexpr int16_t kValuesDoNotFit = 54;
// The records the last product or department send left out, each with its
// line (set with kValuesDoNotFit).
extern int32_t unfitRecordCount;
// That line for one record: operation "<kind> <code>", Failed, the column.
void reportUnfitRecord(const RegisterLayout& layout, const QString& kind, const QString& code, const QString& column,
                       const QString& value);

// The descriptions the last product or department send cut to fit their
// fields, in the records it sent: how many were cut to each width.
extern std::map<int16_t, int32_t> cutTextCounts;
// Those counts as a results line says them ("3 descriptions cut to 16
// characters"); empty when none was cut.
QString cutTextsNote();

bool sendPLUFile(comms_t& ct, bool modifiedOnly, bool DontClearModifiedFlag);
bool sendDEPTFile(comms_t& ct, bool modifiedOnly);
bool sendLinkedEanFile(comms_t& ct, bool Progress, bool modifiedOnly);
bool SendTcpConfig(comms_t& ct, const bool& allowCalvTransChange);
