/*
 * Reads one named report definition from an XML file and prints its query through the shared
 * RenderRecordset. LoadReport keeps the title, the SQL and the database path, and Render needs
 * them from an earlier successful load. The database is opened and closed within each Render, so
 * rendering again reads the data anew.
 */
#include "reports/report_control.h"

#include "faults/fs_guard.h"
#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "reports/report_render.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace platform::dao;

namespace reports {

namespace {
constexpr const char* kModule = "ReportControl";
}

bool ReportControl::LoadReport(const QString& fileName, const QString& reportName)
{
    FS_PROC(kModule, "Function LoadReport", faults::fsArgs("fileName", fileName, "reportName", reportName));
    // Cleared first, so a failed load leaves no earlier definition behind. The new values stay in
    // local variables until all checks have passed.
    title_.clear();
    source_.clear();
    database_.clear();
    const QString path = platform::os::findFile(platform::os::localPath(fileName));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        platform::forms::MsgBox(QStringLiteral("The report definition file '") + fileName +
                                    QStringLiteral("' could not be read."),
                                platform::forms::vbCritical);
        return false;
    }
    QXmlStreamReader xml(&file);
    QString title, database, source;
    bool found = false;
    while (!xml.atEnd() && !found) {
        // False means that an element ended or reading failed, not that the file is finished, so
        // the loop goes on until atEnd. Elements other than Report are entered, which lets a
        // report sit below any outer element.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() != QLatin1String("Report"))
            continue;
        if (xml.attributes().value(QStringLiteral("Name")).compare(reportName, Qt::CaseInsensitive) != 0) {
            xml.skipCurrentElement();
            continue;
        }
        title = xml.attributes().value(QStringLiteral("Title")).toString();
        database = xml.attributes().value(QStringLiteral("Database")).toString();
        while (xml.readNextStartElement()) {
            // If a report has several Source elements, the last one counts.
            if (xml.name() == QLatin1String("Source"))
                source = xml.readElementText().trimmed();
            else
                xml.skipCurrentElement();
        }
        found = true;
    }
    // A source and a database are required, while a missing title is replaced by the report name
    // below.
    if (xml.hasError() || !found || source.isEmpty() || database.isEmpty()) {
        platform::forms::MsgBox(QStringLiteral("The report definition file '") + fileName +
                                    QStringLiteral("' holds no report '") + reportName + QStringLiteral("'."),
                                platform::forms::vbCritical);
        return false;
    }
    const QString local = platform::os::localPath(database);
    title_ = title.isEmpty() ? reportName : title;
    source_ = source;
    // A relative database path starts from the folder of the definition file: "Log.mdb" named in
    // /data/Summary.xml becomes /data/Log.mdb.
    database_ = QFileInfo(local).isRelative() ? QFileInfo(path).dir().filePath(local) : local;
    return true;
}

void ReportControl::Render(platform::print::Document& preview)
{
    FS_PROC(kModule, "Sub Render");
    if (!loaded())
        return;
    // The database's existence is checked here and not in LoadReport, so a load can succeed while
    // the file is absent.
    const QString path = platform::os::findFile(database_);
    if (path.isEmpty()) {
        platform::forms::MsgBox(QStringLiteral("The report database '") + database_ +
                                    QStringLiteral("' does not exist."),
                                platform::forms::vbCritical);
        return;
    }
    DatabasePtr db = DBEngine().Workspaces(0).OpenDatabase(path);
    RecordsetPtr rs = db->OpenRecordset(source_, dbOpenDynaset);
    // The title serves as both heading and item word, and the sort text is empty because any order
    // comes from the definition's SQL.
    RenderRecordset(preview, *rs, 0, {title_ + QStringLiteral(" from "), title_, QString(), path});
    if (rs->isOpen())
        rs->Close();
    db->Close();
}

}  // namespace reports
