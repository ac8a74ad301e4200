#pragma once
// A two-way XML archive over pugixml: one Xmlize routine per type serves both
// writing and reading, so the two can never drift apart. Scalars are written as
// the attribute "value" of the element that bears their name.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

#include "support/Color.h"

class ReadNotes;
class XmlStreamWriter;

// Thrown by Xmlize routines for content that cannot be read; the loaders
// catch it and report failure.
struct XmlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Storing goes either into an element tree or, for big documents, straight
// into text through an XmlStreamWriter; there elements are written in the
// order they are added, so an element is complete (its attributes first, then
// its children or its text) before its next sibling is added.
class XmlIO {
public:
    // `notes`: where a loading object reports what it had to leave out; none
    // outside a file's reader. Every archive reached from this one shares them.
    XmlIO(pugi::xml_node node, bool loading, ReadNotes* notes = nullptr) : node_(node), loading_(loading), notes_(notes)
    {
    }
    // Storing into the stream's element at `depth` that started as `serial`.
    XmlIO(XmlStreamWriter& out, int depth, uint64_t serial) : loading_(false), out_(&out), depth_(depth), serial_(serial) {}

    bool IsLoading() const { return loading_; }
    bool IsStoring() const { return !loading_; }
    ReadNotes* Notes() const { return notes_; }
    // The tree element; none when storing into a stream.
    pugi::xml_node Node() const { return node_; }
    explicit operator bool() const { return out_ || bool(node_); }

    // Storing: appends a child element. Loading: the child element with the tag,
    // or an empty archive when there is none. Elements are read in the order they
    // were written, so the search starts after the last child found and wraps
    // around: with unique tags, as written, this is the first one with the tag.
    XmlIO Child(const char* tag) const;
    // Storing: appends a child element with the tag. Loading: the i-th element child.
    XmlIO Add(const char* tag) const;
    XmlIO At(pugi::xml_node n) const { return XmlIO(n, loading_, notes_); }

    // value <-> child element `tag`; when loading and the element is absent the value is left alone.
    template <class T>
    XmlIO& operator()(const char* tag, T& value)
    {
        XmlIO c = Child(tag);
        if (c)
            Xmlize(c, value);
        return *this;
    }
    // As above, but a missing element gives `fallback` when loading.
    template <class T>
    XmlIO& operator()(const char* tag, T& value, const T& fallback)
    {
        XmlIO c = Child(tag);
        if (c)
            Xmlize(c, value);
        else if (loading_)
            value = fallback;
        return *this;
    }

    // Attributes as text.
    QString GetAttr(const char* name) const { return QString::fromUtf8(Attribute(name).value()); }
    bool HasAttr(const char* name) const { return bool(Attribute(name)); }
    // The attribute by name; like Child, looks after the last one found first.
    pugi::xml_attribute Attribute(const char* name) const { return node_.attribute(name, nextAttr_); }
    void SetAttr(const char* name, const QString& value);
    void SetAttr(const char* name, std::string_view value);
    // A finite or NaN number in the file's form (FormatDouble).
    void SetNumberAttr(const char* name, double value);

    // Typed attributes, two-way.
    XmlIO& Attr(const char* name, QString& value);
    XmlIO& Attr(const char* name, int& value);
    XmlIO& Attr(const char* name, bool& value);
    XmlIO& Attr(const char* name, double& value);
    XmlIO& Attr(const char* name, std::optional<double>& value);

    // The element's own text.
    QString GetText() const { return QString::fromUtf8(node_.text().get()); }
    void SetText(const QString& text);
    void SetText(std::string_view text);
    // Storing: appends a copy of a whole element from another tree.
    void AppendCopy(pugi::xml_node element);

private:
    pugi::xml_node node_;
    bool loading_;
    ReadNotes* notes_ = nullptr;
    XmlStreamWriter* out_ = nullptr;
    int depth_ = 0;
    uint64_t serial_ = 0;
    // Where the next look-ups start: after the last child and attribute found.
    mutable pugi::xml_node_struct* nextChild_ = nullptr;
    mutable pugi::xml_attribute nextAttr_;
};

// Scalar forms: attribute "value".
void Xmlize(XmlIO& io, int& value);
void Xmlize(XmlIO& io, std::optional<int>& value);  // Null is empty
void Xmlize(XmlIO& io, uint8_t& value);
void Xmlize(XmlIO& io, bool& value);                 // "1" / "0"; true exactly for "1"
void Xmlize(XmlIO& io, double& value);               // 17 digits; unreadable gives 0
void Xmlize(XmlIO& io, std::optional<double>& value);// Null is empty, NaN "?"
void Xmlize(XmlIO& io, QString& value);              // element text
void Xmlize(XmlIO& io, std::string& value);          // element text
void Xmlize(XmlIO& io, Color& value);                // red/green/blue attributes; Null is empty

// Whole documents. The header is the XML declaration and, when docType is not
// empty, "<!DOCTYPE root>", each followed by CR LF.
QByteArray StoreAsXml(const char* root, const std::function<void(XmlIO&)>& xmlize, bool docType = true);
// The same text, streamed: handed to `sink` in pieces as it is produced, with
// no tree built. Throws what the Xmlize routine throws, and XmlError when the
// sink refuses a piece.
void StreamAsXml(const char* root, const std::function<void(XmlIO&)>& xmlize,
                 const std::function<bool(const char*, size_t)>& sink, bool docType = true);
// False when the text is not XML, has another root, or an Xmlize routine throws.
bool LoadFromXml(const QByteArray& text, const char* root, const std::function<void(XmlIO&)>& xmlize);
// Written through a temporary file and a rename: a failure keeps the previous file.
bool StoreAsXmlFile(const QString& path, const char* root, const std::function<void(XmlIO&)>& xmlize,
                    bool docType = true);
bool LoadFromXmlFile(const QString& path, const char* root, const std::function<void(XmlIO&)>& xmlize);
