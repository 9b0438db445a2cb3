#pragma once
// The 41 settings: their table, current values, the settings file reader and the
// realm-password scrambling (module Config).

#include "link/config_values.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

// Value type codes of a setting.
constexpr int32_t cfgBoolean = 0, cfgInteger = 1, cfgNumber = 2, cfgString = 3, cfgTransport = 4;

struct ConfigEntry {
    int16_t id = 0;
    QString key;  // the name as the editor shows it; fixConfDesc gives the file key
    int32_t type = cfgBoolean;
    QVariant defaultValue;  // invalid = empty
    bool inFile = false;    // met in the file at the last read
    QString description;
    int16_t visibility = 0;  // 2 everyone, 1 and 8 developer mode, 4 nobody
    bool separatorAfter = false;
};

constexpr int kConfigRows = 41;
// Rows in editor order (row n is element n - 1).
extern std::array<ConfigEntry, kConfigRows> ConfigTable;
// Path and mustExist of the last read; the editor rewrites and re-reads them.
extern QString ConfigFilePath;
extern bool ConfigMustExist;

struct DeptPluGroupLink {
    int16_t firstNumber = 0;
    int16_t secondNumber = 0;
    QString linkText;
};
// Rows of the link file of setting 32 ("Focus PLU Group File").
extern std::vector<DeptPluGroupLink> deptPluGroupLinks;

void initConfigDataArray();
// Reads a settings file (empty name: the program folder's appShortName.cfg).
// False only when the file is missing and mustExist is set.
bool readConfigFile(bool mustExist, const QString& FileName = {});
// The file key of a setting name: spaces removed, lower case.
QString fixConfDesc(const QString& desc);
// A Number setting as the file holds it, whatever the user's locale: "." for
// the decimal point, no grouping ("0.125", "1500", "1e+20"). A file written
// with a decimal comma and no point ("2,5", as a German system wrote it)
// reads too; any other text is no number.
bool settingNumberFromText(const QString& text, double& number);
QString settingNumberText(double number);
// Self-inverse scrambling of the realm password in the settings file.
QString MungRealmPassword(const QString& pass_word);
bool ReadFocusDeptToPluGroupLinkFile(const QString& file_Name);

// Reads a file name the program gives in Windows form: '\' folders, any case.
QString configLocalPath(const QString& fileName);
