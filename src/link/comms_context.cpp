/*
 * Holds the program-wide link state, tells job kinds from the job text, and writes packets to the
 * comms log with their passwords hidden. Passwords found in file-15 records, received or about to
 * be sent, pass through addPassword to addTraceSecret, which registers their written forms with
 * the fault kit. The trace functions mask each line against that list before logging it, so a
 * password has to be noted before the text that holds it is traced. The layout in the comms record
 * decides where a received packet's passwords lie, so it must already describe the file being
 * received.
 */
#include "link/comms_context.h"

#include "faults/fs_guard.h"
#include "faults/fs_secrets.h"
#include "link/byte_codes.h"
#include "link/comms_log_file.h"
#include "link/link_hooks.h"
#include "link/veltra_comms.h"
#include "platform/os.h"

comms_t currentComms;
bool userAborted = false;
bool modemAborted = false;
bool hangupRequested = false;
int32_t commsErrorCode = 0;
int32_t commsErrorNumber = 0;
QString commsErrorSource;
QString commsErrorDetail;
int32_t lastDbErrorNumber = 0;
QString lastDbErrorText;
bool commsTraceEnabled = false;
bool registerLogEnabled = false;
bool commsLogActive = false;
QString versionText;

namespace {

// A job shorter than three characters gives an empty text, which matches none of the send codes.
QString jobChars(const QString& job)
{
    return job.size() >= 3 ? job.mid(1, 2) : QString();
}

}  // namespace

void RegisterLayout::setRegisterNumber(const QVariant& number)
{
    registerNumber_ = RNFormat(number);
}

// Looks at the second character alone, so two characters are enough here, while the send tests
// need three.
bool isRJEJob(const QString& job)
{
    FS_PROC("VeltraComms", "Function isRJEJob", faults::fsArgs("job", job));
    return job.size() >= 2 && job.at(1) == QLatin1Char('3');
}

bool isSendJob(const QString& job)
{
    FS_PROC("VeltraComms", "Function isSendJob", faults::fsArgs("job", job));
    const QString c = jobChars(job);
    // 40 is also the memory-image code, so such a job passes both this test and isRamSendJob.
    return c == QLatin1String("10") || c == QLatin1String("92") || c == QLatin1String("40");
}

bool isRamSendJob(const QString& job)
{
    FS_PROC("VeltraComms", "Function isRamSendJob", faults::fsArgs("job", job));
    return jobChars(job) == QLatin1String("40");
}

namespace rvlink {

bool tracing()
{
    return commsLogActive && commsTraceEnabled;
}

void trace(const QString& line)
{
    // The line is still unmasked at this point, so it must stay out of the FS_PROC arguments.
    FS_PROC("VeltraComms", "Sub trace");
    if (tracing())
        logTrace(faults::maskSecrets(line));
}

// Does not depend on tracing(): LogNonCommsMessage opens the log for the block if it is closed and
// then closes it again.
void logNonComms(const QString& line)
{
    FS_PROC("VeltraComms", "Sub logNonComms");
    LogNonCommsMessage(faults::maskSecrets(line));
}

namespace {

QString packetText(const QByteArray& data, TraceForm form)
{
    const bool names = form == TraceForm::controlNames;
    static const QByteArray auth("Authorization: Basic ");
    const qsizetype at = data.indexOf(auth);
    if (at < 0)
        return fixComms(data, names);
    // The credentials run from here to the CR LF, or to the end of the data when there is none.
    // The text on either side is formatted separately, so the header's name and its line end still
    // show.
    const qsizetype from = at + auth.size();
    qsizetype to = data.indexOf("\r\n", from);
    if (to < 0)
        to = data.size();
    return fixComms(data.left(from), names) + fixComms(data.mid(to), names);
}

}  // namespace

void traceSent(const QByteArray& data, TraceForm form)
{
    FS_PROC("VeltraComms", "Sub traceSent");
    if (tracing())
        logTrace(faults::maskSecrets(QStringLiteral("Send: ") + packetText(data, form)));
}

void traceReceived(const QByteArray& data, TraceForm form, QStringView note)
{
    FS_PROC("VeltraComms", "Sub traceReceived");
    if (!tracing())
        return;
    QString line = QStringLiteral("Recv: ");
    if (note.isEmpty())
        line += packetText(data, form);
    else
        line += note.toString() + QStringLiteral(" (") + packetText(data, form) + QLatin1Char(')');
    logTrace(faults::maskSecrets(line));
}

bool isPasswordKind(int32_t kind)
{
    return kind == 6 || kind == 12;
}

namespace {

// The data of each password record of a received file-15 packet, as
// f(position, length) in data; nothing for a layout header or another file.
template <typename F>
void eachPasswordData(const RegisterLayout& layout, const QByteArray& data, qsizetype payloadAt, bool rawBytes, F f)
{
    // Records follow the block's address and count (four bytes); the kind is
    // the last byte of a record's label.
    const int unit = rawBytes ? 1 : 2;
    // The layout counts lengths in hex characters, two a byte, so half of each is its size in
    // bytes. With a label length of 4 and a record length of 20, a hex record at p has its kind at
    // p + 2 and 16 characters of data from p + 4.
    const int label = layout.fieldLengthByNumber[0] / 2;
    const int record = layout.recordLength / 2;
    // Requiring a record longer than a label above zero also keeps the step of the loop below
    // positive, so it ends.
    if (layout.rxFileNumber != tcpConfigFile || label <= 0 || record <= label ||
        data.mid(payloadAt, 6) == QByteArrayView("/HDR1/"))
        return;
    for (qsizetype p = payloadAt + 4 * unit; p + qsizetype(record) * unit <= data.size(); p += record * unit) {
        const int kind = rawBytes ? uint8_t(data.at(p + label - 1)) : scan_hexbyte(data.mid(p + 2 * (label - 1), 2));
        if (isPasswordKind(kind))
            f(p + label * unit, qsizetype(record - label) * unit);
    }
}

void addPassword(QByteArray password)
{
    // Strips the blanks and zero bytes that fill up the field, so that the password is also masked
    // where it stands without them. A field of nothing else becomes empty, and addTraceSecret
    // ignores it.
    while (!password.isEmpty() && (password.endsWith(' ') || password.endsWith('\0')))
        password.chop(1);
    addTraceSecret(platform::os::fromCp1252(password));
}

}  // namespace

void noteReceivedPasswords(const RegisterLayout& layout, const QByteArray& data, qsizetype payloadAt, bool rawBytes)
{
    eachPasswordData(layout, data, payloadAt, rawBytes, [&](qsizetype at, qsizetype length) {
        const QByteArray field = data.mid(at, length);
        addPassword(rawBytes ? field : QByteArray::fromHex(field));
    });
}

void traceReceivedPacket(const RegisterLayout& layout, const QByteArray& data, qsizetype payloadAt, bool rawBytes,
                         TraceForm form)
{
    // Must come before the tracing test, as the fault kit's own traces need the secrets even while
    // the comms trace is off.
    noteReceivedPasswords(layout, data, payloadAt, rawBytes);
    if (!tracing())
        return;
    QByteArray masked = data;
    // The walk reads the untouched data while the copy changes, and stars of equal length keep the
    // later positions valid in the copy.
    eachPasswordData(layout, data, payloadAt, rawBytes,
                     [&](qsizetype at, qsizetype length) { masked.replace(at, length, QByteArray(length, '*')); });
    traceReceived(masked, form);
}

void notePasswordRecord(int16_t file, int16_t labelSize, const QByteArray& hexRecord)
{
    // The kind is the label's last byte: with labelSize 2 it is the pair at position 2, and the
    // password starts at position 4.
    if (file != tcpConfigFile || labelSize <= 0 || !isPasswordKind(scan_hexbyte(hexRecord.mid(2 * (labelSize - 1), 2))))
        return;
    addPassword(QByteArray::fromHex(hexRecord.mid(2 * labelSize)));
}

void addTraceSecret(const QString& secret)
{
    if (secret.isEmpty())
        return;
    const QByteArray bytes = platform::os::toCp1252(secret);
    faults::addSecret(secret);
    // bytesToHex writes upper-case pairs and toHex lower-case ones, so both spellings are masked,
    // such as 4B6F and 4b6f.
    faults::addSecret(QString::fromLatin1(bytecodes::bytesToHex(bytes)));
    faults::addSecret(QString::fromLatin1(bytes.toHex()));
    faults::addSecret(fixComms(bytes, false));
    faults::addSecret(fixComms(bytes, true));
}

// The list belongs to the fault kit, so this empties it for its error log and traces as well.
void clearTraceSecrets()
{
    faults::clearSecrets();
}

QString maskSecrets(QString line)
{
    return faults::maskSecrets(std::move(line));
}

int16_t handler_dispatch(comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf)
{
    // Just the two numbers go into the fault trace; the packet text stays out of it.
    FS_PROC("VeltraComms", "Function handler_dispatch", faults::fsArgs("Handler", handler, "packet", packet));
    return hooks().handlerDispatch(ct, handler, packet, buf);
}

LinkTiming& timing()
{
    // One object, made at the first call and handed out by reference, so a changed wait holds for
    // every later reader.
    static LinkTiming t;
    return t;
}

}  // namespace rvlink
