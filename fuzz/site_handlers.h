#pragma once
// Shared by the fuzz targets of the handlers that store rows: a copy of the
// blank site database the build writes, made once in a memory-backed folder
// and opened once, and one input's packets handed to a handler inside a
// transaction that is rolled back after it, so every input starts from the
// same blank database.
//
// An input: byte 0 picks the target (and with it the table a request opens
// for its handler), byte 1 the link (bits 0-1) and how the table is open (bit
// 2 clear: as the requests open it, a receive target for the session; set: a
// plain record set, so the handlers' rows go through the edit buffer), bytes
// 2-3 the register type; then the packets, each as a length byte and its
// bytes, the first of them the layout.

#include "fuzz_application.h"
#include "fuzz_support.h"
#include "app/program_services.h"
#include "common/local_names.h"
#include "link/link_session.h"
#include "link/run_windows.h"
#include "platform/dao/dao.h"
#include "platform/os.h"
#include "receive/dispatcher.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace fuzz {

struct HandlerTarget {
    int16_t handler;
    const char* table;  // nullptr: the handler stores into none
    const char* index;
};

class SiteHandlers {
public:
    explicit SiteHandlers(const char* program)
    {
        startApplication(program);
        installProgramServices();  // the hooks the handlers reach, every handler among them
        rvlink::installQuietRunWindows();  // no progress window to draw on
        // The program folder and the comms log in the run's own folder, as
        // the start-up sets them; in memory where the system has a folder for it.
        const QString shm = QStringLiteral("/dev/shm");
        dir_ = QFileInfo(shm).isWritable() ? std::make_unique<QTemporaryDir>(shm + QStringLiteral("/orv-fuzz-XXXXXX"))
                                           : std::make_unique<QTemporaryDir>();
        if (!dir_->isValid())
            std::abort();
        platform::os::setProgramIdentity(dir_->path(), QStringLiteral("VeltraLink"));
        logFileName = dir_->filePath(QStringLiteral("VeltraLinkLog.Txt"));
        const QString copy = dir_->filePath(QStringLiteral("Veltralink.mdb"));
        if (!QFile::copy(QStringLiteral(ORV_BLANK_SITE_DATABASE), copy))
            std::abort();
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        db_ = platform::dao::DBEngine().Workspaces(0).OpenDatabase(copy);
        // The copy is this run's alone and thrown away: its journal kept in
        // memory, its lock held, nothing synced to the disk.
        if (sqlite3_exec(db_->handle(), "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }

    // One input's packets to the handler its first byte picks; its rows are rolled back.
    void run(const HandlerTarget* targets, size_t count, const uint8_t* data, size_t size)
    {
        if (size < 4)
            return;
        const HandlerTarget& t = targets[data[0] % count];
        comms_t& ct = currentComms;
        ct = contextFor(uint8_t(data[1] & 3));
        ct.layout.regtype = int16_t(data[2] << 8 | data[3]);
        ct.layout.setRegisterNumber(QStringLiteral("000001"));
        ct.run.runDatabase = db_.get();
        ct.layout.NumPluDigits = 12;
        ct.rx.tcpConfigEnd = -1;
        QList<QByteArray> packets;
        for (size_t at = 4; at < size;) {
            const size_t n = std::min<size_t>(data[at], size - at - 1);
            packets.append(bytes(data + at + 1, n));
            at += 1 + n;
        }
        platform::dao::Workspace& ws = platform::dao::DBEngine().Workspaces(0);
        ws.BeginTrans();
        {
            std::optional<rvrecv::ReceiveTarget> target;
            platform::dao::RecordsetPtr rs;
            if (t.table && (data[1] & 4) == 0) {
                target.emplace(ct, QString::fromLatin1(t.table), QString::fromLatin1(t.index));
            } else if (t.table) {
                rs = db_->OpenRecordset(QString::fromLatin1(t.table), platform::dao::dbOpenTable);
                if (*t.index)
                    rs->Index(QString::fromLatin1(t.index));
                ct.run.currentRecordset = rs.get();
            }
            for (int i = 0; i < packets.size(); ++i)
                if (rvrecv::dispatchReceivePacket(ct, t.handler, i, packets[i]) != 0)
                    break;
            if (rs) {
                if (rs->EditMode() != 0)
                    rs->CancelUpdate();
                rs->Close();
            }
        }
        ct.run.currentRecordset = nullptr;
        ws.Rollback();
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    platform::dao::DatabasePtr db_;
};

}  // namespace fuzz
