// The department editor: the window, its lists and grid, showing and saving one
// department, the commands and the control states.

#include "department_fixture.h"

#include "app/frm_main.h"
#include "common/gui_common.h"
#include "common/record_grid.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using namespace platform::forms;

namespace {

class DepartmentWindow : public DepartmentEditorFixture {};

TEST_F(DepartmentWindow, Screenshot)
{
    addDepartment(1, QStringLiteral("Food"), {{QStringLiteral("Group"), 1}, {QStringLiteral("KeyAttribute"), 4}});
    for (int i = 2; i <= 25; ++i)
        addDepartment(i, QStringLiteral("Department %1").arg(i), {{QStringLiteral("Group"), i % 10}});
    const QByteArray target = qgetenv("ORV_DEPARTMENT_EDITOR_SHOT");
    openWindow([&](frmDepartments& f) {
        const QPixmap shot = f.grab();
        EXPECT_FALSE(shot.isNull());
        if (!target.isEmpty()) {
            EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target)));
            for (int tab = 1; tab < 5; ++tab) {
                f.SSTab1->setTab(tab);
                doEvents();
                f.grab().save(QString::fromLocal8Bit(target).replace(".png", QStringLiteral("-%1.png").arg(tab)));
            }
        }
        close(f);
    });
}

}  // namespace
