// libFuzzer target: arbitrary bytes as a drawing file, read into a fresh
// database. Any crash, sanitizer report or leak is a reader fault, and so is a
// text that the pair-by-pair reader and the whole document's tree read
// differently (one loads it and the other does not, or they load different drawings).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QCoreApplication>

#include "database/DbClassRegistry.h"
#include "database/DrawingFile.h"
#include "database/VexlorDatabase.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    RegisterDbClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    VexlorDatabase byPairs, asTree;
    const bool pairsLoaded = LoadDrawingXml(byPairs, text);
    const bool treeLoaded = LoadDrawingXmlAsTree(asTree, text);
    if (pairsLoaded != treeLoaded || (pairsLoaded && StoreDrawingXml(byPairs) != StoreDrawingXml(asTree))) {
        std::fprintf(stderr, "read pair by pair: %d, as a tree: %d\n", int(pairsLoaded), int(treeLoaded));
        std::abort();
    }
    return 0;
}
