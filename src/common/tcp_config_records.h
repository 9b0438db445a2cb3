#pragma once
// The records of file 15, a register's TCP/IP interface and gaming settings:
// one record per kind (label = kind, one data field of S bytes). The sender
// builds them from a tblTcpConfig row, the retrieve reads them back.

#include "common/product_records.h"

#include <QByteArray>
#include <QString>

namespace common::tcpconfig {

// What kinds 3, 10, 11 and 12 take from the comms context.
struct Identity {
    QString registerNumber;  // as RNFormat gives it
    QString registerName;
    QString realmUser;
    QString realmPassword;
};

// Record text of a kind: its two hex digits, its data, "0" up to 2 + 2 S.
QString recordText(int32_t kind, int16_t S, const common::products::RowReader& row, const Identity& id,
                   bool allowCalvTransChange);

// The columns a received record of kinds 2 to 14 sets (none for the others);
// data is the bytes of the record's data field.
common::products::Columns decodeRecord(int32_t kind, QByteArrayView data);

// The kinds whose data are secrets (ISP and realm password).
bool isSecretKind(int32_t kind);

}  // namespace common::tcpconfig
