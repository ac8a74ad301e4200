/*
 * Writes XML text in document order through a 1 MiB buffer to a caller's sink, keeping a stack of
 * the elements still open. Each open element has a depth slot and a unique serial, and an XmlIO
 * names its element by both. That way, writing through an archive whose element has ended is
 * caught. A start tag stays open for attributes until the element gets text or a child. Adding a
 * child at some depth first ends every deeper element. Finish ends all open elements and flushes,
 * and every misuse and every refusal by the sink throws XmlError.
 */
#include "support/XmlStreamWriter.h"

#include <cstring>

#include "support/XmlIO.h"

namespace {

constexpr std::size_t kBufferBytes = std::size_t(1) << 20;

// Which bytes need an escape: in attribute values (quoted with '"') and in
// text. Control characters become "&#NN;", as pugixml writes them; tab, line
// feed and carriage return stay as they are in text.
struct EscapeTable {
    bool attribute[256] = {};
    bool text[256] = {};
    constexpr EscapeTable()
    {
        // Codes below 32 are marked in both tables, zero included, so the escaping loop sees them.
        // Attributes also escape tab, line feed and carriage return.
        for (int c = 0; c < 32; ++c) {
            attribute[c] = true;
            text[c] = c != '\t' && c != '\n' && c != '\r';
        }
        attribute[int('&')] = attribute[int('<')] = attribute[int('"')] = true;
        text[int('&')] = text[int('<')] = text[int('>')] = true;
    }
};
constexpr EscapeTable kEscapes;

// Collects what pugixml prints into a string.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

XmlStreamWriter::XmlStreamWriter(Sink sink) : sink_(std::move(sink)), buffer_(kBufferBytes) {}

void XmlStreamWriter::Raw(std::string_view text) { put(text); }

uint64_t XmlStreamWriter::StartRoot(const char* tag)
{
    // Refuses a root while any element is open or once the serial counter shows a root was
    // started.
    if (levels_ > 0 || nextSerial_ > 1)
        throw XmlError("a second root element");
    put('<');
    put(std::string_view(tag));
    return push(tag).serial;
}

uint64_t XmlStreamWriter::StartChild(int depth, uint64_t serial, const char* tag)
{
    // The parent must still be open. beginContent ends its deeper descendants, closing a sibling
    // begun earlier, and closes the parent's start tag with '>'.
    Open& parent = element(depth, serial);
    if (parent.hasText)
        throw XmlError(std::string("an element after the text of <") + parent.tag + ">");
    beginContent(depth);
    open_[std::size_t(depth)].hasChildren = true;
    put('\n');
    indent(depth + 1);
    put('<');
    put(std::string_view(tag));
    // push may grow open_ and invalidate references to its slots, so it comes last and only the
    // serial is returned.
    return push(tag).serial;
}

void XmlStreamWriter::Attribute(int depth, uint64_t serial, const char* name, std::string_view value)
{
    // startTagOf allows this only on the deepest element, before its text or first child.
    attributeName(startTagOf(depth, serial), name);
    escaped(value, true);
    put('"');
}

void XmlStreamWriter::PlainAttribute(int depth, uint64_t serial, const char* name, std::string_view value)
{
    attributeName(startTagOf(depth, serial), name);
    put(value);
    put('"');
}

void XmlStreamWriter::Text(int depth, uint64_t serial, std::string_view text)
{
    Open& e = startTagOf(depth, serial);
    // With the start tag closed, further attributes, text or children of this element throw; the
    // end tag follows the text on the same line.
    e.startTagOpen = false;
    e.hasText = true;
    put('>');
    escaped(text, false);
}

void XmlStreamWriter::CopyChild(int depth, uint64_t serial, pugi::xml_node copied)
{
    Open& parent = element(depth, serial);
    if (parent.hasText)
        throw XmlError(std::string("an element after the text of <") + parent.tag + ">");
    beginContent(depth);
    open_[std::size_t(depth)].hasChildren = true;
    StringWriter printed;
    // Printed at depth + 1 tabs so that the copy lines up with children started by StartChild; the
    // copy is complete, so nothing is pushed.
    copied.print(printed, "\t", pugi::format_indent, pugi::encoding_utf8, unsigned(depth + 1));
    // pugixml ends the element with a line break; here each element starts with one.
    if (!printed.out.empty() && printed.out.back() == '\n')
        printed.out.pop_back();
    put('\n');
    put(printed.out);
}

void XmlStreamWriter::Finish()
{
    while (levels_ > 0)
        endDeepest();
    put('\n');
    flush();
}

XmlStreamWriter::Open& XmlStreamWriter::element(int depth, uint64_t serial)
{
    // A serial mismatch means the slot was reused: after A ends and B starts at the same depth,
    // A's archive still carries A's serial.
    if (depth < 0 || std::size_t(depth) >= levels_ || open_[std::size_t(depth)].serial != serial)
        throw XmlError("writing to an element that has ended");
    return open_[std::size_t(depth)];
}

XmlStreamWriter::Open& XmlStreamWriter::startTagOf(int depth, uint64_t serial)
{
    Open& e = element(depth, serial);
    if (std::size_t(depth) + 1 != levels_ || !e.startTagOpen)
        throw XmlError(std::string("an attribute or text after the content of <") + e.tag + ">");
    return e;
}

void XmlStreamWriter::beginContent(int depth)
{
    while (levels_ > std::size_t(depth) + 1)
        endDeepest();
    Open& e = open_[levels_ - 1];
    if (e.startTagOpen) {
        put('>');
        e.startTagOpen = false;
    }
}

// A name once per element: the tree replaces a value set twice, text cannot.
void XmlStreamWriter::attributeName(Open& e, const char* name)
{
    const std::size_t length = std::strlen(name);
    // Names are kept in one string, each ended by a zero byte; after "x" and "y" it holds "x\0y\0"
    // and is scanned piece by piece.
    for (std::size_t at = 0; at < e.attributeNames.size();) {
        const std::size_t end = e.attributeNames.find('\0', at);
        if (std::string_view(e.attributeNames).substr(at, end - at) == std::string_view(name, length))
            throw XmlError(std::string("attribute ") + name + " set twice in <" + e.tag + ">");
        at = end + 1;
    }
    e.attributeNames.append(name, length).push_back('\0');
    put(' ');
    put(name, length);
    put('=');
    put('"');
}

XmlStreamWriter::Open& XmlStreamWriter::push(const char* tag)
{
    if (levels_ == open_.size())
        open_.emplace_back();
    // Slots are reused, so open_ grows only to the deepest nesting reached, and a reused slot is
    // reset here.
    Open& e = open_[levels_++];
    e.tag.assign(tag);
    e.serial = nextSerial_++;
    e.startTagOpen = true;
    e.hasChildren = e.hasText = false;
    e.attributeNames.clear();
    return e;
}

void XmlStreamWriter::endDeepest()
{
    const Open& e = open_[levels_ - 1];
    // An element with text closes on its own line, one with children on a new line at its own
    // indent, and an empty one as " />" because its start tag is still open.
    if (e.hasText) {
        put("</");
        put(e.tag);
        put('>');
    } else if (e.hasChildren) {
        put('\n');
        indent(int(levels_) - 1);
        put("</");
        put(e.tag);
        put('>');
    } else {
        put(" />");
    }
    --levels_;
}

void XmlStreamWriter::putLarge(const char* data, std::size_t size)
{
    // Empties the buffer first so that the text keeps its order. Data larger than the whole buffer
    // goes straight to the sink; anything else refills the empty buffer.
    flush();
    if (size > buffer_.size()) {
        if (!sink_(data, size))
            throw XmlError("the text could not be written");
        return;
    }
    std::memcpy(buffer_.data(), data, size);
    used_ = size;
}

void XmlStreamWriter::indent(int depth)
{
    static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // Sixteen tabs at a time: depth 20 writes 16, then 4.
    for (; depth > 16; depth -= 16)
        put(tabs, 16);
    put(tabs, std::size_t(depth));
}

void XmlStreamWriter::escaped(std::string_view text, bool attribute)
{
    const bool* special = attribute ? kEscapes.attribute : kEscapes.text;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* run = p;
        while (p < end && !special[static_cast<unsigned char>(*p)])
            ++p;
        put(run, std::size_t(p - run));
        if (p == end)
            break;
        const char c = *p++;
        switch (c) {
        case '\0':
            return;  // the tree keeps text up to its first zero byte
        case '&':
            put("&amp;");
            break;
        case '<':
            put("&lt;");
            break;
        case '>':
            put("&gt;");
            break;
        case '"':
            put("&quot;");
            break;
        default: {
            // Only codes below 32 get here, so two digits suffice: byte 27 becomes "&#27;", and a
            // tab in an attribute becomes "&#09;".
            const char code[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
            put(code, sizeof code);
        }
        }
    }
}

void XmlStreamWriter::flush()
{
    // An empty buffer is not sent; a false from the sink throws.
    if (used_ > 0 && !sink_(buffer_.data(), used_))
        throw XmlError("the text could not be written");
    used_ = 0;
}
