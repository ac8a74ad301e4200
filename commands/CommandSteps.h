#pragma once
// The step the drawing and modify commands repeat: ask for a point while a
// preview follows the mouse, commit something from it, and go on from the
// result. A command is then its prompts and what each answer commits.
#include <QString>
#include <gp_Pnt.hxx>

#include <functional>
#include <memory>

#include "interaction/InputResult.h"

class VexlorDocument;
class VexlorDragger;

// How a repeated request ended: cancelled, an empty answer, or the command's own step finished it.
enum class RepeatEnd { Cancelled, Empty, Finished };
// What the command's step wants after an answer.
enum class Then { AskAgain, Finish, Cancel };

using PreviewMaker = std::function<std::unique_ptr<VexlorDragger>()>;
using PointStep = std::function<Then(const gp_Pnt&)>;

// Asks `prompt` again and again, each time with a fresh preview from `preview`
// (made after the previous step, so it starts from the point that step left),
// and hands every point to `step`. Answers that are no point ask again.
RepeatEnd RepeatPointWithPreview(VexlorDocument* doc, const QString& prompt, const PreviewMaker& preview,
                                 const PointStep& step);
