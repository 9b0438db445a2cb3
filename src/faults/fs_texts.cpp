/*
 * Holds the fault kit's wording and its sorting of run-time errors into categories. A number goes
 * through pfErrCategory to a category id, and pfCategoryName turns that id into a name; both read
 * one table, so ids and names stay in step. pfMsg hands out text fragments by id, which callers
 * join into headings and messages. pfErr handles failures inside the kit itself, so it shows a
 * message box directly and does not go back through the fault handler.
 */
#include "faults/fs_texts.h"

#include "faults/mod_fail_safe.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

namespace faults {

namespace {

// Leaves the "[build" bracket open, because pfVersionText adds the database version and then
// closes it. The remainders hold the fields to two and four digits: version 3, 5, 42 gives
// "3.05.WD [build 0042", and a minor of 105 would also show as "05".
QString versionPart(const ProgramVersion& v)
{
    return QString::number(v.major) + QLatin1Char('.') +
        QStringLiteral("%1").arg(v.minor % 100, 2, 10, QLatin1Char('0')) + QStringLiteral(".WD [build ") +
        QStringLiteral("%1").arg(v.revision % 10000, 4, 10, QLatin1Char('0'));
}

// Both ends belong to the range, so a single number is written with equal ends, as in {70, 70}.
struct Range {
    int32_t from, to;
};
// An empty list of numbers is allowed: the category is then not found by searching the ranges, but
// its name can still be looked up by id.
struct Category {
    int16_t id;
    const char* name;
    std::vector<Range> numbers;
};

// A number belongs to the first category that lists it; 15 takes the rest from
// 0 up and 62 every negative number.
const std::vector<Category>& categories()
{
    // Built once, on the first call. A gap in one category can be filled by a later one: 70 is
    // missing between {52, 69} and {71, 76} of category 3 and is found in category 60.
    static const std::vector<Category> table = {
        {2, "General run-time", {{3, 46}, {50, 51}, {454, 455}}},
        {3,
         "File System (disk, directory or file) access",
         {{47, 49},
          {52, 69},
          {71, 76},
          {452, 453},
          {708, 708},
          {712, 713},
          {716, 716},
          {719, 719},
          {722, 722},
          {725, 725},
          {730, 731}}},
        {4, "Non-initialzed object or variant", {{91, 95}}},
        {5, "Dynamic Data Exchange protocol", {{280, 298}}},
        {6, "Form, control, property or object value", {{260, 260}, {320, 394}}},
        {7, "Form or MDI child form", {{400, 404}, {426, 426}}},
        {8, "Object reference", {{420, 425}}},
        {9, "Clipboard access or format", {{460, 461}, {520, 521}}},
        {10, "Picturebox or image control", {{480, 481}, {485, 485}}},
        {11, "Printer access", {{482, 484}}},
        {12, "Design-time", {{709, 711}, {714, 715}, {717, 718}, {720, 721}, {723, 724}, {726, 729}, {732, 785}}},
        {13,
         "Object Linking and Embedding",
         {{429, 430}, {432, 432}, {438, 438}, {440, 440}, {442, 443}, {445, 451}, {458, 458}}},
        {14, "Custom Control or user defined", {{31999, 32000}, {32016, 32750}, {32767, 32767}}},
        {15, "User defined ", {}},
        {45, "Grid control", {{30000, 30019}, {32001, 32015}}},
        {46, "ODBC", {{457, 457}, {600, 646}}},
        {47, "Common Dialog", {{20476, 20478}, {24574, 24574}, {28660, 28671}, {32751, 32766}}},
        {54,
         "Data Access",
         {{2420, 2448},
          {3000, 3005},
          {3007, 3007},
          {3010, 3044},
          {3047, 3049},
          {3053, 3185},
          {3190, 3195},
          {3198, 3210},
          {3213, 3217},
          {3219, 3224},
          {3226, 3259},
          {3262, 3451},
          {3454, 3454},
          {3462, 3462},
          {3608, 3622}}},
        {57,
         "OLE Container Control",
         {{31003, 31004}, {31006, 31009}, {31017, 31019}, {31021, 31024}, {31026, 31029}, {31031, 31039}}},
        {59,
         "ODBC Network",
         {{3006, 3006},
          {3008, 3009},
          {3045, 3046},
          {3050, 3052},
          {3186, 3189},
          {3196, 3197},
          {3211, 3212},
          {3218, 3218},
          {3225, 3225},
          {3260, 3261}}},
        {60, "Network ", {{70, 70}}},
        {62, "Remote OLE Automation", {}},
        {63, "Replication", {{3452, 3453}, {3455, 3461}, {3463, 3463}, {3465, 3465}, {3472, 3472}, {3485, 3492},
                             {3499, 3499}, {3510, 3510}, {3515, 3515}, {3520, 3520}, {3532, 3533}, {3545, 3546},
                             {3548, 3550}, {3552, 3553}, {3559, 3561}, {3566, 3566}, {3569, 3569}, {3572, 3572},
                             {3574, 3577}, {3584, 3584}, {3592, 3595}, {3605, 3605}, {3607, 3607}, {3626, 3626}}},
        {64, "Windows 95 Custom Control", {{35600, 35618}}},
        {65, "Remote Data Object (RDO)", {{40000, 40059}}},
        {66, "Remote Data Control (RDC)", {{40500, 40516}}},
    };
    return table;
}

}  // namespace

QString pfVersionText()
{
    return versionPart(programVersion()) + QStringLiteral(", dbVer = ") + QString::number(currentDatabaseVersion()) +
        QLatin1Char(']');
}

// Leading and trailing spaces belong to the fragments: pfErr joins 25, a number and 26 without
// adding any, so trimming one here would run words together.
QString pfMsg(int16_t id)
{
    switch (id) {
    case 16: return QStringLiteral(" error");
    case 19: return QStringLiteral("Module    ");
    case 20: {
        // Date and time come from one reading of the clock, so they cannot fall on different sides
        // of midnight.
        const QDateTime now = kitNow();
        return kitDate(now) + QLatin1Char(' ') + kitTime(now) + QStringLiteral(" - start data capture");
    }
    case 23: return QStringLiteral("generated error");
    case 24: return QStringLiteral(" - Internal Error Handler");
    case 25: return QStringLiteral("An internal error ");
    case 26: return QStringLiteral(" has occurred in module FAILSAFE, procedure pfErr(), line ");
    case 27: return QStringLiteral("Error Information");
    case 28: return QStringLiteral("Call Tree & Arguments");
    case 29: return QStringLiteral("System State Information");
    case 30: return QStringLiteral("Procedure");
    case 31: {
        const QDateTime now = kitNow();
        return kitDate(now) + QLatin1Char(' ') + kitTime(now) + QStringLiteral(" - stop data capture");
    }
    case 32: return QStringLiteral("FailSafe(tm) : Program START");
    case 35: return QStringLiteral("Line Number ");
    case 36: return QStringLiteral("Error No. ");
    case 37: return QStringLiteral("Description ");
    case 38: return QStringLiteral("Category ");
    case 61: return QStringLiteral("Source ");
    case 62:
        return platform::os::appPath() + QLatin1Char('/') + platform::os::exeName() + QStringLiteral(" ver ") +
            pfVersionText();
    default: return QString();
    }
}

// Negative numbers are settled before the search because no range covers them. For example, 11
// lies in {3, 46} and gives 2, while 1000 lies in no range and gives 15.
int16_t pfErrCategory(int32_t number)
{
    if (number < 0)
        return 62;
    for (const Category& c : categories()) {
        for (const Range& r : c.numbers) {
            if (number >= r.from && number <= r.to)
                return c.id;
        }
    }
    return 15;
}

QString pfCategoryName(int16_t category)
{
    for (const Category& c : categories()) {
        if (c.id == category)
            return QString::fromLatin1(c.name);
    }
    return QStringLiteral("Unknown Error Class");
}

// Must not throw, since the fault handler calls it from a catch block that has no other
// protection.
void pfErr(int16_t number, const QString& place)
{
    using namespace platform::forms;
    try {
        const QString text = place + QLatin1Char(' ') + pfMsg(23) + QLatin1Char(' ') + QString::number(number) +
            QStringLiteral(", '") + platform::errorText(number) + QStringLiteral("', inside FAILSAFE\r\n");
        MsgBox(text, vbCritical | vbOKOnly, QStringLiteral("FailSafe") + pfMsg(24));
    } catch (...) {
        // Building the first message can itself fail, so this one does without the place and the
        // looked-up error text. If it fails too, the failure is dropped.
        try {
            MsgBox(pfMsg(25) + QString::number(51) + pfMsg(26) + QStringLiteral("0"), vbOKOnly);
        } catch (...) {
        }
    }
}

}  // namespace faults
