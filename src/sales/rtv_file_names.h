#pragma once
// Names of retrieved files (module RovanLinkMain).

#include <QDate>
#include <QString>
#include <cstdint>

// Sales file: date, "R", register, letter, ".CSV"; GLU buffer file: the same
// with "GLU" before ".CSV"; GLU totals file: register, ".TXT". isGLU wins over
// isGLUtotals. today defaults to the current date.
QString BuildRtvFileName(const QString& register_number, bool isGLUtotals, bool isGLU, QDate today = {});
// setClerkFileDefinitions (the clerk and cashier files of a type) is the
// link's, beside the fixed layouts that use it too.
#include "link/fixed_layouts.h"
