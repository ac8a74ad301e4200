#pragma once
// Where the objects of a drawing file lie in its text, found without parsing
// it: the reader then parses one object pair at a time instead of building the
// element tree of the whole document, which for a big drawing is several times
// the size of the text.
//
// The scanner knows just enough XML to find where elements begin and end
// (quoted attribute values, comments, processing instructions, CDATA sections,
// a document type declaration with its internal subset). It judges no content:
// the XML parser reads every byte of the text, as the pieces the scanner cut
// and the document's frame around them. A text the scanner is not sure of
// gives no layout, and the reader parses that document whole.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

struct DrawingTextLayout {
    size_t objectsStart = 0;  // the '<' of the root's first `Objects` element
    size_t contentStart = 0;  // after that element's start tag
    // After the last pair; only whitespace, comments and processing
    // instructions come between it and the closing tag of `Objects`.
    size_t contentEnd = 0;
    // Each pair's piece runs from the end of the one before (the first from
    // contentStart): whitespace, comments or instructions, the `key` element,
    // more of those, then the object's element.
    struct Pair {
        size_t end;
        int depth;  // of its deepest element, the pair's two elements being at 0
    };
    std::vector<Pair> pairs;

    size_t PairStart(size_t index) const { return index == 0 ? contentStart : pairs[index - 1].end; }
};

// The layout of a drawing whose root element is "Vexlor" and whose first
// `Objects` element holds nothing but `key` and element pairs; nothing for any
// other text, or when an element would be nested `maxDepth` deep (the root
// being at depth 0). The text ends at its first zero byte, as it does for the parser.
std::optional<DrawingTextLayout> ScanDrawingText(std::string_view text, int maxDepth);
