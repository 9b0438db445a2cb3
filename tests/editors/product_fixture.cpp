/*
 * Closes the link window after a test, and gives tests direct SQL access to links and product
 * columns beside the codes shown in the grid.
 */
#include "product_fixture.h"

#include "database/database_access.h"
#include "editors/products/frm_linked_ean.h"

void ProductEditorFixture::TearDown()
{
    // Unloaded first, while the base fixture's set-up still stands.
    frmLinkedEAN::unload();
    EditorFixture::TearDown();
}

void ProductEditorFixture::addLink(const QString& pluNum, const QString& ean)
{
    exec(QStringLiteral("INSERT INTO tblLinkedBarcodes (PluNum, EanNum, LocationNumber) VALUES (?, ?, 1)"),
         {pluNum, ean});
}

QVariant ProductEditorFixture::column(const QString& code, const QString& name)
{
    // Only the code can be a parameter; a column name has to be part of the SQL.
    return value(QStringLiteral("SELECT [%1] FROM tblPluRetail WHERE Code = ?").arg(name), {code});
}

QStringList ProductEditorFixture::gridCodes(frmProducts39& f)
{
    return gridColumn(f.vsFgProd);
}
