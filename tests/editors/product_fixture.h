#pragma once
// The program started up to its main window on a blank site database, with the
// product editor opened through the main window's "&Products" button.

#include "app_fixture.h"

#include "editors/frm_products39.h"
#include "platform/dao/dao.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class ProductEditorFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window through the main window's button; action drives it and
    // closes it (a window left open is closed and reported).
    void openWindow(const std::function<void(frmProducts39&)>& action);
    static void ready(frmProducts39& f);
    // Closes the window as the Close button does.
    static void close(frmProducts39& f);

    void exec(const QString& sql, const platform::dao::Parameters& params = {});
    QVariant value(const QString& sql, const platform::dao::Parameters& params = {});
    int count(const QString& sql, const platform::dao::Parameters& params = {});
    void addDepartment(int number, const QString& description = {});
    // A product row as an import stores it; more columns by name in extra.
    void addProduct(const QString& code, const QString& description = {}, bool modified = false,
                    const QList<QPair<QString, QVariant>>& extra = {});
    void addLink(const QString& pluNum, const QString& ean);
    QVariant column(const QString& code, const QString& name);
    static QStringList gridCodes(frmProducts39& f);
};
