// Requests against the emulated register on every link kind: what the
// senders wrote comes back as the same rows; failures leave the old rows.

#include "db_engine.h"
#include "send_fixture.h"

#include "database/database_access.h"
#include "link/fixed_layouts.h"
#include "link/forms/frm_rv_progress.h"
#include "link/job_strings.h"
#include "link/link_hooks.h"
#include "link/session_drivers.h"
#include "receive/dispatcher.h"
#include "receive/rv_recv.h"
#include "send/rv_send.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace {

using platform::dao::Parameters;

// The helpers below work on regno and currentComms, so a test calls makeRegister first; fill also
// takes the register type from currentComms.layout.
class Retrieve : public sendtest::SiteFixture {
protected:
    // The register number is bound as the sole parameter, so a query given here has to be written
    // with exactly one placeholder for it.
    QList<QVariantList> rows(const QString& sql) { return testsupport::rows(*db, sql, {regno}); }
    // A request inside a transaction of workspace 0, as the retrieve run runs it.
    bool inTransaction(const std::function<bool(comms_t&)>& request)
    {
        // The transaction is opened on mainWorkspace and not by the request, so rows a failing
        // request has already replaced go back to what they were. The result is the request's own;
        // a false return means the rollback ran.
        mainWorkspace->BeginTrans();
        const bool ok = request(currentComms);
        if (ok)
            mainWorkspace->CommitTrans();
        else
            mainWorkspace->Rollback();
        return ok;
    }
    // Writes small sets of rows whose values differ from key to key, so that a swapped or shifted
    // record shows in the comparison. SRV job 901 gets 0x0F as "000F", job 902 gets 0x1111 + 0x0F
    // = "1120", and so on up to "4453" for 905.
    void fill()
    {
        comms_t& ct = currentComms;
        for (int j = 0; j < 5; ++j)
            exec(QStringLiteral(
                     "INSERT INTO SRVparameter (RegisterNumber, RegType, SRVjob, SRVvalue) VALUES (?, ?, ?, ?)"),
                 Parameters{regno, ct.layout.regtype, 901 + j,
                            QStringLiteral("%1").arg(0x1111 * j + 0x0F, 4, 16, QLatin1Char('0')).toUpper()});
        // Key 1 gets 0x0121 and key 4 gets 0x0421. The first value matters to the round-trip test,
        // which later adds a direct key with that same number.
        for (int k = 1; k <= 4; ++k)
            exec(QStringLiteral(
                     "INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, ?, ?, ?)"),
                 Parameters{regno, ct.layout.regtype, k, 0x0100 * k + 0x21});
        // Just keystrokes 1, 2 and 25 are given, so both ends of the 25 columns are covered; the
        // rest stay NULL until the loop below sets them to 0.
        for (int k = 1; k <= 2; ++k)
            exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber, SKSN1, SKSN2, SKSN25) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 Parameters{regno, ct.layout.regtype, k, 0x0201 * k, 0x0A0B, 0xFFFF});
        for (int j = 1; j <= 25; ++j)  // the table gives every keystroke back, empty ones as 0
            exec(QStringLiteral("UPDATE tblAutoKey SET SKSN%1 = 0 WHERE SKSN%1 IS NULL").arg(j));
        // Sequence 2 holds a code with letters where the other rows hold plain digits (sequence 1
        // is 11 padded to 14 places), and just the first row has a description. The round trip
        // thus covers both number forms and a NULL next to a text.
        for (int s = 1; s <= 10; ++s)
            exec(QStringLiteral(
                     "INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, MenuPluSeq, MenuPluNum, "
                     "MenuDesc) VALUES (?, ?, 4, ?, ?, ?)"),
                 Parameters{regno, ct.layout.regtype, s,
                            s == 2 ? QStringLiteral("FC000000000003")
                                   : QStringLiteral("%1").arg(s * 11, 14, 10, QLatin1Char('0')),
                            s == 1 ? QVariant(QStringLiteral("SIDES")) : QVariant()});
    }
    // The four tables as plain lists of rows, so that two states of the database can be compared
    // by value, table by table or as a whole.
    struct Snapshot {
        QList<QVariantList> srv, freeKeys, autoKeys, menus;
        bool operator==(const Snapshot&) const = default;
    };
    // Each query sorts by its key, because a retrieve may insert the rows in another order than
    // fill did. RegType is read for the first two tables, so a row stored under the wrong type
    // counts as a difference.
    Snapshot snapshot()
    {
        QString autoCols;
        for (int j = 1; j <= 25; ++j)
            autoCols += QStringLiteral(", SKSN%1").arg(j);
        return {rows(QStringLiteral(
                    "SELECT SRVjob, SRVvalue, RegType FROM SRVparameter WHERE RegisterNumber = ? ORDER BY SRVjob")),
                rows(QStringLiteral(
                    "SELECT KeyNumber, KeyValue, RegType FROM FreeKey WHERE RegisterNumber = ? ORDER BY KeyNumber")),
                rows(QStringLiteral("SELECT KeyNumber%1 FROM tblAutoKey WHERE RegisterNumber = ? ORDER BY KeyNumber")
                         .arg(autoCols)),
                rows(QStringLiteral("SELECT MenuNumber, MenuPluSeq, MenuPluNum, MenuDesc FROM PluMenuPreset "
                                    "WHERE RegisterNumber = ? ORDER BY MenuNumber, MenuPluSeq"))};
    }
};

// The parameter is the link kind handed to makeRegister, so one test body runs over serial, HTTP
// and MWS.
class EveryLink : public Retrieve, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLink, SentTablesComeBackAsTheSameRows)
{
    makeRegister(1300, GetParam());
    // The arguments are file number, record count, label size and the list of field sizes: file 17
    // has 100 records, a label of 3 and a single field of 6. File 171 below has four fields, two
    // of them of size 0.
    layout(17, 100, 3, {6});
    layout(181, 25, 1, {50});
    layout(171, 50, 1, {30, 0, 0, 12});
    fill();
    const Snapshot sent = snapshot();
    // Without this check an empty table would equal an empty table later on, and the comparison
    // would prove nothing.
    ASSERT_EQ(sent.srv.size(), 5);
    ASSERT_TRUE(SendSRVparmTable(currentComms));
    ASSERT_TRUE(SendFreeKeyTable(currentComms));
    ASSERT_TRUE(SendAutoKeys(currentComms));
    ASSERT_TRUE(RVSendPluMenuFile(currentComms));
    exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, IsPreset) VALUES (?, 1300, ?, 0)"),
         Parameters{regno, 0x0121});

    // Each request gets a transaction of its own, so a failure undoes just that table. ASSERT ends
    // the test there, since the comparisons below need all four tables back.
    ASSERT_TRUE(inTransaction(GetSRVparameters)) << commsErrorCode;
    ASSERT_TRUE(inTransaction(GetFreeKeyTable)) << commsErrorCode;
    ASSERT_TRUE(inTransaction(GetAutoKeys)) << commsErrorCode;
    ASSERT_TRUE(inTransaction(GetPluMenuFile)) << commsErrorCode;
    const Snapshot back = snapshot();
    EXPECT_EQ(back.srv, sent.srv);
    EXPECT_EQ(back.freeKeys, sent.freeKeys);
    EXPECT_TRUE(back.autoKeys == sent.autoKeys);
    EXPECT_EQ(back.menus, sent.menus);
    // Free key 1 holds the code of direct key 0x121: it is a preset now.
    EXPECT_NE(rows(QStringLiteral("SELECT IsPreset FROM DirectKey WHERE RegisterNumber = ?")).value(0).value(0).toInt(),
              0);
}

// A send of 300 SRV values to a 1170: a layout header and several record packets.
class SendFaults : public EveryLink {
protected:
    // Jobs 901 to 1200 get the values "0001" to "012C", so a value tells its place in the table.
    // seen goes back to -1 on each call, because a test may build the register more than once.
    void makeSrvRegister()
    {
        makeRegister(1170, GetParam());
        layout(17, 100, 3, {6});
        for (int j = 0; j < 300; ++j)
            exec(QStringLiteral(
                     "INSERT INTO SRVparameter (RegisterNumber, RegType, SRVjob, SRVvalue) VALUES (?, 1170, ?, ?)"),
                 Parameters{regno, 901 + j, QStringLiteral("%1").arg(j + 1, 4, 16, QLatin1Char('0')).toUpper()});
        // The highest packet index the register took: 0 the header, k record packet k.
        seen = -1;
        const auto note = [this](int index) { seen = std::max(seen, index); };
        // A serial register is driven through pty and the other two kinds through reg; both report
        // the same packet index, so the tests can share one counter.
        if (pty)
            QObject::connect(pty.get(), &regsim::PtyRegister::packetReceived, note);
        else
            QObject::connect(reg.get(), &regsim::TcpRegister::packetReceived, note);
    }
    // Runs act when the register takes the packet with this index, where 0 is the layout header.
    // The lambda holds copies of index and act, as the connection outlives this call.
    void onPacket(int index, const std::function<void()>& act)
    {
        const auto at = [index, act](int i) {
            if (i == index)
                act();
        };
        if (pty)
            QObject::connect(pty.get(), &regsim::PtyRegister::packetReceived, at);
        else
            QObject::connect(reg.get(), &regsim::TcpRegister::packetReceived, at);
    }
    // -1 means that not even the layout header has arrived.
    int seen = -1;
};

TEST_P(SendFaults, ARecordRefusedOrLostEndsTheSendAndTheNextSendWorks)
{
    rvlink::timing().responseSeconds = 1.0;  // the refused attempt's wait
    const int k = 2;
    // Serial: NAK, then EOT to record k (frame 0 is the job, 1 the header);
    // TCP/IP: record k refused, then the connection dropped at it.
    for (int fault = 0; fault < 2; ++fault) {
        makeSrvRegister();
        // The serial engine counts a fault down by one per valid frame. With k = 2 the skip is 3:
        // the job, the header and record packet 1 pass, and record packet 2 is hit. The TCP/IP
        // fault takes the record's own number.
        if (pty)
            pty->addFault(fault == 0 ? regsim::Fault::NakFrame : regsim::Fault::EotFrame, k + 1);
        else
            reg->addRecordFault(fault == 0 ? regsim::TcpFault::RefuseJob : regsim::TcpFault::Drop, k);
        commsErrorCode = -1;
        EXPECT_FALSE(SendSRVparmTable(currentComms)) << fault;
        // The serial engine answers the fault before it reports the packet, so with k = 2 the
        // highest index seen is at least 1. Over TCP/IP the packet is reported although it is then
        // refused, which makes it 2.
        EXPECT_GE(seen, pty ? k - 1 : k) << fault;                 // the register got as far as record k
        EXPECT_TRUE(store->tables.value(193).isEmpty()) << fault;  // nothing of the failed send stored
        // The failure path has to clear the progress flag and the recordset pointer as well,
        // because the next send runs on the same currentComms.
        EXPECT_FALSE(perRecordProgress);
        EXPECT_EQ(currentComms.run.currentRecordset, nullptr);

        if (pty)
            continue;  // the serial register's state after a refused frame is not checked here
        commsErrorCode = -1;
        ASSERT_TRUE(SendSRVparmTable(currentComms)) << fault << " " << commsErrorCode;
        // Two bytes per value: the first four are those of jobs 901 and 902. The last two of the
        // 600 are job 1200's value, 300 = 0x012C, which shows that the whole table arrived after
        // the failure.
        EXPECT_EQ(table(193, 4), QByteArray::fromHex("00010002"));
        EXPECT_EQ(table(193, 600).right(2), QByteArray::fromHex("012C"));
    }
}

TEST_P(SendFaults, StopAtARecordPacketIsCode22)
{
    makeSrvRegister();
    // Index 2 is the second record packet, so the stop comes when the header and one record packet
    // have already gone through.
    onPacket(2, [] { userAborted = true; });
    // Preset to a value other than 22, so that the code checked below must have been set by this
    // send.
    commsErrorCode = -1;
    EXPECT_FALSE(SendSRVparmTable(currentComms));
    EXPECT_EQ(commsErrorCode, 22);
    EXPECT_FALSE(perRecordProgress);
    EXPECT_EQ(currentComms.run.currentRecordset, nullptr);
    // The flag is shared with the code under test and would stop later sends too. The checks above
    // are EXPECTs, which do not return, so this line is reached even when one of them fails.
    userAborted = false;
}

// gtest needs a unique name without special characters for each parameter, hence words in place of
// the numeric link kind.
INSTANTIATE_TEST_SUITE_P(Links, SendFaults, ::testing::Values(commsSerial, commsHttp, commsMws), [](const auto& info) {
    return std::string(info.param == commsSerial ? "Serial" : info.param == commsHttp ? "Http" : "Mws");
});

INSTANTIATE_TEST_SUITE_P(Links, EveryLink, ::testing::Values(commsSerial, commsHttp, commsMws), [](const auto& info) {
    return std::string(info.param == commsSerial ? "Serial" : info.param == commsHttp ? "Http" : "Mws");
});

TEST_F(Retrieve, AFailedStoreRollsBackToTheOldRows)
{
    makeRegister(1300, commsHttp);
    layout(17, 100, 3, {6});
    fill();
    const Snapshot before = snapshot();
    ASSERT_TRUE(SendSRVparmTable(currentComms));
    // The stored rows must differ from what the register now holds. Otherwise a retrieve that was
    // kept by mistake would look the same as one rolled back.
    exec(QStringLiteral("UPDATE SRVparameter SET SRVvalue = 'AAAA'"));
    const Snapshot old = snapshot();
    char* err = nullptr;
    // Job 903 lies in the middle of 901 to 905, so the failure does not depend on the first job.
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open; bringing
    // back the earlier rows is left to the Rollback in inTransaction.
    ASSERT_EQ(sqlite3_exec(db->handle(),
                           "CREATE TRIGGER full BEFORE INSERT ON SRVparameter WHEN NEW.SRVjob = 903 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, &err),
              SQLITE_OK);
    commsErrorCode = -1;
    EXPECT_FALSE(inTransaction(GetSRVparameters));
    EXPECT_EQ(commsErrorCode, 50);
    EXPECT_EQ(snapshot().srv, old.srv);
    // Confirms that the UPDATE changed the rows, without which the comparison above could not tell
    // old rows from retrieved ones.
    EXPECT_NE(old.srv, before.srv);
}

TEST_F(Retrieve, PresetMarksOnlyAfterAWholeFreeKeyRetrieveAndBelowKey256)
{
    makeRegister(1300, commsHttp);
    layout(17, 100, 3, {6});
    // Key 1 holds direct key 0x301, key 257 direct key 0x302.
    for (int k = 1; k <= 257; ++k)
        exec(
            QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, 1300, ?, ?)"),
            Parameters{regno, k,
                       k == 1         ? 0x301
                           : k == 257 ? 0x302
                                      : 0x100 + k % 0x100});
    const QString keys =
        QStringLiteral("SELECT KeyNumber, KeyValue FROM FreeKey WHERE RegisterNumber = ? ORDER BY KeyNumber");
    const QList<QVariantList> sent = rows(keys);
    ASSERT_TRUE(SendFreeKeyTable(currentComms));
    // Added after the send with IsPreset 0, so a mark found later was set by a retrieve.
    for (const int key : {0x301, 0x302})
        exec(QStringLiteral(
                 "INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, IsPreset) VALUES (?, 1300, ?, 0)"),
             Parameters{regno, key});
    const QString presets =
        QStringLiteral("SELECT KeyNumber, IsPreset FROM DirectKey WHERE RegisterNumber = ? ORDER BY KeyNumber");

    // Every packet came and was stored, the session failed: no marks (outside a
    // transaction, so a rollback would not hide them).
    reg->addFault(regsim::TcpFault::ReturnZero);
    EXPECT_FALSE(GetFreeKeyTable(currentComms));
    EXPECT_EQ(rows(presets), (QList<QVariantList>{{0x301, 0}, {0x302, 0}}));

    ASSERT_TRUE(inTransaction(GetFreeKeyTable)) << commsErrorCode;
    EXPECT_EQ(rows(keys), sent);  // values completed across packets
    const QList<QVariantList> marks = rows(presets);
    // Must stop the test when it fails, since the next two lines index both rows. They are sorted
    // by key number: marks[0] is 0x301, held by free key 1, and marks[1] is 0x302, held by free
    // key 257, which is past the limit.
    ASSERT_EQ(marks.size(), 2);
    EXPECT_NE(marks[0][1].toInt(), 0);
    EXPECT_EQ(marks[1][1].toInt(), 0);
}

TEST_F(Retrieve, StopDuringASendIsCode22)
{
    makeRegister(1170, commsSerial);
    layout(17, 100, 3, {6});
    for (int j = 0; j < 200; ++j)
        exec(QStringLiteral(
                 "INSERT INTO SRVparameter (RegisterNumber, RegType, SRVjob, SRVvalue) VALUES (?, 1170, ?, '0102')"),
             Parameters{regno, 901 + j});
    // The engine emits jobReceived before it answers the job, so the stop is already set when the
    // sender reads the reply and no data packet has been taken yet.
    QObject::connect(pty.get(), &regsim::PtyRegister::jobReceived, [] { userAborted = true; });
    commsErrorCode = -1;
    EXPECT_FALSE(SendSRVparmTable(currentComms));
    EXPECT_EQ(commsErrorCode, 22);
    userAborted = false;
}

TEST_F(Retrieve, AnUndefinedHandlerStopsTheSessionAtItsFirstPacket)
{
    makeRegister(1300, commsSerial);
    layout(17, 100, 3, {6});
    exec(QStringLiteral(
             "INSERT INTO SRVparameter (RegisterNumber, RegType, SRVjob, SRVvalue) VALUES (?, 1300, 901, '0102')"),
         Parameters{regno});
    ASSERT_TRUE(SendSRVparmTable(currentComms));
    QList<int32_t> packets;
    // The hook notes the packet number and then passes the call on unchanged, so the result for an
    // undefined handler still comes from the real dispatcher.
    rvlink::hooks().handlerDispatch = [&packets](comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf) {
        packets.append(packet);
        return rvrecv::dispatchReceivePacket(ct, handler, packet, buf);
    };
    for (const int16_t handler : {int16_t(47), int16_t(-1)}) {
        packets.clear();
        // Set up anew for each session, so the second handler does not start from what the first,
        // broken-off session left in currentComms.
        comms_params_init(currentComms, false, 0, 193, false, false, 0, 0);
        EXPECT_EQ(establishRecvComms(currentComms, handler), -4) << handler;
        // Exactly one entry, packet 0, means that the session ended on the dispatcher's first
        // answer and asked for nothing more.
        EXPECT_EQ(packets, QList<int32_t>{0}) << handler;
    }
}

TEST_F(Retrieve, LayoutsOfAModelThatSendsThem)
{
    makeRegister(1300, commsMws);
    layout(17, 100, 3, {6, 1, 2, 3, 4});
    layout(171, 50, 1, {30, 0, 0, 12});
    layout(16, 6, 1, {20});
    // Empties the local layout table, so that the rows found below can come just from the request.
    exec(QStringLiteral("DELETE FROM FDS"));
    ASSERT_TRUE(inTransaction(GetAndUpdateFDS));
    EXPECT_EQ(currentComms.layout.cachedFds.registerNumber, QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FileNumber, NumFields, NumRecords, LabelSize, F5Size FROM FDS "
                                  "WHERE RegisterNumber = ? ORDER BY FileNumber")),
              (QList<QVariantList>{{16, 1, 6, 1, QVariant()}, {17, 5, 100, 3, 4}, {171, 4, 50, 1, QVariant()}}));
}

TEST_F(Retrieve, FixedLayoutsFromTheCapacityTables)
{
    makeRegister(1010, commsHttp);
    // The bytes hold decimal digits: 0x12 and 0x00 at offsets 1 and 2 give the 1200 records
    // expected for file 17.
    store->tables[244] = {{0, 0x20}, {1, 0x12}, {2, 0x00}, {3, 0x50}, {4, 0x00}, {5, 0x10}, {6, 0x05}};
    ASSERT_TRUE(inTransaction(GetAndUpdateFDS)) << commsErrorCode;
    EXPECT_EQ(rows(QStringLiteral("SELECT NumRecords FROM FDS WHERE RegisterNumber = ? AND FileNumber = 17")),
              (QList<QVariantList>{{1200}}));

    makeRegister(801, commsSerial);
    // Again decimal digits: 0x12 has to come out as 12 records for file 1, where a binary reading
    // would give 18.
    store->tables[244] = {{0, 0x12}};
    store->tables[243] = {{0, 0x01}};
    ASSERT_TRUE(inTransaction(GetAndUpdateFDS)) << commsErrorCode;
    EXPECT_EQ(rows(QStringLiteral("SELECT FileNumber, NumRecords FROM FDS WHERE RegisterNumber = ? AND FileNumber < 20 "
                                  "ORDER BY FileNumber")),
              (QList<QVariantList>{{1, 12}, {17, 200}}));

    makeRegister(820, commsMws);
    // The template rows stand under register number '0', and the result is expected under this
    // register's own number. File 1 has 0 records here and ends with the 30 of MaxDeptCount820,
    // while file 17 keeps its 200 and both keep their F1Size.
    exec(QStringLiteral(
        "INSERT INTO fds820 (RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize, F1Size) "
        "VALUES ('0', 820, 1, 15, 0, 1, 5), ('0', 820, 17, 15, 200, 2, 2)"));
    MaxDeptCount820 = 30;
    store->tables[209] = {{0, 0}, {1, 0}, {2, 0}};  // no byte 4: the step fails
    EXPECT_FALSE(inTransaction(GetAndUpdateFDS));
    store->tables[209] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0x80}};
    ASSERT_TRUE(inTransaction(GetAndUpdateFDS)) << commsErrorCode;
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT FileNumber, NumRecords, F1Size FROM FDS WHERE RegisterNumber = ? ORDER BY FileNumber")),
              (QList<QVariantList>{{1, 30, 5}, {17, 200, 2}}));
}

TEST_F(Retrieve, FirmwareKindsChangeOnlyTheirColumns)
{
    makeRegister(1300, commsHttp);
    layout(16, 6, 1, {20});
    exec(QStringLiteral("UPDATE RegisterParameters SET ECRDeveloperName = 'Dev', ECRModel = 'Old', "
                        "ECRDeveloperVersion = 'V1' WHERE RegisterNumber = ?"),
         Parameters{regno});
    store->file(16)->rows["02"] = {QByteArray("KM-1300").toHex().toUpper()};
    // Six characters and fourteen zero bytes fill the field of 20 set by the layout. The leading
    // spaces and the trailing zeros must be gone from the stored version, which is "V123".
    store->file(16)->rows["04"] = {(QByteArray("  V123") + QByteArray(14, 0)).toHex().toUpper()};
    store->file(16)->rows["07"] = {QByteArray("X").toHex().toUpper()};
    ASSERT_TRUE(inTransaction(getRomVersionInfo));
    // Rows "02" and "04" reach the model and the version. Row "07" must leave these three columns
    // alone, so the developer name stays "Dev".
    EXPECT_EQ(rows(QStringLiteral("SELECT ECRDeveloperName, ECRModel, ECRDeveloperVersion FROM RegisterParameters "
                                  "WHERE RegisterNumber = ?")),
              (QList<QVariantList>{{"Dev", "KM-1300", "V123"}}));
    EXPECT_EQ(GetEcrDeveloperVersion(currentComms), QStringLiteral("V123"));
    EXPECT_EQ(currentComms.link.packetCount, 3);

    reg->addFault(regsim::TcpFault::RefuseJob);
    // The register now holds another model name, so the old name found afterwards shows that the
    // refused request stored nothing.
    store->file(16)->rows["02"] = {QByteArray("NEW").toHex().toUpper()};
    EXPECT_FALSE(inTransaction(getRomVersionInfo));
    EXPECT_EQ(rows(QStringLiteral("SELECT ECRModel FROM RegisterParameters WHERE RegisterNumber = ?")),
              (QList<QVariantList>{{"KM-1300"}}));

    exec(QStringLiteral("DELETE FROM FDS WHERE FileNumber = 16"));
    // Both the table row and the cached entry have to go, or the layout of file 16 could still be
    // found in the cache.
    currentComms.layout.cachedFds = FDSEntry{};
    const int jobs = int(reg->jobs().size());
    EXPECT_FALSE(getRomVersionInfo(currentComms));
    EXPECT_EQ(commsErrorCode, 26);
    // An unchanged job count shows that the request gave up over the missing layout before it sent
    // anything to the register.
    EXPECT_EQ(reg->jobs().size(), jobs);
}

}  // namespace
