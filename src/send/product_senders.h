#pragma once
// The senders of the site's products (PLUs and EANs), departments and linked
// EANs, and of a register's TCP/IP interface settings (file 15). True when
// every record and the final flush were accepted; on False commsErrorCode
// holds the reason (unchanged where the type has no such record).

#include "link/comms_context.h"

#include <QString>
#include <QStringList>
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

// The records whose descriptions the last product or department send cut to
// fit their fields, among the records it sent: their codes by width, and what
// they are ("product", "department").
struct CutTexts {
    QString noun;
    std::map<int16_t, QStringList> codes;
};
extern CutTexts cutTexts;
// Those records as a results line says them ("2 products with descriptions
// cut to 16 characters: 1, 4"); empty when none was cut.
QString cutTextsNote();

bool sendPLUFile(comms_t& ct, bool modifiedOnly, bool DontClearModifiedFlag);
bool sendDEPTFile(comms_t& ct, bool modifiedOnly);
bool sendLinkedEanFile(comms_t& ct, bool Progress, bool modifiedOnly);
bool SendTcpConfig(comms_t& ct, const bool& allowCalvTransChange);
