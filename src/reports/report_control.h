#pragma once
// The report control: a named report of a report definition file, rendered
// into the print preview by the report window's table rendering.
//
// A definition file is XML of the program's own (README, "Report definitions"):
//
//   <Reports>
//     <Report Name="TLogReport" Title="Member Summary" Database="RovanTlog.mdb">
//       <Source>SELECT ... FROM TLogReport ORDER BY RecordNumber</Source>
//     </Report>
//   </Reports>
//
// Database names the file the source is read from; a name without a folder
// lies beside the definition file.

#include "platform/print/document.h"

#include <QString>

namespace reports {

class ReportControl {
public:
    // Reads report reportName of the definition file. False when the file
    // cannot be read or holds no such report (the user is told); nothing is
    // loaded then.
    bool LoadReport(const QString& fileName, const QString& reportName);
    bool loaded() const { return !source_.isEmpty(); }
    QString title() const { return title_; }
    QString source() const { return source_; }
    QString databasePath() const { return database_; }

    // Renders the loaded report into the preview; nothing without one. A
    // database that does not exist is told to the user.
    void Render(platform::print::Document& preview);

private:
    QString title_, source_, database_;
};

}  // namespace reports
