// The touch-screen keyboard's receive handlers (22 to 26) on any packets a
// register may send, against the blank site database (site_handlers.h gives
// the input's form): byte 0 picks the handler and with it its keyboard table.
// Every input's rows are rolled back.

#include "site_handlers.h"
#include "touchscreen/hdlr3900.h"

#include <iterator>

namespace {

const fuzz::HandlerTarget kTargets[] = {
    {22, "FreeKey3900", ""},      {23, "KeyAttribute3900", ""}, {24, "KeyboardName3900", ""},
    {25, "DirectKey3900", ""},    {26, "KeySize3900", ""},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::SiteHandlers site("keyboard_handlers_fuzz");
    touchscreen::KeyboardTransfer transfer;  // each input a transfer of its own
    site.run(kTargets, std::size(kTargets), data, size);
    return 0;
}
