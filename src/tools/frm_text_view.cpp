#include "tools/frm_text_view.h"

#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>

using namespace platform::forms;

namespace {
// The caption names the file shown.
constexpr WindowRow kWindow = {"", BorderStyle::Sizable, StartUpPosition::CenterScreen, 9600, 6600};
}  // namespace

frmTextView::frmTextView() : FormInstance(QStringLiteral("frmTextView"))
{
    setUpWindow(*this, kWindow);
    setEscapeUnloads(true);
    // A plain text view filling the window: no control kind of the tables.
    txtFile = new QPlainTextEdit(clientArea());
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    txtFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFile->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

bool frmTextView::showFile(const QString& path)
{
    FS_PROC("frmTextView", "Function showFile", faults::fsArgs("path", path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The program's files are written in the Windows code page's Latin range.
    QString text = QString::fromLatin1(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    path_ = path;
    setCaption(QFileInfo(path).fileName() + QStringLiteral(" (read only)"));
    txtFile->setPlainText(text);
    Show(vbModeless);
    return true;
}

void frmTextView::Form_Resize()
{
    txtFile->setGeometry(clientArea()->rect());
}
