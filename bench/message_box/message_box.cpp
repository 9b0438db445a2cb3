// A message box over long texts (200 lines, a 10,000-character word, 1 MB of
// trace lines): built, shown and painted, beside its floor, a bare read-only
// QPlainTextEdit of the same size showing the same text. Reports both and
// their ratio for each text.

#include "platform/forms/boxes.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

QString g_texts[3];
const char* const kNames[3] = {"200 lines", "10000-character word", "1 MB"};
std::map<std::string, double> g_ms;

void fillTexts()
{
    for (int i = 1; i <= 200; ++i)
        g_texts[0] += QStringLiteral("Line %1 of the fault report\r\n").arg(i);
    g_texts[1] = QStringLiteral("Cannot open ") + QString(10000, QLatin1Char('x'));
    while (g_texts[2].size() < 1024 * 1024)
        g_texts[2] += QStringLiteral("Recv: 0A 30 31 32 FF 00 17 4E 41 4B retrying the packet\r\n");
}

// Shown and painted once, as a dealer first sees it.
void showPainted(QWidget* w)
{
    w->show();
    (void)QTest::qWaitForWindowExposed(w);
    w->repaint();
    QApplication::processEvents();
}

void BM_MessageBox(benchmark::State& state)
{
    const QString& text = g_texts[state.range(0)];
    for (auto _ : state) {
        platform::forms::MessageBoxWindow w =
            platform::forms::buildMessageBox(text, platform::forms::vbOKOnly + platform::forms::vbCritical,
                                             QStringLiteral("Error"));
        showPainted(w.box.get());
        w.box->hide();
    }
}

void BM_PlainTextFloor(benchmark::State& state)
{
    QString text = g_texts[state.range(0)];
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.setReadOnly(true);
        edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        edit.setPlainText(text);
        edit.resize(1066, 600);
        showPainted(&edit);
        edit.hide();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fillTexts();
    benchmark::Initialize(&argc, argv);
    for (int i = 0; i < 3; ++i) {
        benchmark::RegisterBenchmark((std::string("MessageBox/") + kNames[i]).c_str(), BM_MessageBox)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("PlainTextFloor/") + kNames[i]).c_str(), BM_PlainTextFloor)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond);
    }
    // The ratios from plain timings, so they are reported whatever reporter runs.
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const Run& r : runs)
                g_ms[r.benchmark_name()] = r.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string box = "MessageBox/", bare = "PlainTextFloor/";
    for (const auto& [name, ms] : g_ms) {
        if (name.rfind(box, 0) != 0)
            continue;
        const auto f = g_ms.find(bare + name.substr(box.size()));
        if (f != g_ms.end() && f->second > 0)
            std::printf("message box / floor, %s: %.2f\n", name.substr(box.size()).c_str(), ms / f->second);
    }
    benchmark::Shutdown();
    return 0;
}
