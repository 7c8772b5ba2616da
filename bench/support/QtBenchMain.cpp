/*
 * Builds the Qt application the benchmarks need, optionally with the program's font, then hands
 * the run to Google Benchmark.
 */
#include "QtBenchMain.h"

#include <QApplication>
#include <QFont>

#include <benchmark/benchmark.h>

int RunQtBenchmarks(int argc, char** argv, BenchFont font)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (font == BenchFont::Program) {
        QFont programFont(QStringLiteral("DejaVu Sans"));
        programFont.setPointSize(9);
        QApplication::setFont(programFont);
    }
    // QApplication has already removed its own flags from argc/argv. Any argument left over is
    // reported, and the exit code is 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
