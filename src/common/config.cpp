/*
 * Keeps the program's settings: a built-in table gives each one its key, type and default, and
 * readConfigFile lays the lines of the settings file over the defaults. Values live in
 * ConfigValues under the setting's id, whereas ConfigTable keeps the order of the built-in table,
 * so the two must not be indexed alike. The realm password is scrambled in the file and plain in
 * memory. When the settings name a link file, it is read last, into deptPluGroupLinks.
 */
#include "common/config.h"

#include "common/csv.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "faults/fs_secrets.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <cmath>

std::array<ConfigEntry, kConfigRows> ConfigTable;
QString ConfigFilePath;
bool ConfigMustExist = false;
std::vector<DeptPluGroupLink> deptPluGroupLinks;

namespace {

struct Row {
    int16_t id;
    const char* key;
    int32_t type;
    QVariant def;
    int16_t visibility;
    bool separator;
    const char* description;
};

const QVariant kEmpty;

// Each id is used once and is the setting's index in ConfigValues, so a row may be moved but not
// renumbered. kConfigRows must change with the table: a row too many does not compile, while one
// too few leaves a blank entry with id 0, whose empty default would overwrite that of "Use Term
// File".
std::array<Row, kConfigRows> rows()
{
    // As a default this makes a valid QVariant, unlike kEmpty, which holds no value at all;
    // isValid() tells the two apart.
    const QString empty;
    return {{
        {2, "Debugging Mode", cfgBoolean, false, 32767, false, "Enable writing of Comms trace to the log file"},
        {3, "Display Form", cfgBoolean, false, 1, false, "Display parameter/progress form when Vusk starts"},
        {6, "Always Get Fds", cfgBoolean, true, 1, false, "Enable retrieval of register FDS data before every command"},
        {22, "Always Do Comms Test", cfgBoolean, false, 1, false, "Do a communications test before every command"},
        {1, "Wexa Pharmacy Code", cfgString, kEmpty, 4, false, "[Hospital Only]"},
        {7, "Concession Price", cfgNumber, 0.0, 4, false, "[Hospital Only]"},
        {11, "Pharmacy Misc Plu Code", cfgInteger, 9999, 4, false, "[Hospital Only]"},
        {30, "Exit Confirmation", cfgBoolean, true, 2, false, "Display Exit Confirmation Dialog when Program Exits"},
        {0, "Use Term File", cfgBoolean, false, 32767, true,
         "When doing X & Z reads use the X/Z2 totals instead of X/Z1 totals"},
        {8, "TCP Proxy Name", cfgString, kEmpty, 32767, false,
         "For TCP/IP comms, the name of the proxy server to use. Blank = no proxy"},
        {9, "TCP Proxy Port", cfgInteger, kEmpty, 32767, false,
         "For TCP/IP comms, the port on the proxy server to connect to"},
        {10, "TCP Timeout", cfgInteger, 60, 32767, false,
         "For TCP/IP comms, the number of seconds timeout for communications"},
        {27, "Realm User Name", cfgString, QStringLiteral("register"), 9, false,
         "The Realm User Name for Orvanix TCP/IP Comms"},
        {28, "Realm Password", cfgString, kEmpty, 9, false, "The Realm Password for Orvanix TCP/IP Comms"},
        {16, "Force TCP Part 0", cfgInteger, kEmpty, 9, false,
         "For TCP/IP comms, this number is forced into the first quad of the TCP/IP address"},
        {17, "Force TCP Part 1", cfgInteger, kEmpty, 9, false,
         "For TCP/IP comms, this number is forced into the second quad of the TCP/IP address"},
        {18, "Force TCP Part 2", cfgInteger, kEmpty, 9, false,
         "For TCP/IP comms, this number is forced into the third quad of the TCP/IP address"},
        {19, "Force TCP Part 3", cfgInteger, kEmpty, 9, false,
         "For TCP/IP comms, this number is forced into the fourth quad of the TCP/IP address"},
        {26, "Override RS232 with TCP", cfgTransport, 0, 9, false,
         "Add ForceTCPpart(0-2) to the ECR number to use an IP Address instead"},
        {31, "Synchronous TCPIP Comms", cfgBoolean, false, 32767, true, "Have TCP/IP comms behave Synchronously"},
        {38, "Multiply Sales Qty By 1000", cfgBoolean, false, 9, false, "Depends on 906-D - be careful!"},
        {39, "Skip Focus ZRIC", cfgBoolean, false, 9, false,
         "Stops the Focus End-Of-Day clearing the register - be careful!"},
        {29, "Focus Condiment Dept", cfgInteger, 1, 0, false, "The Department assigned to Condiment PLUs (FOCUS)"},
        {15, "Send RN0", cfgBoolean, false, 8, false, ""},
        {32, "Focus PLU Group File", cfgString, empty, 8, true, "Read file containing Department to PLU-Group Links"},
        {20, "Enable Get All Files", cfgBoolean, false, 32767, false, "Enable Suck & Blow"},
        {21, "Report Print Control", cfgInteger, 3, 32767, false,
         "Enables printing of Z reports at the cash register: 0=R&J, 1=R, 2=J, 3=Neither"},
        {36, "PLU Report Print Control", cfgInteger, 3, 32767, false,
         "Enables printing of PLU Z reports at the cash register: 0=R&J, 1=R, 2=J, 3=Neither"},
        {37, "EAN Report Print Control", cfgInteger, 3, 32767, false,
         "Enables printing of EAN Z reports at the cash register: 0=R&J, 1=R, 2=J, 3=Neither"},
        {23, "Gaming Configuration", cfgInteger, 0, 32767, false,
         "Gaming Support: 0=No pointsX or pointsF, 1=pointsX only, 2=both"},
        {24, "Convert To VeltraSmart", cfgBoolean, false, 2, false, "Allow convert Non-VeltraSmart to VeltraSmart ECR"},
        {25, "Skip Barcode Formating", cfgBoolean, false, 32767, false, "Do not apply Veltra Barcode Entry Format"},
        {33, "Comms Result On Error Only", cfgBoolean, false, 2, false,
         "Display Comms Result Form only when an error has occured"},
        {34, "Trim PLU Desc To 15", cfgBoolean, false, 9, false, "Trim the PLU Description to 15 Characters"},
        {35, "Default Directory", cfgString, empty, 2, false,
         "The default database directory (eg. 'c:\\directory' NB: no trailing backslash.))"},
        {4, "Modem Setup String", cfgString, kEmpty, 32767, false, "Setup string used when dialling the modem"},
        {5, "Modem String First", cfgBoolean, false, 32767, false,
         "Whether to send the Modem Setup String before software setup"},
        {12, "Serial Handshaking", cfgInteger, 0, 32767, false,
         "Handshaking style for serial comms: 0=none, 1=xon/xoff, 2=rts, 3=rts/xon/xoff"},
        {13, "Serial DTR Enable", cfgBoolean, false, 32767, false,
         "Enables the DTR line during serial communications - will be ignored during modem communications"},
        {14, "Serial RTS Enable", cfgBoolean, true, 32767, false,
         "Enable the RTS output line during serial communications"},
        {40, "Location of the TLog Database", cfgString, empty, 2, false,
         "Name and Location of the TLog server's database"},
    }};
}

// Lines of a text file in the single-byte code page; bare LF ends are accepted.
bool readLines(const QString& path, QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = platform::os::fromCp1252(f.readAll());
    lines = text.split(QLatin1Char('\n'));
    // A final line end leaves an empty last piece, which is no line: a file of two ended lines
    // gives two entries, and an empty file gives none.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return true;
}

// Trailing spaces stay, since they may belong to a string setting or to the scrambled password.
QString trimLeadingSpaces(const QString& s)
{
    return platform::vb::LTrim(s);
}

bool toInt16Field(const QVariant& field, int16_t& out)
{
    // An empty field counts as 0 and succeeds. A number such as 40000, or text that is no number,
    // fails and leaves out unchanged.
    if (!field.isValid() || field.toString().isEmpty()) {
        out = 0;
        return true;
    }
    int32_t n = 0;
    if (!toInt32HalfEven(field, n) || n < -32768 || n > 32767)
        return false;
    out = int16_t(n);
    return true;
}

}  // namespace

QString configLocalPath(const QString& fileName)
{
    FS_PROC("Config", "Function configLocalPath", faults::fsArgs("fileName", fileName));
    const QString local = fileName.contains(QLatin1Char('\\')) ? platform::os::localPath(fileName) : fileName;
    // When no file is found the path itself is returned, so that the caller's own file test
    // decides.
    const QString found = platform::os::findFile(local);
    return found.isEmpty() ? local : found;
}

void initConfigDataArray()
{
    FS_PROC("Config", "Sub initConfigDataArray");
    const auto r = rows();
    for (size_t i = 0; i < r.size(); ++i) {
        ConfigEntry& e = ConfigTable[i];
        // inFile records what the settings file held, so it is carried over the rebuild of the
        // entry.
        const bool inFile = e.inFile;
        e = ConfigEntry{r[i].id, QString::fromUtf8(r[i].key),         r[i].type,       r[i].def,
                        inFile,  QString::fromUtf8(r[i].description), r[i].visibility, r[i].separator};
    }
}

QString fixConfDesc(const QString& desc)
{
    FS_PROC("Config", "Function fixConfDesc", faults::fsArgs("desc", desc));
    QString s = desc;
    // "Always Get Fds" becomes "alwaysgetfds", the form in which the keys of the settings file are
    // compared.
    s.remove(QLatin1Char(' '));
    return s.toLower();
}

QString MungRealmPassword(const QString& pass_word)
{
    // Each printable code c (32 to 126) trades places with 158 - c; anything
    // else is written as "?" first. Applying it twice gives the text back.
    FS_PROC("Config", "Function MungRealmPassword", faults::fsArgs("pass_word", QStringLiteral("<hidden>")));
    QString out;
    out.reserve(pass_word.size());
    for (const QChar ch : pass_word) {
        bool ok = false;
        int code = platform::os::unicodeToCp1252(ch.unicode(), &ok);
        if (!ok || code < 32 || code > 126)
            code = '?';
        // For example "A" (65) becomes "]" (93) and back again, and a character outside the range,
        // taken as "?" (63), comes out as "_" (95).
        out += QChar(char16_t(158 - code));
    }
    return out;
}

// Gives false only when the file must exist and is not there. By then the defaults are in place,
// so the settings have values whatever the result. A file that is there but cannot be opened still
// gives true.
bool readConfigFile(bool mustExist, const QString& FileName)
{
    FS_PROC("Config", "Function readConfigFile", faults::fsArgs("mustExist", mustExist, "FileName", FileName));
    ConfigMustExist = mustExist;
    bool result = true;
    initConfigDataArray();
    // Wiped first so that no value of an earlier read survives; the defaults are then filled in by
    // id, not by table position.
    for (auto& v : ConfigValues)
        v = QVariant();
    for (ConfigEntry& e : ConfigTable) {
        ConfigValues[size_t(e.id)] = e.defaultValue;
        e.inFile = false;
    }
    ConfigFilePath = FileName.isEmpty()
        ? platform::os::appPath() + QLatin1Char('/') + appShortName + QStringLiteral(".cfg")
        : FileName;
    const QString path = configLocalPath(ConfigFilePath);
    if (!platform::os::isNormalFile(path))
        return !mustExist;

    QStringList lines;
    if (!readLines(path, lines))
        return result;  // cannot be opened: quietly nothing more
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // The realm password's line holds its munged form: that and the
        // password are masked in every trace line before the line is traced.
        if (const qsizetype eq = line.indexOf(QLatin1Char('='));
            eq >= 0 && line.left(eq).trimmed().toLower() == QLatin1String("realmpassword")) {
            // Trimmed just as the string branch below trims the value, so the masked text equals
            // what is read there.
            const QString munged = trimLeadingSpaces(line.mid(eq + 1));
            faults::addSecret(munged);
            faults::addSecret(MungRealmPassword(munged));
        }
        const QStringList parts = SSplit(line, QStringLiteral("="));
        const QString key = parts.at(0).trimmed().toLower();
        ConfigEntry* row = nullptr;
        for (ConfigEntry& e : ConfigTable) {
            // The table's key loses its spaces but the file's key keeps any inside it, so the file
            // must say "TCPTimeout=30", in any mix of cases. The first row that matches wins, and
            // a line that matches none is skipped.
            if (fixConfDesc(e.key) == key) {
                row = &e;
                break;
            }
        }
        if (!row)
            continue;
        // When a key occurs twice in the file, the later line overwrites the earlier one.
        row->inFile = true;
        QVariant& value = ConfigValues[size_t(row->id)];
        const QString part1 = parts.at(1).trimmed();
        switch (row->type) {
        case cfgBoolean: {
            const QString b = part1.toLower();
            // "1", "True" and "yes" turn the setting on; anything else, "on" included, turns it
            // off, even where the default is true.
            value = b == QLatin1String("1") || b.startsWith(QLatin1Char('t')) || b.startsWith(QLatin1Char('y'));
            break;
        }
        case cfgInteger:
        case cfgTransport: {
            int32_t n = 0;
            // Setting 26 also takes a lone "y" for 1. Text that is no number empties the value and
            // does not bring back the default: "TCPTimeout=abc" leaves no value, not 60.
            if (row->id == 26 && part1 == QLatin1String("y"))
                value = 1;
            else if (toInt32HalfEven(part1, n))
                value = n;
            else
                value = QVariant();
            break;
        }
        case cfgNumber: {
            double d = 0;
            value = settingNumberFromText(part1, d) ? QVariant(d) : QVariant();
            break;
        }
        default: {
            // Taken from the first "=" to the end of the line, so a value may contain that sign
            // itself: "ModemSetupString=ATS0=1" gives "ATS0=1".
            QString s = trimLeadingSpaces(line.mid(line.indexOf(QLatin1Char('=')) + 1));
            // Without a "=" indexOf gives -1, and s would hold the whole line, key included.
            if (line.indexOf(QLatin1Char('=')) < 0)
                s.clear();
            if (row->key == QLatin1String("Realm Password"))
                s = MungRealmPassword(s);
            value = s;
            break;
        }
        }
    }
    const QVariant& linkFile = ConfigValues[32];
    if (linkFile.isValid() && !linkFile.toString().isEmpty()) {
        // A link file that cannot be used blanks its setting but does not make the whole read
        // fail.
        if (!ReadFocusDeptToPluGroupLinkFile(linkFile.toString()))
            ConfigValues[32] = QString();
    }
    return result;
}

bool settingNumberFromText(const QString& text, double& number)
{
    QString t = text.trimmed();
    // A single comma with no point is a decimal comma: "2,50" gives 2.5 and "1,234" gives 1.234.
    // "1,234.5" and "1,2,3" keep their commas and are refused below, and number is then left as it
    // was.
    if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double d = plain.toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    number = d;
    return true;
}

QString settingNumberText(double number)
{
    // Uses a point whatever the user's language, so settingNumberFromText can read the text back.
    // Fifteen digits hide binary rounding: 0.1 + 0.2 is written "0.3".
    return QLocale::c().toString(number, 'g', 15);
}

bool ReadFocusDeptToPluGroupLinkFile(const QString& file_Name)
{
    FS_PROC("Config", "Function ReadFocusDeptToPluGroupLinkFile", faults::fsArgs("file_Name", file_Name));
    const QString path = configLocalPath(platform::os::appPath() + QLatin1Char('/') + file_Name);
    if (!platform::os::isNormalFile(path))
        return false;
    QStringList lines;
    if (!readLines(path, lines))
        return false;
    // The old links go here, before a line is parsed. If a later line fails, the rows read so far
    // stay and the rest are blank.
    deptPluGroupLinks.assign(size_t(countLinesInStream(path)), DeptPluGroupLink{});
    size_t row = 0;
    for (const QString& line : lines) {
        // ScanCSV leaves its fields in the shared CsvFields, so they are copied out before the
        // next line is scanned.
        if (!ScanCSV(line))
            return false;
        DeptPluGroupLink link;
        // The line "5,Drinks,12" gives firstNumber 5, linkText "Drinks" and secondNumber 12. A
        // number beyond 16 bits ends the read with false.
        if (!toInt16Field(CsvFields[0], link.firstNumber) || !toInt16Field(CsvFields[2], link.secondNumber))
            return false;
        link.linkText = CsvFields[1].toString();
        // The vector was sized by a separate line count, so a row beyond it is dropped, not
        // written past the end.
        if (row < deptPluGroupLinks.size())
            deptPluGroupLinks[row] = link;
        ++row;
    }
    return true;
}
