/*
 * Formats measured geometry as fixed-width text and runs the two measuring loops. Each point
 * answer goes to DistanceText or PointText, and the text goes to the command log. StepAfter turns
 * the first request's answer into asking again, going on or ending.
 */
#include "commands/QueryCommands.h"

#include "commands/CommandLog.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

namespace {

// printf's "%15.6f": six decimals, right-aligned in at least 15 characters.
QString Field(double value)
{
    // QString::number does not follow the locale, so the decimal point stays a dot. For example,
    // -1.5 gives "-1.500000", padded on the left to 15 characters. Longer values are not cut.
    return QString::number(value, 'f', 6).rightJustified(15, QLatin1Char(' '));
}

}  // namespace

QString DistanceText(const gp_Pnt& from, const gp_Pnt& to)
{
    // dx, dy and dz are signed, taken from the first point to the second. From (0,0,0) to (3,4,0)
    // this gives Distance 5, dx 3 and dy 4.
    return QStringLiteral("Distance=") + Field(from.Distance(to)) + QStringLiteral("\ndx=") +
           Field(to.X() - from.X()) + QStringLiteral("  dy=") + Field(to.Y() - from.Y()) +
           QStringLiteral("  dz=") + Field(to.Z() - from.Z());
}

QString PointText(const gp_Pnt& p)
{
    return QStringLiteral("X=") + Field(p.X()) + QStringLiteral("  Y=") + Field(p.Y()) + QStringLiteral("  Z=") +
           Field(p.Z());
}

bool DistCommand(VexlorDocument* doc)
{
    for (;;) {
        gp_Pnt first, second;
        InputResult r = doc->GetPoint(tr_("First point"), first);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;
        r = doc->GetPointFrom(tr_("Second point"), first, second);
        // Only a cancel at the second point ends the command; an empty or other answer prints
        // nothing and asks for a first point again.
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Value)
            PrintMessage(doc, DistanceText(first, second));
    }
}

bool IdCommand(VexlorDocument* doc)
{
    for (;;) {
        gp_Pnt p;
        const InputResult r = doc->GetPoint(tr_("Specify point"), p);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;
        PrintMessage(doc, PointText(p));
    }
}

void RegisterQueryCommands()
{
    RegisterCommand("DIST", &DistCommand);
    RegisterCommand("ID", &IdCommand);
}
