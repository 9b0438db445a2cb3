// The README's "try it by hand", driven through the windows by mouse: a fresh
// emulated register with its type's profile, added in the register window with
// the window's own settings, tested, then RETRIEVE with every box ticked and an
// X read, and SEND with every box ticked; every result line is Ok.

#include "command_fixture.h"
#include "loopback.h"

#include "app/frm_reg_select.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "editors/keyboards/fr_dkeys.h"
#include "editors/register_settings/fr_comm_settings.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/veltra_mws.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/tab_control.h"
#include "platform/forms/vb.h"
#include "regsim_profiles.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <string_view>

namespace {

using cmdtest::Line;
using platform::dao::Parameters;
using namespace platform::forms;

struct Walk {
    const char* name;
    int16_t type;
    int link;  // commsSerial, commsHttp or commsMws
    // The register's number as typed in the window and as the results show it.
    const char* typed;
    const char* shown;
    // The direct keys the profile's keyboard places on free keys 1 to n.
    int placedDirectKeys;
};

class Walkthrough : public cmdtest::CommandFixture, public ::testing::WithParamInterface<Walk> {
protected:
    void TearDown() override
    {
        tcp.reset();
        pty.reset();
        platform::comm::setPortDevice(1, QString());
        CommandFixture::TearDown();
    }
    // regsim --type T --number N --profile, or --tcp ADDRESS --profile on an
    // address of the test's own (the README's is left to a user's emulator).
    void startRegister(const Walk& w)
    {
        auto store = std::make_shared<regsim::RecordStore>();
        regsim::defineProfile(*store, w.type);
        if (w.link == commsSerial) {
            pty = std::make_unique<regsim::PtyRegister>(w.type, QString::fromLatin1(w.typed).toInt());
            pty->useStore(store);
            ASSERT_TRUE(pty->open());
            platform::comm::setPortDevice(1, pty->devicePath());  // ORV_COMM1=<device>
            return;
        }
        const QString address = testsupport::inLoopbackBlock(QString::fromLatin1(w.typed));
        tcp = std::make_unique<regsim::TcpRegister>(w.type, address, 80);
        if (!tcp->listenHttp()) {  // no right to bind port 80: a high port
            tcp = std::make_unique<regsim::TcpRegister>(w.type, address, 18085);
            ASSERT_TRUE(tcp->listenHttp());
        }
        ASSERT_TRUE(tcp->listenMws());
        tcp->setOpenRealm();
        tcp->shareStore(store);
        rvlink::tcpLinks().httpPort = tcp->httpPort();
    }
    static void click(QWidget* w)
    {
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
        doEvents();
    }
    // EC&R's, Add New Register, the number typed, the type chosen, Save New
    // Register, Test Comms.
    void addAndTest(const Walk& w)
    {
        modals->onModal(QStringLiteral("frCommSettings"), [&](Form& form) {
            auto& f = static_cast<frCommSettings&>(form);
            doEvents();
            click(f.btAddRegister);
            click(f.tbRegno);
            QTest::keyClicks(f.tbRegno, testsupport::inLoopbackBlock(QString::fromLatin1(w.typed)));
            click(f.tbRegisterName);
            bool found = false;
            for (int i = 0; i < f.cbRegisterType->ListCount() && !found; ++i)
                if (f.cbRegisterType->List(i).startsWith(QString::number(w.type) + QLatin1Char(' '))) {
                    f.cbRegisterType->setListIndex(i);
                    found = true;
                }
            ASSERT_TRUE(found) << w.type;
            if (w.link == commsHttp)
                click(&f.opTransport(1));  // Web
            click(f.btAddRegister);
            dialogs->answer(vbOK, QStringLiteral("Comms established to register ") + testsupport::inLoopbackBlock(QString::fromLatin1(w.shown)));
            click(f.btCommand);
        });
        click(main().cmdEditECR);
        EXPECT_FALSE(frCommSettings::loaded());
    }
    static void clickTab(TabControl* t, int tab)
    {
        QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(tab).center());
        doEvents();
        ASSERT_EQ(t->Tab(), tab);
    }
    // Marks the register's row in the selection window, then clicks its action button.
    void chooseByMouse()
    {
        modals->onModal(QStringLiteral("frmRegSelect"), [](Form& form) {
            auto& f = static_cast<frmRegSelect&>(form);
            doEvents();
            FlexGrid* g = f.vsFgRegisters;
            // The register last used is marked already; an unmarked row takes a click.
            if (g->TextMatrix(1, 4) != QLatin1String("Yes"))
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                              QPoint(g->columnViewportPosition(0) + 10, g->rowViewportPosition(0) + 3));
            QTest::mouseClick(f.btCommand, Qt::LeftButton);
        });
    }
    // The register's lines of the last command: each Ok, but for the data a
    // type does not have ("Not Supported", also "(No FDS)") and, on SEND, the
    // kinds a fresh register held none of ("No data to send").
    void expectAllOk(const QString& ecr, const char* command)
    {
        const std::vector<Line> got = linesOf(ecr);
        EXPECT_GE(got.size(), 1u) << command;
        int okLines = 0;
        for (const Line& l : got) {
            if (l.word == QLatin1String("Ok")) {
                ++okLines;
                continue;
            }
            const bool lacking = l.reason.startsWith(QLatin1String("Not Supported")) ||
                (std::string_view(command) == "SEND" && l.reason == QLatin1String("No data to send"));
            EXPECT_TRUE(lacking) << command << ": " << l.op.toStdString() << " " << l.word.toStdString() << " "
                                 << l.reason.toStdString();
        }
        EXPECT_GE(okLines, 1) << command;
    }
    std::unique_ptr<regsim::PtyRegister> pty;
    std::unique_ptr<regsim::TcpRegister> tcp;
};

TEST_P(Walkthrough, AddTestRetrieveSendAndAnXRead)
{
    const Walk& w = GetParam();
    startRegister(w);
    const QString ecr = testsupport::inLoopbackBlock(QString::fromLatin1(w.shown));

    addAndTest(w);
    ASSERT_TRUE(commsResultShown);
    EXPECT_EQ(lines().size() >= 1 ? lines().front().op : QString(), QStringLiteral("Comms Test"));
    expectAllOk(ecr, "Test Comms");

    // RETRIEVE: Tick All, an X read saved where the dialog proposes.
    click(main().cmdClearGet);
    clickTab(main().sstGet, 2);  // "X/Z Reads"
    click(&main().optCallingSales(0));
    dialogs->answerSave(dataFile(QStringLiteral("xread.csv")));
    chooseByMouse();
    click(main().cmdRetrieve);
    expectAllOk(ecr, "RETRIEVE");
    EXPECT_EQ(lines().back(), own("", "Finished"));
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("xread.csv"))));
    // The layouts the register reported (or, for the types that report
    // capacities, the fixed layouts the program writes from them).
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM FDS WHERE RegisterNumber = ? AND FileNumber = 17"),
                    Parameters{ecr})
                  .toInt(),
              0);

    // The keys the keyboard places, which the direct key editor lists: its
    // window opens over the main window after the run, shows them and closes
    // on its Cancel.
    if (w.placedDirectKeys > 0) {
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DirectKey WHERE RegisterNumber = ? AND IsPreset = Yes"),
                        Parameters{ecr})
                      .toInt(),
                  w.placedDirectKeys);
        QStringList listed;
        modals->onModal(QStringLiteral("frDKeys"), [&](Form& form) {
            auto& f = static_cast<frDKeys&>(form);
            doEvents();
            EXPECT_TRUE(f.vsFgDkeys->isVisible() && f.vsFgDkeys->isEnabled());
            for (int row = 1; row < f.vsFgDkeys->Rows(); ++row)
                listed << f.vsFgDkeys->TextMatrix(row, 0) + QLatin1Char('/') + f.vsFgDkeys->TextMatrix(row, 1);
            click(f.btCancel);
        });
        click(main().cmdDirectKeys);
        EXPECT_FALSE(frDKeys::loaded());
        QStringList placed;
        for (int key = 1; key <= w.placedDirectKeys; ++key)
            placed << QStringLiteral("%1/%1").arg(key);
        EXPECT_EQ(listed, placed);
    }

    // SEND: Tick All.
    click(main().cmdClearSend);
    chooseByMouse();
    click(main().cmdSend);
    expectAllOk(ecr, "SEND");
    EXPECT_EQ(lines().back(), own("", "Finished"));
}

INSTANTIATE_TEST_SUITE_P(Registers, Walkthrough,
                         ::testing::Values(Walk{"Serial1020", 1020, commsSerial, "12", "000012", 4},
                                           Walk{"Serial1010", 1010, commsSerial, "12", "000012", 4},
                                           Walk{"Serial801", 801, commsSerial, "12", "000012", 0},
                                           Walk{"Serial820", 820, commsSerial, "12", "000012", 0},
                                           Walk{"Mws1370", 1370, commsMws, "127.0.0.10", "127.0.0.10", 0},
                                           Walk{"Http1370", 1370, commsHttp, "127.0.0.10", "127.0.0.10", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
