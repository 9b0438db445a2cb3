/*
 * Turns table bytes and records into the packets a link would carry, feeds them to the dispatcher,
 * and rebuilds table bytes from stored rows. The builders choose between hex text and packed bytes
 * by the link set in currentComms, so that link has to be set before a packet is built.
 * storedTable() works in the opposite direction to the receive handlers, which lets a test compare
 * the database with a register's own bytes.
 */
#include "keyboard_fixture.h"
#include "db_engine.h"

#include "link/forms/frm_rv_progress.h"

namespace kbdtest {

using platform::dao::Parameters;

QByteArray hex2(int v)
{
    // Keeps the low byte only, so 300 gives 2C. hex4 relies on this for its second half: 17830
    // gives 45A6.
    return QByteArray::number(v & 0xFF, 16).rightJustified(2, '0').toUpper();
}
QByteArray hex4(int v)
{
    return hex2(v >> 8) + hex2(v);
}

void KeyboardFixture::SetUp()
{
    RunFixture::SetUp();
    perRecordProgress = false;
}

void KeyboardFixture::TearDown()
{
    // The handlers read this flag too, so a test that ends with it set would change the progress
    // of the next one.
    perRecordProgress = false;
    commsLogActive = commsTraceEnabled = false;
    RunFixture::TearDown();
}

void KeyboardFixture::useLink(int16_t type, int kind)
{
    regno = QStringLiteral("000012");
    currentComms.layout.setRegisterNumber(regno);
    currentComms.layout.regtype = type;
    currentComms.link.commsType = kind;
    // A borrowed pointer: the fixture owns the database, and the context may use it only while db
    // lives.
    currentComms.run.runDatabase = db.get();
    currentComms.run.runWorkspace = mainWorkspace;
    currentComms.link.packetCount = 0;
}

QByteArray KeyboardFixture::tableHeader(int table) const
{
    const QByteArray h = "00" + hex2(table) + "0000000000010100";
    // The /HDR1/ tag stays text on MWS; only the digits after it are packed.
    return "/HDR1/" + (mws() ? QByteArray::fromHex(h) : h);
}

QByteArray KeyboardFixture::recordHeader(int file, int block, int lastBlock, int label,
                                         const QVector<int>& sizes) const
{
    // File 179, block 0 of last block 1, label 1 and one size of 30 give B300 0100 000000 00 01 01
    // 1E. Here the file number is the first byte; in tableHeader() the table is the second.
    QByteArray h = hex2(file) + "00" + hex4(256) + "000000" + hex2(block) + hex2(lastBlock) + hex2(label);
    for (const int s : sizes)
        h += hex2(s);
    return "/HDR1/" + (mws() ? QByteArray::fromHex(h) : h);
}

QByteArray KeyboardFixture::tableBytes(int address, const QByteArray& bytes) const
{
    // Byte 2C at address 700 goes as 02BC 0001 00 2C in hex; MWS has no 00 before the data.
    const QByteArray head = hex4(address) + hex4(int(bytes.size()));
    if (mws())
        return QByteArray::fromHex(head) + bytes;
    return head + "00" + bytes.toHex().toUpper();
}

QByteArray KeyboardFixture::records(int first, const QList<QByteArray>& recs) const
{
    const QByteArray all = recs.join();
    // MWS has a two-byte record count, the hex links one byte and then 00: a single record is 0001
    // against 0100.
    if (mws())
        return QByteArray::fromHex(hex4(first) + hex4(int(recs.size())) + all);
    return hex4(first) + hex2(int(recs.size())) + "00" + all;
}

int16_t KeyboardFixture::feed(int16_t handler, QList<QByteArray> packets)
{
    // Stops at the first result that is not 0, so later packets are not delivered. The index
    // starts at 0 in each call.
    for (int i = 0; i < packets.size(); ++i)
        if (const int16_t r = rvlink::handler_dispatch(currentComms, handler, i, packets[i]))
            return r;
    return 0;
}

QList<QVariantList> KeyboardFixture::rows(const QString& sql, const Parameters& params)
{
    return testsupport::rows(*db, sql, params);
}

QMap<int, uint8_t> KeyboardFixture::storedTable(int table, const QString& reg)
{
    QMap<int, uint8_t> out;
    const auto put = [&out](int at, const QList<int>& bytes) {
        for (int i = 0; i < bytes.size(); ++i)
            out[at + i] = uint8_t(bytes[i]);
    };
    const auto name = [](const QVariant& v) {
        QList<int> b;
        // leftJustified pads short names but does not cut long ones; the loop's limit of 17 does
        // that.
        const QByteArray text = v.toString().toLatin1().leftJustified(17, '\0');
        for (int i = 0; i < 17; ++i)
            b.append(uint8_t(text[i]));
        return b;
    };
    const Parameters p{reg};
    switch (table) {
    case 195:
        for (const QVariantList& r : rows(QStringLiteral("SELECT KeySize, KeyBoard, Keye, Xpos, Ypos, Height, Width, "
                                                         "DataHeight, DataWidth, SKSN, AttributeIndex FROM FreeKey3900 "
                                                         "WHERE RegisterNumber = ?"),
                                          p)) {
            const int sksn = r[9].toInt(), attr = r[10].toInt();
            // Rebuilds the address from the key: size 1, screen 0, key 1 is (22 * 81 + 1) * 10 =
            // 17830. A key without a row leaves a gap in the map.
            put(((r[0].toInt() * 22 + r[1].toInt()) * 81 + r[2].toInt()) * 10,
                {r[3].toInt(), r[4].toInt(), r[5].toInt(), r[6].toInt(), r[7].toInt(), r[8].toInt(), sksn >> 8,
                 sksn & 255, attr >> 8, attr & 255});
        }
        break;
    case 204:
        for (const QVariantList& r : rows(QStringLiteral("SELECT Address, Data FROM KeySize3900 WHERE RegisterNumber = ?"), p))
            put(r[0].toInt(), {r[1].toInt()});
        break;
    case 205:
        for (const QVariantList& r :
             rows(QStringLiteral("SELECT KeyBoard, Description FROM KeyboardName3900 WHERE RegisterNumber = ?"), p))
            put(r[0].toInt() * 17, name(r[1]));
        break;
    case 206:
        for (const QVariantList& r : rows(
                 QStringLiteral("SELECT AttributeIndex, Attribute, Keyname FROM KeyAttribute3900 WHERE RegisterNumber = ?"),
                 p))
            put(r[0].toInt() * 18, QList<int>{r[1].toInt()} + name(r[2]));
        break;
    default: break;
    }
    return out;
}

void KeyboardFixture::moveKeyboard(const QString& from, const QString& to)
{
    // SQL parameters cannot stand for table names, so these are put into the text and only the
    // register numbers are bound, the new one first.
    for (const char* t : {"FDS", "FreeKey3900", "KeyboardName3900", "KeyAttribute3900", "DirectKey3900", "KeySize3900"})
        exec(QStringLiteral("UPDATE %1 SET RegisterNumber = ? WHERE RegisterNumber = ?").arg(QLatin1String(t)),
             Parameters{to, from});
}

}  // namespace kbdtest
