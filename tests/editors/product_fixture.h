#pragma once
// The program started up to its main window on a blank site database, with the
// product editor opened through the main window's "&Products" button.

#include "editor_fixture.h"

#include "editors/products/frm_products39.h"
#include "platform/dao/dao.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// openWindow opens it through the main window's button; action drives it and
// closes it (close(f) as the Close button does; a window left open is closed
// and reported).
class ProductEditorFixture : public EditorFixture<frmProducts39> {
protected:
    ProductEditorFixture() : EditorFixture(QStringLiteral("frmProducts39"), &frmMain::cmdEditProducts) {}
    void TearDown() override;

    void addLink(const QString& pluNum, const QString& ean);
    QVariant column(const QString& code, const QString& name);
    static QStringList gridCodes(frmProducts39& f);
};
