/*
 * Plays the register's side of a serial session as a state machine. feed collects the input and
 * process works it off: an identification leads from Idle to AwaitJob, startJob then chooses
 * receiving, sending or waiting for the end, and EOT returns the engine to Idle. Incoming packets
 * gather in received_ and reach the store, if there is one, at the closing EOT; outgoing ones wait
 * in outgoing_ and advance with each ACK. Faults queued beforehand are used up by takeFault at the
 * points where they can strike.
 */
#include "regsim.h"


namespace regsim {

namespace {

constexpr char STX = 2, EOT = 4, ENQ = 5, ACK = 6, CR = 13, NAK = 21;

// Takes upper-case digits alone; -1 marks anything else, which takeFrame turns into an invalid
// frame.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

RegisterEngine::RegisterEngine(int type, int number, QObject* parent) : QObject(parent), type_(type), number_(number)
{
}

RegisterEngine::~RegisterEngine() = default;

void RegisterEngine::setFile(int fileNumber, const QList<QByteArray>& packets)
{
    files_[fileNumber] = packets;
}

void RegisterEngine::addFault(Fault fault, int skip)
{
    faults_.append({fault, skip});
}

// Each call is one chance for the fault to strike, and skip is the number of chances to let pass.
// With skip 2 the first two calls return false, and the third returns true and drops the entry. A
// second entry of the same kind is not counted down until the first is gone.
bool RegisterEngine::takeFault(Fault f)
{
    for (qsizetype i = 0; i < faults_.size(); ++i) {
        if (faults_[i].fault != f)
            continue;
        if (faults_[i].skip > 0) {
            --faults_[i].skip;
            return false;
        }
        faults_.removeAt(i);
        return true;
    }
    return false;
}

QByteArray RegisterEngine::frame(int block, const QByteArray& text)
{
    QByteArray body;
    body += char('0' + (block % 10));
    body += text;
    unsigned sum = 0;
    for (char c : body)
        sum += uint8_t(c);
    QByteArray out;
    out += STX;
    out += body;
    // The checksum brings block digit, text and itself to 0 modulo 256. Block 0 with text "A" sums
    // to 48 + 65 = 113, so 143 is sent as "8F". The outer modulo turns 256 into 0 when the sum is
    // already a multiple.
    out += hex2(int((256 - sum % 256) % 256));
    out += CR;
    return out;
}

void RegisterEngine::feed(const char* data, qsizetype size)
{
    // The top bit is dropped for the protocol, while raw_ keeps the bytes as they came, up to 1
    // MiB.
    for (qsizetype i = 0; i < size; ++i)
        in_ += char(uint8_t(data[i]) & 0x7F);
    if (raw_.size() < (1 << 20))
        raw_.append(data, qMin<qsizetype>(size, (1 << 20) - raw_.size()));
    if (silent_) {
        // A silent register still counts the ENQs it hears, so a test can see how often the
        // program tried.
        if (in_.contains(ENQ))
            identifications_ += int(in_.count(ENQ));
        in_.clear();
        return;
    }
    process();
}

// isFrame is tested before takeFault, so single control characters do not use up the skip count of
// a frame fault. Noise and HighBits can hit control characters as well.
void RegisterEngine::transmit(QByteArray bytes, bool isFrame)
{
    if (isFrame && takeFault(Fault::BadChecksum)) {
        // Spoil the first checksum digit.
        const qsizetype at = bytes.size() - 3;
        // A frame ends in two checksum digits and CR, which puts the first digit three from the
        // end. The swap is sure to change it.
        bytes[at] = bytes[at] == '0' ? '1' : '0';
    }
    if (isFrame && takeFault(Fault::Truncated))
        bytes = bytes.left(bytes.size() / 2);
    if (isFrame && takeFault(Fault::Flood))
        bytes.prepend(QByteArray(6000, '7'));
    if (takeFault(Fault::Noise))
        bytes.prepend("\x11#~\x7F", 4);
    if (takeFault(Fault::HighBits)) {
        for (char& c : bytes)
            c = char(uint8_t(c) | 0x80);
    }
    if (isFrame)
        ++framesSent_;
    if (output_)
        output_(bytes);
}

void RegisterEngine::handleIdle()
{
    const qsizetype enq = in_.indexOf(ENQ);
    if (enq < 0) {
        // Drops old line noise but keeps the last 16 characters, as an identification may be half
        // in.
        if (in_.size() > 256)
            in_ = in_.right(16);
        return;
    }
    const QByteArray id = in_.left(enq);
    in_.remove(0, enq + 1);
    const QByteArray own = QByteArray::number(number_).rightJustified(6, '0');
    // The identification is an EOT somewhere, then the number in six digits, then ENQ: register 12
    // answers to "000012". It has been taken out of the input by now, so one meant for another
    // register is not looked at again.
    if (id.size() < 6 || id.right(6) != own || !id.left(id.size() - 6).contains(EOT))
        return;  // another register's identification
    ++identifications_;
    if (takeFault(Fault::NakId)) {
        transmit(QByteArray(1, NAK), false);
        return;
    }
    if (takeFault(Fault::Silent))
        return;
    transmit(QByteArray(1, ACK), false);
    state_ = State::AwaitJob;
}

// Takes the first frame out of the input; false when none is complete yet.
bool RegisterEngine::takeFrame(QByteArray& text, bool& valid)
{
    const qsizetype stx = in_.indexOf(STX);
    if (stx < 0)
        return false;
    const qsizetype cr = in_.indexOf(CR, stx);
    if (cr < 0)
        return false;
    const QByteArray f = in_.mid(stx, cr - stx + 1);
    in_.remove(0, cr + 1);
    valid = false;
    // The shortest frame has five characters: STX, block digit, two checksum digits and CR. A bad
    // frame still returns true with valid false, because it has been consumed and the caller must
    // answer it with NAK.
    if (f.size() < 5 || f.at(1) < '0' || f.at(1) > '9')
        return true;
    unsigned sum = 0;
    for (qsizetype i = 1; i < f.size() - 3; ++i)
        sum += uint8_t(f.at(i));
    const int hi = hexValue(f.at(f.size() - 3)), lo = hexValue(f.at(f.size() - 2));
    if (hi < 0 || lo < 0)
        return true;
    valid = (sum + unsigned(hi * 16 + lo)) % 256 == 0;
    text = f.mid(2, f.size() - 5);
    return true;
}

// Works through the input until it is used up or the rest is incomplete. Several messages may
// arrive in one read, and one message may be spread over several.
void RegisterEngine::process()
{
    for (;;) {
        if (in_.isEmpty())
            return;
        switch (state_) {
        case State::Idle: {
            const qsizetype before = in_.size();
            const State s = state_;
            handleIdle();
            // Nothing was consumed and the state is the same, so another round would loop forever;
            // more input has to come first.
            if (in_.size() == before && state_ == s)
                return;
            break;
        }
        case State::AwaitJob:
        case State::ReceiveData:
        case State::AwaitEnd: {
            const qsizetype stx = in_.indexOf(STX), eot = in_.indexOf(EOT);
            const qsizetype idStart = in_.indexOf(QByteArray(3, EOT));
            auto first = [](qsizetype a, qsizetype b) { return a >= 0 && (b < 0 || a < b); };
            // The EOT that closes a transmission, with the next session's
            // identification right behind it in the same read.
            const bool closingEot =
                state_ == State::ReceiveData && eot >= 0 && eot == idStart && in_.mid(eot, 4) == QByteArray(4, EOT);
            // Three EOTs open an identification, and this path leaves without writing to the
            // store. With four, the first one ends the transfer: the branch below takes it, stores
            // the data and leaves three for Idle.
            if (first(idStart, stx) && !closingEot) {
                in_.remove(0, idStart);
                state_ = State::Idle;  // the program opens a new session
                break;
            }
            if (first(eot, stx)) {
                in_.remove(0, eot + 1);
                if (state_ == State::AwaitJob)
                    break;
                ++eots_;
                // The first packet of the transfer is the layout header and the rest are records,
                // so at least one packet must have come.
                if (state_ == State::ReceiveData && store_ && currentJob_.startsWith("/10-") &&
                    received_.size() > sendStart_)
                    store_->write(received_.at(sendStart_), received_.mid(sendStart_ + 1), packetChars(type_) == 990);
                if (state_ == State::ReceiveData && store_ && currentJob_.startsWith("/40-"))
                    store_->memoryImage = received_.mid(sendStart_);
                state_ = State::Idle;
                emit transferEnded();
                break;
            }
            if (state_ == State::AwaitEnd) {
                in_.clear();
                return;
            }
            QByteArray text;
            bool valid = false;
            if (!takeFrame(text, valid)) {
                // Without an STX or EOT the input is noise and is dropped; a frame that has begun
                // is kept until its CR arrives.
                if (stx < 0 && eot < 0)
                    in_.clear();
                return;
            }
            if (!valid) {
                transmit(QByteArray(1, NAK), false);
                break;
            }
            ++framesReceived_;
            // Tested on valid frames alone, the job frame included, so a skip of 1 lets the job
            // pass and hits the first packet after it.
            if (takeFault(Fault::NakFrame)) {
                transmit(QByteArray(1, NAK), false);
                break;
            }
            if (takeFault(Fault::EotFrame)) {
                transmit(QByteArray(1, EOT), false);
                state_ = State::Idle;
                break;
            }
            if (state_ == State::AwaitJob) {
                startJob(text);
            } else if (store_ && currentJob_.startsWith("/10-") && received_.size() > sendStart_ &&
                       !store_->fits(received_.at(sendStart_), {text}, packetChars(type_) == 990)) {
                transmit(QByteArray(1, NAK), false);  // a record the layout cannot hold
            } else {
                received_.append(text);
                // Counted from 0 within this transfer and emitted before the ACK, so whatever a
                // listener does takes effect before the sender can go on.
                emit packetReceived(int(received_.size() - sendStart_ - 1));
                transmit(QByteArray(1, ACK), false);
            }
            break;
        }
        case State::AwaitTurn: {
            const char c = in_.at(0);
            // The program starts over. The characters stay in the input because Idle needs them to
            // read the identification.
            if (c == ENQ || (c == EOT && in_.startsWith(QByteArray(3, EOT)))) {
                state_ = State::Idle;
                break;
            }
            in_.remove(0, 1);
            if (c != EOT)
                break;
            ++eots_;
            if (takeFault(Fault::Silent))
                break;
            transmit(QByteArray(1, ENQ), false);
            state_ = State::Sending;
            nextIndex_ = 0;
            lastSent_ = false;
            break;
        }
        case State::Sending: {
            const char c = in_.at(0);
            if (c == EOT && in_.size() >= 3 && in_.startsWith(QByteArray(3, EOT))) {
                state_ = State::Idle;  // the program starts over
                break;
            }
            in_.remove(0, 1);
            if (c == ACK) {
                ++acks_;
                if (lastSent_ && takeFault(Fault::AckLost)) {
                    sendNext();  // the same frame again
                    break;
                }
                // The first ACK answers the ENQ and no frame is out yet, so the index stays at 0.
                // Later ACKs confirm the last frame and move on; a NAK leaves the index alone,
                // which repeats the same frame.
                if (lastSent_) {
                    ++nextIndex_;
                    lastSent_ = false;
                }
                sendNext();
            } else if (c == NAK) {
                ++naks_;
                if (takeFault(Fault::EotOnNak)) {
                    transmit(QByteArray(1, EOT), false);
                    state_ = State::Idle;
                    emit transferEnded();
                } else {
                    sendNext();
                }
            } else if (c == EOT) {
                ++eots_;
                state_ = State::Idle;  // the program broke the transfer off
                emit transferEnded();
            }
            break;
        }
        }
    }
}

void RegisterEngine::sendNext()
{
    if (cutFrames_ >= 0 && nextIndex_ >= cutFrames_ && currentJob_.startsWith(cutJob_))
        return;  // cut off: nothing more of this transfer
    if (nextIndex_ < outgoing_.size()) {
        if (takeFault(Fault::Silent)) {
            // The frame was held back, so a later ACK must not count as its confirmation and skip
            // it.
            lastSent_ = false;
            return;
        }
        transmit(frame(nextIndex_, outgoing_.at(nextIndex_)), true);
        lastSent_ = true;
        return;
    }
    if (takeFault(Fault::Silent))
        return;
    transmit(QByteArray(1, EOT), false);
    state_ = State::Idle;
    emit transferEnded();
}

void RegisterEngine::startJob(const QByteArray& job)
{
    jobs_.append(job);
    // currentJob_ is still the previous job here, so this has to come before the assignment below.
    // Repeating the cut job keeps the cut in force; a different one lifts it.
    if (cutFrames_ >= 0 && currentJob_.startsWith(cutJob_) && !job.startsWith(cutJob_))
        cutFrames_ = -1;  // the cut transfer is over
    currentJob_ = job;
    if (store_)
        store_->noteJob(job);
    emit jobReceived(job);
    auto refuse = [&] {
        transmit(QByteArray(1, EOT), false);
        state_ = State::Idle;
    };
    for (const QByteArray& prefix : std::as_const(refused_)) {
        if (job.startsWith(prefix))
            return refuse();
    }
    if (store_ && store_->refuses(job))
        return refuse();
    const QByteArray kind = job.mid(1, 2);
    const QList<QByteArray> fields = job.split('/');
    outgoing_.clear();
    if (kind == "10" || kind == "40" || kind == "92") {
        // received_ keeps the packets of earlier transfers too, and this marks where the new ones
        // begin.
        sendStart_ = received_.size();
        transmit(QByteArray(1, ACK), false);
        state_ = State::ReceiveData;
        return;
    }
    if (kind == "32") {
        reports_.append(job);
        if (store_)
            store_->report(job);
        if (fields.size() > 6 && !fields[6].isEmpty())
            completionCode_ = fields[6].toInt();
        transmit(QByteArray(1, ACK), false);
        state_ = State::AwaitEnd;
        return;
    }
    if (job == "/99-00/") {
        // loop-back: no packets
    } else if (job == "/99-01/") {
        outgoing_.append(store_ ? store_->statusRecord() : "0001" + hex2(completionCode_) + hex2(onLineMark_));
    } else if (kind == "90") {
        if (!sendsOwnLayouts(type_))
            return refuse();
        outgoing_ = layouts_.isEmpty() && store_ ? store_->layouts() : layouts_;
    } else if (kind == "50") {
        outgoing_ = ramImage_.isEmpty() && store_ ? store_->memoryImage : ramImage_;
    } else if (kind == "20" || kind == "21") {
        // The job starts with a slash, so fields[0] is empty and the file number is in fields[2]
        // as two hex digits: "C1" gives 12 * 16 + 1 = 193.
        const int file = fields.size() > 2 && fields[2].size() == 2
            ? hexValue(fields[2].at(0)) * 16 + hexValue(fields[2].at(1))
            : -1;
        // A file set by setFile takes precedence over the store, even when it was set empty.
        if (file >= 0 && !files_.contains(file) && store_) {
            outgoing_ = store_->retrieve(job, packetChars(type_));
            if (outgoing_.isEmpty())
                return refuse();  // the store holds nothing of that file
        } else if (file < 0 || !files_.contains(file)) {
            return refuse();  // nothing to send
        } else {
            outgoing_ = files_.value(file);  // a file set empty: no packets, then EOT
        }
    } else {
        return refuse();
    }
    transmit(QByteArray(1, ACK), false);
    state_ = State::AwaitTurn;
}

}  // namespace regsim

namespace regsim {

QList<QByteArray> syntheticFile(int fileNumber, int packets, int textLen)
{
    QList<QByteArray> out;
    if (packets <= 0)
        return out;
    const int recordChars = 10;  // label 2 bytes + field 3 bytes
    // The 8 characters in front of the records are the first record number (4), the count (2) and
    // "00" (2). A textLen of 128 gives (128 - 8) / 10 = 12 records per block. The limit of 255
    // keeps the count within two hex digits.
    const int perBlock = qMax(1, qMin(255, (textLen - 8) / recordChars));
    // The first packet is the header, so with 12 records per block, 3 packets hold 24 records and
    // a single packet holds none.
    const int records = perBlock * (packets - 1);
    QByteArray hdr = "/HDR1/";
    hdr += hex2(fileNumber) + "00" + hex2((records >> 8) & 255) + hex2(records & 255) + "000000" + "00" + "00" + "02" +
        "03";
    out.append(hdr);
    int rec = 1;
    for (int p = 1; p < packets; ++p) {
        QByteArray block = hex2((rec >> 8) & 255) + hex2(rec & 255) + hex2(perBlock) + "00";
        for (int r = 0; r < perBlock; ++r, ++rec)
            block += hex2((rec >> 8) & 255) + hex2(rec & 255) + hex2(p & 255) + hex2(r) + "AB";
        out.append(block);
    }
    return out;
}

}  // namespace regsim
