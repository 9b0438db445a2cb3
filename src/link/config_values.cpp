/*
 * Keeps the settings' values in one shared array, read through a range check.
 */
#include "link/config_values.h"

#include "faults/fs_guard.h"

std::array<QVariant, 256> ConfigValues;

QVariant getConfig(int16_t conf)
{
    FS_PROC("Config", "Function getConfig", faults::fsArgs("conf", conf));
    if (conf < 0 || conf > 255)
        return false;
    return ConfigValues[size_t(conf)];
}
