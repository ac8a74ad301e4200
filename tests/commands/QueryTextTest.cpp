// The DIST and ID log entries, byte for byte: printf's "%15.6f" fields in the C
// locale, whatever the locale of the process.
#include <gtest/gtest.h>

#include <clocale>

#include "commands/QueryCommands.h"
#include "interaction/QtPrinting.h"

TEST(QueryTextTest, DistanceAndPointTextsAreFixedFields)
{
    // A decimal comma in the C library must not reach the log.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(DistanceText(gp_Pnt(0, 0, 0), gp_Pnt(3, 4, 0)),
              "Distance=       5.000000\ndx=       3.000000  dy=       4.000000  dz=       0.000000");
    EXPECT_EQ(PointText(gp_Pnt(1.5, -2, 0)), "X=       1.500000  Y=      -2.000000  Z=       0.000000");
    // Wider values push the field out, as printf does.
    EXPECT_EQ(PointText(gp_Pnt(-123456789.25, 0, 1e-7)),
              "X=-123456789.250000  Y=       0.000000  Z=       0.000000");
    std::setlocale(LC_ALL, "C");
}
