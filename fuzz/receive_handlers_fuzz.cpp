// The receive handlers that store rows, on any packets a register may send,
// against a copy of the blank site database: byte 0 picks the handler (and
// with it the table a request opens for it), byte 1 the link (bits 0-1),
// bytes 2-3 the register type; then the packets, each as a length byte and
// its bytes, the first of them the layout. Every input's rows are rolled back.

#include "fuzz_support.h"
#include "app/program_services.h"
#include "common/local_names.h"
#include "faults/mod_fail_safe.h"
#include "link/link_session.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/os.h"
#include "receive/dispatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {

struct Target {
    int16_t handler;
    const char* table;  // nullptr: the handler stores into none
    const char* index;
};
// clang-format off
const Target kTargets[] = {
    {1, "FDS", ""},                  {3, "tblPluRetail", ""},       {4, "tblDepartments", ""},
    {10, "FreeKey", ""},             {11, "DirectKey", "PrimaryKey"}, {12, "FuncText", ""},
    {13, "tblLogoText", ""},         {14, "tblPluRetail", ""},      {17, "CondimentTables", ""},
    {21, "PluMenuPreset", ""},       {27, "SRVparameter", ""},      {31, "tblLinkedBarcodes", ""},
    {38, "tblAutoKey", ""},          {39, "tblTcpConfig", ""},      {20, nullptr, ""},
    {42, nullptr, ""},               {44, nullptr, ""},             {45, nullptr, ""},
    {46, nullptr, ""},
};
// clang-format on

struct Site {
    std::unique_ptr<QApplication> app;
    QTemporaryDir dir;
    platform::dao::DatabasePtr db;
};

Site& site()
{
    static Site* s = [] {
        static int argc = 1;
        static char name[] = "receive_handlers_fuzz";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = new Site;
        made->app = std::make_unique<QApplication>(argc, argv);
        // A fault that reaches the fault kit ends the run loudly, without a window.
        mainFormLoaded = true;
        platform::setEndProgramHandler([](int) { std::abort(); });
        installProgramServices();  // the hooks the handlers reach, the built-in handlers among them
        // The program folder and the comms log, in the run's own folder, as
        // the start-up sets them.
        platform::os::setProgramIdentity(made->dir.path(), QStringLiteral("VeltraLink"));
        logFileName = made->dir.filePath(QStringLiteral("VeltraLinkLog.Txt"));
        const QString copy = made->dir.filePath(QStringLiteral("Veltralink.mdb"));
        if (!QFile::copy(QStringLiteral(ORV_BLANK_SITE_DATABASE), copy))
            std::abort();
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        made->db = platform::dao::DBEngine().Workspaces(0).OpenDatabase(copy);
        return made;
    }();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    Site& s = site();
    const Target& t = kTargets[data[0] % std::size(kTargets)];
    comms_t& ct = currentComms;
    ct = fuzz::contextFor(uint8_t(data[1] & 3));
    ct.regtype = int16_t(data[2] << 8 | data[3]);
    ct.registerNumber = ct.dbRegisterNumber = QStringLiteral("000001");
    ct.runDatabase = s.db.get();
    ct.NumPluDigits = 12;
    ct.staticInt1 = -1;
    QList<QByteArray> packets;
    for (size_t at = 4; at < size;) {
        const size_t n = std::min<size_t>(data[at], size - at - 1);
        packets.append(fuzz::bytes(data + at + 1, n));
        at += 1 + n;
    }
    platform::dao::Workspace& ws = platform::dao::DBEngine().Workspaces(0);
    ws.BeginTrans();
    platform::dao::RecordsetPtr rs;
    if (t.table) {
        rs = s.db->OpenRecordset(QString::fromLatin1(t.table), platform::dao::dbOpenTable);
        if (*t.index)
            rs->Index(QString::fromLatin1(t.index));
        ct.currentRecordset = rs.get();
    }
    for (int i = 0; i < packets.size(); ++i)
        if (rvrecv::dispatchReceivePacket(ct, t.handler, i, packets[i]) != 0)
            break;
    if (rs) {
        if (rs->EditMode() != 0)
            rs->CancelUpdate();
        rs->Close();
    }
    ct.currentRecordset = nullptr;
    ws.Rollback();
    return 0;
}
