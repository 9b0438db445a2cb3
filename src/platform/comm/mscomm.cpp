/*
 * Drives a serial port through QSerialPort behind the properties of an MSComm control. Line
 * settings, handshaking, DTR and RTS can be set while the port is closed: they are stored, and
 * setPortOpen puts them on the device once it opens, while on an open port the setters apply them
 * at once. portDevice turns the port number into a device path. Received bytes are announced by
 * dataReceived and fetched with Input. Failures leave through fail, which does not return.
 */
#include "platform/comm/mscomm.h"

#include "platform/errors.h"

#include <QHash>
#include <QSerialPort>
#include <QStringList>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

namespace platform::comm {

namespace {

// One table for the whole process, built on first use, so a mapping made before any MSComm exists
// is found by all of them. setPortOpen looks the path up, so a change reaches a port the next time
// it opens.
QHash<int, QString>& mappings()
{
    static QHash<int, QString> m;
    return m;
}

struct Parsed {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Returns false at the first bad part, when out may already be half written and must not be used.
// Blanks around the parts and lower case parity are accepted: "19200, e,7,2" gives 19200 baud,
// EvenParity, Data7 and TwoStop, while "9600,N,8" fails for having three parts.
bool parseSettings(const QString& text, Parsed& out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    out.baud = baud;
    const QString p = parts[1].trimmed().toUpper();
    if (p == QLatin1String("N"))
        out.parity = QSerialPort::NoParity;
    else if (p == QLatin1String("E"))
        out.parity = QSerialPort::EvenParity;
    else if (p == QLatin1String("O"))
        out.parity = QSerialPort::OddParity;
    else if (p == QLatin1String("M"))
        out.parity = QSerialPort::MarkParity;
    else if (p == QLatin1String("S"))
        out.parity = QSerialPort::SpaceParity;
    else
        return false;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return false;
    // The DataBits enumerators have the bit count as their value (Data5 is 5, Data8 is 8), so the
    // cast is valid only after the range check above.
    out.dataBits = static_cast<QSerialPort::DataBits>(bits);
    const QString s = parts[3].trimmed();
    if (s == QLatin1String("1"))
        out.stopBits = QSerialPort::OneStop;
    else if (s == QLatin1String("1.5"))
        out.stopBits = QSerialPort::OneAndHalfStop;
    else if (s == QLatin1String("2"))
        out.stopBits = QSerialPort::TwoStop;
    else
        return false;
    return true;
}

// The line end of a pseudo-terminal (/dev/pts/N: character majors 136 to 143).
// The kernel keeps it at 8 data bits without parity whatever it is asked, as
// it has no line to frame characters on.
bool isPseudoTerminal(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned int m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

}  // namespace

QString portDevice(int port)
{
    const auto it = mappings().constFind(port);
    if (it != mappings().constEnd())
        return *it;
    // Port 3 reads ORV_COMM3; an empty value counts as unset and falls through to /dev/ttyS2.
    const QByteArray env = qgetenv("ORV_COMM" + QByteArray::number(port));
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

void setPortDevice(int port, const QString& device)
{
    if (device.isEmpty())
        mappings().remove(port);
    else
        mappings().insert(port, device);
}

MSComm::MSComm(QObject* parent) : QObject(parent) {}

MSComm::~MSComm()
{
    if (port_ && port_->isOpen())
        port_->close();
}

void MSComm::fail(int number, const QString& description) const
{
    platform::raise(number, description, QStringLiteral("MSComm"));
}

void MSComm::setCommPort(int port)
{
    if (PortOpen())
        fail(comPortOpen, QStringLiteral("Operation not valid while the port is opened"));
    if (port < 1 || port > 255)
        fail(comPortInvalid, QStringLiteral("Invalid Port Number"));
    commPort_ = port;
}

void MSComm::setSettings(const QString& settings)
{
    Parsed p;
    // Checked even with the port closed, so settings_ never holds text that parseSettings rejects;
    // applySettings relies on this and ignores the parse result.
    if (!parseSettings(settings, p))
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    settings_ = settings;
    if (PortOpen())
        applySettings();
}

void MSComm::setHandshaking(int value)
{
    if (value < comNone || value > comRTSXOnXOff)
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    handshaking_ = value;
    if (PortOpen())
        applySettings();
}

// A pseudo-terminal has no modem lines: DTR and RTS failures there are ignored.
void MSComm::setDTREnable(bool on)
{
    dtr_ = on;
    if (PortOpen()) {
        port_->setDataTerminalReady(on);
        port_->clearError();
    }
}

void MSComm::setRTSEnable(bool on)
{
    rts_ = on;
    // With hardware flow control the driver owns RTS and QSerialPort refuses to set it by hand, so
    // the value is only stored.
    if (PortOpen() && handshaking_ != comRTS && handshaking_ != comRTSXOnXOff) {
        port_->setRequestToSend(on);
        port_->clearError();
    }
}

bool MSComm::PortOpen() const
{
    return port_ && port_->isOpen();
}

QString MSComm::deviceName() const
{
    return portDevice(commPort_);
}

void MSComm::applySettings()
{
    Parsed p;
    parseSettings(settings_, p);
    bool ok = port_->setBaudRate(p.baud);
    // Character size and parity: a pseudo-terminal cannot take them (it has no
    // line, as it has no DTR and RTS); a real port that refuses them fails.
    bool frame = port_->setParity(p.parity);
    // The setter stands left of && so that the data bits are tried even when the parity was
    // refused; setFlowControl below is placed likewise.
    frame = port_->setDataBits(p.dataBits) && frame;
    if (!frame && isPseudoTerminal(int(port_->handle()))) {
        port_->clearError();
        frame = true;
    }
    ok = frame && port_->setStopBits(p.stopBits) && ok;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    if (handshaking_ == comXOnXoff)
        flow = QSerialPort::SoftwareControl;
    else if (handshaking_ == comRTS || handshaking_ == comRTSXOnXOff)
        flow = QSerialPort::HardwareControl;
    ok = port_->setFlowControl(flow) && ok;
    if (!ok) {
        port_->clearError();
        fail(comDCBError, QStringLiteral("Could not set comm state"));
    }
}

void MSComm::setPortOpen(bool open)
{
    if (open == PortOpen()) {
        if (open)
            fail(comPortAlreadyOpen, QStringLiteral("Port already open"));
        return;
    }
    if (!open) {
        port_->close();
        port_.reset();
        return;
    }
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(deviceName());
    if (!port_->open(QIODevice::ReadWrite)) {
        // Read before reset() destroys the object that holds it. A device that is in use or not
        // permitted is reported as already open, other failures, such as a missing device, as an
        // invalid port.
        const QSerialPort::SerialPortError e = port_->error();
        port_.reset();
        if (e == QSerialPort::PermissionError || e == QSerialPort::OpenError)
            fail(comPortAlreadyOpen, QStringLiteral("Port already open"));
        fail(comPortInvalid, QStringLiteral("Invalid Port Number"));
    }
    try {
        // A refused setting must not leave a half-configured port open: it is closed and dropped
        // before the exception goes on, so PortOpen() is false again and the open can be retried.
        applySettings();
    } catch (...) {
        port_->close();
        port_.reset();
        throw;
    }
    // DTR and RTS values stored while the port was closed take effect here; clearError below drops
    // the failure a pseudo-terminal gives for them.
    port_->setDataTerminalReady(dtr_);
    if (handshaking_ != comRTS && handshaking_ != comRTSXOnXOff)
        port_->setRequestToSend(rts_);
    port_->clearError();
    writeCalls_ = 0;
    connect(port_.get(), &QSerialPort::readyRead, this, &MSComm::dataReceived);
    // Errors surface through the next property access, never inside the event loop.
    // clearError itself reports NoError through the same signal: only a real
    // error is cleared, or the two would call each other until the stack ends.
    connect(port_.get(), &QSerialPort::errorOccurred, port_.get(), [p = port_.get()](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError)
            p->clearError();
    });
}

int MSComm::InBufferCount() const
{
    if (!PortOpen())
        fail(comPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
    // Counts what Qt has already taken from the driver, which happens as the event loop runs, so a
    // polling caller must let events through to see it grow.
    return static_cast<int>(port_->bytesAvailable());
}

void MSComm::setInBufferCount(int count)
{
    if (!PortOpen())
        fail(comPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
    if (count != 0)
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    port_->clear(QSerialPort::Input);  // the driver's queue
    port_->readAll();                  // and what Qt has buffered
}

void MSComm::setInputLen(int len)
{
    if (len < 0)
        fail(comInvalidPropertyValue, QStringLiteral("Invalid property value"));
    inputLen_ = len;
}

QByteArray MSComm::Input()
{
    if (!PortOpen())
        fail(comPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
    // Returns fewer bytes if fewer wait. With a length of 4 and 10 bytes waiting it returns 4, and
    // InBufferCount drops to 6.
    return inputLen_ > 0 ? port_->read(inputLen_) : port_->readAll();
}

void MSComm::Output(const QByteArray& data)
{
    if (!PortOpen())
        fail(comPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
    if (data.isEmpty())
        return;
    if (port_->write(data) != data.size())
        fail(comReadError, QStringLiteral("Error writing comm device"));
    port_->flush();  // hand it to the driver now: one device write per call
    ++writeCalls_;
}

int MSComm::OutBufferCount() const
{
    if (!PortOpen())
        fail(comPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
    // Adds two queues: 10 bytes still in Qt's buffer and 6 in the driver's give 16. If the ioctl
    // fails, Qt's count stands alone.
    qint64 pending = port_->bytesToWrite();
    int queued = 0;
    if (::ioctl(static_cast<int>(port_->handle()), TIOCOUTQ, &queued) == 0 && queued > 0)
        pending += queued;
    return static_cast<int>(pending);
}

}  // namespace platform::comm
