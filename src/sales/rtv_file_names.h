#pragma once
// Names of retrieved files (module RovanLinkMain) and the clerk and cashier
// files of a register type (module FileDefinitions).

#include <QDate>
#include <QString>
#include <cstdint>

// Sales file: date, "R", register, letter, ".CSV"; GLU buffer file: the same
// with "GLU" before ".CSV"; GLU totals file: register, ".TXT". isGLU wins over
// isGLUtotals. today defaults to the current date.
QString BuildRtvFileName(const QString& register_number, bool isGLUtotals, bool isGLU, QDate today = {});
// The clerk and cashier list files of a type (0: none); their sales are in the next file.
void setClerkFileDefinitions(int16_t reg_Type, int16_t& clerkFn, int16_t& cashierFn);
