// The product editor on a site database of 50,000 products and 20 departments:
// Form_Load to the first product shown, one arrow-key selection change in the
// grid, and "Mark ALL Products as Modified", each beside the raw SQLite work it
// stands for (a step loop over the grid statement's three columns in Code14
// order; an indexed SELECT * by code plus filling the fields; one UPDATE of
// every row). Reports the times (fastest of several warm runs), their ratios
// and the peak resident memory.

#include "app/count_display.h"
#include "comms_runs/run_services.h"
#include "database/database_access.h"
#include "editors/products/frm_products39.h"
#include "platform/dao/dao.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace platform::dao;
using platform::forms::MaskEdBox;
using platform::forms::TextBox;

constexpr int kProducts = 50000;
constexpr int kDepartments = 20;
constexpr int kRuns = 5;

QString g_path;

void fill()
{
    Workspace& ws = DBEngine().Workspaces(0);
    DatabasePtr db = ws.OpenDatabase(g_path, false, false, QString());
    sqlite3* h = db->handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO tblPluRetail (Code, Code14, PluString, Description1, Description2, DeptNum, "
                       "Price1, Price2, ProgramTax, HappyHour, PointsX, PintQty, KeyAttribute, \"Delete\", Modified) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < kProducts; ++i) {
        // codes out of order and of both kinds, so the order comes from the index
        const long long code = i % 10 == 0 ? 1000000000LL + i : (i * 7919LL) % 900000 + 1;
        const QByteArray c = QByteArray::number(code), c14 = c.rightJustified(14, '0');
        const QByteArray d1 = "Product " + c, d2 = "Second " + c;
        sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, d1.constData(), int(d1.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, d2.constData(), int(d2.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 6, i % kDepartments + 1);
        sqlite3_bind_double(st, 7, 1.25 + i % 100);
        sqlite3_bind_double(st, 8, 2.5);
        sqlite3_bind_int(st, 9, i % 256);
        sqlite3_bind_int(st, 10, i % 128);
        sqlite3_bind_int(st, 11, i % 1000);
        sqlite3_bind_int(st, 12, i % 100);
        sqlite3_bind_int(st, 13, i % 16 + 1);
        sqlite3_bind_int(st, 14, i % 5 == 0 ? -1 : 0);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "product_editor: insert failed: %s\n", sqlite3_errmsg(h));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    for (int d = 1; d <= kDepartments; ++d) {
        const QByteArray sql = "INSERT INTO tblDepartments (DeptNum, DEPTDescription) VALUES (" +
            QByteArray::number(d) + ", 'Dept " + QByteArray::number(d) + "')";
        sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    db->Close();
}

sqlite3* rawOpen()
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    return h;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The grid statement's three columns, every row, in Code14 order, held as texts.
double rawList()
{
    QElapsedTimer t;
    t.start();
    sqlite3* h = rawOpen();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT Code, Description1, CASE WHEN Modified <> 0 THEN 'Yes' ELSE '' END "
                       "FROM tblPluRetail ORDER BY Code14",
                       -1, &st, nullptr);
    std::vector<QString> cells;
    cells.reserve(3 * kProducts);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 3; ++c)
            cells.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
    sqlite3_finalize(st);
    sqlite3_close(h);
    benchmark::DoNotOptimize(cells.data());
    return ms(t);
}

// Form_Load up to the first product in the fields, and the window shown.
double editorLoad()
{
    QElapsedTimer t;
    t.start();
    frmProducts39& f = frmProducts39::instance();
    f.Show(platform::forms::vbModeless);
    platform::forms::doEvents();
    const double elapsed = ms(t);
    if (f.vsFgProd->Rows() != kProducts + 1 || f.mebCode->Text().isEmpty())
        std::fprintf(stderr, "product_editor: %d rows, code %s\n", f.vsFgProd->Rows(), qPrintable(f.mebCode->Text()));
    return elapsed;
}

// An indexed look-up by code and every column put into a field of the window.
double rawSelectAndFill(frmProducts39& f, const QString& code)
{
    QElapsedTimer t;
    t.start();
    sqlite3* h = rawOpen();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT * FROM tblPluRetail WHERE Code = ?", -1, &st, nullptr);
    const QByteArray c = code.toUtf8();
    sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
    // The window's masked boxes and text boxes (the forms layer's classes carry no
    // meta-object of their own, so they are told apart by their C++ type).
    const QList<QLineEdit*> fields = f.findChildren<QLineEdit*>();
    if (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        int i = 0;
        for (QLineEdit* e : fields) {
            const QString v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i++ % n)));
            if (auto* m = dynamic_cast<MaskEdBox*>(e))
                m->setText(v);
            else if (auto* t = dynamic_cast<TextBox*>(e))
                t->setText(v);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return ms(t);
}

double arrowDown(frmProducts39& f)
{
    QElapsedTimer t;
    t.start();
    QTest::keyClick(f.vsFgProd, Qt::Key_Down);
    return ms(t);
}

// SQLite's own work: the data layer's triggers are off on this connection (they
// call the data layer's functions, which a bare connection lacks, so with them on
// the statement would fail at once and time nothing).
double rawUpdate()
{
    QElapsedTimer t;
    t.start();
    sqlite3* h = rawOpen();
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    if (sqlite3_exec(h, "UPDATE tblPluRetail SET Modified = -1", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_changes(h) != kProducts)
        std::fprintf(stderr, "product_editor: raw update failed: %s\n", sqlite3_errmsg(h));
    sqlite3_close(h);
    return ms(t);
}

double markAll(frmProducts39& f)
{
    platform::forms::DialogScript script(
        [](const QString& problem) { std::fprintf(stderr, "product_editor: %s\n", qPrintable(problem)); });
    script.answer(platform::forms::vbYes);
    script.answer(platform::forms::vbOK, QStringLiteral("Marked 50000 records as Modified."));
    QElapsedTimer t;
    t.start();
    f.mnuModifyAll_Click();
    return ms(t);
}

// The one statement the command runs, through the data layer.
double daoUpdate()
{
    QElapsedTimer t;
    t.start();
    TheDatabase->Execute(QStringLiteral("UPDATE tblPluRetail SET Modified = ?"), dbFailOnError, Parameters{true});
    return ms(t);
}

long peakRssKb()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("Veltralink.mdb"));
    if (!QFile::copy(QDir(QStringLiteral(ORV_SHIPPED_DIR)).filePath(QStringLiteral("Veltralink.mdb")), g_path)) {
        std::fprintf(stderr, "product_editor: no blank database in %s\n", ORV_SHIPPED_DIR);
        return 0;
    }
    QFile::setPermissions(g_path, QFile::ReadOwner | QFile::WriteOwner);
    fill();
    currentDatabasePath = g_path;
    mainWorkspace = &DBEngine().Workspaces(0);
    OpenVeltraDbase(false);
    comms_runs::hooks().updatePLUCountDisplay = [] { UpdatePLUCountDisplay(); };

    double rawListMs = 1e300, loadMs = 1e300, rawSelMs = 1e300, downMs = 1e300, rawUpdMs = 1e300, markMs = 1e300,
           daoMs = 1e300;
    rawList();  // warm: the file in the system's cache
    for (int run = 0; run <= kRuns; ++run) {
        const double r = rawList();
        const double l = editorLoad();
        frmProducts39& f = frmProducts39::instance();
        f.vsFgProd->setFocus();
        double down = 1e300, sel = 1e300;
        for (int k = 0; k < 20; ++k) {
            down = std::min(down, arrowDown(f));
            sel = std::min(sel, rawSelectAndFill(f, f.vsFgProd->TextMatrix(f.vsFgProd->Row(), 0)));
        }
        f.Primary2Right();
        const double u = rawUpdate();
        const double m = markAll(f);
        const double d = daoUpdate();
        frmProducts39::unload();
        platform::forms::doEvents();
        if (run == 0)
            continue;  // the first run loads Qt's fonts and styles
        rawListMs = std::min(rawListMs, r);
        loadMs = std::min(loadMs, l);
        rawSelMs = std::min(rawSelMs, sel);
        downMs = std::min(downMs, down);
        rawUpdMs = std::min(rawUpdMs, u);
        markMs = std::min(markMs, m);
        daoMs = std::min(daoMs, d);
    }
    std::printf("product_editor: %d products, %d departments (fastest of %d warm runs)\n", kProducts, kDepartments,
                kRuns);
    std::printf("  Form_Load to the first product   %8.2f ms   raw step loop, 3 columns %8.2f ms   ratio %6.2f x\n",
                loadMs, rawListMs, loadMs / rawListMs);
    std::printf("  arrow-key selection change       %8.3f ms   raw SELECT * by Code + fill %6.3f ms   ratio %6.2f x\n",
                downMs, rawSelMs, downMs / rawSelMs);
    std::printf("  Mark ALL as Modified             %8.2f ms   raw UPDATE of every row  %8.2f ms   ratio %6.2f x\n",
                markMs, rawUpdMs, markMs / rawUpdMs);
    std::printf("    the same UPDATE through the data layer  %8.2f ms   ratio %6.2f x (its per-row column checks;\n"
                "    the rest is the grid's requery and the product shown again)\n",
                daoMs, markMs / daoMs);
    std::printf("  peak resident memory             %8ld KB   (targets: 3x each)\n", peakRssKb());
    return 0;
}
