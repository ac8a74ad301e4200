#include "database/DrawingTextPairs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "database/XmlTreeBounds.h"
#include "support/XmlIO.h"

DrawingTextPairs::DrawingTextPairs(QByteArray text, const DrawingReadLimits& limits)
    : text_(std::move(text)), limits_(limits),
      scanner_(std::string_view(text_.constData(), size_t(text_.size())), limits.maxDepth)
{
    entered_ = scanner_.EnterObjects();
    if (!entered_)
        return;
    // Progress runs to where the objects most likely end.
    const qsizetype start = qsizetype(scanner_.ContentStart());
    const qsizetype close = text_.lastIndexOf("</Objects");
    total_ = int(std::min<qsizetype>((close > start ? close : text_.size()) - start, INT_MAX));
}

// The parser reads the frame as it would read those parts of the whole
// document: the objects lie between the start tag of `Objects` and the
// whitespace, comments and instructions before its closing tag. It must find
// the root's first `Objects` element where the scanner did, with nothing in it.
bool DrawingTextPairs::frameIsSound()
{
    frameText_ = text_.left(qsizetype(scanner_.ContentStart())) + text_.mid(qsizetype(scanner_.ContentEnd()));
    if (TreeTooBig(frameText_.constData(), size_t(frameText_.size()), limits_.treeBytesPerTextByte,
                   limits_.treeFloorBytes))
        return false;
    if (!frame_.load_buffer_inplace(frameText_.data(), size_t(frameText_.size()), pugi::parse_default,
                                    pugi::encoding_utf8))
        return false;
    const pugi::xml_node root = frame_.document_element();
    const pugi::xml_node objects = root.child("Objects");
    return std::strcmp(root.name(), "Vexlor") == 0 && objects &&
           objects.offset_debug() == ptrdiff_t(scanner_.ObjectsStart() + 1) && !objects.first_child() &&
           !NestedAtLeast(frame_, limits_.maxDepth);
}

namespace {
// Enough text per run to spread the parser's set-up over many small objects.
constexpr size_t kRunBytes = 64 * 1024;
}  // namespace

bool DrawingTextPairs::parseRun()
{
    if (ended_ && !pending_)
        return false;
    runStarts_.clear();
    runIndex_ = 0;
    const size_t begin = scanner_.ContentEnd();
    size_t end = begin;
    int deepest = 0;
    while (end - begin < kRunBytes) {
        DrawingTextScanner::Piece piece;
        if (pending_) {
            piece = *pending_;
            pending_.reset();
        } else {
            const DrawingTextScanner::Step step = scanner_.NextPair(piece);
            if (step == DrawingTextScanner::Step::Unsure)
                throw ReadWhole();
            if (step == DrawingTextScanner::Step::End) {
                ended_ = true;
                break;
            }
        }
        // Each pair's tree is bounded on its own, as a whole document's would
        // be; such a pair is read after those before it.
        if (TreeTooBig(text_.constData() + piece.begin, piece.end - piece.begin, limits_.treeBytesPerTextByte,
                       limits_.treeFloorBytes)) {
            if (runStarts_.empty())
                throw XmlError("too much markup for its size at child " + std::to_string(2 * pairs_ + 1));
            pending_ = piece;
            break;
        }
        runStarts_.push_back(piece.begin);
        deepest = std::max(deepest, piece.depth);
        end = piece.end;
    }
    if (runStarts_.empty())
        return false;
    const pugi::xml_parse_result parsed =
        run_.load_buffer(text_.constData() + begin, end - begin, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        throw XmlError(std::string("not XML: ") + parsed.description() + " at offset " +
                       std::to_string(begin + size_t(parsed.offset)));
    // The scanner left text nodes below its deepest element unseen; the
    // pairs' elements lie two levels below the root.
    if (deepest + 3 >= limits_.maxDepth && NestedAtLeast(run_, limits_.maxDepth - 2))
        throw XmlError("elements nested too deeply");
    nextKey_ = run_.first_child();
    return true;
}

bool DrawingTextPairs::Next(ObjectPair& pair)
{
    if (!entered_)
        throw ReadWhole();
    if (runIndex_ == runStarts_.size() && !parseRun()) {
        if (nextKey_ || !frameIsSound())
            throw ReadWhole();
        // Nothing refers to the text any more: its memory goes before the drawing is shown.
        run_.reset();
        text_ = QByteArray();
        return false;
    }
    // The parser must see the pairs the scanner saw, and nothing else.
    const pugi::xml_node key = nextKey_, element = key.next_sibling();
    if (key.type() != pugi::node_element || std::strcmp(key.name(), "key") != 0 ||
        element.type() != pugi::node_element)
        throw XmlError("the objects break off at child " + std::to_string(2 * pairs_ + 1));
    nextKey_ = element.next_sibling();
    pair.key = key;
    pair.element = element;
    pair.position = int(std::min<size_t>(runStarts_[runIndex_] - scanner_.ContentStart(), INT_MAX));
    ++runIndex_;
    ++pairs_;
    if (runIndex_ == runStarts_.size() && nextKey_)
        throw XmlError("the objects break off at child " + std::to_string(2 * pairs_ + 1));
    return true;
}
