// libFuzzer target: arbitrary bytes as a drawing file, read into a fresh
// database. Any crash, sanitizer report or leak is a reader fault.
#include <cstddef>
#include <cstdint>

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
    VexlorDatabase db;
    LoadDrawingXml(db, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
