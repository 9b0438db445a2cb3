/*
 * Sets up a database that holds stored register images, and drives restores, retrievals and dumps
 * against an emulated register. A test makes its register first, then fills AllRam through
 * image(), runs a request on currentComms and compares what the emulator got with what stored()
 * reads back. Timing, the log and the output name are process-wide state, so SetUp and TearDown
 * set and undo what would otherwise leak into the next test.
 */
#pragma once
// A site database with table AllRam and the helpers the memory-image and
// dump tests share: stored images, the dump file, the comms log.

#include "send_fixture.h"

#include "common/comms_log.h"
#include "common/local_names.h"
#include "common/output_files.h"
#include "database/database_access.h"
#include "link/link_hooks.h"
#include "link/veltra_mws.h"
#include "platform/forms/msgbox.h"
#include "receive/dispatcher.h"
#include "link/veltra_comms.h"
#include "receive/register_dump.h"
#include "send/dump_restore.h"
#include "send/memory_image.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace imagetest {

inline std::string linkName(int kind)
{
    return kind == commsSerial ? "Serial" : kind == commsHttp ? "Http" : "Mws";
}

class ImageDump : public sendtest::SiteFixture {
protected:
    using Parameters = platform::dao::Parameters;

    void SetUp() override
    {
        SiteFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE AllRam (RegisterNumber TEXT(15), RecordNumber LONG, RegType SHORT, "
                            "Data MEMO, DateUpdated TEXT(30))"));
        dataDirectory = dataDir();
        // Shortens the pause after the job so the tests stay quick; a test that measures the pause
        // sets its own value afterwards.
        rvsend::imageTiming().jobPauseSeconds = 0.05;
    }
    void TearDown() override
    {
        rvsend::imageTiming() = rvsend::ImageTiming{};
        // A test that stops at a failed ASSERT between openLog() and closeLog() leaves the log
        // open, so it is closed here.
        if (logFileOpen)
            CloseTheLogFile();
        commsLogActive = false;
        SiteFixture::TearDown();
    }
    void image(const QString& regNumber, int record, int16_t type, const char* data)
    {
        exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RecordNumber, RegType, Data) VALUES (?, ?, ?, ?)"),
             Parameters{regNumber, record, type, QString::fromLatin1(data)});
    }
    // (RecordNumber, RegType, Data) of a register's stored image, in order.
    QList<QStringList> stored(const QString& regNumber)
    {
        auto q = db->OpenRecordset(
            QStringLiteral(
                "SELECT RecordNumber, RegType, Data FROM AllRam WHERE RegisterNumber = ? ORDER BY RecordNumber"),
            platform::dao::dbOpenSnapshot, Parameters{regNumber});
        QList<QStringList> out;
        for (; !q->EOF_(); q->MoveNext())
            out.append({q->Fields(0).text(), q->Fields(1).text(), q->Fields(2).text()});
        return out;
    }
    // Commits only when the request returns true. A false result rolls back the rows it had
    // already deleted or added, which is how the old image survives a failed retrieval.
    bool inTransaction(const std::function<bool(comms_t&)>& request)
    {
        mainWorkspace->BeginTrans();
        const bool ok = request(currentComms);
        if (ok)
            mainWorkspace->CommitTrans();
        else
            mainWorkspace->Rollback();
        return ok;
    }
    // The packets of send jobs the register received, in hex.
    QList<QByteArray> received() const { return pty ? pty->received() : reg->received(); }
    QList<QByteArray> jobs() const { return pty ? pty->jobs() : reg->jobs(); }
    QString dumpFile() const { return dataFile(QStringLiteral("Suck") + RNFormat(regno) + QStringLiteral(".txt")); }
    bool dump()
    {
        // The request takes no path argument: the file name travels in the global, so it must be
        // set before the call.
        OutputFileName = dumpFile();
        return suck_Veltra_register(currentComms);
    }
    bool restore(const QString& path)
    {
        OutputFileName = path;
        return blow_Veltra_register(currentComms);
    }
    QString text(const QString& path) const { return QString::fromLatin1(readFile(path)); }
    void openLog()
    {
        logFileName = dataFile(QStringLiteral("VeltraLinkLog.Txt"));
        OpenTheLogFile();
    }
    QString closeLog()
    {
        // Closed before it is read, so that buffered lines are in the file.
        CloseTheLogFile();
        commsLogActive = false;
        return text(logFileName);
    }
};

}  // namespace imagetest
