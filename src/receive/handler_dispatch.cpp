#include "receive/handler_dispatch.h"

#include "faults/fs_guard.h"
#include "link/veltra_comms.h"

namespace rvrecv {

int16_t onLineStatusHandler(OnLineCheck& onLine, const QByteArray& buf)
{
    FS_PROC("Receive", "Function onLineStatusHandler");
    // The status record is hex text on every link, MWS included: four bytes
    // as two characters each, of which the third is the code and the fourth
    // the on-line mark.
    const int32_t code = scan_hexbyte(buf.mid(4, 2));
    const int32_t mark = scan_hexbyte(buf.mid(6, 2));
    if (code == onLine.staticInt1 && mark > 0)
        onLine.onLineStatus = -1;
    return 0;
}

}  // namespace rvrecv
