#pragma once
// Writes an XML document while it is produced, in the layout pugixml's
// indented output has (a tab per level, " />" for an empty element, a text
// inline between its tags), so a big document never exists twice: neither as
// an element tree nor as one string before it reaches its file.
//
// Elements are addressed by depth (the root is 0) and the serial number their
// start gave; one that has ended, or content out of order (an attribute after
// a child, a second text), throws XmlError instead of writing a broken file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

class XmlStreamWriter {
public:
    // Receives the text in pieces, in order; false stops the writing.
    using Sink = std::function<bool(const char* data, std::size_t size)>;

    explicit XmlStreamWriter(Sink sink);
    XmlStreamWriter(const XmlStreamWriter&) = delete;
    XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;

    // Text before the root element, written as it is.
    void Raw(std::string_view text);
    // The root element; its serial number.
    uint64_t StartRoot(const char* tag);
    // A child of the open element at `depth`, ending the elements below that
    // depth first; the child's serial number.
    uint64_t StartChild(int depth, uint64_t serial, const char* tag);
    // Attributes and text of the deepest open element, before its children.
    void Attribute(int depth, uint64_t serial, const char* name, std::string_view value);
    // An attribute whose value needs no escapes (numbers).
    void PlainAttribute(int depth, uint64_t serial, const char* name, std::string_view value);
    void Text(int depth, uint64_t serial, std::string_view text);
    // A whole element from a tree, as a child of the open element at `depth`.
    void CopyChild(int depth, uint64_t serial, pugi::xml_node element);
    // Ends every open element and hands over the rest of the text.
    void Finish();

private:
    struct Open {
        std::string tag;
        uint64_t serial;
        bool startTagOpen = true;  // attributes may still follow
        bool hasChildren = false;
        bool hasText = false;
        std::string attributeNames;  // each followed by a zero byte
    };

    Open& element(int depth, uint64_t serial);
    Open& startTagOf(int depth, uint64_t serial);
    Open& push(const char* tag);
    void beginContent(int depth);  // ends deeper elements, closes the start tag
    void attributeName(Open& e, const char* name);
    void endDeepest();
    void put(const char* data, std::size_t size)
    {
        if (size <= buffer_.size() - used_) {
            std::memcpy(buffer_.data() + used_, data, size);
            used_ += size;
        } else {
            putLarge(data, size);
        }
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    void put(char c)
    {
        if (used_ == buffer_.size())
            flush();
        buffer_[used_++] = c;
    }
    void putLarge(const char* data, std::size_t size);
    void indent(int depth);
    void escaped(std::string_view text, bool attribute);
    void flush();

    Sink sink_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    // The open elements are the first `levels_`; the slots beyond keep their
    // strings' memory for the next elements.
    std::vector<Open> open_;
    std::size_t levels_ = 0;
    uint64_t nextSerial_ = 1;
};
