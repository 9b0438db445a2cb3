#pragma once
// The receive dispatcher: handler numbers 0 to 46, each a decoder of the
// packets of one retrieve. The handlers of each data kind register here; the
// program services install dispatchReceivePacket as the link's dispatch.

#include "link/comms_context.h"
#include "link/comms_results.h"

#include "platform/dao/dao.h"
#include "platform/errors.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace rvrecv {

// A handler: comms context, packet index from 0, packet text; 0 goes on, any
// other value stops the session.
using ReceiveHandler = std::function<int16_t(comms_t& ct, int32_t packet, QByteArray& buf)>;

constexpr int16_t handlerCount = 47;  // numbers 0 .. 46

// What a handler is given: the bytes of the packet's block (rvlink::
// receivedBytes; a packet that cannot be read so stops the session as bad
// data before the handler sees it), or the packet as the link received it.
enum class PacketForm : uint8_t { bytes, asReceived };
// Puts a handler behind a number from 1 to 46 (an empty one takes it away).
void registerReceiveHandler(int16_t number, ReceiveHandler handler, PacketForm form = PacketForm::bytes);
// The name of a defined number ("fds_handler"); empty for 0 and undefined ones.
const char* receiveHandlerName(int16_t number);

// 0 for number 0 (nothing is called), 1 for an undefined number, otherwise
// the handler's result (damagedRecord() for a packet it takes as bytes that
// cannot be read so). A defined number whose handler is not registered
// stops the session: result 1, commsErrorCode 46 with a source naming it.
int16_t dispatchReceivePacket(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf);

// Registers the handlers of this library (layouts, capacities, firmware,
// status and on-line, counts, free and auto keys, PLU menus, SRV parameters,
// products, departments, condiments, direct keys, function texts and logos).
void registerBuiltInHandlers();

// A record store of a handler: on a database error the error is kept in
// lastDbErrorNumber and lastDbErrorText, commsErrorCode becomes 50, a row in
// edit is cancelled and the result is 1 (the caller rolls back); else 0.
template <class Store>
int16_t storeReceived(RunObjects& run, Store&& store);
// The error of a failed store kept as storeReceived says; 1.
int16_t storeFailed(RunObjects& run, const platform::RuntimeError& e);

// A received record that cannot be stored as it came (cut short, a product
// code with letters, digits that are none or too many): the retrieve stops as
// after a failed write, so the caller's rollback keeps the rows it had, with
// the code of bad data (kBadDataReceived, the database not to blame); 1.
int16_t damagedRecord();

// The header of a record block (getNrecs): first address, record count and
// hex position of the first record.
struct Block {
    int32_t nrecs = 0, address = 0;
    int16_t base = 0;
};
// The block of a packet whose records are width hex characters each; nothing
// when the packet holds fewer than it counts (a count beyond the records it
// carries, a last record cut short), when it counts records of no width, or
// when its header is cut short. The empty frame that ends a transfer is a
// block of no records.
std::optional<Block> wholeBlock(const comms_t& ct, const QByteArray& buf, int32_t width);
// The block as its header counts it, whole or not.
Block countedBlock(const comms_t& ct, const QByteArray& buf);

// One record of a packet's block: its hex position, its index in the block
// from 0, whether it is the block's last, and its address (the block's first
// address and the index: the table address of a byte record).
struct Record {
    int16_t base = 0;
    int32_t index = 0;
    bool last = false;
    int32_t address = 0;
};
// Walks the records of a packet's block, ct.recordLength wide and whole
// (wholeBlock: a block of no records, the MWS end frame of an empty file, is
// whole), each counted in ct.packetCount before take sees it; take returns 0
// to go on. The result is the first other result of take, 0 after the last
// record, or damagedRecord() for a block that is not whole.
template <class Take>
int16_t eachRecord(comms_t& ct, const QByteArray& buf, Take&& take);
// The same for records of width hex characters each (2: a table's bytes).
template <class Take>
int16_t eachRecord(comms_t& ct, const QByteArray& buf, int32_t width, Take&& take);
// The same over a block already found (width apart from its base): with
// countedBlock the records its header counts, whole or not, a record the
// packet cuts short read as far as the packet goes.
template <class Take>
int16_t eachRecord(comms_t& ct, const Block& block, int32_t width, Take&& take);

// The table a retrieve stores into, open as the current record set for one
// session; closed on every way out, a row still pending dropped.
class ReceiveTarget {
public:
    ReceiveTarget(comms_t& ct, const QString& table, const QString& index = {});
    ~ReceiveTarget();
    ReceiveTarget(const ReceiveTarget&) = delete;
    ReceiveTarget& operator=(const ReceiveTarget&) = delete;

    // The innermost open target whose set is ct's current record set; null
    // when that set is not a target's.
    static ReceiveTarget* of(const comms_t& ct);
    // The session's appender of rows into the set, made by the handler that uses one
    // (gone with the set): none yet, or the one made (null when the set cannot take one).
    std::optional<std::unique_ptr<platform::dao::RowAppender>>& appender() { return appender_; }

private:
    comms_t& ct_;
    platform::dao::RecordsetPtr rs_;
    std::optional<std::unique_ptr<platform::dao::RowAppender>> appender_;
    ReceiveTarget* outer_;  // the target open before this one
};

// The progress window's texts for one received record, and a step of its bar.
void recvProgress(const RegisterLayout& layout, const QString& command, const QString& info);
// The same after a record of a packet, drawn when UpdateProgress finds it due
// (always after the packet's last record); info is asked for only then.
void recvProgress(const RegisterLayout& layout, const QString& command, bool lastOfPacket, const std::function<QString()>& info);

template <class Take>
int16_t eachRecord(comms_t& ct, const Block& block, int32_t width, Take&& take)
{
    Record record{block.base, 0, false, block.address};
    for (; record.index < block.nrecs; ++record.index, ++record.address) {
        ++ct.link.packetCount;
        record.last = record.index + 1 == block.nrecs;
        if (const int16_t r = take(std::as_const(record)); r != 0)
            return r;
        record.base = int16_t(record.base + width);
    }
    return 0;
}

template <class Take>
int16_t eachRecord(comms_t& ct, const QByteArray& buf, int32_t width, Take&& take)
{
    const std::optional<Block> block = wholeBlock(ct, buf, width);
    if (!block)
        return damagedRecord();
    return eachRecord(ct, *block, width, take);
}

template <class Take>
int16_t eachRecord(comms_t& ct, const QByteArray& buf, Take&& take)
{
    return eachRecord(ct, buf, ct.layout.recordLength, take);
}

template <class Store>
int16_t storeReceived(RunObjects& run, Store&& store)
{
    try {
        store();
        return 0;
    } catch (const platform::RuntimeError& e) {
        return storeFailed(run, e);
    }
}

}  // namespace rvrecv
