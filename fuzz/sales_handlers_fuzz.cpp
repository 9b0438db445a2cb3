// The sales handlers on any packets a register may send: byte 0 picks the
// handler, byte 1 the link (bits 0-1), bytes 2-3 the register type; then the
// packets, each as a length byte and its bytes, the first of them the layout.
// Every input is one read of its own; the lines it writes go to /dev/null.

#include "fuzz_application.h"
#include "fuzz_support.h"
#include "common/output_files.h"
#include "link/link_hooks.h"
#include "link/run_windows.h"
#include "receive/dispatcher.h"
#include "sales/sales_handlers.h"
#include "sales/sales_state.h"

#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

// The handlers registerSalesHandlers installs.
const int16_t kHandlers[] = {5, 6, 7, 8, 9, 15, 16, 18, 29, 40, 41, 43};

void setUpOnce()
{
    static const bool done = [] {
        fuzz::startApplication("sales_handlers_fuzz");
        sales::registerSalesHandlers();
        rvlink::installQuietRunWindows();
        OutputFileName = QStringLiteral("/dev/null");
        if (!createOutputFile())
            std::abort();
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    setUpOnce();
    const int16_t handler = kHandlers[data[0] % std::size(kHandlers)];
    comms_t& ct = currentComms;
    ct = fuzz::contextFor(uint8_t(data[1] & 3));
    ct.layout.regtype = int16_t(data[2] << 8 | data[3]);
    ct.layout.setRegisterNumber(QStringLiteral("000001"));
    SalesRead read(QDate(2024, 3, 25));
    read.ClerkList = {0, 5, 18};
    QList<QByteArray> packets;
    for (size_t at = 4; at < size;) {
        const size_t n = std::min<size_t>(data[at], size - at - 1);
        packets.append(fuzz::bytes(data + at + 1, n));
        at += 1 + n;
    }
    for (int i = 0; i < packets.size(); ++i)
        if (rvrecv::dispatchReceivePacket(ct, handler, i, packets[i]) != 0)
            break;
    return 0;
}
