// Tools > "View Currency of Stored Data": every register with the times its
// memory image and TCP/IP configuration were stored.

#include "tools_fixture.h"

#include "platform/forms/events.h"
#include "platform/forms/form.h"
#include "tools/frm_view_data.h"

#include <QTest>

using namespace platform::forms;

namespace {

class ViewData : public ToolsFixture {
protected:
    // The grid's rows below the heading as "number|name|image|tcp", and its
    // height in heading rows (15 twips a pixel); the window is closed with Ok.
    QStringList shown(int* heightRows = nullptr)
    {
        QStringList out;
        modals->onModal(QStringLiteral("frmViewData"), [&](Form& form) {
            auto& f = static_cast<frmViewData&>(form);
            doEvents();
            FlexGrid* g = f.vsFgViewData;
            EXPECT_EQ(g->TextMatrix(0, 2), QStringLiteral("Ram Image Updated"));
            EXPECT_EQ(f.Caption(), exeName + QStringLiteral(", View Currency of Stored Data"));
            for (int r = 1; r < g->Rows(); ++r)
                out << QStringList{g->TextMatrix(r, 0), g->TextMatrix(r, 1), g->TextMatrix(r, 2), g->TextMatrix(r, 3)}
                           .join(QLatin1Char('|'));
            if (heightRows)
                *heightRows = (g->height() * 15 - 50 + g->RowHeight(0) / 2) / g->RowHeight(0);
            f.btClose->click();
        });
        trigger("mnuViewStoredData");
        EXPECT_EQ(modals->pending(), 0u);
        return out;
    }
};

TEST_F(ViewData, NoRegistersShowOnlyTheHeading)
{
    int height = 0;
    EXPECT_TRUE(shown(&height).isEmpty());
    EXPECT_EQ(height, 24);
}

TEST_F(ViewData, EachRegisterShowsItsStoredTimesOrBlanks)
{
    addRegister(QStringLiteral("000012"), 1170, QStringLiteral("Bar"));
    addRegister(QStringLiteral("000013"), 1170);  // no name, nothing stored
    addRegister(QStringLiteral("127.0.0.31"), 1300, QStringLiteral("Net"));
    exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RecordNumber, RegType, Data, DateUpdated) "
                        "VALUES ('000012', 0, 1170, 'AA', '01/02/2026 10:11:12')"));
    exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RecordNumber, RegType, Data, DateUpdated) "
                        "VALUES ('000012', 1, 1170, 'BB', '01/02/2026 10:11:12')"));
    // An imported image carries no time.
    exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RecordNumber, RegType, Data) VALUES ('000013', 0, 1170, 'AA')"));
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, DateUpdated) VALUES ('127.0.0.31', '03/04/2026')"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("000012|Bar|01/02/2026 10:11:12|"), QStringLiteral("000013|||"),
                                    QStringLiteral("127.0.0.31|Net||03/04/2026")}));
}

}  // namespace
