#pragma once
// A copy of the blank site database as the open site database (TheDatabase,
// currentDatabasePath), with helpers that fill its departments and products.

#include "fixtures.h"

#include "platform/dao/dao.h"

#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class ReportFixture : public testsupport::TempFolders {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql, const platform::dao::Parameters& params = {});
    void addDepartment(int number, const QString& description, const QVariant& price);
    // A product with its seven prices (Null where not given).
    void addProduct(const QString& code, const QString& description, int dept, const QVariantList& prices = {});
    // `count` products with codes 1.. and prices of a few digits, in one transaction.
    void addProducts(int count);
    platform::dao::RecordsetPtr open(const QString& sql);
};
