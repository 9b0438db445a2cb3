/*
 * Writes set-up rows through the fixture's statements, which are held by reference and so must
 * outlive this object.
 */
#include "register_rows.h"

namespace testsupport {

void RegisterRows::addRegister(const QString& regno, int type, const QString& name) const
{
    statements_.exec(
        QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, RegisterPort, "
                       "RegisterBaudRate, RegisterParity, RegisterDataBits, RegisterStopBits, RegisterCommsRetries, "
                       "RegisterLogoWidth, RegisterCommsLog, RegisterModemTimeout, RegisterTransportType) "
                       "VALUES (?, ?, ?, 1, 9600, 'None', 8, 1, '2', '30', 'No', 60, 0)"),
        {regno, type, name});
}

void RegisterRows::addLayout(const QString& regno, int type, int file, int labelSize, int records) const
{
    // The values follow the column list, so records is bound before labelSize, the reverse of the
    // parameters.
    statements_.exec(
        QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize) "
                       "VALUES (?, ?, ?, 1, ?, ?)"),
        {regno, type, file, records, labelSize});
}

void RegisterRows::addCatalogueRow(int type, int keyValue, const QString& function) const
{
    // The type is both part of the table's name and a column. The SKG comes from integer division:
    // a keyValue of 513 is stored with SKG 2.
    statements_.exec(
        QStringLiteral("INSERT INTO FreeKeyFunction%1 (RegType, KeyFunction, KeyValue, SKG) VALUES (?, ?, ?, ?)")
            .arg(type),
        {type, function, keyValue, keyValue / 256});
}

void RegisterRows::addKeyGroup(const QString& table, int skg, const QString& description, bool veltraSmart) const
{
    // A table name cannot be bound as a parameter, so it goes into the text.
    statements_.exec(QStringLiteral("INSERT INTO [%1] (VeltraSmart, Description, SKG) VALUES (?, ?, ?)").arg(table),
                     {veltraSmart, description, skg});
}

}  // namespace testsupport
