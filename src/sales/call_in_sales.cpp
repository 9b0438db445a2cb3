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

}  // namespace

bool CallInSales(comms_t& ct, const QString& sales_FileName, const QDateTime& dtSales, bool clearSales,
                 bool clearClerks, bool callClerks)
{
    FS_PROC("RvRecv", "Function CallInSales",
            faults::fsArgs("ct", "<comms_t>", "sales_FileName", sales_FileName, "clearSales", clearSales, "clearClerks",
                           clearClerks, "callClerks", callClerks));
    int16_t c = 0, k = 0;
    setClerkFileDefinitions(ct.regtype, c, k);
    if (!callClerks)
        clearClerks = false;
    SalesRead read(dtSales.date());
    OutputFileName = sales_FileName;
    if (!createOutputFile(OutputWrite::Replace))
        return false;
    bool fileOk = sales::writeSalesLine(headerLine, false);

    const regtypes::SalesFacts& facts = regtypes::salesFacts(ct.regtype);
    const QString ecr = RNFormat(ct.registerNumber);
    int16_t last = 1;

    const auto show = [&](const QString& search) {
        UpdateProgress(QStringLiteral("Retrieve from ECR ") + ecr, ProgressCaption, search, true, true);
    };
    const auto termOf = [&](int16_t file) -> int16_t { return fileHasTermField(ct, file, 8) ? 1 : 0; };
    // The job of a section: its masks sized by the section's own layout.
    const auto masks = [&](int16_t file, std::initializer_list<std::initializer_list<int16_t>> lists) {
        if (lists.size() == 0)
            return;
        ct.jobString += QStringLiteral("//");
        GetFDSEntry(ct, file);
        for (const auto& l : lists)
            add_field_list(ct, l);
    };
    const auto receive = [&](int16_t handler, bool totals) {
        if (totals)
            initTotalSales();
        commsErrorCode = -1;  // a section's line carries its own reason, never an earlier one's
        last = establishRecvComms(ct, handler, false, true);
        return last;
    };
    const auto resultLine = [&](const QString& op, bool withTotal) {
        QString info = good(last) && withTotal ? sales::dollarText(SalesTotals[1]) : QString();
        RefreshCommsResult(ecr, op, good(last), info, false);
    };
    const auto proceed = [&] { return fileOk && good(last); };

    // PLU sales.
    if (proceed()) {
        show(QStringLiteral("Searching for PLU sales . . ."));
        const int16_t t = termOf(17);
        comms_params_init(ct, true, 2, 17, false, false, 0, 0);
        if (facts.noItemDescription)
            masks(17, {{int16_t(8 + t)}, {int16_t(8 + t)}});
        else
            masks(17, {{4, int16_t(8 + t), int16_t(24 + t)}, {int16_t(8 + t), int16_t(24 + t)}});
        read.EanSalesActive = false;
        receive(5, true);
        resultLine(QStringLiteral("Collect PLU Sales"), true);
        VuskLogTotalSales(QStringLiteral("PLU Sales"));
    }
    // EAN sales.
    if (proceed() && !facts.noEanSales && GetFDSEntry(ct, 49)) {
        show(QStringLiteral("Searching for EAN sales . . ."));
        const int16_t t = termOf(49);
        comms_params_init(ct, true, 2, 49, false, false, 0, 0);
        masks(49, {{4, int16_t(8 + t), int16_t(24 + t)}, {int16_t(8 + t), int16_t(24 + t)}});
        read.EanSalesActive = true;
        receive(5, true);
        resultLine(QStringLiteral("Collect EAN Sales"), true);
        VuskLogTotalSales(QStringLiteral("EAN Sales"));
    }
    // Department sales.
    if (proceed()) {
        show(QStringLiteral("Searching for Department sales . . ."));
        const int16_t t = termOf(1);
        comms_params_init(ct, true, 2, 1, false, false, 0, 0);
        masks(1, {{4, int16_t(8 + t)}, {int16_t(8 + t)}});
        receive(6, true);
        resultLine(QStringLiteral("Collect Dept Sales"), true);
        VuskLogTotalSales(QStringLiteral("Dept Sales"));
    }
    // Transaction sales.
    if (proceed()) {
        show(QStringLiteral("Searching for Transaction sales . . ."));
        const int16_t file = facts.transactionFile49 ? 49 : 33;
        const int16_t t = termOf(file);
        if (facts.salesJobType00) {
            comms_params_init(ct, true, 0, file, false, false, 0, 0);
            masks(file, {{int16_t(8 + t)}});
        } else {
            comms_params_init(ct, true, 2, file, false, false, 0, 0);
            masks(file, {{int16_t(8 + t)}, {int16_t(8 + t)}});
        }
        receive(7, true);
        resultLine(QStringLiteral("Collect Transaction Sales"), false);
    }
    // Hourly sales.
    if (proceed()) {
        show(QStringLiteral("Searching for Hourly sales . . ."));
        comms_params_init(ct, callClerks, 2, 97, false, false, 0, 0);
        masks(97, {{8}, {8}});
        receive(8, true);
        resultLine(QStringLiteral("Collect Hourly Sales"), true);
        VuskLogTotalSales(QStringLiteral("Hourly Sales"));
    }
    // Clerks, then cashiers: a list read, then the sales read it gates.
    const auto pair = [&](int16_t list, const QString& listText, const QString& salesText, const QString& op,
                          int16_t type, bool secondMaskAlways) {
        if (!proceed() || !callClerks || list == 0 || !GetFDSEntry(ct, list) || !GetFDSEntry(ct, int16_t(list + 1)))
            return;
        read.ResetClerkList();
        show(listText);
        if (facts.salesJobType00) {
            comms_params_init(ct, false, 0, list, false, false, 0, 0);
            ct.jobString += QStringLiteral("//9000/");
        } else {
            comms_params_init(ct, true, 0, list, false, false, 0, 0);
        }
        receive(15, false);
        if (proceed()) {
            show(salesText);
            const int16_t t = termOf(int16_t(list + 1));
            const int16_t jobType = facts.salesJobType00 ? 0 : 2;
            comms_params_init(ct, clearSales, jobType, int16_t(list + 1), false, false, 0, 0);
            if (jobType == 2 || secondMaskAlways)
                masks(int16_t(list + 1), {{int16_t(8 + t)}, {int16_t(8 + t)}});
            else
                masks(int16_t(list + 1), {{int16_t(8 + t)}});
            read.ClerkSalesType = type;
            receive(9, true);
            resultLine(op, false);
        }
        read.ResetClerkList();
    };
    pair(c, QStringLiteral("Retrieving Clerk Presets . . ."), QStringLiteral("Searching for Clerk sales . . ."),
         QStringLiteral("Collect Clerk Sales"), 5, false);
    pair(k, QStringLiteral("Retrieving Cashier Presets . . ."), QStringLiteral("Searching for Cashier sales . . ."),
         QStringLiteral("Collect Cashier Sales"), 6, true);
    // Customer sales.
    bool customersUnread = false;
    if (proceed() && GetFDSEntry(ct, facts.customerFile)) {
        show(QStringLiteral("Searching for Customer sales . . ."));
        comms_params_init(ct, false, 0, facts.customerFile, false, false, 0, 0);
        read.CustomerSalesTotals.reset();
        read.customerDateText.clear();
        receive(16, true);
        if (good(last)) {
            resultLine(QStringLiteral("Collect Customer Sales"), false);
            // Records of a type whose customer layout is not decoded reached no line.
            customersUnread = facts.customer == regtypes::CustomerForm::None && ct.packetCount > 0;
            if (read.CustomerSalesTotals.lastIndex() >= 0) {
                for (const CustomerSalesEntry& e : read.CustomerSalesTotals.entries()) {
                    const bool dated = !(e.kind == QLatin1String("1") || e.kind == QLatin1String("2") ||
                                         e.kind == QLatin1String("F0") || e.kind.isEmpty());
                    const QString l = (dated ? e.dateText : sales::salesDateText(read.SalesDate)) + QLatin1Char(',') +
                        ct.registerNumber + QStringLiteral(",7,") + removeLeadingZeros(e.customerNumber) +
                        QLatin1Char(',') + removeLeadingZeros(e.itemNumber) + QLatin1Char(',') + e.kind +
                        QLatin1Char(',') + sales::hundredthsText(e.quantity) + QLatin1Char(',') +
                        sales::moneyText(e.amount) + QStringLiteral(",0,0,0,0");
                    if (!sales::writeSalesLine(l, false)) {
                        fileOk = false;
                        break;
                    }
                }
            }
        } else {
            resultLine(QStringLiteral("Collect Customer Sales"), false);
        }
    }
    // The file takes its name only when the read ended Ok and it holds
    // everything, before anything is cleared; else a file of the name stays
    // as it was.
    if (fileOk && good(last)) {
        if (!closeOutputFile())
            fileOk = false;
    } else {
        discardOutputFile();
    }
    if (!fileOk) {
        commsErrorCode = 47;
        return false;
    }
    if (clearSales && good(last))
        last = ZedTheRegister(ct, clearClerks, !customersUnread) ? 1 : 0;
    // A last section the register ended at once, without records, is a
    // complete read like every other section.
    return good(last);
}
