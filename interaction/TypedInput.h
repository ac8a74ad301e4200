#pragma once
// What one typed line means to a waiting point, distance or angle request: Esc,
// the default, a keyword, a one-shot snap override, a value, or invalid input.
// The requests act on the answer; this part only reads the text.
#include "interaction/PointParser.h"

#include <QString>
#include <QVariant>

class KeywordSet;

enum class TypedRequest { Point, Distance, Angle };

struct TypedAnswer {
    enum Kind {
        Cancel,        // "<ESC>"
        Empty,         // an empty line and no default
        Keyword,       // keywordIndex, keyword
        Ambiguous,     // message lists the candidates
        SnapOverride,  // snapMode for the next pick
        Value,         // point (points), value (distances, angles in radians)
        FirstPoint,    // distances: point is the first of two points
        Invalid,       // "*Invalid input*"
    };
    Kind kind = Invalid;
    int keywordIndex = -1;
    QString keyword;
    QString message;
    int snapMode = 0;
    gp_Pnt point;
    double value = 0.;
    // Points: the line (or the default standing for it) was one bare number,
    // kept in value; the point lies that far from the base.
    bool bareNumber = false;
};

// The line an empty input stands for: the default as text ("" for Null). Numbers
// are written in the shortest form that reads back to the same value.
QString DefaultLineText(const QVariant& defaultValue);

// Reads the line in the request's order: Esc, empty (the default's text instead),
// keywords, snap overrides, then the request's own grammar. Points are read in the
// frame; distances and angles measure from its base.
TypedAnswer InterpretTypedLine(TypedRequest request, const QString& line, const QVariant& defaultValue,
                               KeywordSet& keywords, const PointInputFrame& frame);
