/*
 * Routes received packets to the handler registered under the session's handler number, and gives
 * handlers common means to judge a packet, store rows and show progress. dispatchReceivePacket
 * looks the number up in the table filled by registerReceiveHandler, turns the packet into bytes
 * unless the handler takes it as received, and passes on the result, 0 to go on and 1 to stop. A
 * ReceiveTarget made before the session opens the table and puts it in ct.run.currentRecordset,
 * where handlers find it. Reasons for stopping are left in the shared commsErrorCode.
 */
#include "receive/dispatcher.h"

#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/fixed_layouts.h"
#include "link/progress.h"
#include "link/record_fields.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"

#include <algorithm>
#include <array>

namespace rvrecv {

namespace {

// clang-format off
constexpr const char* names[handlerCount] = {
    "",                       "fds_handler",          "allram_handler",         "plu_handler",
    "dept_handler",           "is_handler",           "id_handler",             "iz_handler",
    "ih_handler",             "iw_handler",           "freekey_handler",        "directkey_handler",
    "functext_handler",       "logo_handler",         "ean_handler",            "clerkpreset_handler",
    "cust_sales_handler",     "condiment_handler",    "tlog_handler",           "status_handler",
    "preset820_handler",      "plumenu_handler",      "freekey_handler3900",    "keyattribute_handler3900",
    "screenname_handler3900", "directkey_handler3900", "keysize_handler3900",   "SRVparm_handler",
    "count_handler",          "glu_handler",          "presetTable_handler",    "linked_ean_handler",
    "suckFds_handler",        "suckFdsFile_handler",  "suckFdsTable_handler",   "graphic_logo_handler",
    "rom_version_handler",    "suckFdsFile_handler",  "autokey_handler",        "gamconfig_handler",
    "clerkpreset_handler1",   "cust_preset_handler",  "MaxNumbers1020_handler", "clerkPLUSales_handler",
    "MaxDepartment801_handler", "MemoryType801_handler", "OnLineStatus_handler",
};
// clang-format on

struct Registered {
    ReceiveHandler handler;
    PacketForm form = PacketForm::bytes;
};

// A local static is built at its first use, so the table is ready for the first registration
// however early that comes.
std::array<Registered, handlerCount>& handlers()
{
    static std::array<Registered, handlerCount> table;
    return table;
}

}  // namespace

void registerReceiveHandler(int16_t number, ReceiveHandler handler, PacketForm form)
{
    // Number 0 and numbers outside the table are ignored without a report; registering a number
    // again replaces its handler.
    if (number >= 1 && number < handlerCount)
        handlers()[number] = {std::move(handler), form};
}

const char* receiveHandlerName(int16_t number)
{
    return number >= 0 && number < handlerCount ? names[number] : "";
}

int16_t dispatchReceivePacket(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function handler_dispatch",
            faults::fsArgs("ct", "<comms_t>", "Handler", handler, "packet", packet));
    // 0 stands for no handler: the packet is accepted unread.
    if (handler == 0)
        return 0;
    if (handler < 0 || handler >= handlerCount)
        return 1;
    const Registered& h = handlers()[handler];
    if (!h.handler) {
        // A defined number whose handler is not built into this program: the
        // session stops, and the reason names the handler.
        commsErrorCode = 46;
        commsErrorNumber = 5;
        commsErrorSource =
            QStringLiteral("handler_dispatch: %1 not installed").arg(QString::fromLatin1(names[handler]));
        return 1;
    }
    // The rows a packet stores share one stamp.
    const PacketStamp stamp;
    if (h.form == PacketForm::asReceived)
        return h.handler(ct, packet, buf);
    // The packet's bytes: on MWS the packet itself (shared, not copied), a hex
    // packet's decoded into a new array of half its size.
    QByteArray bytes = buf;
    // The conversion works on a second QByteArray, so the caller's buf keeps the packet as it
    // came.
    if (!rvlink::receivedBytes(ct, bytes))
        return damagedRecord();
    return h.handler(ct, packet, bytes);
}

int16_t storeFailed(RunObjects& run, const platform::RuntimeError& e)
{
    // The error is recorded before the pending row is cancelled, because CancelUpdate can raise an
    // error of its own. That second one is only noted, so the number and text kept are those of
    // the failed store.
    platform::noteError(e);
    lastDbErrorNumber = e.number();
    lastDbErrorText = e.description();
    commsErrorCode = 50;
    try {
        if (run.currentRecordset && run.currentRecordset->EditMode() != 0)
            run.currentRecordset->CancelUpdate();
    } catch (const platform::RuntimeError& e2) {
        platform::noteError(e2);
    }
    return 1;
}

int16_t damagedRecord()
{
    commsErrorCode = kBadDataReceived;
    return 1;
}

std::optional<Block> wholeBlock(const comms_t& ct, const QByteArray& buf, int32_t width)
{
    Block b;
    getNrecs(ct, buf, b.nrecs, b.base, b.address);
    // An end-of-transfer packet is returned with the figures of its header, without a check
    // against its length.
    if (rvlink::endOfTransfer(ct, buf))
        return b;
    // The header's bytes before the first record.
    const int64_t header = std::max(0, b.base - 1) / 2;
    // base is a hex position counted from 1: base 13 means 12 hex digits, or 6 bytes, of header.
    if (buf.size() < header)
        return std::nullopt;  // cut short inside its own header: no count to go by
    if (width <= 0 && b.nrecs > 0)
        return std::nullopt;  // records of no width (a layout of no fields) are in no packet
    // The records the header counts, whole.
    const int64_t end = header + int64_t(b.nrecs) * (width / 2);
    // With 6 header bytes and 5 records of 20 hex digits, end is 6 + 5 * 10 = 56, and a buffer of
    // 55 bytes gives no block. Extra bytes after the last record are accepted.
    if (end > buf.size())
        return std::nullopt;
    return b;
}

// Takes the header's figures as they stand, without comparing them with the length of buf.
Block countedBlock(const comms_t& ct, const QByteArray& buf)
{
    Block b;
    getNrecs(ct, buf, b.nrecs, b.base, b.address);
    return b;
}

namespace {
// Head of the chain of living targets, linked through outer_ from the newest to the oldest.
ReceiveTarget* innermostTarget = nullptr;
}  // namespace

ReceiveTarget::ReceiveTarget(comms_t& ct, const QString& table, const QString& index) : ct_(ct), outer_(innermostTarget)
{
    rs_ = ct.run.runDatabase->OpenRecordset(table, platform::dao::dbOpenTable);
    if (!index.isEmpty())
        rs_->Index(index);
    ct.run.currentRecordset = rs_.get();
    // Linked last: if opening the table or setting the index throws, the destructor does not run,
    // and the chain must not be left pointing at a target that was never finished.
    innermostTarget = this;
}

ReceiveTarget::~ReceiveTarget()
{
    // The walk holds the address of each link, so a target can be taken out of the middle of the
    // chain as well as off its head.
    for (ReceiveTarget** t = &innermostTarget; *t; t = &(*t)->outer_)
        if (*t == this) {
            *t = outer_;
            break;
        }
    if (rs_ && rs_->isOpen()) {
        if (rs_->EditMode() != 0)
            rs_->CancelUpdate();  // a row begun and not finished is dropped
        rs_->Close();
    }
    ct_.run.currentRecordset = nullptr;
}

// Goes by the current recordset and not by place in the chain, so a target whose set is closed or
// not current is passed over.
ReceiveTarget* ReceiveTarget::of(const comms_t& ct)
{
    for (ReceiveTarget* t = innermostTarget; t; t = t->outer_)
        if (t->rs_ && t->rs_.get() == ct.run.currentRecordset && t->rs_->isOpen())
            return t;
    return nullptr;
}

void recvProgress(const RegisterLayout& layout, const QString& command, const QString& info)
{
    UpdateProgress(QStringLiteral("Retrieve from ECR ") + layout.registerNumber(), command, info, true, true);
    Step_Progress();
}

// info is called only from inside the function given to UpdateProgress, while the bar steps on
// every call.
void recvProgress(const RegisterLayout& layout, const QString& command, bool lastOfPacket, const std::function<QString()>& info)
{
    UpdateProgress(lastOfPacket, [&] {
        return ProgressTexts{QStringLiteral("Retrieve from ECR ") + layout.registerNumber(), command, info()};
    });
    Step_Progress();
}

}  // namespace rvrecv
