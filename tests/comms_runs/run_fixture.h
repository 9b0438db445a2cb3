#pragma once
// The runs' fixture: a site database copied from the built blank one, an
// emulated register on a loopback address or a pseudo-terminal with
// currentComms set up for it as the commands set it up, the Send/Retrieve tab
// values of a recording stand-in, and the result lines as the results window
// holds them.

#include "fixtures.h"
#include "site_statements.h"

#include "comms_runs/tab_values.h"
#include "database/database_access.h"
#include "link/forms/frm_comms_results.h"
#include "link/comms_context.h"
#include "platform/comm/mscomm.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "regsim.h"
#include "regsim_profiles.h"
#include "tcp_register.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace runtest {

// Tab values as plain fields; the free-key tick is recorded.
struct TestTabs : RunTabValues {
    int16_t pluOption = 3;
    bool time = false, logo = false, dept = false, eanLinks = false, funcText = false, allRam = false, srv = false,
         autoKeys = false, freeKey = false, directKey = false, condiments = false, menus = false, touch = false,
         tcp = false, blow = false;
    int freeKeyTicks = 0;
    bool getFds = false, getAllRam = false, suck = false, getLogo = false, getFuncText = false, getSrv = false,
         getCondiments = false, getMenus = false, getFreeKeys = false, getDirectKeys = false, getAutoKeys = false,
         getTouch = false, getTcp = false, getDepts = false, getPlus = false, getEans = false, getEanLinks = false;
    int16_t glu = 0, sales = 2;

    int16_t pluSendOption() const override { return pluOption; }
    bool chkSendTime() const override { return time; }
    bool ChkSendLogo() const override { return logo; }
    bool chkSendDept() const override { return dept; }
    bool chkSendEanLinks() const override { return eanLinks; }
    bool ChkSendFunctionText() const override { return funcText; }
    bool chkSendAllRamData() const override { return allRam; }
    bool chkSendSRVparm() const override { return srv; }
    bool chkSendAutoKeys() const override { return autoKeys; }
    bool chkSendFreeKey() const override { return freeKey; }
    bool chkSendDirectKey() const override { return directKey; }
    bool chkSendCondimentFile() const override { return condiments; }
    bool chkSendPluMenuPreset() const override { return menus; }
    bool chkSendTouchScreen() const override { return touch; }
    bool chkSendTcpConfig() const override { return tcp; }
    bool chkBlow() const override { return blow; }
    void tickSendFreeKey() override
    {
        ++freeKeyTicks;
        freeKey = true;
        allRam = false;  // the box's click reaction
    }
    bool chkGetAndUpdateFDS() const override { return getFds; }
    int16_t optGluBuffer() const override { return glu; }
    int16_t optCallingSales() const override { return sales; }
    bool chkGetAllRamData() const override { return getAllRam; }
    bool chkSuck() const override { return suck; }
    bool chkGetlogo() const override { return getLogo; }
    bool chkGetFunctionText() const override { return getFuncText; }
    bool chkGetSRVParameters() const override { return getSrv; }
    bool chkGetCondiments() const override { return getCondiments; }
    bool chkGetPluMenus() const override { return getMenus; }
    bool chkGetFreekeys() const override { return getFreeKeys; }
    bool chkGetDirectKeys() const override { return getDirectKeys; }
    bool chkGetAutoKeys() const override { return getAutoKeys; }
    bool chkGetTouchScreen() const override { return getTouch; }
    bool chkGetTcpConfig() const override { return getTcp; }
    bool chkGetDepartments() const override { return getDepts; }
    bool chkGetPLUs() const override { return getPlus; }
    bool chkGetEANs() const override { return getEans; }
    bool chkGetEanLinks() const override { return getEanLinks; }
};

// One line of the results window.
struct Line {
    QString op, word, reason;
    bool operator==(const Line& o) const { return op == o.op && word == o.word && reason == o.reason; }
};
inline void PrintTo(const Line& l, std::ostream* os)
{
    *os << "{" << l.op.toStdString() << " | " << l.word.toStdString() << " | " << l.reason.toStdString() << "}";
}

class RunFixture : public testsupport::TempFolders, protected testsupport::SiteStatements {
protected:
    RunFixture() : SiteStatements([this] { return db.get(); }) {}
    void SetUp() override;
    void TearDown() override;

    // A register of a type on the next loopback address (commsHttp, commsMws)
    // or a pseudo-terminal (commsSerial), in RegisterParameters, with
    // currentComms and CommsParams set up for it.
    void makeRegister(int16_t type, int kind = commsHttp, int number = 0);
    // A layout row in FDS and the same file in the register's store.
    void layout(int16_t file, int32_t records, int16_t label, const QVector<int>& sizes);
    // The product, department, link and TCP/IP files of the type, both sides.
    void presetLayouts();
    // Every file of the type's emulated profile, both sides.
    void profileLayouts();
    // What the register took, on whichever link it has.
    QList<QByteArray> jobs() const;
    QList<QByteArray> received() const;
    // The file numbers (tables negative) of the layout headers the register
    // took, a run of the same number once.
    QList<int> sentFiles() const;
    // Calls f with the number (from 1) and text of each job as the register
    // takes it, before it answers.
    void onJob(const std::function<void(int, const QByteArray&)>& f);
    void plus(int n, int firstCode = 1, bool modified = false);
    void eans(int n, bool modified = false);
    void depts(int n);
    // A condiment table of ten slots (a record of file 20 with a PLU label of 7).
    void condimentTable(int table);
    void srv(int job, const char* value);
    // A row or two of every per-register group a full send takes (logo,
    // function text, memory image, SRV parameters, auto, free and direct
    // keys, two condiment tables, a menu, the TCP/IP interface, touch-screen
    // free keys) for the current register.
    void everyGroupsRows();

    std::vector<Line> lines() const;
    // The lines as wanted; a wanted line with an empty reason takes any
    // (a Failed line shows the text of the error code there).
    void expectLines(const std::vector<Line>& want) const;
    static Line ok(const char* op, const char* reason = "")
    {
        return {QString::fromUtf8(op), QStringLiteral("Ok"), QString::fromUtf8(reason)};
    }
    static Line failed(const char* op, const char* reason = "")
    {
        return {QString::fromUtf8(op), QStringLiteral("Failed"), QString::fromUtf8(reason)};
    }

    TestTabs tabs;
    platform::dao::DatabasePtr db;
    platform::comm::Winsock sock;
    platform::comm::MSComm serial;
    std::shared_ptr<regsim::RecordStore> store;
    std::unique_ptr<regsim::TcpRegister> reg;
    std::unique_ptr<regsim::PtyRegister> pty;
    QString regno;
    int countRefreshes = 0;
    QStringList mainWindowCalls;
    std::array<QVariant, 256> savedConfig;
};

}  // namespace runtest
