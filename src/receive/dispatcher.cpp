#include "receive/dispatcher.h"

#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/fixed_layouts.h"
#include "link/link_session.h"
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

std::array<ReceiveHandler, handlerCount>& handlers()
{
    static std::array<ReceiveHandler, handlerCount> table;
    return table;
}

}  // namespace

void registerReceiveHandler(int16_t number, ReceiveHandler handler)
{
    if (number >= 1 && number < handlerCount)
        handlers()[number] = std::move(handler);
}

const char* receiveHandlerName(int16_t number)
{
    return number >= 0 && number < handlerCount ? names[number] : "";
}

int16_t dispatchReceivePacket(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function handler_dispatch",
            faults::fsArgs("ct", "<comms_t>", "Handler", handler, "packet", packet));
    if (handler == 0)
        return 0;
    if (handler < 0 || handler >= handlerCount)
        return 1;
    const ReceiveHandler& h = handlers()[handler];
    if (!h) {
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
    return h(ct, packet, buf);
}

int16_t storeFailed(RunObjects& run, const platform::RuntimeError& e)
{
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
    const bool raw = rvlink::rawRecordData(ct);
    if (raw && buf.isEmpty())
        return b;  // the end frame of an MWS transfer: no records
    if (b.nrecs < 0 || b.address < 0)
        return std::nullopt;  // a count or an address that is no hex pair
    // The header before the first record: hex characters, or bytes on MWS.
    const int64_t first = std::max(0, b.base - 1);
    const int64_t header = raw ? first / 2 : first;
    if (buf.size() < header)
        return std::nullopt;  // cut short inside its own header: no count to go by
    if (width <= 0 && b.nrecs > 0)
        return std::nullopt;  // records of no width (a layout of no fields) are in no packet
    // The records the header counts, whole; on the hex links whole pairs (a
    // digit left over after the last record is no part of any).
    const int64_t end = header + int64_t(b.nrecs) * (raw ? width / 2 : width);
    if (end > buf.size() || (!raw && buf.size() % 2 != 0))
        return std::nullopt;
    return b;
}

Block countedBlock(const comms_t& ct, const QByteArray& buf)
{
    Block b;
    getNrecs(ct, buf, b.nrecs, b.base, b.address);
    return b;
}

platform::dao::Field& FieldsByPlace::lookUp(platform::dao::Recordset& rs, size_t place, const QString& name)
{
    if (place >= fields_.size())
        fields_.resize(place + 1);
    auto& [known, field] = fields_[place];
    if (!field || known != name)
        field = &rs.Fields(name);
    known = name;
    return *field;
}

namespace {
ReceiveTarget* innermostTarget = nullptr;
}  // namespace

ReceiveTarget::ReceiveTarget(comms_t& ct, const QString& table, const QString& index) : ct_(ct), outer_(innermostTarget)
{
    rs_ = ct.run.runDatabase->OpenRecordset(table, platform::dao::dbOpenTable);
    if (!index.isEmpty())
        rs_->Index(index);
    ct.run.currentRecordset = rs_.get();
    innermostTarget = this;
}

ReceiveTarget::~ReceiveTarget()
{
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

ReceiveTarget* ReceiveTarget::of(const comms_t& ct)
{
    for (ReceiveTarget* t = innermostTarget; t; t = t->outer_)
        if (t->rs_ && t->rs_.get() == ct.run.currentRecordset && t->rs_->isOpen())
            return t;
    return nullptr;
}

QString regKey(const RegisterLayout& layout)
{
    return layout.registerNumber();
}

void recvProgress(const RegisterLayout& layout, const QString& command, const QString& info)
{
    UpdateProgress(QStringLiteral("Retrieve from ECR ") + regKey(layout), command, info, true, true);
    Step_Progress();
}

void recvProgress(const RegisterLayout& layout, const QString& command, bool lastOfPacket, const std::function<QString()>& info)
{
    if (progressTextDue(lastOfPacket))
        UpdateProgress(QStringLiteral("Retrieve from ECR ") + regKey(layout), command, info(), true, true);
    Step_Progress();
}

}  // namespace rvrecv
