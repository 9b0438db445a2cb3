#pragma once
// A site database with the tables the senders and receivers use, an emulated
// register on a loopback address and currentComms filled for it as a run
// fills it (setCommsParamsForRegno, setRvCtFromCommsParams).

#include "fixtures.h"
#include "site_statements.h"
#include "link/comms_context.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "platform/comm/mscomm.h"
#include "regsim.h"
#include "tcp_register.h"

#include <QVector>
#include <memory>

namespace sendtest {

class SiteFixture : public testsupport::TempFolders, protected testsupport::SiteStatements {
protected:
    SiteFixture() : SiteStatements([this] { return db.get(); }) {}
    void SetUp() override;
    void TearDown() override;

    // An emulated register of a type: on the next loopback address for
    // commsHttp and commsMws, on a pseudo-terminal for commsSerial; both
    // interfaces over one record store. currentComms is filled for it.
    void makeRegister(int16_t type, int kind = commsHttp);
    void makeTcpRegister(int16_t type);
    // A layout row in FDS and the same file in the register's store.
    void layout(int16_t file, int32_t records, int16_t label, const QVector<int>& sizes);
    // The register's store gets the product, department, link and TCP/IP
    // files of its type (regsim::defineProductFiles), FDS the same layouts.
    void presetLayouts();
    // tblPluRetail, tblDepartments, tblLinkedBarcodes and tblTcpConfig.
    void createProductTables();
    // Bytes of a table the register received, from address 0.
    QByteArray table(int number, int size) const;

    platform::dao::DatabasePtr db;
    platform::comm::Winsock sock;
    platform::comm::MSComm serial;
    std::shared_ptr<regsim::RecordStore> store;
    std::unique_ptr<regsim::TcpRegister> reg;
    std::unique_ptr<regsim::PtyRegister> pty;
    QString regno;
};

}  // namespace sendtest
