// The test runner fails a case in which the program ended unasked, as it
// fails one that shows a dialog nobody expected.

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct CaseRun {
    int exitCode = -1;
    QByteArray out;
};

CaseRun runCase(const char* name)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(RUNNER_CHILD), {QStringLiteral("--gtest_filter=Ends.") + QString::fromLatin1(name)});
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

}  // namespace

TEST(TestRunner, AnEndTheCaseDidNotAskForFailsIt)
{
    const CaseRun unasked = runCase("OneTheCaseDidNotAskFor");
    EXPECT_EQ(unasked.exitCode, 1) << unasked.out.toStdString();
    EXPECT_TRUE(unasked.out.contains("The program ended with code 0, which the test did not ask for."))
        << unasked.out.toStdString();
    EXPECT_TRUE(unasked.out.contains("[  FAILED  ] Ends.OneTheCaseDidNotAskFor"));

    const CaseRun asked = runCase("OneTheCaseAskedFor");
    EXPECT_EQ(asked.exitCode, 0) << asked.out.toStdString();
    EXPECT_TRUE(asked.out.contains("[  PASSED  ] 1 test."));
}
