#pragma once
// A structural check of the kernel's shape text before the kernel reads it.
//
// The kernel's reader trusts what the text declares: it allocates the arrays
// of a B-spline, a polygon or a triangulation from their declared counts before
// reading a single element, so a few bytes declaring 10^8 poles cost gigabytes;
// and it reads section and shape names into fixed 255-byte buffers without a
// bound. This check walks the geometry sections as the reader will and refuses
// a count that the rest of the text cannot hold (every declared item needs at
// least one token, and a token at least two bytes), a token longer than any the
// kernel writes, nesting deeper than any real shape has, and a location that
// raises a product of transformations to a power (the reader's time grows with
// the square of the power). Text the kernel writes always passes.
#include <cstddef>

// True when the text's declared sizes fit its length and its tokens fit the
// reader's buffers; false also when the geometry sections do not follow the
// kernel's layout (the reader could not make a sound shape of them either).
bool ShapeTextWithinBounds(const char* text, std::size_t size);

// The longest token accepted: numbers the kernel writes take at most 25 bytes.
constexpr std::size_t kMaxShapeTextToken = 128;
// Trimmed and offset curves and surfaces nest their basis this deep at most.
constexpr int kMaxShapeTextNesting = 64;
