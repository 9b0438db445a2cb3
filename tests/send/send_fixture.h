#pragma once
// A site database with the tables the senders and receivers use, an emulated
// register on a loopback address and currentComms filled for it as a run
// fills it (setCommsParamsForRegno, setRvCtFromCommsParams).

#include "fixtures.h"
#include "link/comms_context.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"
#include "tcp_register.h"

#include <QVector>
#include <memory>

namespace sendtest {

class SiteFixture : public testsupport::TempFolders {
protected:
    void SetUp() override;
    void TearDown() override;

    // An emulated register of a type on the next loopback address, reached
    // over kind (commsHttp or commsMws); currentComms filled for it.
    void makeRegister(int16_t type, int kind = commsHttp);
    // A layout row in FDS and the same file in the register's store.
    void layout(int16_t file, int32_t records, int16_t label, const QVector<int>& sizes);
    void exec(const QString& sql, const platform::dao::Parameters& params = {});
    // Bytes of a table the register received, from address 0.
    QByteArray table(int number, int size) const;

    platform::dao::DatabasePtr db;
    platform::comm::Winsock sock;
    std::unique_ptr<regsim::TcpRegister> reg;
    QString regno;
};

}  // namespace sendtest
