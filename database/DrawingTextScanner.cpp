#include "database/DrawingTextScanner.h"

#include <algorithm>
#include <cstring>

namespace {

// The parser's character classes.
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return unsigned((u | 0x20) - 'a') < 26u || u == '_' || u == ':' || u >= 0x80;
}

inline bool isNameChar(char c) { return isNameStart(c) || unsigned(c - '0') < 10u || c == '-' || c == '.'; }

class Scanner {
public:
    explicit Scanner(std::string_view text) : t_(text) {}

    std::optional<DrawingTextLayout> Run(int maxDepth)
    {
        DrawingTextLayout layout;
        if (!findRoot() || !enterObjects(maxDepth - 1, layout))
            return std::nullopt;
        // The pairs, then the closing tag.
        size_t pairStart = p_;
        for (;;) {
            const Next next = skipGap();
            if (next == Next::Close)
                break;
            if (next != Next::Element || !startsTag("key"))
                return std::nullopt;
            int keyDepth = 0, depth = 0;
            if (!skipElement(maxDepth - 2, keyDepth) || skipGap() != Next::Element ||
                !skipElement(maxDepth - 2, depth))
                return std::nullopt;
            layout.pairs.push_back({p_, std::max(keyDepth, depth)});
            pairStart = p_;
        }
        layout.contentEnd = pairStart;
        return layout;
    }

private:
    enum class Next { Element, Close, Other };

    char at(size_t i) const { return i < t_.size() ? t_[i] : '\0'; }
    bool startsWith(std::string_view s) const { return t_.compare(p_, s.size(), s) == 0; }
    // At "<name" followed by no further name character.
    bool startsTag(std::string_view name) const
    {
        return t_.compare(p_ + 1, name.size(), name) == 0 && !isNameChar(at(p_ + 1 + name.size()));
    }
    // Moves past the next `end` found from `from`.
    bool skipPast(size_t from, std::string_view end)
    {
        const size_t found = t_.find(end, from);
        if (found == std::string_view::npos)
            return false;
        p_ = found + end.size();
        return true;
    }
    bool skipTo(char c)
    {
        const size_t found = t_.find(c, p_);
        if (found == std::string_view::npos)
            return false;
        p_ = found;
        return true;
    }
    // A comment or a processing instruction at p_.
    bool skipCommentOrInstruction()
    {
        if (startsWith("<!--"))
            return skipPast(p_ + 4, "-->");
        if (at(p_ + 1) == '?')
            return skipPast(p_ + 2, "?>");
        return false;
    }

    // From the '<' of a start tag past its '>'; `empty` tells "<.../>".
    bool skipStartTag(bool& empty)
    {
        for (size_t i = p_ + 1; i < t_.size(); ++i) {
            const char c = t_[i];
            if (c == '"' || c == '\'') {
                const size_t close = t_.find(c, i + 1);
                if (close == std::string_view::npos)
                    return false;
                i = close;
            } else if (c == '>') {
                empty = t_[i - 1] == '/';
                p_ = i + 1;
                return true;
            }
        }
        return false;
    }

    // From the '<' of an element's start tag past its end. `deepest` receives
    // the depth of its deepest element below it; deeper than `limit` fails.
    bool skipElement(int limit, int& deepest)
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
                if (!skipTo('>'))
                    return false;
                ++p_;
                if (--open == 0)
                    return true;
            } else if (startsWith("<![CDATA[")) {
                if (!skipPast(p_ + 9, "]]>"))
                    return false;
            } else if (!skipCommentOrInstruction()) {
                return false;  // a document type declaration inside an element, or no XML
            }
            if (!skipTo('<'))  // text
                return false;
        }
    }

    // Whitespace, comments and instructions among the objects; then what follows.
    Next skipGap()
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
    bool skipDoctype()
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
    bool skipConditional()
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
    bool findRoot()
    {
        if (startsWith("\xEF\xBB\xBF"))
            p_ = 3;
        for (;;) {
            if (!skipTo('<'))  // text before the root is no node of the document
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

    // From the root's '<' into its first `Objects` element, past the start tag.
    bool enterObjects(int childLimit, DrawingTextLayout& layout)
    {
        bool empty = false;
        if (!skipStartTag(empty) || empty)
            return false;
        for (;;) {
            if (!skipTo('<'))
                return false;
            const char c = at(p_ + 1);
            if (isNameStart(c)) {
                if (startsTag("Objects")) {
                    layout.objectsStart = p_;
                    if (!skipStartTag(empty) || empty)
                        return false;
                    layout.contentStart = p_;
                    return true;
                }
                int depth = 0;
                if (!skipElement(childLimit, depth))
                    return false;
            } else if (startsWith("<![CDATA[")) {
                if (!skipPast(p_ + 9, "]]>"))
                    return false;
            } else if (!skipCommentOrInstruction()) {
                return false;  // the root ends without objects, or no XML
            }
        }
    }

    std::string_view t_;
    size_t p_ = 0;
};

}  // namespace

std::optional<DrawingTextLayout> ScanDrawingText(std::string_view text, int maxDepth)
{
    if (const void* zero = std::memchr(text.data(), 0, text.size()))
        text = text.substr(0, size_t(static_cast<const char*>(zero) - text.data()));
    return Scanner(text).Run(maxDepth);
}
