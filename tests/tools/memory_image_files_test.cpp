// File > Import/Export > "Import All Ram Data from File" and "Export All Ram
// Data to File", and File > Delete Files > "Delete AllRam Export Files".

#include "tools_fixture.h"

#include "app/frm_reg_select.h"
#include "app/program_services.h"
#include "common/comms_log.h"
#include "common/config.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "link/comms_results.h"
#include "link/forms/frm_comms_results.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "send/memory_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform::forms;

namespace {

// Each line holds a record number, a type and quoted hex data, ended by CR LF. The middle line has
// type 820 where the others have 1170, to show which type an import stores, and the last has empty
// data, which still counts as a record.
const QString kImage = QStringLiteral("0,1170,\"0A0B0C\"\r\n1,820,\"FFEE\"\r\n2,1170,\"\"\r\n");

// Runs the menu commands with scripted answers: a test queues the chosen file and the replies in
// the order the program will ask, then triggers the command, which returns when the last message
// is closed. The register number and type of an image come from its file name, so the names given
// to imageFile are as much a part of each case as the contents. Results are read back from the
// database tables, the log and the prompts recorded on the way.
class MemoryImages : public ToolsFixture {
protected:
    void TearDown() override
    {
        // An export can leave its results window open when the test ends. It is shared by all
        // tests through one instance, so its lines would otherwise show up in the next one.
        if (commsResultShown)
            frmCommsResult::unload();
        ToolsFixture::TearDown();
    }
    QString imageFile(const QString& name, const QString& text = kImage)
    {
        // The file goes into the data directory, where the export also writes and the delete
        // command looks. The text is stored byte for byte as Latin-1, so the CR LF ends stay as
        // written.
        return writeFile(QDir(dataDirectory).filePath(name), text.toLatin1());
    }
    // A register with stored data in several tables: what a failed import must keep.
    void storedRegister(const QString& regno, int type = 1170)
    {
        // Fills three tables for one register. The word OLD in record 0 and the single FDS row are
        // what later checks look for, to tell an untouched register from a replaced one.
        addRegister(regno, type, QStringLiteral("Till"));
        exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RecordNumber, RegType, Data) VALUES (?, 0, ?, 'OLD')"),
             {regno, type});
        exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber) VALUES (?, ?, 17)"), {regno, type});
    }
    QStringList image(const QString& regno)
    {
        QStringList out;
        // Gives each record as number/type/data, for example 0/1170/OLD, in record order. An
        // unknown register gives an empty list.
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT RecordNumber, RegType, Data FROM AllRam WHERE RegisterNumber = ? ORDER BY RecordNumber"),
            platform::dao::dbOpenSnapshot, {regno});
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(0).text() + QLatin1Char('/') + rs->Fields(1).text() + QLatin1Char('/') +
                    rs->Fields(2).text();
        rs->Close();
        return out;
    }
    // The file chosen in the open dialog; the answers after it follow.
    void opens(const QString& path) { dialogs->answerOpen(path); }
    void runImport() { trigger("mnuImportAllRam"); }
    // The prompts of the whole test are kept, so this is the latest one across several runs. At
    // least one prompt must have been shown.
    const DialogPrompt& lastPrompt() const { return dialogs->prompts().back(); }
};

// The plain path from start to end: the name in small letters is accepted, the number in it is
// offered as the target, and a register that does not exist yet is created without a question.
TEST_F(MemoryImages, ImportAddsTheDefaultRegisterRowAndTheFileRowsWithTheNameType)
{
    const QString path = imageFile(QStringLiteral("xt1170r000012.are"));
    // Cleared so that the number found in it after the import was put there by this run.
    lastRegisterNumberUsed.clear();
    opens(path);
    dialogs->answerInput(QStringLiteral("000012"));
    dialogs->answer(vbOK, QStringLiteral("AllRam Data for register 000012 successfully imported from file ") +
                              path + QStringLiteral(" (3 records)."));
    runImport();

    // The prompts are indexed below, so the test stops here if fewer were shown: 0 is the file
    // dialog, 1 the number input, 2 the result message.
    ASSERT_GE(dialogs->prompts().size(), 3u);
    const DialogPrompt& open = dialogs->prompts()[0];
    EXPECT_EQ(open.kind, DialogPrompt::OpenFile);
    EXPECT_EQ(open.title, QStringLiteral("Open VeltraLink Files"));
    EXPECT_EQ(open.filter, QStringLiteral("AllRam Export Files (*.are)|*.are"));
    const DialogPrompt& ask = dialogs->prompts()[1];
    EXPECT_EQ(ask.title, QStringLiteral("Select ECR Number for AllRam Import"));
    EXPECT_EQ(ask.defaultText, QStringLiteral("000012"));
    EXPECT_TRUE(ask.text.startsWith(QStringLiteral("The AllRam file you selected was created for ECR 000012, an RZ-1170.")))
        << ask.text.toStdString();
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Import Result"));

    // The type field of the lines is not read: every row takes the name's type.
    EXPECT_EQ(image(QStringLiteral("000012")),
              (QStringList{QStringLiteral("0/1170/0A0B0C"), QStringLiteral("1/1170/FFEE"), QStringLiteral("2/1170/")}));
    // The records carry no time of their own, while the new register row does, as checked further
    // down.
    EXPECT_TRUE(value(QStringLiteral("SELECT DateUpdated FROM AllRam WHERE RecordNumber = 0")).isNull());
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = '000012'"),
                                         platform::dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->EOF_());
    // The values a register gets when an import creates it. RegisterLogoWidth depends on the type,
    // 21 being the one for 1170. Both sides are compared as text, so the column's own data type
    // does not matter.
    const std::pair<const char*, QVariant> expected[] = {
        {"RegType", 1170},          {"RegisterName", QStringLiteral("Register 000012")},
        {"RegisterPort", 1},        {"RegisterBaudRate", 19200},
        {"RegisterParity", "Odd"},  {"RegisterDataBits", 7},
        {"RegisterStopBits", 1},    {"RegisterModified", true},
        {"RegisterLogoWidth", 21},  {"RegisterCommsLog", "Yes"},
        {"RegisterCommsRetries", 2},
    };
    for (const auto& [column, want] : expected)
        EXPECT_EQ(rs->Fields(QString::fromLatin1(column)).Value().toString(), want.toString()) << column;
    EXPECT_FALSE(rs->Fields(QStringLiteral("DateUpdated")).text().isEmpty());
    rs->Close();
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
    // The log must be closed again before its file is read here, so that all its lines are on
    // disk.
    EXPECT_FALSE(logFileOpen);
    const QString log = QString::fromLatin1(readFile(QDir(dataDirectory).filePath(logFileName)));
    EXPECT_TRUE(log.contains(QStringLiteral("Info: Importing All Ram Data")));
    EXPECT_TRUE(log.contains(QStringLiteral("To  : ECR 000012")));
    EXPECT_TRUE(log.contains(QStringLiteral("Rslt: All Ram Data successfully imported - 3 records")));
}

TEST_F(MemoryImages, DefaultLogoWidthFollowsTheType)
{
    // Type 3999 is accepted for import and gets width 0. Each case has its own register number, so
    // the question about overwriting does not come up.
    const struct {
        const char* name;
        int width;
    } cases[] = {{"XT1020R000031.ARE", 24}, {"XT1370R000032.ARE", 30}, {"XT3999R000033.ARE", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The register part starts after the seven characters of prefix, type and R:
        // XT1020R000031.ARE gives 000031.
        const QString regno = QString::fromLatin1(c.name).mid(7, 6);
        opens(imageFile(QString::fromLatin1(c.name)));
        dialogs->answerInput(regno);
        dialogs->answer(vbOK);
        runImport();
        EXPECT_EQ(value(QStringLiteral("SELECT RegisterLogoWidth FROM RegisterParameters WHERE RegisterNumber = ?"),
                        {regno})
                      .toInt(),
                  c.width);
    }
}

// No number input is queued, so each name has to be refused before the target is asked for. The
// titles show three stages: a name of the wrong shape, a type that is not a number (12A4), and a
// number that is not an accepted type. 1372 is refused although 1370 is imported above, so similar
// types are not lumped together.
TEST_F(MemoryImages, NamesThatAreNoImageOfAnAcceptedTypeAreRefused)
{
    const struct {
        const char* name;
        const char* title;
        const char* text;
    } cases[] = {
        {"XT1050R000012.ARE", "Import Failure", "had an invalid Register Type [1050] in it."},
        {"XT1372R000012.are", "Import Failure", "had an invalid Register Type [1372] in it."},
        {"XT12A4R000012.ARE", "Error Opening Import File", "appears to have an invalid Register Number or Type."},
        {"AB1170R000012.ARE", "File Selection Error", "Sorry, the file you selected, AB1170R000012.ARE, doesn't appear"},
        {"XT1170X000012.ARE", "File Selection Error", "doesn't appear to be a valid AllRam Export File created by"},
        {"XT1170R000012.TXT", "File Selection Error", "XT1170R000012.TXT"},
        {"XT1.70RARE", "VeltraLink", "VeltraLink encountered an error (5)."},  // too short for a register part
    };
    // The names contain this register's number, so an import that went ahead by mistake would
    // change the row checked at the end.
    storedRegister(QStringLiteral("000012"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opens(imageFile(QString::fromLatin1(c.name)));
        dialogs->answer(vbOK, QString::fromLatin1(c.text));
        runImport();
        EXPECT_EQ(lastPrompt().title, QString::fromLatin1(c.title));
        EXPECT_EQ(dialogs->pending(), 0u);
    }
    EXPECT_EQ(image(QStringLiteral("000012")), QStringList{QStringLiteral("0/1170/OLD")});
}

// The name's register part is ABC, which is no number, so a numbered target such as 13 brings the
// question about the two kinds of register. An invalid number and a No both lead back to the
// input; an empty input ends the import.
TEST_F(MemoryImages, TheTargetIsAskedAgainWithTheSourceNumberUntilItIsValidOrEmpty)
{
    const QString path = imageFile(QStringLiteral("XT1170RABC.ARE"));
    const QString kindQuestion = QStringLiteral("Warning - you may be trying to import All Ram Data retrieved via RS232");
    opens(path);
    dialogs->answerInput(QStringLiteral("abc"));
    dialogs->answer(vbOK, QStringLiteral("Please enter a valid Register Number!"));
    dialogs->answerInput(QStringLiteral("13"));
    dialogs->answer(vbNo, kindQuestion);
    dialogs->answerInput(QString());
    dialogs->answer(vbOK, QStringLiteral("All Ram Import cancelled."));
    runImport();
    int inputs = 0;
    for (const DialogPrompt& p : dialogs->prompts()) {
        if (p.kind != DialogPrompt::Input)
            continue;
        ++inputs;
        // The offered text is the part from the file name each time, not what was typed in the
        // round before.
        EXPECT_EQ(p.defaultText, QStringLiteral("ABC"));
    }
    EXPECT_EQ(inputs, 3);
    // The number 13 was entered and then declined, so no register row may have been created for
    // it.
    EXPECT_EQ(rows(QStringLiteral("RegisterParameters")), 0);

    // Yes to the kind question imports.
    opens(path);
    dialogs->answerInput(QStringLiteral("13"));
    dialogs->answer(vbYes, kindQuestion);
    dialogs->answer(vbOK, QStringLiteral("successfully imported"));
    runImport();
    // The typed 13 is filled up to six digits, and the data is stored under 000013.
    EXPECT_EQ(image(QStringLiteral("000013")).size(), 3);
}

// The reverse of the case above: the file name has a register number and the target is an address.
// The address is stored as typed.
TEST_F(MemoryImages, ANumberedImageAsksTheKindQuestionForAnAddressTarget)
{
    const QString path = imageFile(QStringLiteral("XT1170R000012.ARE"));
    opens(path);
    dialogs->answerInput(QStringLiteral("127.0.0.31"));
    dialogs->answer(vbYes, QStringLiteral("retrieved via RS232 to a TCP/IP Register (or vice versa)."));
    dialogs->answer(vbOK, QStringLiteral("successfully imported"));
    runImport();
    // Index 2 follows the file dialog and the number input. Its second button, No, is the default,
    // so pressing Enter by habit does not import.
    const DialogPrompt& q = dialogs->prompts()[2];
    EXPECT_EQ(q.title, QStringLiteral("Import All Ram"));
    EXPECT_EQ(q.buttons, vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_EQ(image(QStringLiteral("127.0.0.31")).size(), 3);
}

TEST_F(MemoryImages, AnExistingTargetIsOverwrittenOnlyAfterYes)
{
    const QString path = imageFile(QStringLiteral("XT1170R000012.ARE"));
    // The stored type 1200 differs from the image's 1170, which makes it visible later whether the
    // register row was replaced or kept.
    storedRegister(QStringLiteral("000012"), 1200);
    const QString question =
        QStringLiteral("Register 000012 exists and all data for this register will be overwritten if you continue.");
    opens(path);
    dialogs->answerInput(QStringLiteral("000012"));
    dialogs->answer(vbNo, question);
    runImport();
    EXPECT_EQ(image(QStringLiteral("000012")), QStringList{QStringLiteral("0/1200/OLD")});
    // The question itself is the last prompt, so a No ends the import without a further message.
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Import All RAM Data"));

    opens(path);
    dialogs->answerInput(QStringLiteral("000012"));
    dialogs->answer(vbYes, question);
    dialogs->answer(vbOK, QStringLiteral("successfully imported"));
    runImport();
    EXPECT_EQ(image(QStringLiteral("000012")).size(), 3);
    // The image holds no FDS data, yet the row is gone: overwriting clears the register's data in
    // other tables too, not just its image. The name also falls back to the default.
    EXPECT_EQ(rows(QStringLiteral("FDS")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT RegisterName FROM RegisterParameters")).toString(),
              QStringLiteral("Register 000012"));
    EXPECT_EQ(value(QStringLiteral("SELECT RegType FROM RegisterParameters")).toInt(), 1170);
}

// The user has already agreed to overwrite when the file turns out to be unusable. The old data
// must survive even then, so a failure may not leave the register emptied or half filled.
TEST_F(MemoryImages, AFileThatCannotBeReadWholeLeavesTheTargetAsItWas)
{
    const struct {
        const char* why;
        const char* content;  // nullptr: no file
        const char* message;
    } cases[] = {
        {"missing", nullptr, "doesn't exist!"},
        {"empty", "", "was empty!"},
        {"open quote", "0,1170,\"AA\"\r\n1,1170,\"BB\r\n2,1170,\"CC\"\r\n", "It may not be a valid VeltraLink AllRam Import."},
        {"record number", "0,1170,\"AA\"\r\nx,1170,\"BB\"\r\n", "It may not be a valid VeltraLink AllRam Import."},
    };
    storedRegister(QStringLiteral("000012"));
    // An import marks the register as modified. Starting from No shows that this mark, too, is
    // absent after a failure.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModified = No"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString path = QDir(dataDirectory).filePath(QStringLiteral("XT1170R000012.ARE"));
        // All cases use one name, so the file of the round before has to go first; otherwise the
        // missing case would find it.
        QFile::remove(path);
        if (c.content)
            imageFile(QStringLiteral("XT1170R000012.ARE"), QString::fromLatin1(c.content));
        opens(path);
        // The short 12 means register 000012, which exists, so the question about overwriting
        // follows.
        dialogs->answerInput(QStringLiteral("12"));
        dialogs->answer(vbYes, QStringLiteral("exists and all data"));
        dialogs->answer(vbOK, QString::fromLatin1(c.message));
        runImport();
        EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Importing AllRam"));
        EXPECT_EQ(image(QStringLiteral("000012")), QStringList{QStringLiteral("0/1170/OLD")});
        EXPECT_EQ(rows(QStringLiteral("FDS")), 1);
        EXPECT_EQ(value(QStringLiteral("SELECT RegisterName FROM RegisterParameters")).toString(), QStringLiteral("Till"));
        EXPECT_FALSE(value(QStringLiteral("SELECT RegisterModified FROM RegisterParameters")).toBool());
        // The log has to be closed on the failing way out as well.
        EXPECT_FALSE(logFileOpen);
    }
}

// A path can exist and still be nothing that can be read to an end: a fifo without a writer, for
// example, would block a plain open for reading. Each kind is expected to end in error 75, after
// the overwriting question and without changing the register.
TEST_F(MemoryImages, AnythingButARegularFileIsRefusedAndLeavesTheTargetAsItWas)
{
    storedRegister(QStringLiteral("000012"));
    const QString path = QDir(dataDirectory).filePath(QStringLiteral("XT1170R000012.ARE"));
    for (const NoRegularFile::Kind kind : {NoRegularFile::Fifo, NoRegularFile::Device, NoRegularFile::Folder}) {
        SCOPED_TRACE(NoRegularFile::name(kind));
        // Lives for one round, so the next kind can take the same path.
        NoRegularFile special(path, kind);
        opens(path);
        dialogs->answerInput(QStringLiteral("12"));
        dialogs->answer(vbYes, QStringLiteral("exists and all data"));
        dialogs->answer(vbOK, QStringLiteral("VeltraLink encountered an error (75)."));
        runImport();
        // Compares the whole text, where the queued answers elsewhere often give just a part of
        // the message.
        EXPECT_EQ(lastPrompt().text, QStringLiteral("VeltraLink encountered an error (75)."));
        EXPECT_EQ(image(QStringLiteral("000012")), QStringList{QStringLiteral("0/1170/OLD")});
        EXPECT_EQ(rows(QStringLiteral("FDS")), 1);
        EXPECT_FALSE(logFileOpen);
    }
}

// Goes through the three outcomes in turn: nothing to delete, declined, and done. With nothing to
// delete the confirmation is still asked first.
TEST_F(MemoryImages, DeleteRemovesEveryImageFileOfTheWorkingDirectoryAfterOk)
{
    const QString title = QStringLiteral("Delete Files Result");
    dialogs->answer(vbOK, QStringLiteral("Please confirm that you wish to delete ALL the AllRam Export Files (*.are)."));
    dialogs->answer(vbOK, QStringLiteral("There were no AllRam Export Files to delete."));
    trigger("mnuDeleteAllRamExports");
    EXPECT_EQ(lastPrompt().title, title);

    // The two names differ in the letter case of their ending, and both must be found. The text
    // file beside them must stay.
    const QString a = imageFile(QStringLiteral("XT1170R000012.are"));
    const QString b = imageFile(QStringLiteral("XT1020R000001.ARE"));
    const QString other = imageFile(QStringLiteral("notes.txt"));
    // Cancel is the one answer queued, so a result message after it is not expected.
    dialogs->answer(vbCancel);
    trigger("mnuDeleteAllRamExports");
    EXPECT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b));

    dialogs->answer(vbOK);
    dialogs->answer(vbOK, QStringLiteral("ALL AllRam Export Files have been deleted."));
    trigger("mnuDeleteAllRamExports");
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// ---- export -----------------------------------------------------------------

class MemoryExport : public MemoryImages {
protected:
    void imageRegister(const QString& regno, int type, int firstRecord = 0)
    {
        // Writes two records, DA0 and DA1, numbered from firstRecord. A start above 0 gives a
        // register that has image data but no record 0.
        addRegister(regno, type);
        for (int i = 0; i < 2; ++i)
            exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RecordNumber, RegType, Data) VALUES (?, ?, ?, ?)"),
                 {regno, firstRecord + i, type, QStringLiteral("DA%1").arg(i)});
    }
    // The selection grid's next show: every row, then Export; its rows go to listed.
    void chooseAll(QStringList* listed = nullptr)
    {
        // The handler runs when the export command shows the grid, so listed has to outlive the
        // trigger call. The rows are read before Export is pressed, because that press ends the
        // selection.
        modals->onModal(QStringLiteral("frmRegSelect"), [listed](Form& form) {
            auto& f = static_cast<frmRegSelect&>(form);
            doEvents();
            EXPECT_EQ(f.Caption(), QStringLiteral("Export All RAM Data to Register"));
            EXPECT_EQ(f.btCommand->text(), QStringLiteral("Export"));
            if (listed)
                for (int r = 1; r < f.vsFgRegisters->Rows(); ++r)
                    *listed << f.vsFgRegisters->TextMatrix(r, 0);
            f.btnSelectAll->click();
            f.btCommand->click();
        });
    }
    static QStringList resultLines()
    {
        // Empty parts are dropped, so the line end after the last line does not count as a line
        // and last() is the closing one.
        return frmCommsResult::instance().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(MemoryExport, EachChosenImageGoesToItsFileAndAFailedOneDoesNotStopTheRest)
{
    imageRegister(QStringLiteral("000012"), 1170);
    imageRegister(QStringLiteral("000014"), 1020);
    // Its records are 5 and 6. The grid offers registers by their record 0, which is why two rows
    // are expected and not three.
    imageRegister(QStringLiteral("000016"), 1020, 5);  // no record 0: not offered
    // An earlier file that cannot be replaced.
    const QString locked = imageFile(QStringLiteral("XT1020R000014.are"), QStringLiteral("old"));
    QFile::setPermissions(locked, QFile::ReadOwner);
    QStringList listed;
    chooseAll(&listed);
    dialogs->answer(vbOK, QStringLiteral("Permission denied opening file"));
    trigger("mnuExportAllRam");

    EXPECT_EQ(listed.size(), 2);
    // The selection grid is shared with other commands, so the mode that makes it list images must
    // be off again.
    EXPECT_FALSE(allRamSelectMode);
    const QString written = QString::fromLatin1(readFile(QDir(dataDirectory).filePath(QStringLiteral("XT1170R000012.are"))));
    // The exported form is the one the import reads: record number, type, quoted data, CR LF.
    EXPECT_EQ(written, QStringLiteral("0,1170,\"DA0\"\r\n1,1170,\"DA1\"\r\n"));
    ASSERT_TRUE(commsResultShown);
    EXPECT_EQ(frmCommsResult::instance().windowTitle(), QStringLiteral("All Ram Export Results"));
    const QStringList lines = resultLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.last().trimmed().endsWith(QStringLiteral("Finished")));
    // The closing line has text at its start and the word Finished at its end; the 59 characters
    // from position 11 are blank because it belongs to no register.
    EXPECT_TRUE(lines.last().mid(11, 59).trimmed().isEmpty());
    bool okLine = false;
    // Searches all lines for one that has every part, so the check does not depend on where the
    // line stands.
    for (const QString& l : lines)
        okLine = okLine || (l.contains(QStringLiteral("000012")) && l.contains(QStringLiteral("Export All Ram Data")) &&
                            l.contains(QStringLiteral("Ok")) && l.endsWith(QStringLiteral("2 records")));
    EXPECT_TRUE(okLine);
}

TEST_F(MemoryExport, AnOpenResultsWindowKeepsItsLinesAndSetting33ClosesItWhenNothingFailed)
{
    imageRegister(QStringLiteral("000012"), 1170);
    // Opens the window before the export starts, as a run left open by the user would.
    frmCommsResult::instance().appendText(QStringLiteral("EARLIER LINE\r\n"));
    // The window closes itself if the run had no failure. With this left set from before, it
    // closes only if the export starts with the flag cleared.
    commsErrorSeen = true;  // an earlier run's failure does not count
    writeConfig("commsresultonerroronly = true\r\n");
    // The setting takes effect when the file is read, so each writeConfig is followed by a read.
    readConfigFile(false, programFile(QStringLiteral("VeltraLink.cfg")));
    chooseAll();
    trigger("mnuExportAllRam");
    EXPECT_FALSE(commsResultShown);

    // Setting 33 off: the window stays, the earlier line first.
    writeConfig("commsresultonerroronly = false\r\n");
    readConfigFile(false, programFile(QStringLiteral("VeltraLink.cfg")));
    // The first run closed the window, so the line is written again into a newly opened one.
    frmCommsResult::instance().appendText(QStringLiteral("EARLIER LINE\r\n"));
    chooseAll();
    trigger("mnuExportAllRam");
    ASSERT_TRUE(commsResultShown);
    const QStringList lines = resultLines();
    const auto earlier = lines.indexOf(QStringLiteral("EARLIER LINE"));
    ASSERT_GE(earlier, 0);
    // Ends up as the last line that names the register. It stays -1 if there is none, and the
    // comparison with earlier, which is at least 0, then fails.
    qsizetype exported = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QStringLiteral("000012")))
            exported = i;
    EXPECT_GT(exported, earlier);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Finished")));
}

// Writing through a link would change a file outside the data directory. Both an existing target
// and one that does not exist are tried, as the second would be created by such a write.
TEST_F(MemoryExport, ALinkAtTheFileNameIsReplacedNotItsTarget)
{
    imageRegister(QStringLiteral("000012"), 1170);
    const QString outside = dataFile(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString target = writeFile(QDir(outside).filePath(QStringLiteral("victim.txt")), "keep me");
    const QString missing = QDir(outside).filePath(QStringLiteral("made.txt"));
    const QString path = QDir(dataDirectory).filePath(QStringLiteral("XT1170R000012.are"));
    for (const QString& to : {target, missing}) {
        SCOPED_TRACE(to.toStdString());
        // Takes away what the round before left at this path, since a link cannot be made where a
        // file already exists.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(to, path));
        chooseAll();
        trigger("mnuExportAllRam");
        // The name now belongs to a regular file with the image, the old target keeps its
        // contents, and the missing one was not made.
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(readFile(path), QByteArray("0,1170,\"DA0\"\r\n1,1170,\"DA1\"\r\n"));
        EXPECT_EQ(readFile(target), QByteArray("keep me"));
        EXPECT_FALSE(QFile::exists(missing));
    }
}

TEST_F(MemoryExport, NoSelectionWritesNothing)
{
    imageRegister(QStringLiteral("000012"), 1170);
    // Cancel in the grid ends the command before any output: no results window is opened, the
    // selection mode is reset, and no file is written.
    modals->onModal(QStringLiteral("frmRegSelect"), [](Form& form) { static_cast<frmRegSelect&>(form).btCancel->click(); });
    trigger("mnuExportAllRam");
    EXPECT_FALSE(commsResultShown);
    EXPECT_FALSE(allRamSelectMode);
    EXPECT_FALSE(QFileInfo::exists(QDir(dataDirectory).filePath(QStringLiteral("XT1170R000012.are"))));
}

}  // namespace
