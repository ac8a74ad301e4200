#pragma once
// The object-snap modes: their bits, the names the dialog shows, the typed
// one-shot overrides, the labels beside the marker and the messages of a
// one-shot override that finds nothing.
#include <QString>

#include <optional>
#include <vector>

enum SnapModeBit : int {
    kSnapNone = 0,
    kSnapEndpoint = 1,
    kSnapMidpoint = 2,
    kSnapCenter = 4,
    kSnapNode = 8,
    kSnapNearest = 16,
    kSnapIntersection = 32,
    kSnapFaceIntersection = 64,
    kSnapTangent = 128,
    kSnapInsertion = 256,
    kSnapQuadrant = 512,
    kSnapPerpendicular = 1024,
};

struct SnapModeInfo {
    int bit;
    const char* dialogName;  // "Endpoint"
    const char* keyword;     // "_END"
    const char* label;       // "Endpoint"; empty for modes without a marker
    const char* failure;     // "endpoint not found"
};

// The eleven modes in bit order.
const std::vector<SnapModeInfo>& SnapModes();

// The mode a typed one-shot override stands for ("_END", "end", "_NON" -> 0), matched
// whole after upper-casing: first the underscore forms, then the translated ones.
std::optional<int> SnapOverrideMode(const QString& text);

// The translated message of an override that found nothing; "" for 0 and unknown modes.
QString SnapFailureMessage(int mode);
// The translated label shown beside the marker; "" for modes without one.
QString SnapLabel(int mode);
