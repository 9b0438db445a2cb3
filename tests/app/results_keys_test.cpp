// The communications results window by keyboard: Enter presses Ok wherever
// the focus is, also in the results text.

#include "editor_fixture.h"

#include "link/forms/frm_comms_results.h"
#include "platform/forms/events.h"

#include <QApplication>
#include <QTextEdit>
#include <QTest>

using namespace platform::forms;

namespace {

class ResultsKeys : public EditorData {};

TEST_F(ResultsKeys, EnterPressesOkAlsoFromTheResultsText)
{
    for (bool inText : {true, false}) {
        SCOPED_TRACE(inText);
        frmCommsResult& r = frmCommsResult::instance();
        r.Show(vbModeless, &frmMain::instance());
        makeReady(r);
        if (inText)
            r.txtCommsResults->setFocus();
        else
            r.btClose->setFocus();
        doEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(frmCommsResult::loaded());
        frmCommsResult::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
