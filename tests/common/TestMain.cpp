// Every test program runs inside a Qt application object so that code which
// posts to the GUI thread behaves as it does in the program.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/LeakCheckedRenderer.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    KeepRendererForLeakCheck();
    // The platform comes from QT_QPA_PLATFORM: xcb for GUI tests, offscreen otherwise.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
