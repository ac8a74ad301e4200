#pragma once
// How an input request of a drawing ended. Every request the commands make
// (points, distances, angles, keywords, selections, coordinate systems) answers
// with one of these; what it read comes back through its out-parameters.
enum class InputResult {
    // The answer could not be used and its reason was printed (a word that fits
    // several keywords, a selection holding nothing the request takes): ask again.
    Retry = -2,
    // Esc, or the worker is stopping.
    Cancelled = -1,
    // An empty line where the request has no default (a selection of nothing).
    Empty = 0,
    // A point, distance, angle, keyword-request keyword, selection or UCS.
    Value = 1,
    // One of the request's keywords, given where a value was asked for.
    Keyword = 2,
};

// What a command does with the entities it asks for: a change (erase, move,
// combine ...) takes none on a locked layer; a read (copy, offset, query) takes any.
enum class SelectionUse { Change, Read };

// What a command's loop does next with a request's result.
enum class LoopStep {
    GoOn,      // a value: the command goes on with it
    AskAgain,  // any other answer: the loop asks again
    Finish,    // an empty answer: the command is done
    Cancel,    // Esc: the command ends cancelled
};

// The reading most command loops share: Esc cancels the command, an empty answer
// finishes it, and anything but a value asks again.
constexpr LoopStep StepAfter(InputResult result)
{
    switch (result) {
    case InputResult::Value:
        return LoopStep::GoOn;
    case InputResult::Empty:
        return LoopStep::Finish;
    case InputResult::Cancelled:
        return LoopStep::Cancel;
    default:
        return LoopStep::AskAgain;
    }
}
