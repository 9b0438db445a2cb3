/*
 * Runs stored SQL selections on the current database and lays the rows out in the print preview.
 * Form_Load fills the source list; choosing a source opens its query on datReport, sets the page
 * orientation and fills the sort list from the recordset's fields. Execute adds an order clause to
 * the query, refreshes datReport and renders it, and the page set-up button renders that recordset
 * again. The title words, the sort text and datReport carry state from one handler to the next, so
 * a source has to be chosen before a list report is rendered.
 */
#include "reports/frm_report_print.h"

#include "common/config.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/control_table.h"
#include "platform/forms/vb.h"
#include "reports/mdl_tlog.h"
#include "reports/report_render.h"

#include <QPainter>

using namespace platform::forms;
using platform::print::orLandscape;
using platform::print::orPortrait;

QString frmReportPrint::sortDescription;

namespace {

constexpr const char* kModule = "frmReportPrint";
constexpr int kTLogSource = 3;  // the transaction-log report's list position

// The Page Setup button's picture: a small page with lines of text.
QPixmap pageSetupPicture(QSize size)
{
    // For a size of 30 by 14 the page is 10 by 10 with its corner at (10, 2), and the text lines
    // fall at y 5, 7 and 9, each from x 12 to 17. The outline is drawn one pixel smaller than the
    // page because drawRect with a one-pixel pen reaches one pixel past the rectangle's size.
    QPixmap pm(size);
    pm.fill(vbColor(0x8000000F));
    QPainter p(&pm);
    const QRect page(size.width() / 2 - 5, 2, 10, size.height() - 4);
    p.fillRect(page, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(page.adjusted(0, 0, -1, -1));
    for (int y = page.top() + 3; y < page.bottom() - 1; y += 2)
        p.drawLine(page.left() + 2, y, page.right() - 2, y);
    return pm;
}

}  // namespace

namespace {
using F = frmReportPrint;
// Rectangles are left, top, width and height in twips, relative to the named parent. The two
// optSortOrder rows form one control array told apart by index: 0 is ascending, 1 descending, and
// Execute reads only element 0.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Frame, .name = "Frame1", .caption = "Select Report", .rect = {120, 0, 9600, 900},
     .member = to<&F::Frame1>},
    {.kind = Kind::Combo, .name = "cbSource", .rect = {240, 360, 2775, 315}, .parent = "Frame1",
     .member = to<&F::cbSource>, .click = call<&F::cbSource_Click>},
    {.kind = Kind::Label, .name = "lblSortBy", .caption = "Sort By:", .rect = {3240, 405, 735, 255}, .parent = "Frame1",
     .member = to<&F::lblSortBy>},
    {.kind = Kind::Combo, .name = "cboSortField", .rect = {3960, 360, 1935, 315}, .parent = "Frame1",
     .member = to<&F::cboSortField>},
    {.kind = Kind::Frame, .name = "fraSortOrder", .caption = "Sort Order", .rect = {6120, 120, 1815, 675},
     .parent = "Frame1", .member = to<&F::fraSortOrder>},
    {.kind = Kind::Option, .name = "optSortOrder", .caption = "Asc", .rect = {120, 300, 735, 255},
     .parent = "fraSortOrder", .index = 0, .member = to<&F::optSortOrder>},
    {.kind = Kind::Option, .name = "optSortOrder", .caption = "Desc", .rect = {960, 300, 735, 255},
     .parent = "fraSortOrder", .index = 1, .member = to<&F::optSortOrder>},
    {.kind = Kind::Button, .name = "btnExecute", .caption = "Execute", .rect = {8160, 285, 1215, 420},
     .parent = "Frame1", .tip = "Run the report . . .", .member = to<&F::btnExecute>,
     .click = call<&F::btnExecute_Click>},
};
// Made after the preview, whose toolbar takes it (ConfigureButtons).
constexpr ControlRow kPageSetupButton[] = {
    {.kind = Kind::Picture, .name = "picBtn", .index = 0, .member = to<&F::picBtn>},
};
}  // namespace

// The steps depend on each other: the preview must exist before ConfigureButtons can hand it the
// button, and img must hold the picture before FrameBtn draws it. The source list stays empty
// until Form_Load.
frmReportPrint::frmReportPrint() : FormInstance(QStringLiteral("frmReportPrint"))
{
    setCaption(QStringLiteral("RovanLink Reports"));
    setVbWindowState(vbMaximized);
    setEscapeUnloads(true);
    buildControls(*this, kControls);
    // The preview and the data control are no controls a table makes.
    vsPrnReport = new platform::print::PrintPreview(clientArea(), QStringLiteral("vsPrnReport"));
    placeTwips(vsPrnReport, 120, 960, 9480, 6000);
    datReport = new DataControl(this);
    datReport->setObjectName(QStringLiteral("datReport"));
    img.push_back(pageSetupPicture(QSize(30, 14)));
    buildControls(*this, kPageSetupButton);
    setClientSizeTwips(9840, 7200);

    // All members of the array share one set of handlers, which receive the member's index as
    // their first argument.
    picBtn.wire([this](int index, PictureBox& p) {
        p.MouseDown = [this, index](int b, int s, float x, float y) { picBtn_MouseDown(index, b, s, x, y); };
        p.MouseMove = [this, index](int b, int s, float x, float y) { picBtn_MouseMove(index, b, s, x, y); };
        p.MouseUp = [this, index](int b, int s, float x, float y) { picBtn_MouseUp(index, b, s, x, y); };
        p.DblClick = [this, index] { picBtn_DblClick(index); };
    });
}

// Stores itemData in the next slot of sourceSqlList and writes the slot number into the entry's
// item data. storedText goes back through that number, so the lookup does not depend on where the
// combo box placed the entry.
int frmReportPrint::addCBOItem(ComboBox* cbo, const QString& item, const QString& itemData)
{
    FS_PROC(kModule, "Function addCBOItem", faults::fsArgs("item", item, "itemData", itemData));
    if (item.isEmpty())
        return 0;
    // The list grows only when the slot does not exist yet; after sourceCount is reset to 0,
    // existing slots are overwritten.
    if (sourceSqlList.size() <= sourceCount)
        sourceSqlList.resize(sourceCount + 1);
    sourceSqlList[sourceCount] = itemData;
    cbo->AddItem(item);
    cbo->setItemData(cbo->NewIndex(), sourceCount);
    ++sourceCount;
    return cbo->NewIndex();
}

void frmReportPrint::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    ConfigureButtons();
    // The database name must be set before a source is chosen, because cbSource_Click refreshes
    // datReport against it.
    datReport->setDatabaseName(currentDatabasePath);
    sourceCount = 0;
    // The first letter of each stored text is the orientation, P for portrait or L for landscape,
    // and the SQL begins at the second character. The order of these calls matters too:
    // cbSource_Click picks the title words by list position, 0 for departments and 1 or 2 for
    // products.
    addCBOItem(cbSource, QStringLiteral("Departments"),
               QStringLiteral("PSELECT DeptNum As Dept, DEPTDescription As Description, Price FROM tblDepartments"));
    addCBOItem(cbSource, QStringLiteral("Products - 3 Prices"),
               QStringLiteral("PSELECT Code ,Description1 AS Description, DeptNum AS Dept, Price1, Price2, Price3 "
                              "FROM tblPluRetail"));
    addCBOItem(cbSource, QStringLiteral("Products - 7 Prices"),
               QStringLiteral("LSELECT Code ,Description1 AS Description, DeptNum AS Dept, Price1, Price2, Price3, "
                              "Price4, Price5, Price6, Price7 FROM tblPluRetail"));
    cbSource->setListIndex(0);
    optSortOrder(0).setValue(true);
}

void frmReportPrint::Form_Resize()
{
    FS_PROC(kModule, "Sub Form_Resize");
    // The preview keeps its place and fills the rest, with the gap of its
    // left side on the right and below. A window too small for it (or
    // minimised) leaves it as it is.
    try {
        // With the preview at (8, 64) and a client area of 656 by 480, the preview becomes 640
        // wide (656 - 16) and 408 high (480 - 64 - 8).
        const int left = vsPrnReport->x(), top = vsPrnReport->y();
        const int width = clientArea()->width() - 2 * left, height = clientArea()->height() - top - left;
        // The error goes no further than the catch below, which notes it; the jump skips the
        // resize.
        if (width <= 0 || height <= 0)
            platform::raise(380, {}, objectName());
        vsPrnReport->resize(width, height);
    } catch (const platform::RuntimeError& e) {
        platform::noteError(e);
    }
}

QString frmReportPrint::storedText() const
{
    const int at = cbSource->ListIndex();
    // value() gives an empty string for a slot outside the list instead of failing, so callers
    // then see neither a letter nor SQL.
    return sourceSqlList.value(int(cbSource->ItemData(at)));
}

// Prepares everything Execute relies on: the title words, the orientation and the sort list. The
// query is opened here already, unsorted, because its field names are what the sort list offers.
void frmReportPrint::cbSource_Click()
{
    FS_PROC(kModule, "Sub cbSource_Click");
    const int position = cbSource->ListIndex();
    const QString stored = storedText();
    if (position != kTLogSource) {
        datReport->setRecordSource(stored.mid(1));
        datReport->Refresh();
    }
    if (position == 0) {
        reportTitlePrefix = QStringLiteral("Departments from ");
        reportItemWord = QStringLiteral("Department");
    } else if (position == 1 || position == 2) {
        reportTitlePrefix = QStringLiteral("Products from ");
        reportItemWord = QStringLiteral("Product");
    }
    // Any first letter other than L, or an empty text, gives portrait.
    vsPrnReport->setOrientation(stored.startsWith(QLatin1Char('L')) ? orLandscape : orPortrait);
    const bool sorting = position != kTLogSource;
    cboSortField->Clear();
    lblSortBy->setEnabled(sorting);
    cboSortField->setEnabled(sorting);
    fraSortOrder->setEnabled(sorting);
    if (!sorting)
        return;
    // These fields belong to the recordset opened by the Refresh above, so the query has to run
    // before the sort list can be filled.
    platform::dao::FieldList& fields = datReport->Recordset().Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        cboSortField->AddItem(fields(i).Name());
        // Item data holds the column's position in the SELECT counted from 1, as ORDER BY expects.
        // For the departments, Dept is 1, Description 2 and Price 3.
        cboSortField->setItemData(cboSortField->NewIndex(), i + 1);
    }
    if (cboSortField->ListCount() > 0)
        cboSortField->setListIndex(0);
}

void frmReportPrint::btnExecute_Click()
{
    FS_PROC(kModule, "Sub btnExecute_Click");
    // The pointer found on entry is kept so that the end of the run can put it back.
    const int pointer = mousePointer();
    setMousePointer(vbHourglass);
    if (cbSource->ListIndex() == kTLogSource) {
        // The log table is rebuilt before the report is rendered. The definition file is taken
        // from the folder in setting 40, where doTLogReport also looks for its database.
        doTLogReport();
        VSReport1.LoadReport(getConfig(40).toString() + QStringLiteral("\\MemberSummary.xml"), QStringLiteral("TLogReport"));
        vsPrnReport->setOrientation(orPortrait);
        VSReport1.Render(*vsPrnReport);
    } else {
        // Sorting departments by Price with Desc chosen appends " order by 3 desc" to the SQL and
        // makes the sort text " - sorted by Price.". With no sort field selected the SQL runs as
        // stored.
        QString sql = storedText().mid(1);
        const int sortAt = cboSortField->ListIndex();
        if (sortAt >= 0) {
            const QString column = cboSortField->List(sortAt);
            // Code is the one column sorted by another field, Code14, which the SELECT does not
            // list; the others are sorted by column number, which also works for aliases such as
            // Dept.
            if (column == QLatin1String("Code"))
                sql += QStringLiteral(" order by Code14");
            else
                sql += QStringLiteral(" order by ") + QString::number(cboSortField->ItemData(sortAt));
            sortDescription = QStringLiteral(" - sorted by ") + column + QStringLiteral(".");
            sql += optSortOrder(0).Value() ? QStringLiteral(" asc") : QStringLiteral(" desc");
        }
        datReport->setRecordSource(sql);
        datReport->Refresh();
        RenderRecordset(*vsPrnReport, datReport->Recordset().rs(), 0);
    }
    setMousePointer(pointer);
}

void frmReportPrint::RenderRecordset(platform::print::PrintPreview& preview, platform::dao::Recordset& rs, float maxh)
{
    // The rendering traces itself under this form's name.
    reports::RenderRecordset(preview, rs, maxh,
                             {reportTitlePrefix, reportItemWord, sortDescription, currentDatabasePath});
}

void frmReportPrint::ConfigureButtons()
{
    FS_PROC(kModule, "Sub ConfigureButtons");
    for (const auto& [index, pic] : picBtn.members()) {
        pic->setBorderStyle(0);
        pic->setToolTip(QStringLiteral("Page Setup"));
        // On the preview's toolbar, after its own buttons.
        pic->setFixedSize(30, 14);
        // The test on the parent keeps a button that has already moved to the toolbar from being
        // added a second time.
        if (pic->parentWidget() == clientArea())
            vsPrnReport->addTool(pic);
        // Drawn after the size is fixed, since FrameBtn makes its pixmap from the button's current
        // width and height.
        FrameBtn(*pic, false);
    }
}

// Redraws the whole button: background, picture, then the edges. Raised, it has highlight at the
// top and left and shadow at the bottom and right; pushed, the two colours change places.
void frmReportPrint::FrameBtn(PictureBox& pic, bool bPushed)
{
    FS_PROC(kModule, "Sub FrameBtn", faults::fsArgs("bPushed", bPushed));
    const QColor highlight = vbColor(long(0x80000014)), shadow = vbColor(long(0x80000010));
    const int w = pic.width(), h = pic.height();
    QPixmap pm(w, h);
    pm.fill(vbColor(pic.BackColor()));
    QPainter p(&pm);
    const size_t index = size_t(std::max(0, pic.Index));
    // A button without a picture in img gets only its background and edges.
    if (index < img.size())
        p.drawPixmap(0, 0, img[index]);
    // Two boxes: the first's right and bottom sides and the second's top and
    // left sides (100 twips out) fall outside the picture.
    const int out = twipsToPixels(100);
    p.setPen(bPushed ? shadow : highlight);
    p.drawRect(QRect(0, 0, w, h));
    p.setPen(bPushed ? highlight : shadow);
    // drawRect reaches one pixel past the rectangle, so for a button of 30 by 14 the corner (28,
    // 12) puts the visible sides at x 29 and y 13, the last column and row.
    p.drawRect(QRect(QPoint(-out, -out), QPoint(w - 2, h - 2)));
    // Painting must end before the pixmap is passed on, because Qt does not expect a pixmap to be
    // copied while a painter is active on it.
    p.end();
    pic.setPicture(pm);
}

void frmReportPrint::picBtn_MouseDown(int Index, int Button, int Shift, float X, float Y)
{
    FS_PROC(kModule, "Sub picBtn_MouseDown", faults::fsArgs("Index", Index, "Button", Button, "X", X, "Y", Y));
    if (Button != vbLeftButton)
        return;
    PictureBox& pic = picBtn(Index);
    // The "*" means that a release now would count as a click. picBtn_MouseMove keeps it up to
    // date and picBtn_MouseUp reads it.
    pic.Tag = QStringLiteral("*");
    FrameBtn(pic, true);
}

void frmReportPrint::picBtn_MouseMove(int Index, int Button, int Shift, float X, float Y)
{
    FS_PROC(kModule, "Sub picBtn_MouseMove", faults::fsArgs("Index", Index, "Button", Button, "X", X, "Y", Y));
    if (Button != vbLeftButton)
        return;
    PictureBox& pic = picBtn(Index);
    // X and Y arrive in twips while the widget's size is in pixels, hence the conversion. Dragging
    // off the button raises it and cancels the click; dragging back restores both.
    const bool inside =
        X >= 0 && X <= pic.width() * kTwipsPerPixel && Y >= 0 && Y <= pic.height() * kTwipsPerPixel;
    pic.Tag = inside ? QStringLiteral("*") : QString();
    FrameBtn(pic, inside);
}

void frmReportPrint::picBtn_MouseUp(int Index, int Button, int Shift, float X, float Y)
{
    FS_PROC(kModule, "Sub picBtn_MouseUp", faults::fsArgs("Index", Index, "Button", Button, "X", X, "Y", Y));
    if (Button != vbLeftButton)
        return;
    PictureBox& pic = picBtn(Index);
    // The tag is read before it is cleared, and the button is drawn raised only after the action
    // has returned.
    if (pic.Tag == QLatin1String("*"))
        picBtn_DblClick(Index);
    pic.Tag.clear();
    FrameBtn(pic, false);
}

// Serves both a real double click and a completed single click, which picBtn_MouseUp passes on.
void frmReportPrint::picBtn_DblClick(int Index)
{
    FS_PROC(kModule, "Sub picBtn_DblClick", faults::fsArgs("Index", Index));
    if (Index != 0)
        return;
    vsPrnReport->PageSetup();  // whatever was chosen, the report is laid out again
    if (cbSource->ListIndex() == kTLogSource) {
        VSReport1.Render(*vsPrnReport);
        return;
    }
    // The list report is drawn from the recordset datReport already holds, without a new query,
    // while the transaction-log branch above opens its database again through VSReport1.
    vsPrnReport->StartDoc();
    RenderRecordset(*vsPrnReport, datReport->Recordset().rs(), 0);
    vsPrnReport->EndDoc();
}
