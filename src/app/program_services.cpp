#include "app/program_services.h"

#include "common/comms_log.h"
#include "comms_runs/run_services.h"
#include "common/common_hooks.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "database/database_version.h"
#include "database/upgrade_log.h"
#include "faults/fs_error_log.h"
#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "link/comms_trace.h"
#include "link/fds_table.h"
#include "link/forms/frm_rv_progress.h"
#include "link/link_hooks.h"
#include "link/veltra_mws.h"
#include "platform/comm/mscomm.h"
#include "platform/comm/socket.h"
#include "receive/dispatcher.h"
#include "receive/register_dump.h"
#include "sales/sales_handlers.h"
#include "touchscreen/hdlr3900.h"

namespace {

// The main window's MSComm1 and Winsock1 once it has set them; until then (and
// for tests without a main window) controls made on first use.
platform::comm::MSComm* g_serial = nullptr;
platform::comm::Winsock* g_socket = nullptr;

platform::comm::MSComm* mainSerialPort()
{
    if (!g_serial)
        g_serial = new platform::comm::MSComm();
    return g_serial;
}

platform::comm::Winsock* mainSocket()
{
    if (!g_socket) {
        g_socket = new platform::comm::Winsock();
        rvlink::connectSocketEvents(g_socket);
    }
    return g_socket;
}

}  // namespace

void setMainLinkControls(platform::comm::MSComm* serial, platform::comm::Winsock* socket)
{
    FS_PROC("ProgramServices", "Sub setMainLinkControls");
    g_serial = serial;
    g_socket = socket;
    if (socket)
        rvlink::connectSocketEvents(socket);
}

void installProgramServices()
{
    FS_PROC("ProgramServices", "Sub installProgramServices");

    // The fault kit's program facts.
    faults::setDatabaseVersionSource([] { return int(CurrentDatabaseVersion); });

    // The link.
    rvlink::Hooks& link = rvlink::hooks();
    rvrecv::registerBuiltInHandlers();
    rvrecv::registerImageAndDumpHandlers();
    sales::registerSalesHandlers();
    touchscreen::registerKeyboardHandlers();
    link.handlerDispatch = rvrecv::dispatchReceivePacket;
    rvlink::installRunWindows();

    // Common.
    common::Hooks& c = common::hooks();
    c.mainSerialPort = mainSerialPort;
    c.mainSocket = mainSocket;

    // The runs' calls to the main window: nothing until the main window
    // installs its own (app/run_hooks).
    comms_runs::Hooks& runs = comms_runs::hooks();
    runs.updatePLUCountDisplay = [] {};
    runs.deleteFilesEnabled = [](bool) {};
    runs.changeStateCommandButtons = [](const QString&) {};

    // The error log's section on the register talked to.
    faults::setCommsTraceWriter([](QIODevice& file) { fsCommsTrace(currentComms, file); });
}
