#pragma once
// The user's drafting and object-snap settings, one record for the whole
// program and the whole content of "Vexlor.xml". The dialogs and the loader
// write it on the GUI thread while the drawings' workers read single values at
// each use, hence every field is a SharedValue.
//
// The file and the dialogs may hold any number: code that draws or searches
// with a size, a colour or the polar ray count takes the Usable...() form.
#include <cstdint>
#include <functional>

#include <QString>

#include "interaction/SharedValue.h"
#include "support/Color.h"

class XmlIO;

class DraftingSettings {
public:
    static constexpr const char* FileName = "Vexlor.xml";
    static constexpr int MinPixels = 1;
    static constexpr int MaxPixels = 512;

    SharedValue<int> AngularUnits = 0;  // 0: typed angles in degrees, else radians
    SharedValue<int> SnapMode = 367;    // running object-snap bits; 0 = none
    SharedValue<int> CrossSize = 60;    // pixels
    SharedValue<int> ApertureSize = 15; // pixels
    SharedValue<int> PickboxSize = 15;  // pixels
    SharedValue<bool> PolarMode = true;
    SharedValue<int> PolarQuadrants = 4;  // rays per turn
    SharedValue<bool> TemporaryTrack = true;
    SharedValue<uint32_t> TemporaryTrackTime = 500u;  // ms
    SharedValue<bool> PlaneSelector = true;
    SharedValue<Color> PlaneSelectorColor = Color::Null();
    SharedValue<double> PlaneSelectorTransparency = 0.8;

    // Fired after every load and after every change made by the dialogs.
    std::function<void()> WhenChange;

    // Reads or writes the twelve values as children of the element given; after
    // reading, missing values take their fallbacks and WhenChange fires.
    void Xmlize(XmlIO& io);

    // "Vexlor.xml": root "Vexlor" holding "Settings". Load changes nothing and
    // fires nothing when the file is missing or is not such a document.
    bool Load(const QString& path);
    bool Store(const QString& path) const;

    static int ClampPixels(int size);
    int UsableCrossSize() const { return ClampPixels(CrossSize); }
    int UsableApertureSize() const { return ClampPixels(ApertureSize); }
    int UsablePickboxSize() const { return ClampPixels(PickboxSize); }
    int UsablePolarQuadrants() const;            // 1 to 360
    Color UsablePlaneSelectorColor() const;      // Null shows white
    double UsablePlaneSelectorTransparency() const;  // 0 to 1; not a number gives 0.8

private:
    void Read(XmlIO& io);
    void Write(XmlIO& io) const;
};
