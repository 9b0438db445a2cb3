#pragma once
// The one output file of a run (sales, GLU and dump files) and the read-only
// attribute of files (module OutputFiles).

#include <QFile>
#include <QString>
#include <memory>

extern QString OutputFileName;
// The open output file; empty while none is open.
extern std::unique_ptr<QFile> outputStream;

// Creates OutputFileName anew; False after a message when it cannot.
bool createOutputFile();
void closeOutputFile();
// Appends one line (single-byte code page, CR LF) to the output file.
void writeOutputLine(const QString& line);

bool isFileReadOnly(const QString& filespec);
void ClearReadOnlyFlag(const QString& filespec);
