#include "product_fixture.h"

#include "database/database_access.h"
#include "editors/frm_linked_ean.h"

void ProductEditorFixture::TearDown()
{
    frmLinkedEAN::unload();
    EditorFixture::TearDown();
}

void ProductEditorFixture::addDepartment(int number, const QString& description)
{
    exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription) VALUES (?, ?)"),
         {number, description.isNull() ? QVariant() : QVariant(description)});
}

void ProductEditorFixture::addProduct(const QString& code, const QString& description, bool modified,
                                      const QList<QPair<QString, QVariant>>& extra)
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("tblPluRetail"), platform::dao::dbOpenDynaset);
    rs->AddNew();
    rs->Fields(QStringLiteral("Code")).setValue(code);
    const QString c14 = (QStringLiteral("00000000000000") + code).right(14);
    rs->Fields(QStringLiteral("Code14")).setValue(c14);
    rs->Fields(QStringLiteral("PluString")).setValue(c14);
    rs->Fields(QStringLiteral("Description1")).setValue(description);
    rs->Fields(QStringLiteral("DeptNum")).setValue(2);
    rs->Fields(QStringLiteral("Modified")).setValue(modified);
    for (const auto& [name, v] : extra)
        rs->Fields(name).setValue(v);
    rs->Update();
    rs->Close();
}

void ProductEditorFixture::addLink(const QString& pluNum, const QString& ean)
{
    exec(QStringLiteral("INSERT INTO tblLinkedBarcodes (PluNum, EanNum, LocationNumber) VALUES (?, ?, 1)"),
         {pluNum, ean});
}

QVariant ProductEditorFixture::column(const QString& code, const QString& name)
{
    return value(QStringLiteral("SELECT [%1] FROM tblPluRetail WHERE Code = ?").arg(name), {code});
}

QStringList ProductEditorFixture::gridCodes(frmProducts39& f)
{
    QStringList out;
    for (int r = 1; r < f.vsFgProd->Rows(); ++r)
        out << f.vsFgProd->TextMatrix(r, 0);
    return out;
}
