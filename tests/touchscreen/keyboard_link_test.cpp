// The touch-screen keyboard retrieved from and sent to emulated KM-3900
// registers on a pseudo-terminal, on HTTP and on MWS, alone and inside the
// retrieve and send runs; and written as keyboard files for the target 3999.

#include "trace_log.h"
#include "keyboard_fixture.h"
#include "folders.h"

#include "common/comms_setup.h"
#include "comms_runs/veltra_retrieve.h"
#include "comms_runs/veltra_send.h"
#include "link/comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link/link_hooks.h"
#include "platform/forms/events.h"
#include "regsim_profiles.h"
#include "touchscreen/hdlr3900.h"
#include "touchscreen/send3900.h"

#include <memory>
#include <optional>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;
using runtest::Line;

constexpr int kLinks[] = {commsSerial, commsHttp, commsMws};

class KeyboardLink : public kbdtest::KeyboardFixture {
protected:
    // A register of the type on the link, with its factory keyboard.
    void factory(int16_t type, int kind)
    {
        makeRegister(type, kind);
        regsim::defineProfile(*store, type);
        currentComms.run.runDatabase = db.get();
    }
    // A register of the type on the link, its keyboard files empty.
    void blank(int16_t type, int kind)
    {
        makeRegister(type, kind);
        regsim::defineProfile(*store, type);
        store->tables.clear();
        store->file(179)->rows.clear();
        store->file(179)->blocks.clear();
        currentComms.run.runDatabase = db.get();
    }
    bool retrieve()
    {
        mainWorkspace->BeginTrans();
        const bool ok = GetFreeKeyTable3900(currentComms, true, rvlink::runWindows().progressControls());
        if (ok)
            mainWorkspace->CommitTrans();
        else
            mainWorkspace->Rollback();
        return ok;
    }
    // The send, and the register's store written when the register has
    // taken the end of the last transmission.
    bool send()
    {
        const bool ok = SendKeyData(currentComms, true, rvlink::runWindows().progressControls());
        if (ok && pty)
            platform::forms::waitUntil([this] { return pty->idle(); }, 2000);
        return ok;
    }
    // The layout headers of file 179 the register took: flag A, flag B.
    QList<QPair<int, int>> directKeyHeaders() const
    {
        QList<QPair<int, int>> out;
        for (const QByteArray& p : received())
            if (p.startsWith("/HDR1/") && regsim::hexByte(p, 7) == 179)
                out.append({regsim::hexByte(p, 21), regsim::hexByte(p, 23)});
        return out;
    }
    // The register's rows of a table (that also meet a condition).
    int count(const char* table, const char* condition = "1 = 1")
    {
        return RunFixture::count(QStringLiteral("%1 WHERE RegisterNumber = ? AND %2")
                                     .arg(QLatin1String(table), QLatin1String(condition)),
                                 Parameters{regno});
    }
    // Calls f with the index of each packet of a send job the register takes
    // (0 the layout header), and the job's number from 1.
    void onPacket(const std::function<void(int job, int index)>& f)
    {
        auto job = std::make_shared<int>(0);
        const auto call = [f, job](int index) {
            if (index == 0)
                ++*job;
            f(*job, index);
        };
        if (pty)
            QObject::connect(pty.get(), &regsim::PtyRegister::packetReceived, call);
        else
            QObject::connect(reg.get(), &regsim::TcpRegister::packetReceived, call);
    }
    // One row in each keyboard table and a layout of file 99: a keyboard
    // retrieved earlier.
    void oldKeyboard()
    {
        exec(QStringLiteral("INSERT INTO FreeKey3900 (RegisterNumber, RegType, KeySize, KeyBoard, Keye, Xpos) "
                            "VALUES (?, 3901, 9, 9, 9, 1)"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO KeySize3900 (RegisterNumber, RegType, Address, Data) VALUES (?, 3901, 9999, 1)"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO KeyboardName3900 (RegisterNumber, RegType, KeyBoard, Description) "
                            "VALUES (?, 3901, 99, 'OLD')"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO KeyAttribute3900 (RegisterNumber, RegType, AttributeIndex, Attribute, "
                            "Keyname) VALUES (?, 3901, 9999, 1, 'OLD')"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO DirectKey3900 (RegisterNumber, RegType, BlockNumber, KeyPosition, RowType) "
                            "VALUES (?, 3901, 9, 9, 1)"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields) VALUES (?, 3901, 99, 0)"),
             Parameters{regno});
    }
    bool oldKeyboardThere()
    {
        return count("FreeKey3900", "KeySize = 9") == 1;
    }
};

// The stored value of a level as the factory keyboard sends it.
QVariant levelValue(const QByteArray& text)
{
    if (text.startsWith("FF"))
        return {};
    return QString::number(text.mid(text.startsWith("FE") ? 2 : 0).toInt());
}

TEST_F(KeyboardLink, TheRetrieveStoresTheKeyboardAsTheRegisterHoldsIt)
{
    for (const int kind : kLinks) {
        SCOPED_TRACE(kind);
        factory(3901, kind);
        ASSERT_TRUE(retrieve());
        const char* form = kind == commsMws ? "/20-" : "/21-";
        EXPECT_EQ(jobs(), (QList<QByteArray>{"/90-00/", form + QByteArray("00/C3/"), form + QByteArray("00/CC/"),
                                             form + QByteArray("00/CD/"), form + QByteArray("00/CE/"),
                                             "/20-00/B3/"}));
        for (const int table : {195, 204, 205, 206})
            EXPECT_EQ(storedTable(table, regno), store->tables.value(table)) << table;
        EXPECT_EQ(count("FreeKey3900"), 3564);
        EXPECT_EQ(count("KeySize3900"), 710);
        EXPECT_EQ(count("KeyboardName3900"), 24);
        EXPECT_EQ(count("KeyAttribute3900"), 613);
        ASSERT_EQ(count("DirectKey3900"), 720);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM DirectKey3900 WHERE RegisterNumber = ?"),
                                    platform::dao::dbOpenSnapshot, Parameters{regno});
        for (; !rs->EOF_(); rs->MoveNext()) {
            const int block = rs->Fields(QStringLiteral("BlockNumber")).Value().toInt();
            const int key = rs->Fields(QStringLiteral("KeyPosition")).Value().toInt();
            for (int level = 1; level <= 10; ++level)
                ASSERT_EQ(rs->Fields(QStringLiteral("CodeLevel%1").arg(level)).Value(),
                          levelValue(regsim::factoryDirectLevel(block, key, level)))
                    << block << " " << key << " " << level;
        }
        rs->Close();
        // Block 2, key 3: departments on the odd levels, PLUs on the even,
        // levels 8 to 10 inhibited; key 5 all inhibited.
        EXPECT_EQ(rows(QStringLiteral("SELECT BlockNumber, KeyPosition, RowType, LevelTypes FROM DirectKey3900 "
                                      "WHERE RegisterNumber = ? AND KeyPosition IN (3, 5) ORDER BY BlockNumber, "
                                      "KeyPosition"),
                       Parameters{regno}),
                  (QList<QVariantList>{{0, 3, 1, QStringLiteral("1111111111")},
                                       {0, 5, 1, QStringLiteral("1111111111")},
                                       {1, 3, 0, QStringLiteral("0000000000")},
                                       {1, 5, 0, QStringLiteral("0000000000")},
                                       {2, 3, 0, QStringLiteral("0101010---")},
                                       {2, 5, -1, QStringLiteral("----------")}}));
        // The layouts the register reported replace the register's, and the
        // estimate of the bar counts them instead of 55.
        EXPECT_EQ(count("FDS"), store->layouts().size());
        EXPECT_EQ(count("FDS", "FileNumber = 179 AND NumRecords = 256 AND LabelSize = 1 AND F1Size = 30"), 1);
        const ProgressBarState& bar = frmRVProgress::instance().bar;
        EXPECT_EQ(bar.value, float(store->layouts().size() + 5631));
        EXPECT_EQ(bar.max, bar.value);
        EXPECT_FALSE(perRecordProgress);
    }
}

TEST_F(KeyboardLink, AFailedStepRequestsNothingMoreAndTracesEveryStep)
{
    factory(3900, commsHttp);
    store->refused.append("/90-00/");
    std::optional<testsupport::TraceLog> log(std::in_place);
    ASSERT_FALSE(retrieve());
    QStringList traced;
    for (const QString& line : log->lines()) {
        if (!line.startsWith(QLatin1String("Send: ")) && !line.startsWith(QLatin1String("Recv: ")))
            traced << line;
    }
    log.reset();
    EXPECT_EQ(jobs(), QList<QByteArray>{"/90-00/"});
    // Every step's line, each with the layouts' failing code.
    ASSERT_EQ(traced.size(), 6) << traced.join(QLatin1Char('|')).toStdString();
    const QString code = traced[0].section(QLatin1Char(' '), -1);
    EXPECT_NE(code, QStringLiteral("1"));
    EXPECT_EQ(traced, (QStringList{"FDS = ", "Free Key = ", "Keysize = ", "KbdName = ", "KeyAttr = ", "Direct Key = "}
                           .replaceInStrings(QRegularExpression(QStringLiteral("$")), code)));
}

TEST_F(KeyboardLink, TheRetrieveRunKeepsTheOldKeyboardUnlessEveryFileCame)
{
    struct Case {
        const char* name;
        int kind;
        std::function<void()> fault;
        Line want;
        bool replaced;
        bool linkReason;  // the line gives the link's reason
    };
    const auto stopAt = [this](const char* file) {
        return [this, file] {
            onJob([file](int, const QByteArray& job) {
                if (job.mid(7).startsWith(file))
                    userAborted = true;
            });
        };
    };
    const Case cases[] = {
        {"layouts refused", commsMws, [this] { store->refused.append("/90-00/"); }, failed("Touch Screen Keyboard"),
         false, false},
        {"cut in the screen names (serial)", commsSerial, [this] { pty->cutAfterFrames("/21-00/CD/", 2); },
         failed("Touch Screen Keyboard"), false, true},
        {"dropped in the key attributes (MWS)", commsMws, [this] { reg->dropAfterFrames("/20-00/CE/", 3); },
         failed("Touch Screen Keyboard"), false, true},
        {"stopped at the direct keys", commsHttp, stopAt("B3/"), failed("Touch Screen Keyboard", "User Aborted"),
         false, false},
        {"every file", commsHttp, [] {}, ok("Touch Screen Keyboard"), true, false},
    };
    rvlink::timing().responseSeconds = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        factory(3901, c.kind);
        oldKeyboard();
        c.fault();
        tabs.getTouch = true;
        userAborted = false;
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraRetrieve();
        expectLines({c.want});
        if (c.linkReason) {
            const std::vector<Line> got = lines();
            ASSERT_EQ(got.size(), 1u);
            EXPECT_NE(got[0].reason, QString());
            EXPECT_NE(got[0].reason, QStringLiteral("Unknown Error"));
        }
        EXPECT_EQ(oldKeyboardThere(), !c.replaced);
        EXPECT_EQ(count("FDS", "FileNumber = 99"), c.replaced ? 0 : 1);
        EXPECT_EQ(count("FreeKey3900"), c.replaced ? 3564 : 1);
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    }
}

TEST_F(KeyboardLink, ASentKeyboardArrivesAsItWasRetrieved)
{
    for (const int kind : kLinks) {
        SCOPED_TRACE(kind);
        factory(3901, kind);
        ASSERT_TRUE(retrieve());
        const std::shared_ptr<regsim::RecordStore> a = store;
        const QString from = regno;
        blank(3901, kind);
        moveKeyboard(from, regno);
        // The register takes the first record packet: the texts count the
        // records handed over so far, of all five files (HTTP carries a
        // file's packets in one request: they come after the whole file).
        QString atFirstPacket;
        onPacket([&atFirstPacket](int job, int index) {
            if (job == 1 && index == 1)
                atFirstPacket = frmRVProgress::instance().lbInfo->text();
        });
        ASSERT_TRUE(send());
        const QStringList words = atFirstPacket.split(QLatin1Char(' '));
        ASSERT_EQ(words.size(), 5) << atFirstPacket.toStdString();
        EXPECT_EQ(words[0] + words[2] + words[3] + words[4], QStringLiteral("Recordof5631records"));
        EXPECT_GE(words[1].toInt(), 1);
        if (kind != commsHttp) {
            EXPECT_LE(words[1].toInt(), 99);
        }
        for (const int table : {195, 204, 205, 206})
            EXPECT_EQ(store->tables.value(table), a->tables.value(table)) << table;
        EXPECT_EQ(store->file(179)->blocks, a->file(179)->blocks);
        EXPECT_EQ(sentFiles(), (QList<int>{-195, -205, -206, 179, -204}));
        EXPECT_EQ(directKeyHeaders(), (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
        frmRVProgress& p = frmRVProgress::instance();
        EXPECT_EQ(p.lbInfo->text(), QStringLiteral("Record 5631 of 5631 records"));
        EXPECT_EQ(p.lbCurCmd->text(), QStringLiteral("Sending Key Size Data"));
        EXPECT_EQ(p.bar.value, 5631.0f);
        EXPECT_EQ(p.bar.max, 5631.0f);
        EXPECT_FALSE(perRecordProgress);
    }
}

class KeyboardSend : public KeyboardLink {
protected:
    // A small keyboard: free keys 0 and 2 of screen 0 (key 1 missing), two
    // screens (one name Null), one attribute, direct keys in blocks 0 and 1
    // under the same key, two key-size bytes; and the layout of file 179.
    void smallKeyboard(bool layout179 = true)
    {
        exec(QStringLiteral("INSERT INTO FreeKey3900 (RegisterNumber, RegType, KeySize, KeyBoard, Keye, Xpos, Ypos, "
                            "Height, Width, DataHeight, DataWidth, SKSN, AttributeIndex) VALUES "
                            "(?, 3901, 0, 0, 0, 300, 1, 2, 3, 4, 5, Null, 70000)"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO FreeKey3900 (RegisterNumber, RegType, KeySize, KeyBoard, Keye, Xpos, Ypos, "
                            "Height, Width, DataHeight, DataWidth, SKSN, AttributeIndex) VALUES "
                            "(?, 3901, 0, 0, 2, 9, 8, 7, 6, 5, 4, 4660, 0)"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO KeyboardName3900 (RegisterNumber, RegType, KeyBoard, Description) "
                            "VALUES (?, 3901, 0, 'ABC')"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO KeyboardName3900 (RegisterNumber, RegType, KeyBoard) VALUES (?, 3901, 1)"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO KeyAttribute3900 (RegisterNumber, RegType, AttributeIndex, Attribute, "
                            "Keyname) VALUES (?, 3901, 0, 321, 'A NAME LONGER THAN 17')"),
             Parameters{regno});
        // Block 0: a department key as the rows stored before LevelTypes;
        // block 1: the same key as a PLU key, and a key of both kinds.
        exec(QStringLiteral("INSERT INTO DirectKey3900 (RegisterNumber, RegType, BlockNumber, KeyPosition, RowType, "
                            "CodeLevel1, CodeLevel2) VALUES (?, 3901, 0, 5, 0, '12', '7')"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO DirectKey3900 (RegisterNumber, RegType, BlockNumber, KeyPosition, RowType, "
                            "CodeLevel1) VALUES (?, 3901, 1, 5, Null, '123')"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO DirectKey3900 (RegisterNumber, RegType, BlockNumber, KeyPosition, RowType, "
                            "LevelTypes, CodeLevel1, CodeLevel2, CodeLevel3) VALUES (?, 3901, 1, 6, 0, '01-', '12', "
                            "'123', '')"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO KeySize3900 (RegisterNumber, RegType, Address, Data) VALUES (?, 3901, 0, 263)"),
             Parameters{regno});
        exec(QStringLiteral("INSERT INTO KeySize3900 (RegisterNumber, RegType, Address, Data) VALUES (?, 3901, 1, Null)"),
             Parameters{regno});
        if (layout179)
            layout(179, 256, 1, {30});
    }
    static QMap<int, uint8_t> bytesAt(int address, const QByteArray& hex)
    {
        QMap<int, uint8_t> out;
        const QByteArray b = QByteArray::fromHex(hex);
        for (int i = 0; i < b.size(); ++i)
            out[address + i] = uint8_t(b[i]);
        return out;
    }
    static QMap<int, uint8_t> both(QMap<int, uint8_t> a, const QMap<int, uint8_t>& b)
    {
        a.insert(b);
        return a;
    }
    static QByteArray inhibited(int levels) { return QByteArray("FF0000").repeated(levels); }
};

TEST_F(KeyboardSend, EachRecordGoesToItsKeysPlaceWithItsValuesCut)
{
    for (const int kind : {commsHttp, commsMws}) {
        SCOPED_TRACE(kind);
        blank(3901, kind);
        smallKeyboard();
        ASSERT_TRUE(send());
        // Key 1 is missing: key 2 still lands on its own record, the bytes
        // of key 1 are not written. Xpos 300 goes as its low byte, a Null
        // SKSN as 0, an AttributeIndex of 70000 as its low two bytes.
        EXPECT_EQ(store->tables.value(195), both(bytesAt(0, "2C010203040500001170"), bytesAt(20, "09080706050412340000")));
        EXPECT_EQ(store->tables.value(205), both(bytesAt(0, "414243" + QByteArray(28, '0')), bytesAt(17, QByteArray(34, '0'))));
        EXPECT_EQ(store->tables.value(206), bytesAt(0, "41" + QByteArray("A NAME LONGER THA").toHex()));
        EXPECT_EQ(store->tables.value(204), bytesAt(0, "0700"));
        // A new header for each block, each carrying the highest block; the
        // same key in both blocks.
        EXPECT_EQ(directKeyHeaders(), (QList<QPair<int, int>>{{0, 1}, {1, 1}}));
        const auto& blocks = store->file(179)->blocks;
        EXPECT_EQ(blocks.value(0).value("05").value(0), "FE0012FE0007" + inhibited(8));
        EXPECT_EQ(blocks.value(1).value("05").value(0), "000123" + inhibited(9));
        EXPECT_EQ(blocks.value(1).value("06").value(0), "FE0012000123" + inhibited(8));
    }
}

TEST_F(KeyboardSend, AStopEndsTheSendUnflushedAndSendsNoLaterFile)
{
    // Serial: every packet waits for the register's answer.
    blank(3901, commsSerial);
    smallKeyboard();
    // The key attributes' header arrives: Stop.
    onPacket([](int job, int index) {
        if (job == 3 && index == 0)
            userAborted = true;
    });
    EXPECT_FALSE(send());
    EXPECT_TRUE(userAborted);
    EXPECT_EQ(sentFiles(), (QList<int>{-195, -205, -206}));
    EXPECT_TRUE(store->tables.contains(195));
    EXPECT_TRUE(store->tables.contains(205));
    EXPECT_TRUE(store->file(179)->blocks.isEmpty());
    EXPECT_FALSE(store->tables.contains(204));
}

TEST_F(KeyboardSend, TheKeyboardFileTargetGetsTheFiveFilesInTheSendsOrder)
{
    useLink(3999, commsKbdFile);
    // No layout of file 179 is stored for the target: the type's is used.
    smallKeyboard(false);
    std::optional<testsupport::TraceLog> log(std::in_place);
    ASSERT_TRUE(send());
    QStringList headers;
    for (const QString& line : log->lines()) {
        if (line.startsWith(QLatin1String("Send: \"/HDR1/")))
            headers << line.mid(13, 4);
    }
    log.reset();
    EXPECT_EQ(headers, (QStringList{"00C3", "00CD", "00CE", "B300", "B300", "00CC"}));
    const QDir data(dataDir());
    for (const char* name : {"Fkl00.kb", "Kdn00.kb", "Kat00.kb", "Ddp00.kb", "Ksz00.kb"})
        EXPECT_TRUE(data.exists(QLatin1String(name))) << name;
    const QList<QByteArray> ddp = readFile(data.filePath(QStringLiteral("Ddp00.kb"))).split('\n');
    ASSERT_GE(ddp.size(), 2);
    EXPECT_EQ(ddp[0].trimmed(), "\"/HDR1/B30001000000000001011E\"");
    // The fake layout was for this send only.
    EXPECT_NE(currentComms.layout.cachedFds.FileNumber, 179);
}

TEST_F(KeyboardSend, AKeyboardFileTheDiskCannotTakeFailsTheSendAndKeepsTheFileThatWasThere)
{
    useLink(3999, commsKbdFile);
    smallKeyboard(false);
    const QString disk = QDir(dataDir()).filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(disk));
    testsupport::SmallDisk small(disk, 64 * 1024);
    if (!small.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString old = QDir(disk).filePath(QStringLiteral("Fkl00.kb"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"OLD\"\r\n");
    }
    small.fillLeaving(4096);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(disk));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    // The send run's step for the target.
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, RegisterModified, "
                        "RegisterKbdCopied) VALUES (?, 3999, 'Files', No, No)"),
         Parameters{regno});
    setCommsParamsForRegno(regno);
    ASSERT_TRUE(setRvCtFromCommsParams());
    ASSERT_EQ(currentComms.link.commsType, commsKbdFile);
    tabs.touch = true;
    VeltraSend();
    EXPECT_EQ(lines(), (std::vector<Line>{failed("Touch Screen Keyboard",
                                                 "Cannot write to output file: No space left on device")}));
    EXPECT_EQ(readFile(old), "\"OLD\"\r\n");
    // No later file was begun, and nothing half written is left.
    EXPECT_EQ(QDir(disk).entryList(QDir::Files, QDir::Name), (QStringList{"Fkl00.kb", "filler"}));
}

TEST_F(KeyboardSend, TheSendRunSendsTouchScreenTypesOnlyAndAsksForAReset)
{
    blank(3901, commsHttp);
    smallKeyboard();
    tabs.touch = true;
    VeltraSend();
    EXPECT_EQ(lines(), (std::vector<Line>{ok("Touch Screen Keyboard", "ECR requires a SRV Reset")}));
    EXPECT_EQ(store->tables.value(204), bytesAt(0, "0700"));
    const int taken = int(jobs().size());
    currentComms.layout.regtype = 1300;
    VeltraSend();
    EXPECT_EQ(lines(), (std::vector<Line>{ok("Touch Screen Keyboard", "ECR requires a SRV Reset"),
                                          failed("Touch Screen Keyboard", "Not Supported")}));
    EXPECT_EQ(jobs().size(), taken);
}

}  // namespace
