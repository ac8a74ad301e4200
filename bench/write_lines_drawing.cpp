// Writes the benchmarks' drawing of short lines to a file of your choosing, for
// measuring outside a benchmark (bench/compare_launch.py opens it in the program).
// Usage: write_lines_drawing LINES FILE
#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "BenchKit.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool number = false;
    const int lines = argc == 3 ? QString::fromLocal8Bit(argv[1]).toInt(&number) : 0;
    if (!number || lines < 0) {
        std::fputs("usage: write_lines_drawing LINES FILE\n", stderr);
        return 2;
    }
    if (!WriteDrawingOfLines(lines, QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
