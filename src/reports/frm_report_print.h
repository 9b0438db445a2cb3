#pragma once
// The report window (form frmReportPrint, "RovanLink Reports"): the
// department and product list reports chosen, sorted and shown in the print
// preview, with a page set-up button on the preview's top edge. The
// transaction-log report has a place in its source handling (position 3),
// though no entry of the list leads to it.

#include "platform/dao/dao.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_control.h"
#include "platform/forms/form.h"
#include "platform/print/preview.h"
#include "reports/report_control.h"

#include <QGroupBox>
#include <QPixmap>
#include <QStringList>
#include <vector>

class frmReportPrint : public platform::forms::FormInstance<frmReportPrint> {
public:
    frmReportPrint();

    // ---- controls --------------------------------------------------------------
    QGroupBox* Frame1;
    platform::forms::ComboBox* cbSource;
    platform::forms::Label* lblSortBy;
    platform::forms::ComboBox* cboSortField;
    QGroupBox* fraSortOrder;
    platform::forms::ControlArray<platform::forms::OptionButton> optSortOrder{QStringLiteral("optSortOrder")};
    platform::forms::CommandButton* btnExecute;
    platform::print::PrintPreview* vsPrnReport;
    platform::forms::DataControl* datReport;
    reports::ReportControl VSReport1;
    platform::forms::ControlArray<platform::forms::PictureBox> picBtn{QStringLiteral("picBtn")};
    std::vector<QPixmap> img;  // the pictures of the picture buttons (never shown alone)

    // ---- window state ----------------------------------------------------------
    QStringList sourceSqlList;  // orientation letter + SQL, by the item data of the source list
    int sourceCount = 0;
    QString reportTitlePrefix;
    QString reportItemWord;
    // " - sorted by " + column + "."; empty when the program starts, changed only by Execute.
    static QString sortDescription;

    // Adds item with its stored text; returns its list position (0 for an empty item, which adds nothing).
    int addCBOItem(platform::forms::ComboBox* cbo, const QString& item, const QString& itemData);
    void RenderRecordset(platform::print::PrintPreview& preview, platform::dao::Recordset& rs, float maxh);
    void ConfigureButtons();
    void FrameBtn(platform::forms::PictureBox& pic, bool bPushed);

    // ---- handlers ----------------------------------------------------------------
    void cbSource_Click();
    void btnExecute_Click();
    void picBtn_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void picBtn_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void picBtn_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void picBtn_DblClick(int Index);

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    QString storedText() const;
};
