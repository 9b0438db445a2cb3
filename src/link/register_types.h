#pragma once
// The one table of register-type facts: a row per register type, a column per
// fact. A rule that depends on the type reads its column here; no other file
// keeps a list of type codes.
//
// Unknown type codes (a RegType no row has) keep the behaviour the program
// always gave them: packets of 242 data characters with 2 count digits, no
// addressed-file count width (getNrecs leaves rec_base as the caller passed
// it), marker 253, multi-character writes, job 21 allowed, the HTTP transport
// by default, clerk file 81 and cashier file 65, nothing dropped on a type
// change, no expected packets, the description "an RZ-" followed by the code,
// and the keyboard levels of the old code-tens grouping (see keyboardLevels).

#include <cstdint>

#include <QString>
#include <vector>

namespace rvlink::regtypes {

// Record count of an addressed-file block on the hex links: one byte (records
// from hex position 9) or two bytes (records from position 11).
enum class CountWidth : uint8_t { Unset, Narrow, Wide };

// Stored data a change of register type or number drops for the old type.
enum class TypeChangeDrop : uint8_t { Nothing, LayoutsAndImage, LayoutsImageTextsAndSrv };

// Packets a receive of one kind of data is expected to bring (scales the
// progress bar); the Mws values apply on that link.
struct PacketCounts {
    int16_t fds, allram, allramMws, functiontext, functiontextMws, freekey, directkey, autokeys, srv;
};

enum class FuncTextForm : uint8_t { None, File164Type0, File164Type1, File162, Table214 };
enum class LogoForm : uint8_t { None, Table210, File161 };
enum class AutoKeyForm : uint8_t { None, Table212, File181 };
enum class DirectKeyForm : uint8_t {
    None,
    ThreeLevelsPerKey,  // table 213: levels 1-3 of a key together, 9 bytes
    OnePassPerLevel,    // table 213: level 1 of every key, then level 2, then level 3
    FirstLevelOnly,     // table 213: level 1 only, 3 bytes a key
    File179,            // record file 179, levels by its layout
};
// Where a register's file layouts come from: its own "/90-00/" answer, or
// fixed layouts sized by the capacity tables of the models without one.
enum class LayoutSource : uint8_t { AllLayouts, Tables801, Table820, Table1020 };

// Whether a type has a row in a list that names only some types; Unset is
// refused, so every main row says it.
enum class Listed : uint8_t { Unset, No, Yes };

// How the senders and the receive handlers read and write a type's tables.
struct SendForms {
    bool keyCodesLowByteFirst;  // key-function codes travel low byte first
    bool shortDateTime;         // table 208 without the 00 byte before the hour (5 bytes)
    FuncTextForm funcText;
    LogoForm logo;
    int16_t logoTableWidth;  // characters of a table-210 line
    AutoKeyForm autoKeys;
    DirectKeyForm directKeys;
    bool sendsCondiments;  // file 20 condiment tables
    bool sendsPluMenus;    // file 171 PLU menus
    LayoutSource layouts;
    bool receivesAutoKeyLayouts;  // file 181 records carry layout bytes to store
    bool retrievesPluMenus;       // a PLU menu retrieve is asked of the type
};

struct RegisterType {
    int16_t code;
    const char* description;    // EcrDescription: article and model
    int16_t keyLevels;          // keyboard levels of a direct key
    int16_t maxPacketData;      // data characters per packet
    int16_t countDigits;        // digits of a packet's data count
    CountWidth addressedCount;  // record count width of an addressed-file block
    bool oneCharWrites;         // the serial line takes one character per write
    uint8_t doubleWidthMarker;  // 255 or 253
    bool takesJob21;            // a retrieve may use job 21 instead of 20
    bool keyRangeToFileSize;    // an open key range ends at the file's size
    bool defaultsToMws;         // a TCP/IP register without a transport uses MWS
    bool keyboardFile;          // the link writes keyboard files
    bool barcodeTypeDigit;      // PLU numbers carry a leading barcode-type digit
    bool sendHeaderPauses;      // waits around the layout header of a send
    int16_t clerkFile;          // file numbers of the clerk and cashier tables
    int16_t cashierFile;
    TypeChangeDrop typeChangeDrop;
    PacketCounts packets;
    SendForms sends;
    // The blank database's tblRegisterTypes names it, so the register settings
    // window offers it; the editors' and the copy's groups give it a row.
    Listed offered;
    // A touch-screen keyboard: the touch-screen group gives it a row.
    Listed touchScreen;
};

// The row of a type code; for an unknown code a row with the defaults above
// (code 0, no description, CountWidth::Unset).
const RegisterType& registerType(int16_t code);
bool isKnownType(int16_t code);

// One predicate per rule.
bool wideAddressedCount(int16_t code);
bool narrowAddressedCount(int16_t code);
bool writesOneCharAtATime(int16_t code);
bool takesJob21(int16_t code);
bool keyRangeToFileSize(int16_t code);
bool defaultsToMws(int16_t code);
bool isKeyboardFileType(int16_t code);
bool tagsBarcodeType(int16_t code);
bool pausesAroundSendHeader(int16_t code);

const SendForms& sendForms(int16_t code);
// Bytes of one direct-key level as the type's send form carries it: a slot of
// table 213 (kDirectKeyTableLevelBytes), or the PLU label size in the records
// of file 179 (and for a type that sends no direct keys).
constexpr int16_t kDirectKeyTableLevelBytes = 3;
int16_t directKeyLevelBytes(int16_t code, int16_t pluLabel);

// "an RZ-1040S", "a KM-1200", "an RZ-1020" ...
QString ecrDescription(int16_t code);
// Levels of a known type from its row; an unknown code by the tens grouping
// the program has always used for it (1015 gives 3, 5000 gives 0).
int16_t keyboardLevels(int16_t code);

// ---- memory image and whole-register dump (rows in register_types_dump.cpp) --

// Which lists of file numbers the restore of all files passes over.
enum class DumpRestoreLists : uint8_t { None, Family117, Family120, Family390 };

struct DumpFacts {
    int16_t code;
    bool ramRowsSplit;       // a memory-image row goes out as two packets
    bool ramJobPause;        // a pause after the "/40-00/" job before the first row
    bool dumpSupported;      // suck_Veltra_register takes the type
    bool dumpSkipsPluFiles;  // files 1, 17 and 173 are left out of a dump
    DumpRestoreLists restoreLists;
};

// The row of a type code; an unknown code: no split, no pause, no dump, no lists.
const DumpFacts& dumpFacts(int16_t code);
// Layouts the restore of all files does not compare, and sections it does not
// send, for the type (both empty for types without lists).
bool restoreSkipsLayoutCompare(int16_t code, int16_t file);
bool restoreSkipsSection(int16_t code, int16_t file);

// ---- column group: the register settings window ---------------------------
// Kept apart from the main rows so other groups can grow beside it. Codes
// without a row here take the defaults of the struct (nothing allowed).
struct EditorFacts {
    int16_t code;
    bool convertsToTcpip = false;  // "Change to TCP/IP" accepts the type
    bool retypeTarget = false;     // "Change RegType" accepts the code as a new type
    // The type's standard touch-screen keyboard can be converted to the gaming
    // attribute set (the register selection's keyboard conversion mode).
    bool keyboardToGaming = false;
};
// The editors row of a code; an unknown code gives a row of defaults (code 0).
const EditorFacts& editorFacts(int16_t code);
bool convertsToTcpip(int16_t code);
bool isRetypeTarget(int16_t code);
// The codes whose keyboards can be converted to the gaming attribute set, ascending.
std::vector<int16_t> keyboardToGamingTypes();

// ---- sales reads, Z clearing and GLU buffers (column group of their own) ----

// How a type's customer sales records are laid out.
enum class CustomerForm : uint8_t { None, Form1170, Form1300 };
// Which template table decodes a type's GLU buffer records.
enum class GluFamily : uint8_t { None, F1170, F1350, F1370, F3900 };
// Widths of "#" template fields: by the family's own rule.
enum class HashWidths : uint8_t { Form1170, Form1300, Form1370 };
// The PLU job of a Z clearing.
enum class PluClearForm : uint8_t { LabelRange, Fixed801, Fixed820, Range9999, NoRange };

struct SalesFacts {
    int16_t code;
    bool noItemDescription;  // PLU and EAN sales records carry no description
    bool noEanSales;         // no EAN sales read and no EAN clearing
    bool transactionFile49;  // transaction sales in file 49 (else 33)
    bool salesJobType00;     // clerk and transaction reads use job type 00
    bool fixedRjeJobs;       // clerk, cashier, transaction and hourly clear jobs are fixed strings
    PluClearForm pluClear;
    bool rjeTailsAndPolls;  // one try per clear job, job tails and status polls
    int16_t customerFile;   // customer sales file: 95 or 146
    CustomerForm customer;
    GluFamily glu;
    HashWidths hashWidths;
    bool wideStarFields;  // "*15" and "*20" template fields are 6 and 10 wide
    bool rawStarOne;      // "*1" is written as its two characters
    bool tlogTemplates;   // T-Log records are decoded by the T-Log templates
};

// The sales row of a type code; an unknown code gets the defaults (a
// description, EAN sales, file 33, job type 02, ten tries, customer file 146,
// no customer decoder and no GLU buffer).
const SalesFacts& salesFacts(int16_t code);

// ---- product, department, link and TCP/IP record facts -------------------------
// A column group of its own (rows in register_types_records.cpp): how a type
// builds and reads its PLU, EAN, department and linked-EAN records.

// Which bytes open field 1 of a PLU record (file 17); named by the first type
// of each group.
enum class PluGroup : uint8_t { None, G801, G1010, G1040, G1150, G1170, G1200, G1370 };
// Field 1 of an EAN record (file 49).
enum class EanGroup : uint8_t { None, G1044, G1170 };
// Field 1 of a department record (file 1).
enum class DeptGroup : uint8_t { None, G801, G1010, G1040, G1044, G1150, G1170, G1200, G1350, G1370 };
// How the description levels of a PLU record are counted.
enum class DescLevels : uint8_t {
    One,            // one description filling field 4
    ByDescSize,     // from the size of field 4 (and field 3 for a size of 48)
    ByDisplaySize,  // field 20 size / 16, display descriptions in field 20
};

struct RecordCodecFacts {
    int16_t code;
    PluGroup plu;
    EanGroup ean;  // None: the type keeps no EAN file 49
    DeptGroup dept;
    uint8_t pluTextPad;   // pad byte of PLU texts
    uint8_t deptTextPad;  // pad byte of department texts
    DescLevels descLevels;
    bool smartCard;            // PromoGroup in field 1 and points in field 47
    bool deptPromoByte;        // PromoGroup ends a department's field 1
    bool happyHour;            // HappyHour ends field 1 with a second-generation description size
    bool pluFixedAmountEntry;  // the program byte is only the amount-entry mark (plus 1 on receive)
    int16_t deptFixedHalo;     // halo digits every department carries; -1: the halo column
    int16_t pluMaxCode;        // highest PLU code sent; 0: no limit, -1: the file's record count
    bool countsEans;           // the PLU send counts the EAN rows (not 1350-1352)
    int16_t linkSendFile;      // file of the linked-EAN sender; 0: none
    int16_t linkRetrieveFile;  // file the linked-EAN retrieve reads
};

// The row of a type code; unknown codes get a row with no record layouts
// (groups None, pads 00, one description level, link retrieve file 13).
const RecordCodecFacts& recordCodecFacts(int16_t code);

// ---- receive decoders and their retrieves (rows in register_types_decoders.cpp) ----
// A column group of its own: how a type's departments, condiments, direct
// keys, function texts and logo are asked for and read back.

// How a direct key file comes back.
enum class DirectKeyRead : uint8_t {
    None,          // no direct key retrieve (the touch-screen types)
    ThreePerKey,   // table 213: levels 1, 2 and 3 of a key together, 9 bytes
    Records179,    // record file 179: the key number, then every level's code
    LevelByLevel,  // table 213: every key's value of level 1, then level 2, ...
};
// Which file, key range and field mask a function text retrieve uses.
enum class FuncTextRead : uint8_t {
    None,          // not retrieved
    File164,       // file 164, no key range, 130 records
    File162Mask,   // file 162 with the fixed mask "8000"
    Table214,      // table 214, 8 bytes a text
    File164Range,  // file 164 with the key range 0001-FFFF, 306 records
    File162Range,  // file 162 with a key range of its label width
};

struct DecoderFacts {
    int16_t code;
    bool retrievesCondiments = false;  // a condiment retrieve (file 20) is asked of the type
    bool deptPromoTail = false;        // a received department's status ends in its promotion group
    DirectKeyRead directKeys = DirectKeyRead::LevelByLevel;
    int16_t directKeysPerLevel = 999;  // LevelByLevel: keys of one level
    FuncTextRead funcText = FuncTextRead::None;
    // A received PLU's PromoGroup is the byte right after field 1's items;
    // else (the other smart-card types) the byte before the gaming tail.
    bool pluPromoAfterItems = false;
};
// The decoder row of a code; an unknown code gives a row of defaults (code 0).
const DecoderFacts& decoderFacts(int16_t code);

}  // namespace rvlink::regtypes

namespace rvlink::regtypes {

// ---- the communication runs (column group of their own) ---------------------
// Rows in register_types_runs.cpp: which data groups the send and retrieve
// runs refuse or serve for a type, and the files they check. Codes without a
// row take the defaults of the struct; the family columns go by the type's
// family (code / 10).
struct RunFacts {
    int16_t code;
    int16_t linkedEanFile = 0;     // file of the linked-EAN send and retrieve; 0: not served
    bool noSrvParameters = false;  // SRV parameters refused both ways
    bool noKeyTables = false;      // free and direct key tables refused both ways
    bool separateEanFile = false;  // EANs in a file 49 of their own (room and "EAN's" lines)
    bool pluCountCapped = false;   // the PLU send's count comment is capped at file 17 ("(QV-801)")
    bool keepsLogoWidth = false;   // the logo send keeps the register's logo width (else 0)
    bool allFiles = false;         // the dump of all files and its restore
    bool gluBuffer = false;        // the retrieve run hands a GLU read to the reader
    bool touchScreenRetrieve = false;
    bool noEanRetrieve = false;       // an EAN retrieve is refused
    bool zReadClerkQuestion = false;  // a Z read asks whether clerk and cashier sales are cleared
};
const RunFacts& runFacts(int16_t code);

struct RunFamilyFacts {
    int16_t family;
    bool noCondiments = false;
    bool noPluMenus = false;
    bool noTouchScreenSend = false;
};
// By family (code / 10); families without a row refuse nothing.
const RunFamilyFacts& runFamilyFacts(int16_t code);

}  // namespace rvlink::regtypes

namespace rvlink::regtypes {

// ---- touch-screen keyboards (column group of their own) ---------------------
// Rows in register_types_touchscreen.cpp: what the keyboard retrieve, send and
// conversion take from the type. Codes without a row take the defaults (no
// keyboard).
struct TouchScreenFacts {
    int16_t code;
    int16_t keyAttributes = 0;           // key attributes (file 206 records) of the keyboard it ships with
    int16_t keyAttributesWithTcpip = 0;  // the same with a TCP/IP interface (a layout of file 15)
    // The rest of a retrieve's rows as it expects them: screen names, free
    // keys, direct keys and key-size bytes together, and the file layouts.
    int16_t keyboardRows = 0;
    int16_t layouts = 0;
    // The direct-key file 179 when the register has no layout of it stored
    // (the keyboard-file target is never retrieved): records, label and field 1.
    int32_t directKeyRecords = 0;
    int16_t directKeyLabel = 0;
    int16_t directKeyField = 0;
};
// The touch-screen row of a code; an unknown code gives a row of defaults (code 0).
const TouchScreenFacts& touchScreenFacts(int16_t code);
// The key attributes a retrieve of the type expects (its progress estimate).
int16_t expectedKeyAttributes(int16_t code, bool hasFds15);

}  // namespace rvlink::regtypes

namespace rvlink::regtypes {

// ---- keyboard, text and logo editors (column group of their own) -----------
// Rows in register_types_keyboard.cpp: the key-function catalogue and
// key-group table each editor reads for a type, the logo width the logo editor
// allows, the quick-edit keys' codes and the direct key editor's refusals.

// The key-group table the key function picker lists.
enum class KeyGroupTable : uint8_t { None, SKG820, SKG1020, SKGs, SKGb };
// The codes of the auto key editor's quick-edit keys, named by the first type
// of each set. Digits: d * 256 + 1 for Q801 and Q820, 256 + d for the others;
// "T" (TL/CASH): 262 for Q801 and Q820, 1537 for Q1010, 2561 for Q1200, no
// code for None.
enum class QuickEditKeys : uint8_t { None, Q801, Q820, Q1010, Q1200 };
// Why the direct key editor shows no grid for a type.
enum class DirectKeyRefusal : uint8_t {
    None,
    NotSupported,  // the type has no direct keys
    NotAvailable,  // touch-screen keyboards: edited elsewhere
};

struct KeyboardFacts {
    int16_t code;
    int16_t freeKeyCatalogue;  // the free key editor's catalogue: FreeKeyFunction<n>
    int16_t autoKeyCatalogue;  // the auto key editor's and picker's catalogue
    KeyGroupTable keyGroups;
    int16_t logoWidth;       // characters of a line in the logo editor; 0: no width set
    bool ownLogoWidth;       // the register's own logo width instead (0 counts as 30)
    QuickEditKeys quickEdit;
    DirectKeyRefusal directKeys;
    // The site database holds both catalogues (the blank one and every upgraded one).
    bool cataloguesShipped = true;
};
// The keyboard row of a code; an unknown code gives a row of defaults
// (code 0): no key groups, no logo width, no quick-edit T code, no refusal.
const KeyboardFacts& keyboardFacts(int16_t code);
// Catalogue table names: a type without a row names the catalogue of its own
// code, a table that no database holds.
QString freeKeyCatalogueTable(int16_t code);
QString autoKeyCatalogueTable(int16_t code);
// "SKG820", "SKG1020", "SKGs", "SKGb", or "" for none.
QString keyGroupTableName(int16_t code);
// The logo editor's line width for a register of the type whose own setting
// (RegisterLogoWidth) is registerWidth; 0 when the type sets none.
int16_t editorLogoWidth(int16_t code, int16_t registerWidth);

// ---- the PLU menu and condiment editors (column group of their own) ---------
// Rows in register_types_menus.cpp. Codes without a row take the defaults.
struct SlotEditorFacts {
    int16_t code;
    // The editors show the type's menus and condiment tables but keep Add,
    // Edit and Delete disabled (the older models).
    bool editsLocked = false;
    // Slots of a condiment table whatever the layouts say (0: from the
    // layouts, as the condiment file's sender counts them).
    int16_t fixedCondimentSlots = 0;
    // A condiment table's description is that of the PLU in its slot 1: the
    // editor writes it, the user does not.
    bool condimentDescFromPlu = false;
};
// The slot editors' row of a code; an unknown code gives a row of defaults (code 0).
const SlotEditorFacts& slotEditorFacts(int16_t code);
bool slotEditsLocked(int16_t code);

}  // namespace rvlink::regtypes

namespace rvlink::regtypes {

// ---- copying register data (column group of its own) ------------------------
// Rows in register_types_copy.cpp: which registers the copy window offers as
// targets for a source. A source of a family is offered the family's types
// only; while a kind is ticked, a source with a list for that kind is offered
// only the types of that list. Codes without a row belong to no family and
// are offered every type.
enum class CopyFamily : uint8_t { None, F801, F1010, F1040, F1060, F1150, F1170, F1200 };

// The kinds with lists of their own: 1 free and direct keys; 2, 6 and 7 auto
// keys, SRV parameters and function texts; 4 PLU menus; 5 the touch-screen keyboard.
struct CopyKeeps {
    const int16_t* codes = nullptr;
    int16_t count = 0;  // 0: the kind narrows nothing for the source
};

struct CopyFacts {
    int16_t code;
    CopyFamily family = CopyFamily::None;
    CopyKeeps keys;    // kind 1
    CopyKeeps tables;  // kinds 2, 6 and 7
    CopyKeeps menus;   // kind 4
    CopyKeeps touch;   // kind 5
};
// The copy row of a code; an unknown code gives a row of defaults (code 0).
const CopyFacts& copyFacts(int16_t code);
// The types of the source's family, ascending; empty when it has none.
std::vector<int16_t> copyFamilyTypes(int16_t source);
// The family's types that a ticked kind (1 to 9) keeps from being offered for
// the source, ascending; empty when the kind narrows nothing.
std::vector<int16_t> copyKindExcludes(int16_t kind, int16_t source);
// The type keeps a touch-screen keyboard that the copy takes (kind 5).
bool copiesTouchScreen(int16_t code);

}  // namespace rvlink::regtypes

namespace rvlink::regtypes {

// ---- database tools (column group of their own) -----------------------------
// Rows in register_types_tools.cpp: the smart-card conversion, the memory-image
// import and the register row that import adds. Codes without a row take the
// defaults (no conversion, import refused, logo width 0).
struct ToolFacts {
    int16_t code;
    int16_t smartCardType = 0;     // the smart-card variant the type converts to; 0: none
    bool smartCardByKeyboard = false;  // that conversion is the touch-screen keyboard upgrade
    bool allRamImport = false;     // a memory-image file of the type is imported
    int16_t defaultLogoWidth = 0;  // RegisterLogoWidth of a register row the import adds
};
// The tools row of a code; an unknown code gives a row of defaults (code 0).
const ToolFacts& toolFacts(int16_t code);
// The codes that convert to a smart-card type, ascending.
std::vector<int16_t> smartCardSourceTypes();

}  // namespace rvlink::regtypes
