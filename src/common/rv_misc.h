#pragma once
// Text helpers and the field encodings senders and receivers share (module RvMisc).

#include "link/comms_context.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

// ---- text, number and file-name helpers -------------------------------------

// s1 split at every s2 (case sensitive); s2 is appended first when s1 lacks it,
// so element 1 always exists.
QStringList SSplit(QString s1, const QString& s2);
// Strips leading "0" characters; nothing left gives "0".
QString removeLeadingZeros(QString s);
// The same of a byte text, as a view into it (or of "0").
QByteArrayView withoutLeadingZeros(QByteArrayView s);
// Cuts s at its first character of code 0.
void truncateAtNull(QString& s);
// Lines of a text file (a last line without a line end counts).
int32_t countLinesInStream(const QString& path);
// The last path component without its last extension; with IncludePath the
// whole name without the extension of its last component.
QString GetFileBaseName(const QString& FileName, bool IncludePath = false);

// ---- flags and bit fields ---------------------------------------------------
bool ConvToYesNo(int32_t v);
// v when B is Yes, else 0; a Null B becomes No.
int32_t ConvFromYesNo(QVariant& B, int32_t v);
int16_t bitS(int16_t number, int16_t Position, int16_t nbits);
int16_t bitsBack(int16_t number, int16_t Position);
QString numToBinary(int32_t Num, int16_t rlen);

// ---- barcode entry format ---------------------------------------------------
// A product code as the register's key digits in a file of a register type;
// with skipFormatting (setting 25) the code as it is.
QString FormatPluNumber(int16_t regtype, const QString& code, int16_t file_Number, bool skipFormatting);
// The same for the register of ct, setting 25 read now.
QString FormatPluNumber(const comms_t& ct, const QString& code, int16_t file_Number);
// The entry-format digit before a code of 7, 8, 11 or 12 digits, written as 13.
QString FormatedBarcode(QString& code);
QString removeBarcodeFormatChr(QString& barcode, bool pad_to_14);

// ---- texts ------------------------------------------------------------------
// The link's StrToHex pads with "20" unless told "00"; this form takes the pad
// pair itself and pads not at all when it is empty.
QString StrToHex(const QString& str, int16_t MAXSIZE, const QString& padString);
inline QString StrToHex(const QString& str, int16_t MAXSIZE, const char* padString)
{
    return StrToHex(str, MAXSIZE, QString::fromLatin1(padString));
}

using direction_t = int32_t;
constexpr direction_t fromRegister = 0;
constexpr direction_t toRegister = 1;
// The double-width marker code of a register type (255 or 253).
int doubleWidthMarker(int16_t regtype);
QString ConvertDoubleWidthCharacter(const QString& s, int16_t regtype, direction_t direction);
// "00" appended until the field has 2 x flen characters or more.
void fixField1Length(QString& fld, int16_t flen);

// ---- row stamps -------------------------------------------------------------
// The time received rows are stamped with: the packet in hand's (its
// PacketStamp's), the clock's otherwise.
QDateTime rowStamp();
// While one lives, rowStamp gives one time, the clock's when the packet's first
// row asked for it: the dispatcher makes one around each packet's handler, so
// the rows of a packet read the clock once, and a packet that stores no row
// (a dump's) not at all.
class PacketStamp {
public:
    PacketStamp();
    ~PacketStamp();
    PacketStamp(const PacketStamp&) = delete;
    PacketStamp& operator=(const PacketStamp&) = delete;

private:
    QDateTime outer_;  // the stamp of an enclosing packet
};

// ---- signed numbers received ------------------------------------------------
int32_t scan_signed(const QString& s);
int32_t decodePSfield(const QString& s);

// ---- IPv4 addresses ---------------------------------------------------------
// A Null ipstr becomes the empty text.
QString unmung_ipaddr(QVariant& ipstr, bool isNetMask = false);
QString unmung_ipaddr(const QString& ipstr, bool isNetMask = false);
QString mung_ipaddr(QByteArrayView bytes);

// ---- values that depend on the register's layout -------------------------------
int16_t descNum1370(int16_t desclen, bool& is1370v2);
bool fileHasTermField(comms_t& ct, int16_t file, int16_t fieldNum = 8);
QString z2modeParam(comms_t& ct, int16_t Value, int16_t file);
