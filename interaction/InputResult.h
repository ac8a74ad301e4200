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
