#pragma once
// Where the objects of a drawing file lie in its text, found without parsing
// it: the reader then parses one object pair at a time instead of building the
// element tree of the whole document, which for a big drawing is several times
// the size of the text.
//
// The scanner knows just enough XML to find where elements begin and end
// (quoted attribute values, comments, processing instructions, CDATA sections,
// a document type declaration with its internal subset). It judges no content:
// the XML parser reads every byte of the text, as the pieces the scanner cuts
// and the document's frame around them. Where the scanner is not sure of the
// text, the reader parses the document whole.
#include <cstddef>
#include <string_view>

class DrawingTextScanner {
public:
    // No element may lie `maxDepth` deep (the root being at depth 0). A zero
    // byte, where the parser takes the text to end, is only looked for where
    // the scanner stops: the pieces it cuts must each be checked for one.
    DrawingTextScanner(std::string_view text, int maxDepth) : t_(text), maxDepth_(maxDepth) {}

    // Positions are the whole text's. A scanner given only the text read so far
    // says Unsure where that text ends too soon; it goes on once Slide gives it
    // the text from the next pair's start (ContentEnd) or earlier on.
    void Slide(std::string_view text, size_t offset);

    // Past the start tag of the root's first `Objects` element; false when the
    // root is not "Vexlor", has no such element with a start and an end tag,
    // or the text before it is anything the scanner is not sure of.
    bool EnterObjects();
    size_t ObjectsStart() const { return objectsStart_; }  // its '<'
    size_t ContentStart() const { return contentStart_; }  // after its start tag

    // A pair's piece runs from the end of the one before (the first from
    // ContentStart): whitespace, comments or processing instructions, the `key`
    // element, more of those, then the object's element.
    struct Piece {
        size_t begin = 0, end = 0;
        int depth = 0;  // of its deepest element, the pair's two elements being at 0
    };
    enum class Step {
        Pair,
        End,     // the closing tag of `Objects` follows, after ContentEnd
        Unsure,  // anything else: a stray node, text that is no XML, the end of the text
    };
    Step NextPair(Piece& piece);
    // After the last pair: only whitespace, comments and processing
    // instructions come between it and the closing tag.
    size_t ContentEnd() const { return base_ + pairStart_; }

private:
    enum class Next { Element, Close, Other };

    char at(size_t i) const { return i < t_.size() ? t_[i] : '\0'; }
    bool startsWith(std::string_view s) const { return t_.compare(p_, s.size(), s) == 0; }
    bool startsTag(std::string_view name) const;
    bool skipPast(size_t from, std::string_view end);
    bool skipToTag();
    bool skipCommentOrInstruction();
    bool skipStartTag(bool& empty);
    bool skipElement(int limit, int& deepest);
    Next skipGap();
    bool skipDoctype();
    bool skipConditional();
    bool findRoot();

    std::string_view t_;
    size_t base_ = 0;  // where t_ starts in the whole text
    int maxDepth_;
    size_t p_ = 0;
    size_t objectsStart_ = 0, contentStart_ = 0;  // in the whole text
    size_t pairStart_ = 0;
};
