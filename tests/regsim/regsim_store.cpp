/*
 * Keeps one emulated register's record files, addressed tables and sales sections in memory, and
 * turns job texts into packet texts and back. A send goes through noteJob first and then write,
 * which has fits check the whole transmission before anything is stored. A retrieve chooses the
 * table, sales or record-file branch by the number in the job and gives a header text followed by
 * blocks cut to the packet size; retrieveMws re-codes that same answer as bytes. Header positions
 * are 1-based, as hexByte counts them: file number at 7, table number at 9, flags at 21 and 23,
 * label size at 25, field sizes from 27.
 */
#include "regsim_store.h"

#include <algorithm>

namespace regsim {

bool sendsOwnLayouts(int type)
{
    return type != 801 && type != 820 && type != 1010 && type != 1020;
}

int packetChars(int type)
{
    switch (type) {
    case 801:
    case 820:
    case 1010:
    case 1020:
    case 1044:
    case 1054:
    case 1200:
    case 1300:
    case 1352:
    case 1370:
    case 1371:
    case 3900:
    case 3901:
    case 3999: return 990;
    default: return 242;
    }
}

QByteArray toHex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}
QByteArray fromHex(const QByteArray& hex)
{
    return QByteArray::fromHex(hex);
}

// A pair that is cut off or is not hex reads as 0, so a header that ends early gives zero flags
// and sizes instead of an error.
int hexByte(const QByteArray& s, int pos1)
{
    bool ok = false;
    const int v = s.mid(pos1 - 1, 2).toInt(&ok, 16);
    return ok ? v : 0;
}

QByteArray hex2(int v)
{
    // Only the low byte survives: 255 gives "FF" and 256 gives "00". The retrieves therefore close
    // a block at 255 records.
    return QByteArray::number(v & 0xFF, 16).rightJustified(2, '0').toUpper();
}
QByteArray hex4(int v)
{
    return QByteArray::number(v & 0xFFFF, 16).rightJustified(4, '0').toUpper();
}

// ---- store -----------------------------------------------------------------

void RecordStore::defineFile(int file, int numRecords, int labelSize, const QVector<int>& sizes)
{
    // Defining a file again replaces its layout only; its rows, its blocks and the blocked flag
    // stay as they were.
    File& f = files_[file];
    f.numRecords = numRecords;
    f.labelSize = labelSize;
    f.sizes = sizes;
}

RecordStore::File* RecordStore::file(int number)
{
    auto it = files_.find(number);
    return it == files_.end() ? nullptr : &it.value();
}

bool RecordStore::fits(const QByteArray& header, const QList<QByteArray>& packets, bool wideCount,
                       bool binaryCount) const
{
    if (!header.startsWith("/HDR1/"))
        return false;
    const int fileNo = hexByte(header, 7);
    // File number 0 marks a table transmission; the table's own number then stands at position 9.
    if (fileNo == 0) {
        // A packet whose bytes disagree with its count is refused whole.
        const int cw = wideCount || binaryCount ? 4 : 2;
        for (const QByteArray& pkt : packets) {
            const int count = cw == 4 ? hexByte(pkt, 5) * 256 + hexByte(pkt, 7) : hexByte(pkt, 5);
            // Data starts after address, count and filler, at 8 or 10 characters. With a one-byte
            // count, "0000", "03", "00" and six data characters pass: 14 - 8 = 3 * 2.
            if (pkt.size() - (4 + cw + 2) != count * 2)
                return false;
        }
        return true;
    }
    if (!files_.contains(fileNo))
        return false;
    // The program writes the label size in decimal digits.
    qsizetype recordChars = header.mid(24, 2).toInt() * 2;
    // A size of 0 adds nothing, as such a field is absent from the records. A label of 7 with
    // sizes 24, 0 and 9 makes 80 characters a record.
    for (int p = 27; p + 1 <= header.size(); p += 2)
        recordChars += hexByte(header, p) * 2;
    // A block header inside the transmission (block mode) carries no records.
    for (const QByteArray& pkt : packets) {
        if (pkt.startsWith("/HDR1/"))
            continue;
        // wideCount has no say here: on the hex links record packets keep the one-byte count even
        // at 990 characters, and only table packets widen it.
        const int count = binaryCount ? hexByte(pkt, 5) * 256 + hexByte(pkt, 7) : hexByte(pkt, 5);
        const qsizetype pos = binaryCount ? 10 : 8;
        if (pkt.size() - pos != count * recordChars)
            return false;
    }
    return true;
}

bool RecordStore::write(const QByteArray& header, const QList<QByteArray>& packets, bool wideCount, bool binaryCount)
{
    // The packets are all checked before the first change, so a refused transmission leaves the
    // store as it was.
    if (!fits(header, packets, wideCount, binaryCount))
        return false;
    const int fileNo = hexByte(header, 7);
    const int addressed = hexByte(header, 9);
    const int label = header.mid(24, 2).toInt();
    QVector<int> sizes;
    for (int p = 27; p + 1 <= header.size(); p += 2)
        sizes.append(hexByte(header, p));
    const int cw = wideCount || binaryCount ? 4 : 2;
    if (fileNo == 0) {
        auto& table = tables[addressed];
        for (const QByteArray& pkt : packets) {
            // The address comes high byte first: "01F4" is 500. Table bytes the packets do not
            // cover keep their old values.
            const int addr = hexByte(pkt, 1) * 256 + hexByte(pkt, 3);
            const QByteArray data = pkt.mid(4 + cw + 2);
            for (int i = 0; i * 2 + 1 < data.size(); ++i)
                table[addr + i] = uint8_t(hexByte(data, i * 2 + 1));
        }
        return true;
    }
    // fits has already found the number in files_, so the pointer is not null here.
    File* f = file(fileNo);
    const int sendType = pendingSendType_;
    sendTypes.append(sendType);
    if (sendType == 1)
        f->rows.clear();
    // Block mode: every block comes under a header of its own (flag A the
    // block, flag B the last block).
    const bool blockMode = f->blocked || hexByte(header, 23) >= 2;
    int block = hexByte(header, 21);
    if (blockMode)
        f->lastBlock = hexByte(header, 23);
    for (const QByteArray& pkt : packets) {
        if (pkt.startsWith("/HDR1/")) {
            block = hexByte(pkt, 21);
            continue;
        }
        const int count = binaryCount ? hexByte(pkt, 5) * 256 + hexByte(pkt, 7) : hexByte(pkt, 5);
        qsizetype pos = binaryCount ? 10 : 8;
        for (int r = 0; r < count; ++r) {
            const QByteArray key = pkt.mid(pos, label * 2);
            pos += label * 2;
            QVector<QByteArray>& row = f->rows[key];
            row.resize(f->sizes.size());
            for (int k = 0; k < sizes.size() && k < f->sizes.size(); ++k) {
                // Size 0 means the field was not sent: the row keeps what it held, and pos stays,
                // because the packet has no characters for it.
                if (sizes[k] == 0)
                    continue;
                row[k] = pkt.mid(pos, sizes[k] * 2);
                pos += sizes[k] * 2;
            }
            // The block gets a copy of the merged row, including fields that came with earlier
            // sends.
            if (blockMode)
                f->blocks[block][key] = row;
        }
    }
    return true;
}

void RecordStore::noteJob(const QByteArray& job)
{
    // A job that is not a send sets the type back to -1, so the send job must be the last one
    // noted before its write.
    bool ok = false;
    const int t = job.startsWith("/10-") ? job.mid(4, 2).toInt(&ok, 16) : -1;
    pendingSendType_ = ok ? t : -1;
}

void defineProductFiles(RecordStore& store, int type)
{
    // Field sizes by field number (1-based), the rest 0.
    const auto sized = [](int count, std::initializer_list<std::pair<int, int>> sizes) {
        // sized(4, {{1, 8}, {3, 3}, {4, 12}}) gives 8, 0, 3, 12: field 2 keeps its number but
        // holds no data.
        QVector<int> v(count, 0);
        for (const auto& [field, size] : sizes)
            v[field - 1] = size;
        return v;
    };
    store.defineFile(15, 20, 1, {32});
    switch (type) {
    case 1370:
    case 1371:
        // Field 47 is in both layouts but has size 0 on a 1370, so the two are equally long and
        // only the 1371 carries data in it.
        store.defineFile(17, 20000, 7, sized(47, {{1, 36}, {3, 9}, {4, 41}, {7, 6}, {47, type == 1371 ? 6 : 0}}));
        store.defineFile(1, 99, 1, sized(20, {{1, 10}, {3, 3}, {4, 16}}));
        store.defineFile(13, 5000, 7, {3});
        break;
    case 1170:
    case 1171:
        store.defineFile(17, 2000, 3, sized(47, {{1, 11}, {3, 6}, {4, 16}, {7, 3}, {47, type == 1171 ? 4 : 0}}));
        store.defineFile(
            49, 5000, 7,
            type == 1171 ? sized(47, {{1, 11}, {3, 6}, {4, 16}, {47, 4}}) : sized(4, {{1, 11}, {3, 6}, {4, 16}}));
        store.defineFile(1, 99, 1, sized(4, {{1, 8}, {3, 3}, {4, 12}}));
        store.defineFile(178, 5000, 7, {3});
        break;
    case 3900:
    case 3901:
        store.defineFile(17, 5000, 7,
                         sized(47, {{1, 36}, {3, 9}, {4, 48}, {7, 0}, {20, 48}, {47, type == 3901 ? 6 : 0}}));
        store.defineFile(1, 99, 1, sized(20, {{1, 10}, {3, 3}, {4, 16}, {20, 16}}));
        store.defineFile(13, 5000, 7, {3});
        break;
    case 1020:
    case 1010:
        store.defineFile(17, 500, 3, sized(7, {{1, 7}, {3, 6}, {4, 12}}));
        store.defineFile(1, 30, 1, sized(4, {{1, 6}, {3, 3}, {4, 12}}));
        break;
    default:
        store.defineFile(17, 2000, 7, sized(47, {{1, 24}, {3, 9}, {4, 48}, {7, 0}}));
        store.defineFile(1, 99, 1, sized(4, {{1, 10}, {3, 3}, {4, 12}}));
        break;
    }
}

QByteArray RecordStore::description(int number, const File& f, const QVector<bool>& selected, int flagA,
                                    int flagB) const
{
    // Fields that are not selected go out with size 0, which keeps the later ones at their
    // positions. An empty selection, as layouts passes, takes every field.
    QByteArray d("/HDR1/");
    d += hex2(number) + "00" + hex4(f.numRecords) + "000000" + hex2(flagA) + hex2(flagB) + hex2(f.labelSize);
    for (int k = 0; k < f.sizes.size(); ++k)
        d += hex2(selected.value(k, true) ? f.sizes[k] : 0);
    return d;
}

QList<QByteArray> RecordStore::layouts() const
{
    QList<QByteArray> out;
    for (auto it = files_.begin(); it != files_.end(); ++it)
        out.append(description(it.key(), it.value(), {}));
    return out;
}

namespace {
int jobNumber(const QByteArray& job)
{
    // The number is the third part of the job, in hex: "/20-00/11/" gives 17. A missing or
    // unreadable one gives -1.
    const QList<QByteArray> parts = job.split('/');
    bool ok = false;
    const int number = parts.size() > 2 ? parts[2].toInt(&ok, 16) : -1;
    return ok ? number : -1;
}
}  // namespace

bool RecordStore::isTableJob(const QByteArray& job) const
{
    const int number = jobNumber(job);
    // A record file wins where a table has the same number.
    return !files_.contains(number) && tables.contains(number);
}

QList<QByteArray> RecordStore::retrieveMws(const QByteArray& job, int maxChars) const
{
    const bool table = isTableJob(job);
    const bool wide = maxChars == 990;
    QList<QByteArray> out;
    // The hex answer is converted packet by packet, so both links cut the blocks at the same
    // records.
    const QList<QByteArray> texts = retrieve(job, maxChars);
    for (int i = 0; i < texts.size(); ++i) {
        const QByteArray& t = texts[i];
        // The mark "/HDR1/" stays text and only the digits after it become bytes. Block packets
        // lose the filler, and a one-byte count gets a zero high byte: "00010500" becomes 00 01 00
        // 05.
        if (i == 0 || t.startsWith("/HDR1/"))
            out.append(t.left(6) + fromHex(t.mid(6)));
        else if (table && wide)  // address, count (2), filler, data
            out.append(fromHex(t.left(4)) + fromHex(t.mid(4, 4)) + fromHex(t.mid(10)));
        else  // address, count (1), filler, data
            out.append(fromHex(t.left(4)) + QByteArray(1, 0) + fromHex(t.mid(4, 2)) + fromHex(t.mid(8)));
    }
    return out;
}

QList<QByteArray> RecordStore::retrieve(const QByteArray& job, int maxChars) const
{
    const QList<QByteArray> parts = job.split('/');  // "", "20-00", ff, "", range, mask, ...
    if (parts.size() < 3)
        return {};
    const int number = jobNumber(job);
    if (isTableJob(job)) {
        const QMap<int, uint8_t>& t = tables[number];
        QByteArray bytes;
        // A table reaches from address 0 to the highest byte written, with gaps read as 0: bytes
        // at 0 and 5 alone give six bytes. An empty table answers with its header only.
        const int size = t.isEmpty() ? 0 : t.lastKey() + 1;
        for (int a = 0; a < size; ++a)
            bytes.append(char(t.value(a, 0)));
        QList<QByteArray> out{QByteArray("/HDR1/00") + hex2(number) + "0000000000010100"};
        const bool wide = maxChars == 990;
        const int header = wide ? 10 : 8;
        // A packet of 990 characters holds (990 - 10) / 2 = 490 bytes and one of 242 holds 117, so
        // the block addresses rise in those steps.
        const int per = std::min((maxChars - header) / 2, wide ? 65535 : 255);
        for (int a = 0; a < bytes.size(); a += per) {
            const QByteArray part = bytes.mid(a, per);
            out.append(hex4(a) + (wide ? hex4(int(part.size())) : hex2(int(part.size()))) + "00" + toHex(part));
        }
        return out;
    }
    auto it = files_.find(number);
    if (number < 0 || it == files_.end())
        return {};
    const File& f = it.value();
    QByteArray lo, hi;
    // Both ends belong to the range. They are compared with the labels as text, so they need the
    // same number of digits and the same case. Without a lower bound the range is ignored.
    if (parts.size() > 4 && parts[4].contains('-')) {
        const qsizetype dash = parts[4].indexOf('-');
        lo = parts[4].left(dash);
        hi = parts[4].mid(dash + 1);
    }
    QVector<bool> selected(f.sizes.size(), true);
    if (parts.size() > 5 && !parts[5].isEmpty()) {
        const QByteArray mask = parts[5];
        for (int k = 0; k < f.sizes.size(); ++k) {
            // A mask digit covers four fields, its highest bit the first of them: "A0" (1010 0000)
            // selects fields 1 and 3. Fields beyond the end of the mask are left out.
            const int digit = k / 4 < mask.size() ? QByteArray(1, mask.at(k / 4)).toInt(nullptr, 16) : 0;
            selected[k] = (digit & (8 >> (k % 4))) != 0;
        }
    }
    if (sales.contains(number))
        return retrieveSales(number, f, selected, maxChars);
    QList<QByteArray> out;
    QByteArray block;
    int count = 0, first = 1, index = 0;
    auto flush = [&] {
        if (count == 0)
            return;
        out.append(hex4(first) + hex2(count) + "00" + block);
        block.clear();
        count = 0;
    };
    auto records = [&](const QMap<QByteArray, QVector<QByteArray>>& rows) {
        for (auto r = rows.begin(); r != rows.end(); ++r) {
            // Rows outside the range are counted too, so a block's address is the place of its
            // first record in the file: a range that starts at the fifth row opens with "0005".
            ++index;
            if (!lo.isEmpty() && (r.key() < lo || r.key() > hi))
                continue;
            QByteArray rec = r.key();
            // A short or missing field is filled up with zeros and a long one is cut, so each
            // record has exactly the length the description announces.
            for (int k = 0; k < f.sizes.size(); ++k)
                if (selected[k] && f.sizes[k] > 0)
                    rec += r.value().value(k).leftJustified(f.sizes[k] * 2, '0', true);
            // File 17 of a 1170 has records of 39 bytes, or 78 characters: three make 8 + 234 =
            // 242 and just fit, the fourth opens a new block. The test for count > 0 lets a record
            // larger than a packet go out alone instead of flushing nothing.
            if (count > 0 && (8 + block.size() + rec.size() > maxChars || count == 255))
                flush();
            if (count == 0)
                first = index;
            block += rec;
            ++count;
        }
        flush();
    };
    if (f.blocks.isEmpty()) {
        out.append(description(number, f, selected));
        records(f.rows);
        return out;
    }
    // The header names the block in flag A and the last block in flag B. The record index is not
    // reset, so addresses run on from block to block.
    for (auto b = f.blocks.begin(); b != f.blocks.end(); ++b) {
        out.append(description(number, f, selected, b.key(), f.lastBlock));
        records(b.value());
    }
    return out;
}

QList<QByteArray> RecordStore::retrieveSales(int number, const File& f, const QVector<bool>& selected,
                                             int maxChars) const
{
    QList<QByteArray> out;
    QList<SalesSection> sections = sales.value(number);
    // Without a section an empty one stands in, so the answer still has a description, with flag A
    // 1.
    if (sections.isEmpty())
        sections.append(SalesSection{});
    int index = 0;
    for (const SalesSection& s : sections) {
        out.append(description(number, f, selected, s.flagA));
        QByteArray block;
        int count = 0, first = 1;
        auto flush = [&] {
            if (count == 0)
                return;
            out.append(hex4(first) + hex2(count) + "00" + block);
            block.clear();
            count = 0;
        };
        for (const auto& r : s.records) {
            // Numbering runs on across sections. Records keep the order they were added in, and
            // equal keys stay separate records, unlike in the label map of a record file.
            ++index;
            QByteArray rec = r.first.leftJustified(f.labelSize * 2, '0', true);
            for (int k = 0; k < f.sizes.size(); ++k)
                if (selected[k] && f.sizes[k] > 0)
                    rec += r.second.value(k).leftJustified(f.sizes[k] * 2, '0', true);
            if (count > 0 && (8 + block.size() + rec.size() > maxChars || count == 255))
                flush();
            if (count == 0)
                first = index;
            block += rec;
            ++count;
        }
        flush();
    }
    return out;
}

void RecordStore::addSale(int file, const QByteArray& key, const QVector<QByteArray>& fields)
{
    QList<SalesSection>& s = sales[file];
    if (s.isEmpty())
        s.append(SalesSection{});
    s.last().records.append({key, fields});
}

bool RecordStore::refuses(const QByteArray& job) const
{
    for (const QByteArray& prefix : refused)
        if (job.startsWith(prefix))
            return true;
    return false;
}

bool RecordStore::report(const QByteArray& job)
{
    // A refused job changes neither the log, the sales files nor the poll code.
    if (refuses(job))
        return false;
    reports.append(job);
    const QList<QByteArray> parts = job.split('/');  // "", "32-31", code, ...
    const QByteArray code = parts.value(2);
    // A code without an entry empties nothing. The sections themselves stay, so a later retrieve
    // still sends their headers with the same flags.
    for (const int file : reportFiles.value(code))
        for (SalesSection& s : sales[file])
            s.records.clear();
    // The poll code: the last number of a tail ("///07/", "/03/").
    for (qsizetype i = parts.size() - 1; i > 2; --i) {
        // Only the last part that is not empty is looked at, and it counts when it is two decimal
        // digits: "///07/" sets 7, while "/123/" leaves the old code. The report code at index 2
        // is never taken for it.
        if (!parts[i].isEmpty()) {
            bool ok = false;
            const int v = parts[i].toInt(&ok);
            if (ok && parts[i].size() == 2)
                statusCode = v;
            break;
        }
    }
    return true;
}

QByteArray RecordStore::statusRecord()
{
    int mark = 1;
    // Each poll uses up one "not done". With statusNotDone 2 and code 7 the answers are "00010700"
    // twice, then "00010701".
    if (statusNotDone > 0) {
        --statusNotDone;
        mark = 0;
    }
    return "0001" + hex2(statusCode) + hex2(mark);
}

QByteArray packedTotal(qint64 cents, qint64 quantity, int qtyDigits)
{
    // packedTotal(-1250, 3) gives "000001250D0000003C"; zero counts as positive. A number with too
    // many digits is cut to its leading ones, so the amount must fit in nine digits.
    const auto part = [](qint64 v, int digits) {
        return QByteArray::number(v < 0 ? -v : v).rightJustified(digits, '0', true) + (v < 0 ? "D" : "C");
    };
    return part(cents, 9) + part(quantity, qtyDigits);
}

QByteArray bcdKey(qint64 value, int bytes)
{
    // bcdKey(42, 3) gives "000042". The value must fit in two digits a byte, as a longer one loses
    // its last digits.
    return QByteArray::number(value).rightJustified(bytes * 2, '0', true);
}

QByteArray textHex(const QByteArray& text, int bytes)
{
    // The text is cut or filled with zero bytes before it is coded: textHex("AB", 4) gives
    // "41420000".
    return toHex(text.left(bytes).leftJustified(bytes, '\0'));
}

}  // namespace regsim
