/*
 * Checks layer, linetype and document-settings objects on their own, outside any database. It
 * covers defaults, field-by-field equality and Assign, setters that chain, the line style picked
 * from a linetype name, and the own, by-layer and by-block kinds.
 */
#include <gtest/gtest.h>

#include "database/VexlorDatabase.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLinetype.h"

TEST(Layer, Defaults)
{
    VexlorLayer l;
    EXPECT_EQ(l.GetLinetype(), -1);
    EXPECT_FALSE(l.HasMaterial());
    EXPECT_FALSE(l.GetLineWeight().has_value());
    EXPECT_EQ(l.GetTransparency(), 0);
    EXPECT_TRUE(l.On);
    EXPECT_FALSE(l.Locked);
    EXPECT_TRUE(l.Print);
    EXPECT_EQ(l.GetColor(), Color::White());
}

TEST(Layer, EqualityComparesEveryFieldAndNullLineWeightEqualsItself)
{
    VexlorLayer a("Walls"), b("Walls");
    EXPECT_TRUE(a.IsEqual(a));  // a Null line weight is not NaN
    EXPECT_TRUE(a.IsEqual(b));
    b.Transparency = 0.5;
    EXPECT_FALSE(a.IsEqual(b));
    // Assign copies every compared field back, so the transparency change made above is undone.
    b.Assign(a);
    EXPECT_TRUE(a.IsEqual(b));
    b.LineWeight = 0.25;
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(Layer, SettersChainAndMaterialClears)
{
    VexlorLayer l;
    // Each setter returns the layer's pointer, which is what lets the calls chain.
    l.SetOn(false)->SetLocked(true)->SetMaterial(3)->SetLinetype(1);
    EXPECT_FALSE(l.On);
    EXPECT_TRUE(l.Locked);
    EXPECT_TRUE(l.HasMaterial());
    l.ClearMaterial();
    EXPECT_FALSE(l.HasMaterial());
    EXPECT_EQ(l.GetMaterialObject(), nullptr);
}

TEST(Linetype, StyleFromTheName)
{
    struct Case {
        const char* name;
        Aspect_TypeOfLine style;
    } cases[] = {{"hidden", Aspect_TOL_DASH},        {"Dot", Aspect_TOL_DOT},
                 {"DashDot", Aspect_TOL_DOTDASH},    {"CONTINUOUS", Aspect_TOL_SOLID},
                 {"Center", Aspect_TOL_SOLID}};
    // Names match without regard to case. A name the mapping does not know, such as "Center",
    // falls back to solid, and so does a null linetype.
    for (const Case& c : cases) {
        VexlorLinetype lt(c.name);
        EXPECT_EQ(LinetypeStyle(&lt), c.style) << c.name;
    }
    EXPECT_EQ(LinetypeStyle(nullptr), Aspect_TOL_SOLID);
    EXPECT_EQ(VexlorLinetype().Name, "Continuous");
}

TEST(DocSettings, StoredValuesKeepOneEntryPerKeyInOrder)
{
    VexlorDocSettings s;
    EXPECT_FALSE(s.GetStoredValue("BoxWidth").isValid());
    // Setting a key that is already stored replaces its value in place: two entries remain, and
    // BoxWidth keeps position 0 but now holds 4.
    s.SetStoredValue("BoxWidth", 2.0)->SetStoredValue("BoxHeight", 3.0)->SetStoredValue("BoxWidth", 4.0);
    ASSERT_EQ(s.GetStoredValues().GetCount(), 2);
    EXPECT_EQ(s.GetStoredValues().GetKey(0), "BoxWidth");
    EXPECT_EQ(s.GetStoredValue("BoxWidth").toDouble(), 4.0);
}

TEST(DocSettings, KindsFollowTheSetters)
{
    VexlorDocSettings s;
    EXPECT_TRUE(s.IsColorByLayer());
    s.SetColor(Color(1, 2, 3));
    EXPECT_EQ(s.GetColorKind(), KindOwn);
    // Switching to by-block changes only the kind; the colour stored by SetColor is kept.
    s.SetColorByBlock();
    EXPECT_TRUE(s.IsColorByBlock());
    EXPECT_EQ(s.GetColor(), Color(1, 2, 3));  // the colour whatever the kind
    s.SetLinetype(2);
    EXPECT_EQ(s.GetLinetypeKind(), KindOwn);
    EXPECT_EQ(s.GetLinetype(), 2);
}
