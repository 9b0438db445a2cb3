#pragma once
// GLU buffer records: the template interpreter and the template tables of
// each register family (module GLUhdlr), the GLU buffer read into its CSV
// file and its clearing, and the GLU and T-Log receive handlers.

#include "link/comms_context.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The record text decoded by a template: the quoted record type, then a comma
// and the text of every field that is not skipped.
QString parseGLUstring(const RegisterLayout& layout, const QString& glustr, const QString& formatstr);
QString process1170GLU(const RegisterLayout& layout, const QString& glustr);
QString process1370GLU(const RegisterLayout& layout, const QString& glustr);
QString process1300TLOG(const RegisterLayout& layout, const QString& tlogstr);
// The template a family's table gives a record type ("!" when none).
QString gluTemplate(const RegisterLayout& layout, const QString& recordText, bool tlog = false);

// Reads file 145 into OutputFileName; True when the whole buffer arrived and
// the file holds it. commsErrorCode 30: the register keeps no GLU buffer.
bool GetGLUBuffer(comms_t& ct, bool zed_to_follow);
// Sends the clearing job; True when the register took it.
bool ZedGLUs(comms_t& ct, bool doing_progress);

// Writes one line for each record; a packet that counts more records than it holds ends the
// transfer (1, commsErrorCode kBadDataReceived) with none of its lines.
int16_t glu_handler(comms_t& ct, int32_t packet, QByteArray& buf);
int16_t tlog_handler(comms_t& ct, int32_t packet, QByteArray& buf);
