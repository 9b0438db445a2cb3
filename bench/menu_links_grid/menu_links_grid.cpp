// The PLU menu editor's links grid on a site database of 50,000 products and
// one register with 100 menus of 10 slots (PLUs, links to menus, empty
// slots): the links grid reloaded as a click on a menu row reloads it, up to
// every cell of the menu's ten slots read, beside the floor: the same ten rows
// through bare sqlite3 (the slots joined to the menu headers and, by the
// indexed 14-digit code, to the products), held as texts. Reports the times
// (fastest of several warm runs), their ratio, and the stored-query join the
// links once went through, for comparison.

#include "app/program_services.h"
#include "database/database_access.h"
#include "editors/slots/frm_plu_menus.h"
#include "platform/dao/dao.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace platform::dao;

// The FDS rows in fill() repeat 50000 and 100 as literals, so a change of kProducts or kMenus has
// to be made there too.
constexpr int kProducts = 50000;
constexpr int kMenus = 100;
constexpr int kSlots = 10;
constexpr int kRuns = 5;
constexpr int kClicks = 40;
const char* const kRegister = "000012";

QString g_path;

QByteArray productCode(int i)
{
    // Each code is distinct, as the primary data needs: every tenth product gets a ten-digit code,
    // the others one from 1 to 900000. 7919 shares no factor with 900000, so no two indexes below
    // 50,000 meet. Index 1 gives 7920, index 10 gives 1000000010. No code is 0, which leaves the
    // all-zero code free for empty slots.
    return QByteArray::number(i % 10 == 0 ? 1000000000LL + i : (i * 7919LL) % 900000 + 1);
}

void exec(sqlite3* h, const char* sql)
{
    // A failed statement is reported and the run goes on, so a faulty fill shows on stderr and
    // later in the row and cell checks.
    if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "menu_links_grid: %s: %s\n", sql, sqlite3_errmsg(h));
}

void fill()
{
    Workspace& ws = DBEngine().Workspaces(0);
    DatabasePtr db = ws.OpenDatabase(g_path, false, false, QString());
    // The layer opens the file, but the rows go in through its SQLite handle, in one transaction
    // so that no insert pays for a commit of its own.
    sqlite3* h = db->handle();
    exec(h, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO tblPluRetail (Code, Code14, PluString, Description1, DeptNum, Price1, "
                       "\"Delete\", Modified) VALUES (?, ?, ?, ?, ?, 1.25, 0, 0)",
                       -1, &st, nullptr);
    for (int i = 0; i < kProducts; ++i) {
        const QByteArray c = productCode(i), c14 = c.rightJustified(14, '0'), d = "Product " + c;
        // SQLITE_TRANSIENT makes SQLite copy the text: the byte arrays die at the end of each
        // pass, while bindings outlive the reset.
        sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, c14.constData(), int(c14.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, i % 20 + 1);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "menu_links_grid: product insert failed: %s\n", sqlite3_errmsg(h));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(h, "INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, RegisterPort, RegisterBaudRate, "
            "RegisterParity, RegisterDataBits, RegisterStopBits, RegisterCommsRetries, RegisterLogoWidth, "
            "RegisterCommsLog, RegisterModemTimeout, RegisterTransportType) "
            "VALUES ('000012', 1300, 'Bar', 1, 9600, 'None', 8, 1, '2', '30', 'No', 60, 0)");
    // Files 17 and 171 are given to the same register number and type as the menus below, with as
    // many records as there are products and menus.
    exec(h, "INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize, F1Size) "
            "VALUES ('000012', 1300, 17, 1, 50000, 7, 16)");
    exec(h, "INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize, F1Size) "
            "VALUES ('000012', 1300, 171, 1, 100, 1, 70)");
    sqlite3_prepare_v2(h,
                       "INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, MenuDesc, MenuPluSeq, "
                       "MenuPluNum) VALUES ('000012', 1300, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int m = 1; m <= kMenus; ++m) {
        for (int s = 1; s <= kSlots; ++s) {
            // Seven products, a link to the next menu, two empty slots.
            QByteArray code;
            // The index is taken modulo kProducts, so the slot names a product that exists. Menu
            // 1, slot 1 gives index 1108 and code 00000000674253. Slot 8 is FC and twelve digits,
            // again 14 characters; menu 1 links to menu 2 and menu 100 back to menu 1.
            if (s <= 7)
                code = productCode((m * 131 + s * 977) % kProducts).rightJustified(14, '0');
            else if (s == 8)
                code = "FC" + QByteArray::number(m % kMenus + 1).rightJustified(12, '0');
            else
                code = QByteArray(14, '0');
            const QByteArray desc = "Menu " + QByteArray::number(m);
            sqlite3_bind_int(st, 1, m);
            // Only slot 1 carries the menu's description, and rawLinks looks for it there. The
            // other slots need the explicit null, since a reset keeps the text bound before.
            if (s == 1)
                sqlite3_bind_text(st, 2, desc.constData(), int(desc.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, 2);
            sqlite3_bind_int(st, 3, s);
            sqlite3_bind_text(st, 4, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::fprintf(stderr, "menu_links_grid: slot insert failed: %s\n", sqlite3_errmsg(h));
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    exec(h, "COMMIT");
    db->Close();
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The ten rows of one menu through bare sqlite3, every cell held as a text.
double rawLinks(sqlite3* h, int menu)
{
    QElapsedTimer t;
    // Preparing and finalizing the statement are timed along with the rows, as a single query
    // would cost them.
    t.start();
    sqlite3_stmt* st = nullptr;
    // The slots are joined to themselves to find a linked menu's first slot, and to the products
    // by their 14-digit code. Slot 8 of menu 1 reads 02, -1, Menu - Menu 2; a product slot reads
    // its code, 0 and its description. An empty slot matches neither join, so its last two cells
    // are NULL and become null strings.
    sqlite3_prepare_v2(h,
                       "SELECT s.MenuPluSeq, CASE WHEN substr(s.MenuPluNum, 1, 2) = 'FC' THEN substr(s.MenuPluNum, "
                       "13, 2) ELSE s.MenuPluNum END, CASE WHEN m.MenuNumber IS NOT NULL THEN -1 WHEN p.Code14 IS NOT "
                       "NULL THEN 0 END, CASE WHEN m.MenuNumber IS NOT NULL THEN 'Menu - ' || m.MenuDesc ELSE "
                       "p.Description1 END FROM PluMenuPreset AS s LEFT JOIN PluMenuPreset AS m ON m.RegisterNumber "
                       "= s.RegisterNumber AND m.MenuPluSeq = 1 AND s.MenuPluNum = 'FC' || printf('%012d', "
                       "m.MenuNumber) LEFT JOIN tblPluRetail AS p ON p.Code14 = s.MenuPluNum WHERE s.RegisterNumber = "
                       "? AND s.MenuNumber = ? ORDER BY s.MenuPluSeq",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kRegister, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 2, menu);
    std::vector<QString> cells;
    cells.reserve(4 * kSlots);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 4; ++c)
            cells.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
    sqlite3_finalize(st);
    if (cells.size() != size_t(4 * kSlots))
        std::fprintf(stderr, "menu_links_grid: raw query gave %zu cells\n", cells.size());
    benchmark::DoNotOptimize(cells.data());
    return ms(t);
}

// A click on menu row `row`: the links grid reloaded and its cells read.
double click(frmPluMenus& f, int row)
{
    QElapsedTimer t;
    t.start();
    // The cells are read straight after this, with no turn of the event loop between, so the
    // reload has to be done by the time setRow returns.
    f.vsFgMenus->setRow(row);
    std::vector<QString> cells;
    cells.reserve(4 * kSlots);
    // Row 0 is the heading, so the slots start at row 1.
    for (int r = 1; r < f.vsFgMenuLinks->Rows(); ++r)
        for (int c = 0; c < 4; ++c)
            cells.push_back(f.vsFgMenuLinks->TextMatrix(r, c));
    // Taken before the check and its possible message, which are not part of the click.
    const double elapsed = ms(t);
    // Cell 3 is the description of the first slot, which fill() made a product, so an empty text
    // means the join found nothing. It is looked at only when all 40 cells are there.
    if (cells.size() != size_t(4 * kSlots) || cells[3].isEmpty())
        std::fprintf(stderr, "menu_links_grid: the grid shows %zu cells\n", cells.size());
    benchmark::DoNotOptimize(cells.data());
    return elapsed;
}

// The links joined to the stored list of every menu and product.
double storedQueryJoin(int menu)
{
    QElapsedTimer t;
    t.start();
    // Opening, walking and closing the recordset are all timed; of each row only the description
    // is read.
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("Select PluMenuPreset.MenuPluSeq as [PLU Seq], iif(left(MenuPluNum,2)=\"FC\",right(MenuPluNum,"
                       "2),MenuPluNum)as [PLU/Menu #], qryMenuPlus14.IsMenu AS [Menu], qryMenuPlus14.Description From "
                       "PluMenuPreset LEFT JOIN qryMenuPlus14 ON PluMenuPreset.MenuPluNum = qryMenuPlus14.Code AND "
                       "(PluMenuPreset.RegisterNumber = qryMenuPlus14.RegisterNumber OR qryMenuPlus14.RegisterNumber = "
                       "'0') Where PluMenuPreset.RegisterNumber = ? and MenuNumber = ? Order by MenuPluSeq"),
        dbOpenSnapshot, Parameters{QString::fromLatin1(kRegister), menu});
    int rows = 0;
    for (; !rs->EOF_(); rs->MoveNext())
        benchmark::DoNotOptimize(rs->Fields(3).Value()), ++rows;
    rs->Close();
    if (rows != kSlots)
        std::fprintf(stderr, "menu_links_grid: the stored-query join gave %d rows\n", rows);
    return ms(t);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("Veltralink.mdb"));
    // The work is done on a copy in a temporary folder, so the shipped database stays as it is.
    // Without it the program says so and ends with exit code 0.
    if (!QFile::copy(QDir(QStringLiteral(ORV_SHIPPED_DIR)).filePath(QStringLiteral("Veltralink.mdb")), g_path)) {
        std::fprintf(stderr, "menu_links_grid: no blank database in %s\n", ORV_SHIPPED_DIR);
        return 0;
    }
    // The copy takes over the source's permissions, and a read-only one could not be filled.
    QFile::setPermissions(g_path, QFile::ReadOwner | QFile::WriteOwner);
    // fill() commits and closes its own connection before the program's database is opened on the
    // same path.
    fill();
    currentDatabasePath = g_path;
    mainWorkspace = &DBEngine().Workspaces(0);
    OpenVeltraDbase(false);
    // Any message box is a fault of the set-up: told, never waited on.
    platform::forms::DialogScript script(
        [](const QString& problem) { std::fprintf(stderr, "menu_links_grid: %s\n", qPrintable(problem)); });
    installProgramServices();

    sqlite3* raw = nullptr;
    // A connection of its own, apart from the program's, kept open across the runs so that opening
    // it is never in the floor's time.
    sqlite3_open_v2(QFile::encodeName(g_path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    double rawMs = 1e300, clickMs = 1e300;
    // Counts from 0 to kRuns inclusive: one warm-up run and five that are measured, each showing
    // the form and unloading it again.
    for (int run = 0; run <= kRuns; ++run) {
        frmPluMenus& f = frmPluMenus::instance();
        f.Show(platform::forms::vbModeless);
        platform::forms::doEvents();
        if (f.vsFgMenus->Rows() != kMenus + 1)
            std::fprintf(stderr, "menu_links_grid: %d menu rows\n", f.vsFgMenus->Rows() - 1);
        for (int k = 0; k < kClicks; ++k) {
            // Steps through rows 2 to 100: 2, 39, 76, 14 and so on. 37 and 99 share no factor, so
            // the 40 clicks hit 40 different rows and each one moves the selection. The row also
            // serves as the menu number for rawLinks, which holds as long as the grid lists the
            // menus in order from 1.
            const int row = 2 + (k * 37) % (kMenus - 1);
            const double c = click(f, row);
            const double r = rawLinks(raw, row);
            if (run > 0) {  // the first run loads Qt's fonts and styles
                clickMs = std::min(clickMs, c);
                rawMs = std::min(rawMs, r);
            }
        }
        frmPluMenus::unload();
        platform::forms::doEvents();
    }
    // Run a single time, so unlike the two minima this figure includes any first-use cost.
    const double storedMs = storedQueryJoin(50);
    sqlite3_close(raw);
    std::printf("menu_links_grid: %d products, %d menus of %d slots (fastest of %d warm runs of %d clicks)\n",
                kProducts, kMenus, kSlots, kRuns, kClicks);
    // The ratio is between the two fastest times, which may come from different clicks.
    std::printf("  a click on a menu row, the links shown  %8.3f ms   bare sqlite3, the same rows %8.3f ms   "
                "ratio %6.2f x (target 10x)\n",
                clickMs, rawMs, clickMs / rawMs);
    std::printf("  the links through the stored menu and product list (once)  %8.2f ms   ratio %8.1f x\n", storedMs,
                storedMs / rawMs);
    return 0;
}
