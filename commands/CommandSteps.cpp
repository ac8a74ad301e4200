/*
 * Repeats a point prompt with a fresh preview each time and passes each point to the command's
 * step. It stops on a cancel, on an empty answer, or when the step asks to finish or cancel.
 */
#include "commands/CommandSteps.h"

#include "interaction/VexlorDocument.h"
#include "interaction/VexlorDragger.h"

RepeatEnd RepeatPointWithPreview(VexlorDocument* doc, const QString& prompt, const PreviewMaker& preview,
                                 const PointStep& step)
{
    for (;;) {
        gp_Pnt point;
        const InputResult r = doc->GetPointDrag(prompt, preview(), point);
        if (r == InputResult::Cancelled)
            return RepeatEnd::Cancelled;
        if (r == InputResult::Empty)
            return RepeatEnd::Empty;
        // Any other result, such as a keyword, asks again without calling the step.
        if (r != InputResult::Value)
            continue;
        const Then then = step(point);
        if (then == Then::Finish)
            return RepeatEnd::Finished;
        if (then == Then::Cancel)
            return RepeatEnd::Cancelled;
    }
}
