// The common main of the Qt benchmark programs: a QApplication (offscreen unless the caller's
// environment names a platform) around Google Benchmark's own run.
#pragma once

enum class BenchFont
{
    Default, // Qt's default application font
    Program, // the font the program itself sets (DejaVu Sans, 9 pt)
};

// Runs every benchmark registered with BENCHMARK(); returns main's exit code.
int RunQtBenchmarks(int argc, char** argv, BenchFont font = BenchFont::Default);
