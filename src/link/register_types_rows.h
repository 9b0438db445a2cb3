/*
 * Holds one constant row for each register type: its description, block and count sizes, packet
 * counts, and the form in which each kind of data is sent to it. The constants ahead of the table
 * are short names for enum values and flags, there to keep a row on one line. Nothing runs here;
 * other code looks a row up by its code and reads the fields. Cells are matched to fields by
 * position, the two inner braces being the packet counts and the sends. The table is inline, so
 * all the source files that include it share one object.
 */
#pragma once
// The main rows of the register-type table: one row per type code. Kept in a
// header so that every column group can check at compile time that it names
// each code of these rows (type_rows.h).

#include "link/register_types.h"

namespace regtypes::mainrows {

// The count width goes together with the two cells before it: rows with W have 990 data characters
// and 4 digits, rows with N have 242 and 2. When one of the three changes, check the other two;
// 1350 (242, 2, N) and 1352 (990, 4, W) show that models of one family can differ.
constexpr CountWidth W = CountWidth::Wide;
// Capital N is a count width and lower-case n below is the flag false. They differ only in case,
// so mind which column a cell stands in.
constexpr CountWidth N = CountWidth::Narrow;
// What a change of a register's type discards. Most rows say none, among them 1171, 1211, 1371 and
// 3901, although 1170, 1210, 1370 and 3900 beside them say texts.
constexpr TypeChangeDrop none = TypeChangeDrop::Nothing;
// Used by 1200 and 1300 only.
constexpr TypeChangeDrop image = TypeChangeDrop::LayoutsAndImage;
// Used by 1170, 1210, 1370, 3900 and 3999. By its enum name it goes further than image, taking the
// texts and Srv as well.
constexpr TypeChangeDrop texts = TypeChangeDrop::LayoutsImageTextsAndSrv;
constexpr bool y = true;
// ftNone stands in the rows of 1050, 1201, 1202, 1301, 1302 and 1372. Those rows also have nine
// zero packet counts and no logo, auto-key or direct-key form, so a type that gains one of these
// needs its packet count filled in too. The two File164 forms are not interchangeable: ft164a
// serves 801 and 820, ft164b serves 1170, 1171, 1210 and 1211.
constexpr FuncTextForm ftNone = FuncTextForm::None, ft164a = FuncTextForm::File164Type0,
                       ft164b = FuncTextForm::File164Type1, ft162 = FuncTextForm::File162,
                       ft214 = FuncTextForm::Table214;
// Only four types name a layout table of their own: 801, 820, and 1010 and 1020, which share
// lyt1020. The rest take lytAll.
constexpr LayoutSource lytAll = LayoutSource::AllLayouts, lyt801 = LayoutSource::Tables801,
                       lyt820 = LayoutSource::Table820, lyt1020 = LayoutSource::Table1020;
// The cell after the logo form is the width, and it is filled in only for lgTable: 21, 24 or 30.
// With lgFile it is 0, which does not mean that the type has no logo; the tools' table keeps a
// width column of its own, with 30 for 1200.
constexpr LogoForm lgNone = LogoForm::None, lgTable = LogoForm::Table210, lgFile = LogoForm::File161;
// The auto-key form follows the logo form in each row: akTable beside lgTable, akFile beside
// lgFile, akNone beside lgNone.
constexpr AutoKeyForm akNone = AutoKeyForm::None, akTable = AutoKeyForm::Table212, akFile = AutoKeyForm::File181;
// The direct-key form has to fit the levels and the packet counts of its row. dkFirst is used by
// one-level types (1040, 1044, 1054, 1150), dkThree and dkPasses by three-level ones. Rows with
// dkNone have 0 as their directkey count, the seventh number of the packets: 3900 has {60, 2400,
// 2400, 8, 8, 0, 0, 25, 33}.
constexpr DirectKeyForm dkNone = DirectKeyForm::None, dkThree = DirectKeyForm::ThreeLevelsPerKey,
                        dkPasses = DirectKeyForm::OnePassPerLevel, dkFirst = DirectKeyForm::FirstLevelOnly,
                        dkFile = DirectKeyForm::File179;
constexpr bool n = false;

// Every row has an addressed-file count width; the 242-character types,
// 1201, 1202, 1301, 1302 and 1372 among them, take the one-byte count, so no
// type reads a block's header as records.
//
// code  description       levels data digits count 1char mark job21 keyEnd mws kbd bctype pause clerk cashier drop
//       packets: fds allram allramMws functiontext functiontextMws freekey directkey autokeys srv
//       sends: keys low byte first, short date, function text, logo form and width, auto keys,
//              direct keys, condiments, PLU menus; layouts from, auto-key layout bytes
//              received, PLU menus retrieved
// clang-format off
inline constexpr RegisterType table[] = {
    {801,  "an RZ-801",   0, 990, 4, W, y, 253, y, y, n, n, n, n, 81, 0,  none,  {2, 460, 460, 3, 3, 0, 0, 2, 2}, {n, y, ft164a, lgTable, 24, akTable, dkNone,   n, n, lyt801, n, n}},
    {820,  "an RZ-820",   0, 990, 4, W, n, 253, y, y, n, n, n, n, 0,  81, none,  {2, 460, 460, 3, 3, 0, 0, 3, 3}, {n, y, ft164a, lgTable, 30, akTable, dkNone,   n, n, lyt820, n, n}},
    {1010, "an RZ-1010",  3, 990, 4, W, y, 253, y, n, n, n, n, n, 65, 81, none,  {15, 1990, 1990, 5, 5, 3, 3, 3, 3}, {y, n, ft162,  lgTable, 24, akTable, dkThree,  n, n, lyt1020, n, n}},
    {1020, "an RZ-1020",  3, 990, 4, W, y, 253, y, n, n, n, n, n, 65, 81, none,  {15, 1990, 1990, 5, 5, 3, 3, 3, 3}, {y, n, ft162,  lgTable, 24, akTable, dkThree,  n, n, lyt1020, n, n}},
    {1040, "an RZ-1040",  1, 242, 2, N, n, 253, y, n, n, n, n, n, 65, 81, none,  {10, 900, 900, 1168, 1168, 68, 3, 3, 3}, {n, n, ft214, lgTable, 24, akTable, dkFirst, n, n, lytAll, n, n}},
    {1044, "an RZ-1040S", 1, 990, 4, W, n, 253, y, n, n, n, n, y, 65, 81, none,  {15, 900, 900, 1168, 1168, 68, 3, 3, 3}, {n, n, ft214, lgTable, 24, akTable, dkFirst, n, n, lytAll, n, n}},
    {1050, "an RZ-1050",  1, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, none,  {0, 0, 0, 0, 0, 0, 0, 0, 0}, {n, n, ftNone, lgNone, 0, akNone, dkNone,   n, n, lytAll, n, n}},
    {1054, "an RZ-1050S", 1, 990, 4, W, n, 253, y, n, n, n, n, y, 65, 81, none,  {15, 900, 900, 1168, 1168, 68, 3, 3, 3}, {n, n, ft214, lgTable, 24, akTable, dkFirst, n, n, lytAll, n, n}},
    {1060, "an RZ-1060",  3, 242, 2, N, n, 253, y, n, n, n, n, n, 0,  65, none,  {12, 797, 797, 139, 139, 120, 10, 3, 3}, {n, n, ft214,  lgTable, 24, akTable, dkPasses, n, n, lytAll, n, n}},
    {1070, "an RZ-1070",  3, 242, 2, N, n, 253, y, n, n, n, n, n, 0,  65, none,  {12, 797, 797, 139, 139, 120, 10, 3, 3}, {n, n, ft214,  lgTable, 24, akTable, dkPasses, n, n, lytAll, n, n}},
    {1150, "an RZ-1150",  1, 242, 2, N, n, 253, y, n, n, n, n, n, 0,  65, none,  {12, 845, 845, 306, 306, 160, 480, 500, 3}, {n, n, ft214,  lgTable, 21, akTable, dkFirst,  n, n, lytAll, n, n}},
    {1170, "an RZ-1170",  3, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, texts, {22, 3800, 3800, 306, 306, 160, 480, 500, 3}, {n, n, ft164b, lgTable, 21, akTable, dkPasses, n, n, lytAll, n, n}},
    {1171, "an RZ-1171",  3, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, none,  {22, 3800, 3800, 306, 306, 160, 480, 500, 3}, {n, n, ft164b, lgTable, 21, akTable, dkPasses, n, n, lytAll, n, n}},
    {1200, "a KM-1200",   3, 990, 4, W, n, 255, n, n, y, n, y, n, 81, 65, image, {52, 3000, 248, 30, 3, 142, 142, 10, 33}, {n, n, ft162, lgFile, 0, akFile, dkFile, y, y, lytAll, n, y}},
    {1201, "a KM-1201",   3, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, none,  {0, 0, 0, 0, 0, 0, 0, 0, 0}, {n, n, ftNone, lgNone, 0, akNone, dkNone,   n, n, lytAll, n, n}},
    {1202, "an RZ-1202",  3, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, none,  {0, 0, 0, 0, 0, 0, 0, 0, 0}, {n, n, ftNone, lgNone, 0, akNone, dkNone,   n, n, lytAll, n, n}},
    {1210, "an RZ-1210",  3, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, texts, {22, 3800, 3800, 306, 306, 160, 480, 500, 3}, {n, n, ft164b, lgTable, 21, akTable, dkPasses, n, n, lytAll, n, n}},
    {1211, "an RZ-1211",  3, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, none,  {22, 3800, 3800, 306, 306, 160, 480, 500, 3}, {n, n, ft164b, lgTable, 21, akTable, dkPasses, n, n, lytAll, n, n}},
    {1300, "a KM-1300",   3, 990, 4, W, n, 255, n, n, y, n, y, n, 81, 65, image, {52, 3000, 248, 30, 3, 142, 142, 10, 33}, {n, n, ft162, lgFile, 0, akFile, dkFile, y, y, lytAll, n, y}},
    {1301, "a KM-1301",   3, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, none,  {0, 0, 0, 0, 0, 0, 0, 0, 0}, {n, n, ftNone, lgNone, 0, akNone, dkNone,   n, n, lytAll, n, n}},
    {1302, "an RZ-1302",  3, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, none,  {0, 0, 0, 0, 0, 0, 0, 0, 0}, {n, n, ftNone, lgNone, 0, akNone, dkNone,   n, n, lytAll, n, n}},
    {1350, "an RZ-1350",  3, 242, 2, N, n, 255, y, n, n, n, n, n, 81, 0,  none,  {52, 4820, 4820, 30, 30, 142, 142, 10, 33}, {n, n, ft162, lgFile, 0, akFile, dkFile, y, n, lytAll, n, n}},
    {1351, "an RZ-1351",  3, 242, 2, N, n, 255, y, n, n, n, n, n, 81, 0,  none,  {52, 4820, 4820, 30, 30, 142, 142, 10, 33}, {n, n, ft162, lgFile, 0, akFile, dkFile, y, n, lytAll, n, n}},
    {1352, "an RZ-1352",  3, 990, 4, W, n, 255, y, n, n, n, n, n, 81, 0,  none,  {60, 4820, 4820, 8, 8, 156, 156, 10, 33}, {n, n, ft162, lgFile, 0, akFile, dkFile, y, n, lytAll, n, n}},
    {1370, "an RZ-1370", 10, 990, 4, W, n, 255, y, n, n, n, n, n, 81, 0,  texts, {60, 3000, 3000, 8, 8, 156, 156, 25, 33}, {n, n, ft162, lgFile, 0, akFile, dkFile, y, y, lytAll, y, y}},
    {1371, "an RZ-1371", 10, 990, 4, W, n, 255, y, n, n, n, n, n, 81, 0,  none,  {60, 3000, 3000, 8, 8, 156, 156, 25, 33}, {n, n, ft162, lgFile, 0, akFile, dkFile, y, y, lytAll, y, y}},
    {1372, "an RZ-1372", 10, 242, 2, N, n, 253, y, n, n, n, n, n, 81, 65, none,  {0, 0, 0, 0, 0, 0, 0, 0, 0}, {n, n, ftNone, lgNone, 0, akNone, dkNone,   n, n, lytAll, n, n}},
    {3900, "a KM-3900",  10, 990, 4, W, n, 255, y, n, n, n, n, n, 81, 0,  texts, {60, 2400, 2400, 8, 8, 0, 0, 25, 33}, {n, n, ft162, lgFile, 0, akFile, dkNone, y, y, lytAll, n, y}},
    {3901, "a KM-3901",  10, 990, 4, W, n, 255, y, n, n, n, n, n, 81, 0,  none,  {60, 2400, 2400, 8, 8, 0, 0, 25, 33}, {n, n, ft162, lgFile, 0, akFile, dkNone, y, y, lytAll, n, y}},
    {3999, "a KM-3999",   0, 990, 4, W, n, 255, y, n, n, y, n, n, 81, 65, texts, {60, 2400, 2400, 8, 8, 0, 0, 25, 33}, {n, n, ft162, lgFile, 0, akFile, dkNone, y, y, lytAll, y, n}},
};
// clang-format on

}  // namespace regtypes::mainrows
