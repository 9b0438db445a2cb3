#pragma once
// The serial communications control the program used (MSComm), over QSerialPort.
// Port n is the device /dev/ttyS<n-1> unless a mapping names another device
// (a USB adapter, or a test's pseudo-terminal).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSerialPort;

namespace platform::comm {

// Handshaking values.
constexpr int comNone = 0, comXOnXoff = 1, comRTS = 2, comRTSXOnXOff = 3;

// Run-time error numbers the control raises.
constexpr int comInvalidPropertyValue = 380;
constexpr int comPortOpen = 8000;         // "Operation not valid while the port is opened"
constexpr int comPortInvalid = 8002;      // "Invalid port number"
constexpr int comPortAlreadyOpen = 8005;  // "Port already open"
constexpr int comDCBError = 8015;         // "Could not set comm state"
constexpr int comPortNotOpen = 8018;      // "Operation valid only when the port is open"
constexpr int comReadError = 8020;        // "Error reading comm device"

// The device port n maps to. A mapping set here wins; then the environment
// variable ORV_COMM<n>; then /dev/ttyS<n-1>.
QString portDevice(int port);
// Maps port n to a device path; an empty path removes the mapping.
void setPortDevice(int port, const QString& device);

class MSComm : public QObject {
    Q_OBJECT
public:
    explicit MSComm(QObject* parent = nullptr);
    ~MSComm() override;

    int CommPort() const { return commPort_; }
    void setCommPort(int port);

    // "baud,parity,data,stop", for example "9600,N,8,1".
    QString Settings() const { return settings_; }
    void setSettings(const QString& settings);

    int Handshaking() const { return handshaking_; }
    void setHandshaking(int value);
    bool DTREnable() const { return dtr_; }
    void setDTREnable(bool on);
    void setRTSEnable(bool on);

    bool PortOpen() const;
    void setPortOpen(bool open);

    // Bytes received and not yet read; setting 0 discards them.
    int InBufferCount() const;
    void setInBufferCount(int count);
    // Bytes one Input read returns; 0 = everything waiting.
    void setInputLen(int len);
    QByteArray Input();

    // Puts bytes on the line: every call is one write to the device.
    void Output(const QByteArray& data);
    // Bytes written but not yet on the line (ours and the driver's queue).
    int OutBufferCount() const;

    // Writes made to the device since the port opened (one per Output call).
    int writeCalls() const { return writeCalls_; }
    // The device path the port opened (or would open).
    QString deviceName() const;

signals:
    // Data arrived (the OnComm receive event).
    void dataReceived();

private:
    struct LineSettings;
    void applySettings();
    [[noreturn]] void fail(int number, const QString& description) const;

    std::unique_ptr<QSerialPort> port_;
    int commPort_ = 1;
    QString settings_ = QStringLiteral("9600,N,8,1");
    int handshaking_ = comNone;
    bool dtr_ = false;
    bool rts_ = false;
    int inputLen_ = 0;
    int writeCalls_ = 0;
};

}  // namespace platform::comm
