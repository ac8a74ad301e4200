#include "database/DrawingTextPairs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "database/XmlTreeBounds.h"
#include "support/XmlIO.h"

DrawingTextPairs::DrawingTextPairs(DrawingTextLayout layout, const DrawingReadLimits& limits)
    : layout_(std::move(layout)), limits_(limits)
{
}

std::unique_ptr<DrawingTextPairs> DrawingTextPairs::Open(QByteArray& text, const DrawingReadLimits& limits)
{
    std::optional<DrawingTextLayout> layout =
        ScanDrawingText(std::string_view(text.constData(), size_t(text.size())), limits.maxDepth);
    if (!layout)
        return nullptr;
    std::unique_ptr<DrawingTextPairs> pairs(new DrawingTextPairs(std::move(*layout), limits));
    if (!pairs->frameIsSound(text))
        return nullptr;
    pairs->text_ = std::move(text);
    pairs->text_.detach();  // parsed in place
    return pairs;
}

// The parser reads the frame as it would read those parts of the whole
// document: the objects lie between the start tag of `Objects` and the
// whitespace, comments and instructions before its closing tag. It must find
// the root's first `Objects` element where the scanner did, with nothing in it.
bool DrawingTextPairs::frameIsSound(const QByteArray& text)
{
    const qsizetype start = qsizetype(layout_.contentStart), end = qsizetype(layout_.contentEnd);
    frameText_ = text.left(start) + text.mid(end);
    if (TreeTooBig(frameText_.constData(), size_t(frameText_.size()), limits_.treeBytesPerTextByte,
                   limits_.treeFloorBytes))
        return false;
    if (!frame_.load_buffer_inplace(frameText_.data(), size_t(frameText_.size()), pugi::parse_default,
                                    pugi::encoding_utf8))
        return false;
    const pugi::xml_node root = frame_.document_element();
    const pugi::xml_node objects = root.child("Objects");
    return std::strcmp(root.name(), "Vexlor") == 0 && objects &&
           objects.offset_debug() == ptrdiff_t(layout_.objectsStart + 1) && !objects.first_child() &&
           !NestedAtLeast(frame_, limits_.maxDepth);
}

int DrawingTextPairs::Total() const
{
    return int(std::min<size_t>(layout_.contentEnd - layout_.contentStart, INT_MAX));
}

bool DrawingTextPairs::Next(ObjectPair& pair)
{
    if (index_ == layout_.pairs.size()) {
        // Nothing refers to the text any more: its memory goes before the drawing is shown.
        pair_.reset();
        text_ = QByteArray();
        return false;
    }
    const size_t begin = layout_.PairStart(index_), end = layout_.pairs[index_].end;
    const int depth = layout_.pairs[index_].depth;
    const auto child = [this] { return "child " + std::to_string(2 * index_ - 1); };
    ++index_;
    // Each pair's tree is bounded on its own, as a whole document's would be.
    if (TreeTooBig(text_.constData() + begin, end - begin, limits_.treeBytesPerTextByte, limits_.treeFloorBytes))
        throw XmlError("too much markup for its size at " + child());
    const pugi::xml_parse_result parsed =
        pair_.load_buffer_inplace(text_.data() + begin, end - begin, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        throw XmlError(std::string("not XML: ") + parsed.description() + " at offset " +
                       std::to_string(begin + size_t(parsed.offset)));
    // The scanner left text nodes below its deepest element unseen; the pair's
    // two elements lie two levels below the root.
    if (depth + 3 >= limits_.maxDepth && NestedAtLeast(pair_, limits_.maxDepth - 2))
        throw XmlError("elements nested too deeply");
    const pugi::xml_node key = pair_.first_child(), element = key.next_sibling();
    if (key.type() != pugi::node_element || std::strcmp(key.name(), "key") != 0 ||
        element.type() != pugi::node_element || element.next_sibling())
        throw XmlError("the objects break off at " + child());
    pair.key = key;
    pair.element = element;
    pair.position = int(begin - layout_.contentStart);
    return true;
}
