#pragma once
// The settings' current values (module Config); their table, the settings
// file and its editor are common's (common/config.h).

#include <QVariant>
#include <array>
#include <cstdint>

// Current value of every setting by identifier; an invalid QVariant is empty.
extern std::array<QVariant, 256> ConfigValues;
// The value of setting conf; False for an identifier outside 0 to 255.
QVariant getConfig(int16_t conf);
