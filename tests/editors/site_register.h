#pragma once
// An emulated register for the editors' end-to-end tests, in the program's
// open site database: a register of a type on a loopback address (HTTP and
// MWS) or on a pseudo-terminal as serial port 1, holding the product,
// department and link files of its type; its RegisterParameters row and the
// FDS layouts of the same files; currentComms set up for it as a run sets it
// up. The link waits are shortened while it lives; it closes the link and
// puts them back when it goes.

#include "link/comms_context.h"
#include "link/veltra_mws.h"
#include "regsim.h"
#include "regsim_store.h"
#include "tcp_register.h"

#include <QString>
#include <QStringList>
#include <memory>

class SiteRegister {
public:
    // kind: commsHttp, commsMws or commsSerial; number: the loopback address,
    // or the register number of a serial one. A failed set-up fails the test.
    SiteRegister(int16_t type, int kind, const QString& number);
    ~SiteRegister();
    SiteRegister(const SiteRegister&) = delete;
    SiteRegister& operator=(const SiteRegister&) = delete;

    bool ready() const { return ready_; }
    regsim::RecordStore& store() { return *store_; }
    // The keys of the records of a file, in order.
    QStringList keys(int file) const;

private:
    void open(int16_t type, int kind, const QString& number);

    rvlink::LinkTiming savedTiming_;
    rvlink::TcpLinkSettings savedTcp_;
    std::shared_ptr<regsim::RecordStore> store_ = std::make_shared<regsim::RecordStore>();
    std::unique_ptr<regsim::TcpRegister> tcp_;
    std::unique_ptr<regsim::PtyRegister> pty_;
    bool ready_ = false;
};
