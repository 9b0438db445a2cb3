#pragma once
// The touch-screen tests' fixture: the runs' fixture (a site database copied
// from the built blank one, emulated registers, the results window's lines)
// with the packet forms of the keyboard files on each link, and the stored
// keyboard of a register laid out again as the bytes of its files.

#include "run_fixture.h"

#include "link/comms_context.h"
#include "platform/dao/dao.h"
#include "regsim_store.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVariant>

namespace kbdtest {

QByteArray hex2(int v);
QByteArray hex4(int v);

class KeyboardFixture : public runtest::RunFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // currentComms as a register of the type on the link, with no emulator
    // (recorded packets), and the run database open in it.
    void useLink(int16_t type, int kind);
    bool mws() const { return currentComms.link.commsType == commsMws; }

    // Packets of the hex links, or the same as MWS carries them.
    QByteArray tableHeader(int table) const;
    QByteArray recordHeader(int file, int block, int lastBlock, int label, const QVector<int>& sizes) const;
    // Bytes of a table-addressed file from an address (two-byte count).
    QByteArray tableBytes(int address, const QByteArray& bytes) const;
    // Records of a record file (their hex) from record `first`.
    QByteArray records(int first, const QList<QByteArray>& recs) const;
    // Hands the packets to a dispatcher number, each with its index; the
    // first result that is not 0, else 0.
    int16_t feed(int16_t handler, QList<QByteArray> packets);

    QList<QVariantList> rows(const QString& sql, const platform::dao::Parameters& params = {});

    // A table-addressed file (195, 204, 205, 206) of the register's stored
    // keyboard laid out as the emulator keeps it: each record's bytes at its
    // own key's address.
    QMap<int, uint8_t> storedTable(int table, const QString& reg);

    // The rows of a register's keyboard moved to another register number.
    void moveKeyboard(const QString& from, const QString& to);
};

}  // namespace kbdtest
