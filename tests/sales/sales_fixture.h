#pragma once
// Sales tests: the site fixture with the settings the sales reads read put
// back after each test, shortened clearing pauses, and builders of headers
// and record packets as a register sends them on the hex links.

#include "send_fixture.h"

#include "common/config.h"
#include "link/forms/frm_comms_results.h"
#include "sales/sales_state.h"

#include <QList>
#include <QVector>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace salestest {

class SalesFixture : public sendtest::SiteFixture {
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        savedConfig = ConfigValues;
        for (int id : {0, 26, 38, 39})
            ConfigValues[size_t(id)] = false;
        for (int id : {21, 36, 37})
            ConfigValues[size_t(id)] = 3;
        sales::clearTiming() = {0.01f, 0.01f};
        ReportModeLetter = QStringLiteral("X");
        ProgressCaption = QStringLiteral("X read and save to file");
        commsLogActive = false;
        commsTraceEnabled = false;
    }
    void TearDown() override
    {
        ConfigValues = savedConfig;
        sales::clearTiming() = {};
        if (commsResultShown)
            frmCommsResult::unload();
        SiteFixture::TearDown();
    }

    // "/HDR1/" with the file, flag A, label size and field sizes (bytes).
    static QByteArray header(int file, int flagA, int label, const QVector<int>& sizes)
    {
        QByteArray h =
            "/HDR1/" + regsim::hex2(file) + "00" + "0000" + "000000" + regsim::hex2(flagA) + "01" + regsim::hex2(label);
        for (int s : sizes)
            h += regsim::hex2(s);
        return h;
    }
    // A record block: first address 1, the count, the records.
    static QByteArray block(const QList<QByteArray>& records)
    {
        QByteArray b = "0001" + regsim::hex2(int(records.size())) + "00";
        for (const QByteArray& r : records)
            b += r;
        return b;
    }

    std::array<QVariant, 256> savedConfig;
};

}  // namespace salestest
