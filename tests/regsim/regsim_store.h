#pragma once
// The record files and tables of one emulated register, shared by its serial
// and TCP/IP interfaces: send jobs write them, "/20-" jobs read them.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVector>
#include <cstdint>

namespace regsim {

// Record files of one register. Texts are hex as on the hex links.
class RecordStore {
public:
    struct File {
        int numRecords = 0;
        int labelSize = 0;
        QVector<int> sizes;                          // field 1..n byte sizes
        QMap<QByteArray, QVector<QByteArray>> rows;  // label hex -> field hex (index 0 = field 1)
    };
    void defineFile(int file, int numRecords, int labelSize, const QVector<int>& sizes);
    File* file(int number);
    const QMap<int, File>& files() const { return files_; }
    // Addressed (table) files written by send jobs: byte address -> byte.
    QMap<int, QMap<int, uint8_t>> tables;

    // Takes one send transmission: the header text and the record packet texts.
    // False when the header names a file the register does not have.
    // False also when a record packet's count does not match the records it
    // holds (one byte on the hex links, so 256 records read as "00"; MWS
    // blocks, passed with binaryCount, carry a two-byte count).
    bool write(const QByteArray& header, const QList<QByteArray>& packets, bool wideCount, bool binaryCount = false);
    // Packet texts for a "/20-" or "/21-" job: the description, then record
    // blocks of at most maxChars characters. Empty when the file is unknown.
    // A number that is no record file but a table answers the table's bytes
    // from address 0 in blocks with the header of the type: a two-byte count
    // where wideCount (990-character packets), else a one-byte count.
    QList<QByteArray> retrieve(const QByteArray& job, int maxChars) const;
    // The same in the MWS form: layout text then bytes, blocks as address,
    // two-byte count and data bytes.
    QList<QByteArray> retrieveMws(const QByteArray& job, int maxChars) const;
    // True when the job names a table rather than a record file.
    bool isTableJob(const QByteArray& job) const;
    // The send job a transmission belongs to: its type ("/10-01/" is 1) goes
    // with the next write, and type 1 ("ALL") replaces the record file.
    void noteJob(const QByteArray& job);
    // Send type of every record-file transmission written, in order.
    QList<int> sendTypes;
    // One description per file, for "/90-00/".
    QList<QByteArray> layouts() const;

private:
    QByteArray description(int number, const File& f, const QVector<bool>& selected) const;
    QMap<int, File> files_;
    int pendingSendType_ = -1;
};


// The models that answer "/90-00/" with their layouts; the others (801, 820,
// 1010, 1020) refuse it and report their capacities in tables 243, 244, 209.
bool sendsOwnLayouts(int type);
// Record characters per packet of a model: 990 or 242.
int packetChars(int type);
// The record files of a model's products, departments, links and TCP/IP
// interface with typical layouts (PLUs in 17, EANs in 49, departments in 1,
// links in 13 or 178, file 15 of 20 records), defined in a store.
void defineProductFiles(RecordStore& store, int type);

// Hex of bytes and bytes of hex (upper case).
QByteArray toHex(const QByteArray& bytes);
QByteArray fromHex(const QByteArray& hex);
QByteArray hex2(int v);
QByteArray hex4(int v);
int hexByte(const QByteArray& s, int pos1);  // pos1: 1-based position of the pair

}  // namespace regsim
