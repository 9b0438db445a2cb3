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
        // A file sent in numbered blocks (header flag B 2 or more): the rows
        // of each block (header flag A; rows holds them all by label too), and
        // the last block's number. A retrieve gives each block under a header
        // of its own.
        QMap<int, QMap<QByteArray, QVector<QByteArray>>> blocks;
        int lastBlock = 0;
        // Kept in blocks whatever the header's flag B (the touch-screen
        // direct keys: two blocks carry flag B 1, one block 0).
        bool blocked = false;
    };
    void defineFile(int file, int numRecords, int labelSize, const QVector<int>& sizes);
    File* file(int number);
    const QMap<int, File>& files() const { return files_; }
    // Addressed (table) files written by send jobs: byte address -> byte.
    QMap<int, QMap<int, uint8_t>> tables;
    // The memory image: packet texts (hex) a "/40-00/" send wrote and a
    // "/50-00/" retrieve answers, in order.
    QList<QByteArray> memoryImage;

    // Takes one send transmission: the header text and the record packet texts.
    // False when the header names a file the register does not have.
    // False also when a record packet's count does not match the records it
    // holds (one byte on the hex links, so 256 records read as "00"; MWS
    // blocks, passed with binaryCount, carry a two-byte count).
    bool write(const QByteArray& header, const QList<QByteArray>& packets, bool wideCount, bool binaryCount = false);
    // Whether write would take them: the register's check of each record
    // packet as it arrives.
    bool fits(const QByteArray& header, const QList<QByteArray>& packets, bool wideCount,
              bool binaryCount = false) const;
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

    // ---- sales files: ordered records whose keys may repeat, in sections
    // each sent with its own "/HDR1/" carrying its flag A. A file listed here
    // (its layout defined with defineFile) answers from its sections.
    struct SalesSection {
        int flagA = 1;
        QList<QPair<QByteArray, QVector<QByteArray>>> records;  // key hex, field hex (index 0 = field 1)
    };
    QMap<int, QList<SalesSection>> sales;
    // Appends a record to the last section of a sales file (a first section made as needed).
    void addSale(int file, const QByteArray& key, const QVector<QByteArray>& fields);

    // ---- report-and-reset jobs and status
    // Jobs refused on every link whose text begins with one of these.
    QList<QByteArray> refused;
    bool refuses(const QByteArray& job) const;
    // Report code of a "/32-" job (its second field) -> sales files it zeroes.
    QMap<QByteArray, QList<int>> reportFiles;
    // The "/32-" jobs taken, in order.
    QList<QByteArray> reports;
    // Takes a "/32-" job: zeroes the files of its code, notes the poll code of
    // a tail. False when it is refused.
    bool report(const QByteArray& job);
    // The "/99-01/" record (hex): "0001", the last poll code, the done mark;
    // the next statusNotDone polls answer "not done".
    int statusNotDone = 0;
    int statusCode = 0;
    QByteArray statusRecord();

private:
    QByteArray description(int number, const File& f, const QVector<bool>& selected, int flagA = 1,
                           int flagB = 1) const;
    QList<QByteArray> retrieveSales(int number, const File& f, const QVector<bool>& selected, int maxChars) const;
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

// Builders of sales records: a packed total (nine amount digits in cents and a
// sign, then the quantity in qtyDigits digits and a sign; "C" positive, "D"
// negative), a decimal key of `bytes` bytes, a text of `bytes` bytes as hex.
QByteArray packedTotal(qint64 cents, qint64 quantity, int qtyDigits = 7);
QByteArray bcdKey(qint64 value, int bytes);
QByteArray textHex(const QByteArray& text, int bytes);

// Hex of bytes and bytes of hex (upper case).
QByteArray toHex(const QByteArray& bytes);
QByteArray fromHex(const QByteArray& hex);
QByteArray hex2(int v);
QByteArray hex4(int v);
int hexByte(const QByteArray& s, int pos1);  // pos1: 1-based position of the pair

}  // namespace regsim
