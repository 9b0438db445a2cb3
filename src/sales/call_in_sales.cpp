#include "sales/call_in_sales.h"

#include "common/comms_log.h"
#include "common/output_files.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/fds_layouts.h"
#include "link/comms_results.h"
#include "link/progress.h"
#include "link/job_strings.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "sales/rtv_file_names.h"
#include "sales/rv_rje.h"
#include "sales/sales_state.h"

#include <initializer_list>

namespace {

const QString headerLine = QStringLiteral(
    "Date,ECR Number,Sales Type,Level/Clerk,Item Number,Item Description,Qty 1,Dlr 1,Qty 2,Dlr 2,Qty 3,Dlr 3");

bool good(int16_t r)
{
    return r == 1 || r == -1;
}

// One register's sales read: what its sections share and the steps each takes.
struct SalesReadRun {
    SalesReadRun(comms_t& comms, const QDate& day)
        : ct(comms),
          facts(rvlink::regtypes::salesFacts(comms.layout.regtype)),
          read(day),
          ecr(comms.layout.registerNumber())
    {
    }

    void show(const QString& search)
    {
        UpdateProgress(QStringLiteral("Retrieve from ECR ") + ecr, ProgressCaption, search, true, true);
    }
    int16_t termOf(int16_t file) { return fileHasTermField(ct, file, 8) ? 1 : 0; }
    // The job of a section: its masks sized by the section's own layout.
    void masks(int16_t file, std::initializer_list<std::initializer_list<int16_t>> lists)
    {
        if (lists.size() == 0)
            return;
        ct.link.jobString += QStringLiteral("//");
        GetFDSEntry(ct.layout, file);
        for (const auto& l : lists)
            add_field_list(ct, l);
    }
    int16_t receive(int16_t handler, bool totals)
    {
        if (totals)
            initTotalSales();
        commsErrorCode = -1;  // a section's line carries its own reason, never an earlier one's
        last = establishRecvComms(ct, handler, false, true);
        return last;
    }
    void resultLine(const QString& op, bool withTotal)
    {
        QString info = good(last) && withTotal ? sales::dollarText(SalesTotals[1]) : QString();
        RefreshCommsResult(ecr, op, good(last), info, false);
    }
    bool proceed() const { return fileOk && good(last); }

    comms_t& ct;
    const rvlink::regtypes::SalesFacts& facts;
    SalesRead read;
    const QString ecr;
    bool callClerks = false;
    bool clearSales = false;
    bool fileOk = false;
    int16_t last = 1;
};

// A section of item sales: one file read into the sales file.
struct ItemSection {
    const char* search;     // the progress window's line
    const char* operation;  // the results line
    const char* logged;     // the total logged under this name; null: none
    int16_t handler;
    bool withTotal;  // the results line carries the section's total
    // Opens the section's job (its masks added).
    void (*job)(SalesReadRun& run);
    // Whether the register has the section; null: every register has it.
    bool (*present)(SalesReadRun& run) = nullptr;
};

void pluJob(SalesReadRun& r)
{
    const int16_t t = r.termOf(17);
    comms_params_init(r.ct, true, 2, 17, false, false, 0, 0);
    if (r.facts.noItemDescription)
        r.masks(17, {{int16_t(8 + t)}, {int16_t(8 + t)}});
    else
        r.masks(17, {{4, int16_t(8 + t), int16_t(24 + t)}, {int16_t(8 + t), int16_t(24 + t)}});
    r.read.EanSalesActive = false;
}

bool hasEanSales(SalesReadRun& r)
{
    return !r.facts.noEanSales && GetFDSEntry(r.ct.layout, 49);
}

void eanJob(SalesReadRun& r)
{
    const int16_t t = r.termOf(49);
    comms_params_init(r.ct, true, 2, 49, false, false, 0, 0);
    r.masks(49, {{4, int16_t(8 + t), int16_t(24 + t)}, {int16_t(8 + t), int16_t(24 + t)}});
    r.read.EanSalesActive = true;
}

void departmentJob(SalesReadRun& r)
{
    const int16_t t = r.termOf(1);
    comms_params_init(r.ct, true, 2, 1, false, false, 0, 0);
    r.masks(1, {{4, int16_t(8 + t)}, {int16_t(8 + t)}});
}

void transactionJob(SalesReadRun& r)
{
    const int16_t file = r.facts.transactionFile49 ? 49 : 33;
    const int16_t t = r.termOf(file);
    if (r.facts.salesJobType00) {
        comms_params_init(r.ct, true, 0, file, false, false, 0, 0);
        r.masks(file, {{int16_t(8 + t)}});
    } else {
        comms_params_init(r.ct, true, 2, file, false, false, 0, 0);
        r.masks(file, {{int16_t(8 + t)}, {int16_t(8 + t)}});
    }
}

void hourlyJob(SalesReadRun& r)
{
    comms_params_init(r.ct, r.callClerks, 2, 97, false, false, 0, 0);
    r.masks(97, {{8}, {8}});
}

// In the order they are read.
const ItemSection kItemSections[] = {
    {"Searching for PLU sales . . .", "Collect PLU Sales", "PLU Sales", 5, true, pluJob},
    {"Searching for EAN sales . . .", "Collect EAN Sales", "EAN Sales", 5, true, eanJob, hasEanSales},
    {"Searching for Department sales . . .", "Collect Dept Sales", "Dept Sales", 6, true, departmentJob},
    {"Searching for Transaction sales . . .", "Collect Transaction Sales", nullptr, 7, false, transactionJob},
    {"Searching for Hourly sales . . .", "Collect Hourly Sales", "Hourly Sales", 8, true, hourlyJob},
};

void readItemSection(SalesReadRun& r, const ItemSection& s)
{
    if (!r.proceed() || (s.present && !s.present(r)))
        return;
    r.show(QString::fromLatin1(s.search));
    s.job(r);
    r.receive(s.handler, true);
    r.resultLine(QString::fromLatin1(s.operation), s.withTotal);
    if (s.logged)
        VuskLogTotalSales(QString::fromLatin1(s.logged));
}

// Clerks, then cashiers: a list read, then the sales read it gates.
struct PresetSection {
    bool cashiers;  // the cashier files, else the clerk files
    const char* listSearch;
    const char* salesSearch;
    const char* operation;
    int16_t salesType;
    bool secondMaskAlways;  // job type 00 too sends the second mask
};

const PresetSection kPresetSections[] = {
    {false, "Retrieving Clerk Presets . . .", "Searching for Clerk sales . . .", "Collect Clerk Sales", 5, false},
    {true, "Retrieving Cashier Presets . . .", "Searching for Cashier sales . . .", "Collect Cashier Sales", 6, true},
};

void readPresetSection(SalesReadRun& r, const PresetSection& s, int16_t list)
{
    if (!r.proceed() || !r.callClerks || list == 0 || !GetFDSEntry(r.ct.layout, list) || !GetFDSEntry(r.ct.layout, int16_t(list + 1)))
        return;
    r.read.ResetClerkList();
    r.show(QString::fromLatin1(s.listSearch));
    if (r.facts.salesJobType00) {
        comms_params_init(r.ct, false, 0, list, false, false, 0, 0);
        r.ct.link.jobString += QStringLiteral("//9000/");
    } else {
        comms_params_init(r.ct, true, 0, list, false, false, 0, 0);
    }
    r.receive(15, false);
    if (r.proceed()) {
        r.show(QString::fromLatin1(s.salesSearch));
        const int16_t t = r.termOf(int16_t(list + 1));
        const int16_t jobType = r.facts.salesJobType00 ? 0 : 2;
        comms_params_init(r.ct, r.clearSales, jobType, int16_t(list + 1), false, false, 0, 0);
        if (jobType == 2 || s.secondMaskAlways)
            r.masks(int16_t(list + 1), {{int16_t(8 + t)}, {int16_t(8 + t)}});
        else
            r.masks(int16_t(list + 1), {{int16_t(8 + t)}});
        r.read.ClerkSalesType = s.salesType;
        r.receive(9, true);
        r.resultLine(QString::fromLatin1(s.operation), false);
    }
    r.read.ResetClerkList();
}

// Customer sales; true when the register sent records whose layout no decoder reads.
bool readCustomerSection(SalesReadRun& r)
{
    if (!r.proceed() || !GetFDSEntry(r.ct.layout, r.facts.customerFile))
        return false;
    r.show(QStringLiteral("Searching for Customer sales . . ."));
    comms_params_init(r.ct, false, 0, r.facts.customerFile, false, false, 0, 0);
    r.read.CustomerSalesTotals.reset();
    r.read.customerDateText.clear();
    r.receive(16, true);
    r.resultLine(QStringLiteral("Collect Customer Sales"), false);
    if (!good(r.last))
        return false;
    // Records of a type whose customer layout is not decoded reached no line.
    const bool unread = r.facts.customer == rvlink::regtypes::CustomerForm::None && r.ct.link.packetCount > 0;
    if (r.read.CustomerSalesTotals.lastIndex() < 0)
        return unread;
    for (const CustomerSalesEntry& e : r.read.CustomerSalesTotals.entries()) {
        const bool dated = !(e.kind == QLatin1String("1") || e.kind == QLatin1String("2") ||
                             e.kind == QLatin1String("F0") || e.kind.isEmpty());
        const QString l = (dated ? e.dateText : sales::salesDateText(r.read.SalesDate)) + QLatin1Char(',') +
            r.ct.layout.registerNumber() + QStringLiteral(",7,") + removeLeadingZeros(e.customerNumber) +
            QLatin1Char(',') + removeLeadingZeros(e.itemNumber) + QLatin1Char(',') + e.kind + QLatin1Char(',') +
            sales::hundredthsText(e.quantity) + QLatin1Char(',') + sales::moneyText(e.amount) +
            QStringLiteral(",0,0,0,0");
        if (!sales::writeSalesLine(l, false)) {
            r.fileOk = false;
            break;
        }
    }
    return unread;
}

}  // namespace

bool CallInSales(comms_t& ct, const QString& sales_FileName, const QDateTime& dtSales, bool clearSales,
                 bool clearClerks, bool callClerks)
{
    FS_PROC("RvRecv", "Function CallInSales",
            faults::fsArgs("ct", "<comms_t>", "sales_FileName", sales_FileName, "clearSales", clearSales, "clearClerks",
                           clearClerks, "callClerks", callClerks));
    int16_t c = 0, k = 0;
    setClerkFileDefinitions(ct.layout.regtype, c, k);
    if (!callClerks)
        clearClerks = false;
    SalesReadRun run(ct, dtSales.date());
    run.callClerks = callClerks;
    run.clearSales = clearSales;
    OutputFileName = sales_FileName;
    if (!createOutputFile(OutputWrite::Replace))
        return false;
    run.fileOk = sales::writeSalesLine(headerLine, false);

    for (const ItemSection& s : kItemSections)
        readItemSection(run, s);
    for (const PresetSection& s : kPresetSections)
        readPresetSection(run, s, s.cashiers ? k : c);
    const bool customersUnread = readCustomerSection(run);
    int16_t& last = run.last;
    // The file takes its name only when the read ended Ok and it holds
    // everything, before anything is cleared; else a file of the name stays
    // as it was.
    if (run.fileOk && good(last)) {
        if (!closeOutputFile())
            run.fileOk = false;
    } else {
        discardOutputFile();
    }
    if (!run.fileOk) {
        commsErrorCode = 47;
        return false;
    }
    if (clearSales && good(last))
        last = ZedTheRegister(ct, clearClerks, !customersUnread) ? 1 : 0;
    // A last section the register ended at once, without records, leaves the
    // file whole under its name, but the X read is not Ok.
    if (last == -1) {
        commsErrorCode = kNoRecordsInLastSection;
        return false;
    }
    return last == 1;
}
