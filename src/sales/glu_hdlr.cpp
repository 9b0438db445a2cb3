/*
 * Turns the records of a register's GLU buffer, and those of its TLOG, into lines of
 * comma-separated text. The first four characters of a record are its type; the type picks a
 * template from the tables of the register's family, and parseGLUstring walks the record's hex
 * text by that template. GetGLUBuffer starts the read and gives the output file its name only when
 * the read succeeded, while the two handlers write a line per record as the packets arrive.
 * Handlers and read share the output file, the progress caption and the communication context.
 * ZedGLUs clears the buffer and belongs after a successful read.
 */
#include "sales/glu_hdlr.h"

#include "common/comms_log.h"
#include "common/output_files.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/fds.h"
#include "link/fds_layouts.h"
#include "link/progress.h"
#include "link/job_strings.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/os.h"
#include "sales/sales_records.h"
#include "sales/sales_state.h"

#include <QHash>
#include <algorithm>

namespace {

using rvlink::regtypes::GluFamily;
using rvlink::regtypes::HashWidths;

// ---- template tables ------------------------------------------------------------
// Record types: exact codes, ranges ("0003-0006"), groups of sixteen ("030x"),
// of 256 ("14xx") and of 4096 ("4xxx").
struct TemplateRow {
    // Comma-separated without blanks, since the list is split but not trimmed, and with hex
    // letters in upper case, as recordType delivers them. A lower-case x is the group mark.
    const char* types;
    const char* templ;  // nullptr: the row takes an entry of the base table away
};

// A template lists a record's fields in order, starting after the four characters of the type. A
// plain number is that many bytes copied as hex, so 3 is six characters. A letter, *, # or % picks
// a decoding in parseGLUstring, where the number after * or # is the field's own number, not its
// length, and the number after s is a length in bytes. A leading minus passes over the field
// without writing it, and ! writes all the rest as one text.
constexpr TemplateRow table1170[] = {
    {"0001", "#1,d,1,t,3,2,1,#10,1,2,#2,#3,#4,#5,#6,2,#9,1,#7,#8,c"},
    {"0002", "#21,#22,#23,#24,#25,#26,2,2,2,2,#27,#28,#29,#30,#31,#32,#33,#34,#35,#36"},
    {"0003-0006", "a,a,a,a,a"},
    {"0007", "!"},
    {"0100", "*1,-3,-7,q,a,q,q,*2,*3,*4,*5,*6,*10,-1,*13,-3,*12,*9"},
    {"0200,0211-0216", "*1,3,-7,q,a,q,q,*2,*3,*4,*5,*6,*10,-1,*13,-3,*12,*9"},
    {"0210", "*1,3,-7,-4,-13,*2,-4,*10,-1,*13,-3,*12,-1"},
    {"0223", "*1,3,-7,-4,a,-8,-5,*10,-1,*13,-3,*12,*9"},
    {"0250", "*1,-3,-7,-4,a,-4,-4,-1,-1,-1,-1,-1,*10,-1,-1,-3,*12,*9"},
    {"030x", "*1,3,u,-4,a,-3,%,*2,*3,*4,*5,*6,*10,-1,*13,-3,*12,*9"},
    {"040x", "*1,3,u,-4,a,-3,-5,*2,*3,*4,*5,*6,-1,-1,*13,-3,*12,*9"},
    {"050x", "-1,-3,-7,-4,a,-3,%,*2,*3,*4,-1,*6,*10,-1,-1,-3,*12,*9"},
    {"060x", "-1,-3,-7,-4,a,-3,-5,*2,*3,*4,-1,*6,-1,-1,-1,-3,*12,*9"},
    {"0700", "-1,-3,-7,-4,a,-4,-4,-1,-1,-1,-1,-1,-1,-1,-1,-3,*12,*9"},
    {"0800,0A00,0C00,1000,2500,2501,2600,4800,5700,8001,8002,1A0x,270x,300x,310x,320x,330x,340x,350x,610x,620x,A20x,"
     "A30x,A40x",
     "-15,a,-19,*12,*9"},
    {"2000,2100,2200,2400,E400,090x,0D0x", "-15,a,-19,*12,-1"},
    {"0F00", "a,a,a,-8,%,-5,*10,-5,*12,*9"},
    {"1100,4200", "-11,q,-24,*12,*9"},
    {"120x,130x,160x,14xx,19xx", "-15,a,-8,*7,-10,*12,*9"},
    {"15xx", "-15,a,-8,*7,*8,-9,*12,*9"},
    {"180x", "-15,a,-3,%,*7,-4,*10,-5,*12,*9"},
    {"1B00,1B01", "n,-31,*12,*9"},
    {"1C00,FExx", "-39,*12,*9"},
    {"1E20,1F00,2D00,2E00", "-39,*12,-1"},
    {"4000,4001,4300", "-1,2,-12,a,-19,*12,*9"},
    {"4100,4101", "-15,a,-8,*7,1,-9,*12,*9"},
    {"4210", "-11,q,-24,*12,-1"},
    {"4301", "-15,q,-19,*12,-1"},
    {"500x", "a,a,-29,*12,*9"},
    {"510x", "a,a,a,-24,*12,*9"},
    {"5500,5600,920x,A00x,A10x,91xx", "-15,a,-8,*2,-3,*6,-6,*12,*9"},
    {"590x", "-15,a,-8,*8,-9,*12,-1"},
    {"6000,6001,6010,6011", "-20,a,a,-9,*12,*9"},
    {"6300", "-20,q,-9,*10,-5,*12,*9"},
    {"65xx", "-1,-3,-7,q,a,-19,*12,*9"},
    {"6600", "*1,3,u,q,a,-4,-4,*2,*3,*4,*5,-1,-1,*11,-1,-3,*12,*9"},
    {"7000", "-28,2,-9,*12,-1"},
    {"7100,E100", "-28,1,-10,*12,-1"},
    {"90xx", "-15,a,-3,%,*2,-3,*6,*10,-5,*12,*9"},
    {"B000", "*1,3,u,q,a,q,q,*2,*3,*4,*5,*6,*10,*11,*13,3,*12,*9"},
    {"B010", "*1,3,u,-4,-5,-4,-4,*2,-1,-1,-1,-1,*10,-1,*13,3,*12,-1"},
    {"B011,B013", "*1,3,u,q,a,q,q,*2,*3,*4,*5,*6,*10,-1,*13,3,*12,*9"},
    {"B200", "*1,-3,u,-4,a,-4,-4,*2,*3,*4,*5,*6,*10,-1,*13,3,*12,*9"},
    {"B500", "c,s16,-16,*12,*9"},
    {"B501", "c,s32,*12,*9"},
    {"B600,B80x", "c,s16,-11,a,*12,*9"},
    {"E300", "-15,a,-8,1,-10,*12,-1"},
};

// The widths in a row have to add up to the record, because one wrong width shifts the fields
// after it. For 1C00, -38,*9,*11,*14,-6 is 76 + 2 + 2 + 2 + 12 = 94 hex characters after the type.
// Row 0200 reaches the same 94 only with the wide forms of *15 and *20, and 82 without them.
constexpr TemplateRow table1370[] = {
    {"0001", "#1,d,1,t,3,2,1,2,#2,#3,#4,#6,4,2,1,#7,#8,#9,5,#10,#11,-7,4,-1"},
    {"0002",
     "#21,#22,#23,#24,#25,#26,2,2,2,2,#27,#28,2,2,#29,#30,#31,#32,#33,#34,#35,#36,#37,#38,#39,#40,#41,#43,#44,-5,#42,-"
     "2"},
    {"0003,0004,0006", "a,a,a,a,a,1,a,a"},
    {"0005", "a,a,a,a,a,1,a"},
    {"0007", "!"},
    {"0100", "1,-3,q,a,q,q,*2,*3,*4,*5,*6,*10,-5,*18,-2,*19,*16,*17,*9,*11,*14,*20,-1"},
    {"0200,0211-0219", "1,3,q,a,q,q,*2,*3,*4,*5,*6,*10,*13,*15,-1,*18,-2,*19,*16,*17,*9,*11,*14,*20,-1"},
    {"0210", "1,3,-17,*2,-4,*10,*13,-4,*18,-2,*19,*16,*17,-2,*14,*20,-1"},
    {"0223", "1,3,-4,a,-13,*10,*13,*15,-1,*18,-2,*19,*16,*17,*9,*11,*14,*20,-1"},
    {"0250", "1,-7,a,-13,*10,-5,*18,-2,*19,*16,-1,*9,*11,*14,*20,-1"},
    {"0280", "1,3,q,a,q,q,*2,*3,*4,*5,*6,*10,*13,*15,*16,-5,*17,*9,*11,*14,-6"},
    {"030x", "1,3,-4,a,-3,%,*2,*3,*4,*5,*6,*10,*13,*15,-6,*17,*9,*11,*14,-6"},
    {"040x", "1,3,q,a,q,-4,*2,*3,*4,*5,*6,*10,*13,*15,-6,*17,*9,*11,*14,-6"},
    {"050x", "-8,a,-3,%,*2,*3,*4,-1,*6,*10,-11,*9,*11,*14,-6"},
    {"060x", "-8,a,-8,*2,*3,*4,-1,*6,-12,*9,*11,*14,-6"},
    {"0700,0800,0A00,0C00,1000,2000,2200,2500,2501,2600,2610,2800,2B00,2B01,4800,5700,8001,8002,B000,270x,300x,310x,"
     "320x,330x,340x,350x,610x,620x,A20x,A30x,A40x,1Axx",
     "-8,a,-25,*9,*11,*14,-6"},
    {"090x,0D0x", "-8,a,-27,*14,-6"},
    {"0F00", "a,a,a,-1,%,-5,*10,-11,*9,*11,*14,-6"},
    {"1100,2C00,4200", "-4,q,-30,*9,*11,*14,-6"},
    {"2300,2301,2AD0,4002,4003,4102,4103,120x,130x,7A0x,8A0x,14xx,19xx", "-8,a,-8,*7,-16,*9,*11,*14,-6"},
    {"150x", "-8,a,-8,*7,*8,-15,*9,*11,*14,-6"},
    {"180x", "-8,a,-3,%,*7,-4,*10,-11,*9,*11,*14,-6"},
    {"1B00,1B01", "n,-30,*9,*11,*14,-6"},
    {"1C00,1E20,1E30,1F00,2E00,3900,4301,4600", "-38,*9,*11,*14,-6"},
    {"1E00", "21,*2,-3,*6,9,-3,*9,*11,*14,-6"},
    {"2400", "-8,a,-26,*11,*14,-6"},
    {"2D00", "-39,*11,*14,-6"},
    {"2D10", "2,2,-34,*9,-8"},
    {"4000,4001,4080,4081,4100,4101,4180,4181,4400,4401", "-1,4,1,-2,a,4,-21,*9,*11,*14,-6"},
    {"4210,4220", "-4,q,-31,*11,*14,-6"},
    {"4300", "-1,4,1,-2,a,-25,*9,*11,*14,-6"},
    {"4500", "-13,4,-21,*9,*11,*14,-6"},
    {"4503", "-1,4,1,-32,*9,*11,*14,-6"},
    {"4700", "-1,4,1,-2,a,3,-22,*9,*11,*14,-6"},
    {"4710", "16,2,12,d,1,t,-2,*9,*11,*14,-6"},
    {"472x", "a,-11,%,17,*9,*11,*14,-6"},
    {"500x", "a,a,-28,*9,*11,*14,-6"},
    {"510x", "a,a,a,-23,*9,*11,*14,-6"},
    {"5500,5600", "-8,a,-6,*2,-3,*6,-14,*9,*11,*14,-6"},
    {"590x", "-8,a,-9,*8,-15,*9,*11,*14,-6"},
    {"6000,6001", "-13,a,a,-15,*9,*11,*14,-6"},
    {"6300", "-13,q,-9,*10,-1,*9,*11,*14,-6"},
    {"65xx", "-4,q,a,-23,*16,-1,*9,*11,*14,-6"},
    {"6600", "1,3,q,a,-8,*2,*3,*4,*5,-11,*9,*11,*14,-6"},
    {"7000", "-20,2,-16,*9,*11,*14,-6"},
    {"79xx,89xx", "-8,a,a,-3,*7,-16,*9,*11,*4,-6"},
    {"7C80", "-4,q,a,-25,*9,*11,*14,-6"},
    {"90xx", "-8,a,-3,%,*2,-3,*6,*10,-11,*9,*11,*14,-6"},
    {"920x,A00x,A10x,91xx", "-8,a,-8,*2,-3,*6,-12,*9,*11,*14,-6"},
    {"BB00", "-20,1,-17,*9,*11,*14,-6"},
    {"E400", "-8,a,-34"},
    {"FB00", "-47"},
    {"FC00", "38,*9,-8"},
    {"FDxx,FExx", "-38,*9,*11,*4,-6"},
};

// Not a table of its own: lookup3900 lays these rows over table1370. A type named in both takes
// the template from here, and the last row removes types, so that 4710 falls through to the
// template ! and is written undecoded.
constexpr TemplateRow table3900[] = {
    {"0003,0004", "a,a,a,a,a,a,a"},
    {"0005,0006", "a,a,a,a,a"},
    {"2C00", "-4,q,-30,*9,*11,*14,-6,5"},
    {"6300", "-13,q,-9,*10,-11,*9,*11,*14,-6"},
    {"6600", "1,3,q,a,-8,*2,*3,*4,*5,-11,*16,-1,*9,*11,*14,-6"},
    {"7080", "-4,q,a,-25,*9,*11,*14,-6"},
    {"4710,7C80,472x", nullptr},
};

// The only table with a group of 4096. Its 4xxx row serves just those types starting with 4 that
// no narrower row names: 4000 has its own template and 4725 takes that of 472x, but 4005 ends up
// at 4xxx.
constexpr TemplateRow table1350[] = {
    {"0001", "#1,d,1,t,3,2,1,2,#2,#3,#4,#6,4,2,1,#7,#8,#9,5,#10,#11,-7,4,-1"},
    {"0002",
     "#21,#22,#23,#24,#25,#26,2,2,2,2,#27,#28,2,2,#29,#30,#31,#32,#33,#34,#35,#36,#37,#38,#39,#40,#41,#43,#44,-5,#42,-"
     "2"},
    {"0003,0004,0006", "a,a,a,a,a,1,a,a"},
    {"0005", "a,a,a,a,a,1,a"},
    {"0007", "!"},
    {"0100", "1,-3,q,a,q,q,*2,*3,*4,*5,*6,*10,-5,*18,-2,*19,*16,*17,*9,*11,*14,*20,-1"},
    {"0200,0211-0219", "1,3,q,a,q,q,*2,*3,*4,*5,*6,*10,*13,*15,-1,*18,-2,*19,*16,*17,*9,*11,*14,*20,-1"},
    {"0210", "1,3,-17,*2,-4,*10,*13,-4,*18,-2,*19,*16,*17,-2,*14,*20,-1"},
    {"0223", "1,3,-4,a,-13,*10,*13,*15,-1,*18,-2,*19,*16,*17,*9,*11,*14,*20,-1"},
    {"0250", "1,-7,a,-13,*10,-5,*18,-2,*19,*16,-1,*9,*11,*14,*20,-1"},
    {"030x", "1,3,-4,a,-3,%,*2,*3,*4,*5,*6,*10,*13,*15,-6,*17,*9,*11,*14,-6"},
    {"040x", "1,3,q,a,q,-4,*2,*3,*4,*5,*6,*10,*13,*15,-6,*17,*9,*11,*14,-6"},
    {"050x", "-8,a,-3,%,*2,*3,*4,-1,*6,*10,-11,*9,*11,*14,-6"},
    {"060x", "-8,a,-8,*2,*3,*4,-1,*6,-12,*9,*11,*14,-6"},
    {"0700,0800,0A00,0C00,1000,B000,1Axx", "-8,a,-25,*9,*11,*14,-6"},
    {"090x,0D0x", "-8,a,-27,*14,-6"},
    {"0F00", "a,a,a,-8,%,-5,*10,-5,*12,*9"},
    {"1100,4200", "-11,q,-24,*12,*9"},
    {"120x,130x,160x", "-15,a,-8,*7,-10,*12,*9"},
    {"180x", "-15,a,-3,%,*7,-4,*10,-5,*12,*9"},
    {"7A0x,8A0x,19xx,4xxx", "-8,a,-8,*7,-16,*9,*11,*14,-6"},
    {"1B00,1B01", "n,-31,*12,*9"},
    {"1C00", "-39,*12,*9"},
    {"1E20,1F00,2D00,2E00", "-39,*12,-1"},
    {"2000,2100,2200,2400,E400", "-15,a,-19,*12,-1"},
    {"2500,2501,2600,4800,5700,8001,8002", "-15,a,-19,*12,*9"},
    {"4000,4001,4300", "-1,2,-12,a,-19,*12,*9"},
    {"4100,4101", "-15,a,-8,*7,1,-9,*12,*9"},
    {"4210", "-11,q,-24,*12,-1"},
    {"4301", "-15,q,-19,*12,-1"},
    {"472x", "a,-11,%,17,*9,*11,*14,-6"},
    {"500x", "a,a,-29,*12,*9"},
    {"510x", "a,a,a,-24,*12,*9"},
    {"5500,5600", "-15,a,-8,*2,-3,*6,-6,*12,*9"},
    {"590x", "-8,a,-9,*8,-15,*9,*11,*14,-6"},
    {"6000,6001,6010,6011", "-20,a,a,-9,*12,*9"},
    {"6300", "-20,q,-9,*10,-5,*12,*9"},
    {"65xx", "-4,q,a,-23,*16,-1,*9,*11,*14,-6"},
    {"6600", "1,3,q,a,-8,*2,*3,*4,*5,-11,*9,*11,*14,-6"},
    {"7000", "-28,2,-9,*12,-1"},
    {"7100,E100", "-28,1,-10,*12,-1"},
    {"79xx,89xx", "-8,a,a,-3,*7,-16,*9,*11,*4,-6"},
    {"90xx", "-8,a,-3,%,*2,-3,*6,*10,-11,*9,*11,*14,-6"},
    {"91xx", "-8,a,-8,*2,-3,*6,-12,*9,*11,*14,-6"},
    {"B010", "*1,3,u,-4,-5,-4,-4,*2,-1,-1,-1,-1,*10,-1,*13,3,*12,-1"},
    {"B011,B013", "*1,3,u,q,a,q,q,*2,*3,*4,*5,*6,*10,-1,*13,3,*12,*9"},
    {"B200", "*1,-3,u,-4,a,-4,-4,*2,*3,*4,*5,*6,*10,-1,*13,3,*12,*9"},
    {"B500", "c,s16,-16,*12,*9"},
    {"B501", "c,s32,*12,*9"},
    {"B600", "c,s16,-11,a,*12,*9"},
    {"E300", "-15,a,-8,1,-10,*12,-1"},
    {"FDxx,FExx", "-38,*9,*11,*4,-6"},
};

// Used for TLOG records, whatever the register's GLU family. Row 500x, for example, covers 10 + 10
// + 10 + 10 + 16 + 4 = 60 hex characters after the type.
constexpr TemplateRow table1300[] = {
    {"0000", "#1,d,-1,t,3,2,2,2,1,2,-9,2"},
    {"0001", "#1,d,-1,t,3,2,2,2,2,2,#7,#8,#47,4,2"},
    {"0100", "*1,-7,q,a,a,4,*2,*4,*3,*21"},
    {"0200,0211,0212,0217", "*1,u,q,a,a,3,1,*2,*4,*3,*21"},
    {"0213-0216", "*1,u,q,a,a,-3,1,*2,*4,*3,*21"},
    {"030x", "*1,-3,-4,-4,%,a,-4,*2,*4,-2"},
    {"040x", "*1,-3,-4,q,a,a,-4,*2,*4,-2"},
    {"050x", "-4,-4,-4,%,a,-4,*2,*4,-2"},
    {"060x", "-4,-4,-4,-4,a,-4,*2,*4,-2"},
    {"090x,0D0x", "-15,a,-19,*12,-1"},
    {"0F00", "a,a,a,%,-8,-2"},
    {"120x,130x,A00x,A10x,A20x,A40x,14xx,19xx,79xx", "-4,-4,-4,-5,a,-4,-2,-2"},
    {"150x", "-4,-4,-4,-5,a,-4,*8,*7,-2"},
    {"1B0x", "n,-4,-5,-9,-2,-2"},
    {"1C00", "-4,-4,-4,-5,-9,-2,-2"},
    {"500x", "a,a,-5,-5,-8,-2"},
    {"510x", "a,a,a,-5,-8,-2"},
    {"BC00", "c,s16,-5,-2"},
    {"BC01,BC02", "c,s20,-3"},
    {"BD0x", "c,a,a,-10,-3"},
    {"BF0x", "c,a,-5,-10,-3"},
};

// A table's look-up: exact types, then the groups by shared leading digits.
struct Lookup {
    // The group maps are keyed by the digits before the x marks: 030x is stored as 030, 14xx as 14
    // and 4xxx as 4.
    QHash<QString, QString> exact, group16, group256, group4096;

    // May be called again on a filled look-up: a later row replaces an entry with the same key,
    // and a row without a template removes it. The order of the calls therefore matters, the base
    // table first.
    void add(const TemplateRow* rows, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            const QString templ = rows[i].templ ? QString::fromLatin1(rows[i].templ) : QString();
            for (const QString& key : QString::fromLatin1(rows[i].types).split(QLatin1Char(','))) {
                auto put = [&](QHash<QString, QString>& h, const QString& k) {
                    if (rows[i].templ)
                        h.insert(k, templ);
                    else
                        h.remove(k);
                };
                // Both ends are hex and included: 0211-0216 enters six exact types. Each is padded
                // to four upper-case digits, so that 3 becomes 0003 and matches what recordType
                // returns.
                if (key.contains(QLatin1Char('-'))) {
                    const int lo = key.section(QLatin1Char('-'), 0, 0).toInt(nullptr, 16);
                    const int hi = key.section(QLatin1Char('-'), 1, 1).toInt(nullptr, 16);
                    for (int t = lo; t <= hi; ++t)
                        put(exact, QStringLiteral("%1").arg(t, 4, 16, QLatin1Char('0')).toUpper());
                } else if (key.endsWith(QLatin1String("xxx"))) {
                    // The longest ending is tested first, since 4xxx also ends in xx and in x and
                    // would otherwise be stored under the wrong map and key.
                    put(group4096, key.left(1));
                } else if (key.endsWith(QLatin1String("xx"))) {
                    put(group256, key.left(2));
                } else if (key.endsWith(QLatin1Char('x'))) {
                    put(group16, key.left(3));
                } else {
                    put(exact, key);
                }
            }
        }
    }
    // Takes the narrowest match: the exact type, then the groups of 16, of 256 and, if with4096 is
    // set, of 4096. The type must be in upper case, as the keys are compared as they stand.
    QString find(const QString& type, bool with4096) const
    {
        if (auto it = exact.constFind(type); it != exact.constEnd())
            return *it;
        if (auto it = group16.constFind(type.left(3)); it != group16.constEnd())
            return *it;
        if (auto it = group256.constFind(type.left(2)); it != group256.constEnd())
            return *it;
        if (with4096)
            if (auto it = group4096.constFind(type.left(1)); it != group4096.constEnd())
                return *it;
        // An unknown type is not dropped: this template writes the whole remainder of the record
        // as one quoted text.
        return QStringLiteral("!");
    }
};

template <size_t N>
Lookup make(const TemplateRow (&rows)[N])
{
    Lookup l;
    l.add(rows, N);
    return l;
}

const Lookup& lookup1170()
{
    // Built on the first call and kept for the life of the program, so a record costs a few hash
    // look-ups and not another reading of the table. The reference returned stays valid, and the
    // other look-ups work the same way.
    static const Lookup l = make(table1170);
    return l;
}
const Lookup& lookup1350()
{
    static const Lookup l = make(table1350);
    return l;
}
const Lookup& lookup1370()
{
    static const Lookup l = make(table1370);
    return l;
}
const Lookup& lookup1300()
{
    static const Lookup l = make(table1300);
    return l;
}
const Lookup& lookup3900()
{
    static const Lookup l = [] {
        // The base table goes in first; in the other order its rows would overwrite the
        // replacements and bring the removed types back.
        Lookup x = make(table1370);
        x.add(table3900, std::size(table3900));
        return x;
    }();
    return l;
}

QString recordType(const QString& s)
{
    // The table keys are in upper case, so a type sent as 0a00 has to become 0A00 to be found.
    return s.left(4).toUpper();
}

// ---- field widths ----------------------------------------------------------------

int hashWidth(HashWidths form, int n)
{
    // Widths count hex characters, so 4 is a field of two bytes and 2 of one. The same number can
    // differ between forms: #25 takes four characters in Form1170 and Form1370 but two in
    // Form1300.
    switch (form) {
    case HashWidths::Form1170: return (n == 3 || n == 7 || n == 8 || n == 9 || (n >= 25 && n <= 29)) ? 4 : 2;
    case HashWidths::Form1300: return (n == 7 || n == 8 || n == 47) ? 4 : 2;
    case HashWidths::Form1370:
        return (n == 3 || n == 4 || n == 7 || n == 8 || (n >= 25 && n <= 31) || n == 38 || n == 42) ? 4 : 2;
    }
    return 2;
}

// A hex digit of either case; 0 for any other character.
int hexDigit(QChar c)
{
    return std::max(0, rvlink::bytecodes::hexDigit(c.toUpper().unicode()));
}

// The complete hex pairs of a field in base 2, four digits per hex character
// of the width: built digit by digit, so widths beyond 32 bits stay exact.
QString bitText(const QString& chars, int width)
{
    const qsizetype pairs = chars.size() / 2;
    // Pads in front for the characters a short field lacks, so that the result keeps four binary
    // digits per character of the width. With width 4, A5F holds one complete pair: eight zeros,
    // then 10100101 for A5, and the odd F is dropped. A field of width 2 holding A5 gets no
    // padding.
    QString bits(qMax<qsizetype>(0, width - 2 * pairs) * 4, QLatin1Char('0'));
    for (qsizetype i = 0; i < 2 * pairs && i < width; ++i) {
        const int v = hexDigit(chars.at(i));
        for (int b = 3; b >= 0; --b)
            bits += QLatin1Char((v >> b) & 1 ? '1' : '0');
    }
    return bits;
}

// A packed-decimal field: digits, then a sign ("B" or "D" in either case negative).
int64_t packed(const QString& chars)
{
    return decodePSfield(chars);
}

// A quoted field of the buffer file: a double quote doubled, a line break
// (CR LF, CR or LF) a blank, so that a register's text forges no field or line.
QString quoted(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CR LF pair gives one blank, not two: the CR writes it and the LF right after it
            // writes nothing. An LF at the start or after any other character writes its own.
            if (c == QLatin1Char('\r') || i == 0 || s.at(i - 1) != QLatin1Char('\r'))
                out += QLatin1Char(' ');
        } else {
            out += c;
            if (c == QLatin1Char('"'))
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

}  // namespace

// Returns one line: the type in quotes, then a column for each field of the format that is not
// skipped. For type 1C00 of table1370, -38 moves from character 5 to 81, the three star fields
// take 81 to 86, and -6 passes over the rest, which gives four columns. The field widths follow
// the register in layout, not the table the format came from, so the two have to belong together.
QString parseGLUstring(const RegisterLayout& layout, const QString& glustr, const QString& formatstr)
{
    const rvlink::regtypes::SalesFacts& facts = rvlink::regtypes::salesFacts(layout.regtype);
    QString out = quoted(glustr.left(4));
    // Character 5 is the first after the type.
    qsizetype pos = 5;  // 1-based
    // The format ends at its first empty part, so an empty format gives the type alone.
    for (QString spec : formatstr.split(QLatin1Char(','))) {
        spec = spec.trimmed();
        if (spec.isEmpty())
            break;
        bool skip = false;
        // The minus is taken off so that the field is measured like any other. A skipped field
        // still moves the position on; it merely writes no column.
        if (spec.startsWith(QLatin1Char('-'))) {
            skip = true;
            spec.remove(0, 1);
        }
        const QChar kind = spec.isEmpty() ? QChar() : spec.at(0);
        // The number behind the kind character: 12 for *12, 16 for s16, and 0 for a bare letter.
        // Plain numbers do not use it, as it would lose their first digit.
        const int n = spec.mid(1).toInt();
        int width = 0;
        QString textOut;
        // A record that ends early gives shortened or empty text here and no failure, so the line
        // keeps its number of columns.
        auto take = [&](int w) { return glustr.mid(pos - 1, w); };
        switch (kind.unicode()) {
        case '!': textOut = quoted(glustr.mid(pos - 1)); break;
        // Normally one byte, written as eight binary digits. On registers with wide star fields
        // *15 is three bytes and *20 five, giving 24 and 40 digits; reading them as one byte would
        // shift all that follows.
        case '*': {
            width = 2;
            if (facts.wideStarFields && n == 15)
                width = 6;
            else if (facts.wideStarFields && n == 20)
                width = 10;
            // Some registers get field 1 as its two hex characters, without quotes, and not as
            // binary digits.
            textOut = (n == 1 && facts.rawStarOne) ? take(width) : quoted(bitText(take(width), width));
            break;
        }
        case '#':
            width = hashWidth(facts.hashWidths, n);
            textOut = quoted(bitText(take(width), width));
            break;
        // Ten characters are nine digits and a sign, so the value times 100 stays far inside 64
        // bits.
        case 'a':
            width = 10;
            textOut = sales::moneyText(packed(take(width)) * 100);
            break;
        // Eight characters, seven digits and a sign, written as a whole number without a decimal
        // point.
        case 'q':
            width = 8;
            textOut = QString::number(packed(take(width)));
            break;
        case 'd':
            width = 6;
            textOut = take(width);
            break;
        case 't':
            width = 4;
            textOut = take(width);
            break;
        case '%':
            width = 10;
            textOut = take(width);
            break;
        case 'u':
        case 'c':
            width = 14;
            textOut = quoted(take(width));
            break;
        case 'n':
            width = 16;
            textOut = quoted(take(width));
            break;
        // Text sent as hex, two characters a byte, so s16 takes 32 characters. The bytes are read
        // as Windows-1252, and the quoting comes after the decoding because only then do quotes
        // and line breaks in the text show.
        case 's':
            width = 2 * n;
            textOut = quoted(platform::os::fromCp1252(rvlink::hextoasc(take(width).toLatin1(), true)));
            break;
        // A plain number of bytes, copied as hex without quotes. Anything that is not a number
        // counts as 0: it moves nothing on and writes an empty column.
        default:
            width = 2 * spec.toInt();
            textOut = take(width);
            break;
        }
        if (!skip)
            out += QLatin1Char(',') + textOut;
        // The rest of the record has been used up, so ! has to be the last field of a template; in
        // the tables it stands alone.
        if (kind == QLatin1Char('!'))
            pos = qMax<qsizetype>(pos, glustr.size());
        else
            pos += width;
    }
    return out;
}

// Picks the template by the record's type and the register's GLU family; with tlog set the family
// plays no part. The groups of 4096 are searched for F1350 alone, as no other table has such a
// row. A register without a family gets the template !, which keeps the record whole.
QString gluTemplate(const RegisterLayout& layout, const QString& recordText, bool tlog)
{
    const QString type = recordType(recordText);
    if (tlog)
        return lookup1300().find(type, false);
    switch (rvlink::regtypes::salesFacts(layout.regtype).glu) {
    case GluFamily::F1170: return lookup1170().find(type, false);
    case GluFamily::F1350: return lookup1350().find(type, true);
    case GluFamily::F1370: return lookup1370().find(type, false);
    case GluFamily::F3900: return lookup3900().find(type, false);
    case GluFamily::None: break;
    }
    return QStringLiteral("!");
}

// Always decodes by table1170, whatever the family of the register. The layout still decides the
// widths of the star and # fields, so it should be that of a register the table suits.
QString process1170GLU(const RegisterLayout& layout, const QString& glustr)
{
    return parseGLUstring(layout, glustr, lookup1170().find(recordType(glustr), false));
}
QString process1370GLU(const RegisterLayout& layout, const QString& glustr)
{
    return parseGLUstring(layout, glustr, lookup1370().find(recordType(glustr), false));
}
QString process1300TLOG(const RegisterLayout& layout, const QString& tlogstr)
{
    return parseGLUstring(layout, tlogstr, lookup1300().find(recordType(tlogstr), false));
}

// ---- handlers ----------------------------------------------------------------------

int16_t glu_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function glu_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    // The first packet goes to scan_fds and yields no lines. The packets after it are cut into
    // records by the field lengths in ct.layout.
    if (packet == 0) {
        scan_fds(ct, buf, false);
        return 0;
    }
    const bool whole = sales::eachRecord(ct, buf, [&](int32_t base) {
        // Field 0 of a record is its number and field 1 the hex text to decode, so a line reads
        // number, type, then the decoded fields.
        const QString number = QString::fromLatin1(fld(ct, buf, int16_t(base), 0, 0, ct.layout.fieldLength[0]));
        const QString data = QString::fromLatin1(fld(ct, buf, int16_t(base), 1, 0, ct.layout.fieldLength[1]));
        if (!writeOutputLine(number + QLatin1Char(',') + parseGLUstring(ct.layout, data, gluTemplate(ct.layout, data))))
            return false;  // the file takes no more lines: the read fails
        UpdateProgress(QStringLiteral("Retrieve from ECR ") + ct.layout.registerNumber(), ProgressCaption,
                       QString::number(ct.link.packetCount) + QStringLiteral(" records up-loaded"), true, true);
        Step_Progress();
        return true;
    });
    // 0 lets the read go on, and 1 reports that the records were not all handled, for instance
    // because the file took no more lines.
    return whole ? 0 : 1;
}

int16_t tlog_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function tlog_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        return 0;
    }
    const bool templated = rvlink::regtypes::salesFacts(ct.layout.regtype).tlogTemplates;
    const bool whole = sales::eachRecord(ct, buf, [&](int32_t base) {
        const QString rec = QString::fromLatin1(fld(ct, buf, int16_t(base), 0, 0, ct.layout.fieldLength[0]));
        bool ok = true;
        // Registers with templates get one decoded line per record. For the others a 0001 record
        // writes no line of its own: it is kept and put, with a blank, in front of each record
        // that follows until the next 0001. It is kept in ct and not in a local, because those
        // records may come in a later packet.
        if (templated)
            ok = writeOutputLine(process1300TLOG(ct.layout, rec));
        else if (rec.startsWith(QLatin1String("0001")))
            ct.rx.tlogHeader = rec;
        else
            ok = writeOutputLine(ct.rx.tlogHeader + QLatin1Char(' ') + rec);
        return ok;
    });
    return whole ? 0 : 1;
}

// ---- the read and the clearing -------------------------------------------------------

bool GetGLUBuffer(comms_t& ct, bool zed_to_follow)
{
    FS_PROC("GLUhdlr", "Function GetGLUBuffer", faults::fsArgs("ct", "<comms_t>", "zed_to_follow", zed_to_follow));
    // Two conditions: the register's type must have a GLU family, and its layout must hold file
    // 145. Both are tested before the output file is created, so an unsupported register leaves no
    // trace on disk.
    if (rvlink::regtypes::salesFacts(ct.layout.regtype).glu == GluFamily::None || !GetFDSEntry(ct.layout, 145)) {
        commsErrorCode = 30;
        if (commsLogActive)
            WriteToVeltraLinkCommsLog(QStringLiteral("Info: This ECR doesn't support GLU's"));
        return false;
    }
    // Written under a temporary name: the file of the name (or a link of it)
    // stays as it was until the whole buffer is in.
    if (!createOutputFile(OutputWrite::Replace))
        return false;
    // Set before the read starts, because glu_handler shows this caption again with each record.
    ProgressCaption = ReportModeLetter + QStringLiteral(" Read GLU Buffer into file ") + OutputFileName;
    UpdateProgress(QStringLiteral("Retrieve from ECR ") + ct.layout.registerNumber(),
                   QStringLiteral("Searching for GLU sales . . ."), QString(), true, true);
    comms_params_init(ct, zed_to_follow, 0, 145, false, false, 0, 0);
    const int16_t r = establishRecvComms(ct, 29, false, true);
    // A buffer that did not all reach the disk is no successful read (and is
    // not cleared after); a read that failed keeps the file of the name.
    if (r != 1) {
        discardOutputFile();
        return false;
    }
    // Closing can still fail, and the caller must then not clear the register, so its result is
    // the result of the whole read.
    return closeOutputFile();
}

// Sends the clearing job and returns true only when the register ended it with 1. Nothing here
// checks that the buffer was read before, so call it only after GetGLUBuffer returned true;
// otherwise records that were never saved are lost.
bool ZedGLUs(comms_t& ct, bool doing_progress)
{
    FS_PROC("GLUhdlr", "Function ZedGLUs", faults::fsArgs("ct", "<comms_t>", "doing_progress", doing_progress));
    UpdateProgress(QStringLiteral("Send RJE to ECR ") + ct.layout.registerNumber(), ProgressCaption,
                   QStringLiteral("Clearing the GLU Buffer . . ."), true, true);
    return establishRptComms(ct, QStringLiteral("/32-31/0180/")) == 1;
}
