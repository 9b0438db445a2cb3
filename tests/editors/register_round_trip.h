#pragma once
// An editor test against an emulated serial register: register 000012 of a
// type on a pseudo-terminal at port 1, its tables and files in a record store,
// and the requests and sends made as the runs make them.

#include "editor_fixture.h"

#include "common/common_hooks.h"
#include "common/comms_setup.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/frm_rv_progress.h"
#include "link/record_sender.h"
#include "link/veltra_comms.h"
#include "platform/comm/mscomm.h"
#include "regsim.h"

#include <QTest>
#include <functional>
#include <memory>

// Register 000012 of a type on a pseudo-terminal at port 1, its tables in store.
template <class F>
class RegisterRoundTrip : public EditorFixture<F> {
protected:
    using Base = EditorFixture<F>;
    using Base::Base;

    void TearDown() override
    {
        resetFDSSender(currentComms);
        currentComms = comms_t{};
        frmRVProgress::unload();
        if (platform::comm::MSComm* port = common::hooks().mainSerialPort(); port->PortOpen())
            port->setPortOpen(false);
        platform::comm::setPortDevice(1, QString());
        rvlink::timing() = saved;
        reg.reset();
        Base::TearDown();
    }
    void makeRegister(int type)
    {
        saved = rvlink::timing();
        rvlink::timing().idPauseSeconds = 0.01;
        reg = std::make_unique<regsim::PtyRegister>(type, 12);
        reg->useStore(store);
        ASSERT_TRUE(reg->open());
        platform::comm::setPortDevice(1, reg->devicePath());
        this->addRegister(QStringLiteral("000012"), type);
    }
    void setTable(int number, const QByteArray& bytes)
    {
        for (int a = 0; a < bytes.size(); ++a)
            store->tables[number][a] = uint8_t(bytes[a]);
    }
    // The bytes the register took from a send (it stores them at the send's end).
    QByteArray table(int number, int from, int size) const
    {
        if (!QTest::qWaitFor([&] { return store->tables.contains(number); }, 3000))
            ADD_FAILURE() << "table " << number << " was not sent";
        QByteArray out;
        for (int a = from; a < from + size; ++a)
            out.append(char(store->tables.value(number).value(a, 0xEE)));
        return out;
    }
    // A request of the register as the runs make it: currentComms filled from
    // its settings, a retrieve inside a transaction of workspace 0.
    bool request(const std::function<bool(comms_t&)>& call, bool retrieve)
    {
        setCommsParamsForRegno(QStringLiteral("000012"));
        if (!setRvCtFromCommsParams())
            return false;
        currentComms.runDatabase = TheDatabase.get();
        currentComms.runWorkspace = mainWorkspace;
        if (!retrieve)
            return call(currentComms);
        mainWorkspace->BeginTrans();
        const bool ok = call(currentComms);
        if (ok)
            mainWorkspace->CommitTrans();
        else
            mainWorkspace->Rollback();
        return ok;
    }

    std::shared_ptr<regsim::RecordStore> store = std::make_shared<regsim::RecordStore>();
    std::unique_ptr<regsim::PtyRegister> reg;
    rvlink::LinkTiming saved;
};
