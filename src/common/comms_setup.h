#pragma once
// The stored comms settings of one register and the comms context set up from
// them (module CommsSetup).

#include "link/comms_context.h"

#include <QString>
#include <cstdint>

struct CommsParams_t {
    int16_t transportType = 0;  // 0 serial, 1 HTTP, 2 MWS
    QString registerNumber;
    int16_t regtype = 0;
    QString registerName;
    int16_t comPort = 0;
    int32_t baudRate = 0;
    QString parity;  // first letter of the stored word
    int16_t dataBits = 0;
    int16_t stopBits = 0;
    QString phoneNumber;
    bool modemHangup = false;
    QString connectedNumber;  // the number the modem holds a line to
    bool modemConnected = false;
    int16_t retries = 0;
    int16_t modemTimeout = 0;
    QString logCommsSetting;  // "Yes" turns the comms log on
    int16_t logoWidth = 0;
    QString netName;
    QString netPassword;
    int32_t regnoType = 0;  // regno_type_t
};
extern CommsParams_t CommsParams;

void setCommsParamsForRegno(const QString& regno);
// Links currentComms to the main window's serial port or socket (common hooks).
bool setRvCtFromCommsParams();
// setCommsParamsForRegno and setRvCtFromCommsParams for one register of a
// run: setUp as the latter gives it; the reason when the database could not
// give the settings (busy, locked), else empty.
QString setUpRegisterComms(const QString& regno, bool& setUp);
// The register in CommsParams talks over a serial port (directly or through a
// modem), which one run holds at a time; else it has a connection of its own.
bool commsParamsUseSerialPort();
QString CommsSettings(const comms_t& ct);
QString GetCommsType(const comms_t& ct);
// Packet limits of a register type: data characters per packet and count digits.
void packetLimits(int16_t regtype, int16_t& maxPacketData, int16_t& countDigits);
