#pragma once
// The one output file of a run (sales, GLU and dump files) and the read-only
// attribute of files (module OutputFiles).

#include <QFile>
#include <QByteArrayView>
#include <QString>
#include <memory>

extern QString OutputFileName;
// The open output file; empty while none is open.
extern std::unique_ptr<QFile> outputStream;

// How an output file is written: in place (an existing file is cut to
// nothing first), or under a temporary name in the same folder that takes
// the place of the final name only when the file is closed whole (with the
// mode of the file it replaces, or the owner's alone).
enum class OutputWrite { InPlace, Replace, ReplaceOwnerOnly };
// Creates OutputFileName anew; False after a message when it cannot. A
// replacing file leaves a file (or a symbolic link) of the name as it was
// until closeOutputFile; a name that is no file (a device) is written in place.
bool createOutputFile(OutputWrite how = OutputWrite::InPlace);
// Closes the output file; False (commsErrorCode 47, after a message unless a
// write of this file already gave one) when what was written did not all reach
// it: a replacing file is then removed, and the final name keeps what it held.
bool closeOutputFile();
// Closes the output file without keeping it: a replacing file is removed and
// the final name keeps what it held; a file written in place stays as it is.
void discardOutputFile();
// Appends one line (single-byte code page, CR LF) to the output file. False when
// it cannot: the first failure of a file shows a message and sets commsErrorCode
// 47; the file then takes no more lines.
bool writeOutputLine(const QString& line);
// The same for a line of single bytes, each standing for the character of that
// code (as QString::fromLatin1 reads them); the line may hold several lines
// joined by CR LF.
bool writeOutputLine(const QByteArray& line);
// The same for text already in the file's code page, line ends included.
bool writeOutputText(QByteArrayView bytes);

// The message of an export to a file that failed with a run-time error:
// "Exporting data to file " + name + " was not successful (Error n)." and its
// cause (the disk full, the folder missing, the database held, or what the
// system said: why).
QString exportFailureText(const QString& name, int number, const QString& why = {});
// Why a file could not be written, as the system says it (its error text, or
// that of errno).
QString fileFailure(const QFileDevice& f);

bool isFileReadOnly(const QString& filespec);
