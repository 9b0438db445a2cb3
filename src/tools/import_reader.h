#pragma once
// What the product, department and pharmacy imports share: the file read once
// to count its lines and once to import them, line by line through the CSV
// scanner, with the progress window up; one transaction on mainWorkspace
// around all of it; the list of bad lines (the 21st ends the import); and the
// closing steps at every end.

#include <QFile>
#include <QVariant>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class RuntimeError;
}
namespace platform::dao {
class Recordset;
}

struct ImportTexts {
    QString kind;            // "Product": "Importing Product Data from file "
    QString preparing;       // the progress window's line before the first line is read
    QString infoSuffix;      // after "Record n of m"
    QString headerWord;      // the first field of a header line in lower case; empty: no header
    // A file that is empty, or whose first line is no header or cannot be read.
    QString invalidText, invalidTitle;
    int invalidIcon = 0;
    // A line whose first field is empty.
    QString noDataText, noDataTitle;
    // The 21st bad line ("There have been 20 lines in the <tooManyKind> import file ").
    QString tooManyKind, tooManyTitle;
    QString badLinesTitle;  // the question after the last line
};

// The outcome of storing one line's row.
enum class RowResult { Stored, Bad, Dropped, Cancel };

class LineImport {
public:
    LineImport(ImportTexts texts, QString file);
    // Rolls back a transaction still open, closes the file and the progress
    // window and restores the mouse pointer.
    ~LineImport();
    LineImport(const LineImport&) = delete;
    LineImport& operator=(const LineImport&) = delete;

    // Counts the file's lines and shows the progress window; false, after
    // the invalid-file message, for an empty file. Raises 53 when the file
    // does not exist and 70 or 75 when it cannot be read.
    bool prepare();
    // Opens table for adding rows, begins the transaction and deletes every
    // row of the table in it.
    std::shared_ptr<platform::dao::Recordset> emptyTable(const QString& table);
    void commitTrans();
    void rollback();

    enum class PassEnd { Read, Stopped, Ended };
    // Reads the file from its first line: Read at its end, Stopped after OK
    // to an unreadable line (the lines before it kept), Ended when the import
    // must end without keeping anything (the message already shown): Cancel,
    // a file with a header that is none, the 21st bad line, or a file whose
    // lines after the header hold no data.
    PassEnd readPass(const std::function<RowResult(int32_t line)>& storeRow);
    // Asks whether to keep the rest when bad lines were listed; true when
    // there were none or the answer is Yes.
    bool keepDespiteBadLines();
    // Ends a pass's progress window.
    void endPass();

    int32_t lineTotal() const { return lineTotal_; }
    int32_t stoppedLine() const { return stoppedLine_; }
    const QString& file() const { return file_; }

private:
    bool readLine(QString& line);
    // True when a file with a header gave no line to store, after the
    // no-data message unless it was shown for a line already.
    bool noData(int32_t dataLines, bool shown) const;

    ImportTexts texts_;
    QString file_;
    std::unique_ptr<QFile> in_;
    int32_t lineTotal_ = 0;
    int32_t stoppedLine_ = 0;
    QString badLines_;
    int16_t badCount_ = 0;
    bool inTrans_ = false;
};

// The value of CsvFields entry index: Null when it received no character.
QVariant csvField(int index);

// The main window's open dialog for an import file, with the data directory
// made the working directory again afterwards; nullopt when cancelled.
std::optional<QString> chooseImportFile(const QString& title, const QString& filter, const QString& initDir,
                                        const QString& proposed);

// A failure outside a single line of the product and department imports:
// the message (53: the file is not there; a storage fault: reportStorageFault)
// and the log line logPrefix + number.
void reportImportFailure(const platform::RuntimeError& e, const QString& file, const QString& what,
                         const QString& logPrefix);

// An import the database's storage ended (busy, locked, full), rolled back:
// the message with the database's reason.
void reportStorageFault(const platform::RuntimeError& e, const QString& what);

// The end of a product or department import that was committed: the message,
// the log line (with the file's line total, or the lines kept when the reading
// stopped at an unreadable line) and the main window's counts.
void reportImportSuccess(const QString& file, const QString& kind, const LineImport& run);
