#include "database/DrawingTextScanner.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The parser's character classes.
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return unsigned((u | 0x20) - 'a') < 26u || u == '_' || u == ':' || u >= 0x80;
}

inline bool isNameChar(char c) { return isNameStart(c) || unsigned(c - '0') < 10u || c == '-' || c == '.'; }

// The first of the bytes `a`, `b` and `c` from `p` on, or `end`; sixteen
// bytes at a time: the scanner passes over every byte inside the tags.
inline const char* findFirstOf(const char* p, const char* end, char a, char b, char c)
{
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc)));
        if (found)
            return p + __builtin_ctz(unsigned(found));
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b || *p == c)
            return p;
    return end;
}

}  // namespace

// At "<name" followed by no further name character.
bool DrawingTextScanner::startsTag(std::string_view name) const
{
    return t_.compare(p_ + 1, name.size(), name) == 0 && !isNameChar(at(p_ + 1 + name.size()));
}

// Moves past the next `end` found from `from`.
bool DrawingTextScanner::skipPast(size_t from, std::string_view end)
{
    const size_t found = t_.find(end, from);
    if (found == std::string_view::npos)
        return false;
    p_ = found + end.size();
    return true;
}

// To the next '<': mostly a few bytes of indentation, sometimes a long text.
bool DrawingTextScanner::skipToTag()
{
    const size_t shortRun = std::min(t_.size(), p_ + 16);
    for (; p_ < shortRun; ++p_)
        if (t_[p_] == '<')
            return true;
    const size_t found = t_.find('<', p_);
    p_ = found == std::string_view::npos ? t_.size() : found;
    return found != std::string_view::npos;
}

// A comment or a processing instruction at p_.
bool DrawingTextScanner::skipCommentOrInstruction()
{
    if (startsWith("<!--"))
        return skipPast(p_ + 4, "-->");
    if (at(p_ + 1) == '?')
        return skipPast(p_ + 2, "?>");
    return false;
}

// From the '<' of a start tag past its '>'; `empty` tells "<.../>".
bool DrawingTextScanner::skipStartTag(bool& empty)
{
    const char* const begin = t_.data();
    const char* const end = begin + t_.size();
    for (const char* s = begin + p_ + 1;; ++s) {
        s = findFirstOf(s, end, '>', '"', '\'');
        if (s == end)
            return false;
        const char c = *s;
        if (c == '>') {
            empty = s[-1] == '/';
            p_ = size_t(s + 1 - begin);
            return true;
        }
        s = static_cast<const char*>(std::memchr(s + 1, c, size_t(end - (s + 1))));  // the end of a quoted value
        if (!s)
            return false;
    }
}

// From the '<' of an element's start tag past its end. `deepest` receives
// the depth of its deepest element below it; deeper than `limit` fails.
bool DrawingTextScanner::skipElement(int limit, int& deepest)
{
    int open = 0;
    deepest = 0;
    for (;;) {
        const char c = at(p_ + 1);
        if (isNameStart(c)) {
            if (open >= limit)
                return false;
            deepest = std::max(deepest, open);
            bool empty = false;
            if (!skipStartTag(empty))
                return false;
            if (!empty)
                ++open;
            else if (open == 0)
                return true;
        } else if (c == '/') {
            const size_t close = t_.find('>', p_);
            if (close == std::string_view::npos)
                return false;
            p_ = close + 1;
            if (--open == 0)
                return true;
        } else if (startsWith("<![CDATA[")) {
            if (!skipPast(p_ + 9, "]]>"))
                return false;
        } else if (!skipCommentOrInstruction()) {
            return false;  // a document type declaration inside an element, or no XML
        }
        if (!skipToTag())  // past text
            return false;
    }
}

// Whitespace, comments and instructions among the objects; then what follows.
DrawingTextScanner::Next DrawingTextScanner::skipGap()
{
    for (;;) {
        while (p_ < t_.size() && isSpace(t_[p_]))
            ++p_;
        if (at(p_) != '<')
            return Next::Other;  // text, or the end
        const char c = at(p_ + 1);
        if (isNameStart(c))
            return Next::Element;
        if (c == '/')
            return Next::Close;
        if (!skipCommentOrInstruction())
            return Next::Other;  // a CDATA section, which is an object list's child, or no XML
    }
}

// A document type declaration from its '<', with an internal subset of
// declarations, quoted strings, comments, instructions and conditional sections.
bool DrawingTextScanner::skipDoctype()
{
    int depth = 0;
    for (p_ += 2; p_ < t_.size();) {
        const char c = t_[p_];
        if (startsWith("<![")) {
            if (!skipConditional())
                return false;
        } else if (c == '<' && at(p_ + 1) == '!' && at(p_ + 2) != '-') {
            p_ += 2;
            ++depth;
        } else if (c == '"' || c == '\'') {
            if (!skipPast(p_ + 1, std::string_view(&c, 1)))
                return false;
        } else if (c == '<') {
            if (!startsWith("<?") && !startsWith("<!--"))
                return false;
            if (!skipCommentOrInstruction())
                return false;
        } else if (c == '>') {
            ++p_;
            if (depth-- == 0)
                return true;
        } else {
            ++p_;
        }
    }
    return false;
}

bool DrawingTextScanner::skipConditional()
{
    int depth = 0;
    for (p_ += 3; p_ < t_.size();) {
        if (startsWith("<![")) {
            p_ += 3;
            ++depth;
        } else if (startsWith("]]>")) {
            p_ += 3;
            if (depth-- == 0)
                return true;
        } else {
            ++p_;
        }
    }
    return false;
}

// Past what comes before the root element, to its '<'; the root must be "Vexlor".
bool DrawingTextScanner::findRoot()
{
    if (startsWith("\xEF\xBB\xBF"))
        p_ = 3;
    for (;;) {
        if (!skipToTag())  // text before the root is no node of the document
            return false;
        if (startsWith("<!DOCTYPE")) {
            if (!skipDoctype())
                return false;
        } else if (isNameStart(at(p_ + 1))) {
            return startsTag("Vexlor");
        } else if (!skipCommentOrInstruction()) {
            return false;
        }
    }
}

bool DrawingTextScanner::EnterObjects()
{
    bool empty = false;
    if (!findRoot() || !skipStartTag(empty) || empty)
        return false;
    for (;;) {
        if (!skipToTag())  // text in the root is read by nobody
            return false;
        if (isNameStart(at(p_ + 1))) {
            if (startsTag("Objects")) {
                objectsStart_ = base_ + p_;
                if (!skipStartTag(empty) || empty)
                    return false;
                contentStart_ = base_ + p_;
                pairStart_ = p_;
                return true;
            }
            int depth = 0;
            if (!skipElement(maxDepth_ - 1, depth))
                return false;
        } else if (startsWith("<![CDATA[")) {
            if (!skipPast(p_ + 9, "]]>"))
                return false;
        } else if (!skipCommentOrInstruction()) {
            return false;  // the root ends without objects, or no XML
        }
    }
}

DrawingTextScanner::Step DrawingTextScanner::NextPair(Piece& piece)
{
    const Next next = skipGap();
    if (next == Next::Close)
        return Step::End;
    if (next != Next::Element || !startsTag("key"))
        return Step::Unsure;
    // The pair's elements lie two levels below the root.
    int keyDepth = 0, depth = 0;
    if (!skipElement(maxDepth_ - 2, keyDepth) || skipGap() != Next::Element || !skipElement(maxDepth_ - 2, depth))
        return Step::Unsure;
    piece = {base_ + pairStart_, base_ + p_, std::max(keyDepth, depth)};
    pairStart_ = p_;
    return Step::Pair;
}

void DrawingTextScanner::Slide(std::string_view text, size_t offset)
{
    const size_t pairStart = base_ + pairStart_;
    t_ = text;
    base_ = offset;
    pairStart_ = p_ = pairStart - offset;
}
