/*
 * Implements the two-way archive. Each storing operation either calls the XmlStreamWriter, when
 * the archive was made over a stream, or edits the pugixml tree; loading reads the tree. Child and
 * Attribute keep cursors, so reading in the written order finds each item just after the last one.
 * Scalars are formatted and parsed with the locale-independent routines of Numbers. The document
 * functions build the header and run the caller's Xmlize routine on the root; when loading, they
 * turn a thrown error into a false result.
 */
#include "support/XmlIO.h"

#include <QFile>
#include <charconv>
#include <cstring>
#include <sstream>

#include "support/AtomicFileWrite.h"
#include "support/Files.h"
#include "support/Numbers.h"
#include "support/XmlStreamWriter.h"

namespace {
inline bool sameName(const char* a, const char* b)
{
    // Tags mostly differ in the first byte; only then call strcmp.
    return *a == *b && std::strcmp(a, b) == 0;
}
}  // namespace

XmlIO XmlIO::Add(const char* tag) const
{
    // In a stream, the child starts at this element's depth and serial. The returned archive
    // addresses depth + 1 with the child's serial and works until a later sibling or ancestor
    // content ends that element.
    if (out_)
        return XmlIO(*out_, depth_ + 1, out_->StartChild(depth_, serial_, tag));
    // A copy is needed because append_child is not const; the new child shares this archive's mode
    // and notes.
    pugi::xml_node n = node_;
    return XmlIO(n.append_child(tag), loading_, notes_);
}

XmlIO XmlIO::Child(const char* tag) const
{
    if (!loading_)
        return Add(tag);
    auto found = [this](pugi::xml_node n) {
        // The cursor moves past the found child; after the last child it becomes null, and the
        // next search starts from the first child.
        nextChild_ = n.next_sibling().internal_object();
        return XmlIO(n, true, notes_);
    };
    const pugi::xml_node start = nextChild_ ? pugi::xml_node(nextChild_) : node_.first_child();
    for (pugi::xml_node n = start; n; n = n.next_sibling())
        if (sameName(n.name(), tag))
            return found(n);
    // The second pass covers only the children before the start, so each child is checked once.
    // Example: with children a, b, c, after Child("b") the cursor is c, and Child("a") checks c,
    // then wraps to a.
    for (pugi::xml_node n = node_.first_child(); n != start; n = n.next_sibling())
        if (sameName(n.name(), tag))
            return found(n);
    // A null node: the returned archive tests false, which tells operator() to skip the value or
    // use the fallback.
    return XmlIO(pugi::xml_node(), true, notes_);
}

void XmlIO::SetAttr(const char* name, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    SetAttr(name, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void XmlIO::SetAttr(const char* name, std::string_view value)
{
    if (out_) {
        out_->Attribute(depth_, serial_, name, value);
        return;
    }
    // In a tree a second value for the same name replaces the first; set_value needs a
    // zero-terminated string, hence the copy.
    pugi::xml_attribute a = node_.attribute(name);
    if (!a)
        a = node_.append_attribute(name);
    a.set_value(std::string(value).c_str());
}

void XmlIO::SetNumberAttr(const char* name, double value)
{
    char text[kFormattedDoubleBytes];
    const std::string_view formatted = FormatDouble(value, text);
    // FormatDouble's output (digits, sign, point, exponent, "inf" or "?") needs no escaping, so
    // the stream takes it as it is.
    if (out_)
        out_->PlainAttribute(depth_, serial_, name, formatted);
    else
        SetAttr(name, formatted);
}

XmlIO& XmlIO::Attr(const char* name, QString& value)
{
    if (loading_) {
        if (HasAttr(name))
            value = GetAttr(name);
    } else {
        SetAttr(name, value);
    }
    return *this;
}

XmlIO& XmlIO::Attr(const char* name, int& value)
{
    if (loading_) {
        // Absent or unreadable text leaves value unchanged. The 16-byte buffer below holds the
        // longest int, "-2147483648".
        if (auto v = ParseInteger(std::string_view(Attribute(name).value())))
            value = int(*v);
    } else {
        char text[16];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        SetAttr(name, std::string_view(text, size_t(end - text)));
    }
    return *this;
}

XmlIO& XmlIO::Attr(const char* name, bool& value)
{
    if (loading_) {
        // A present attribute other than "1" ("true", "0", empty) reads as false; an absent one
        // leaves value alone.
        if (HasAttr(name))
            value = std::string_view(Attribute(name).value()) == "1";
    } else {
        SetAttr(name, std::string_view(value ? "1" : "0"));
    }
    return *this;
}

XmlIO& XmlIO::Attr(const char* name, double& value)
{
    if (loading_) {
        if (auto v = ParseDouble(std::string_view(Attribute(name).value())))
            value = *v;
    } else {
        SetNumberAttr(name, value);
    }
    return *this;
}

XmlIO& XmlIO::Attr(const char* name, std::optional<double>& value)
{
    if (loading_) {
        std::string_view t = Attribute(name).value();
        // "?" is how FormatDouble writes NaN, so it reads back as NaN. An absent, empty or
        // unreadable attribute gives nullopt, and storing nullopt writes an empty attribute.
        if (t == "?")
            value = std::nan("");
        else
            value = ParseDouble(t);
    } else {
        if (value)
            SetNumberAttr(name, *value);
        else
            SetAttr(name, std::string_view());
    }
    return *this;
}

void XmlIO::SetText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SetText(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void XmlIO::SetText(std::string_view text)
{
    if (out_)
        out_->Text(depth_, serial_, text);
    else
        node_.text().set(std::string(text).c_str());
}

void XmlIO::AppendCopy(pugi::xml_node element)
{
    if (out_)
        out_->CopyChild(depth_, serial_, element);
    else
        node_.append_copy(element);
}

void Xmlize(XmlIO& io, int& value) { io.Attr("value", value); }

void Xmlize(XmlIO& io, std::optional<int>& value)
{
    if (io.IsLoading()) {
        auto v = ParseInteger(std::string_view(io.Attribute("value").value()));
        // Empty or unreadable text gives nullopt rather than keeping the old value.
        value = v ? std::optional<int>(int(*v)) : std::nullopt;
    } else {
        io.SetAttr("value", value ? std::to_string(*value) : std::string());
    }
}

void Xmlize(XmlIO& io, uint8_t& value)
{
    // Goes through int; when loading, a value outside 0..255 wraps on conversion, so "300" gives
    // 44.
    int v = value;
    io.Attr("value", v);
    value = uint8_t(v);
}

void Xmlize(XmlIO& io, bool& value) { io.Attr("value", value); }

void Xmlize(XmlIO& io, double& value)
{
    if (io.IsLoading()) {
        // Unlike Attr, an absent or unreadable value gives 0 instead of keeping the old one.
        value = ParseDouble(std::string_view(io.Attribute("value").value())).value_or(0.0);
    } else {
        io.Attr("value", value);
    }
}

void Xmlize(XmlIO& io, std::optional<double>& value) { io.Attr("value", value); }

void Xmlize(XmlIO& io, QString& value)
{
    if (io.IsLoading())
        value = io.GetText();
    else
        io.SetText(value);
}

void Xmlize(XmlIO& io, std::string& value)
{
    if (io.IsLoading())
        value = io.Node().text().get();
    else
        io.SetText(value);
}

void Xmlize(XmlIO& io, Color& value)
{
    if (io.IsLoading()) {
        const std::string_view red = io.Attribute("red").value();
        // An absent or empty red attribute means the Null colour. A missing or unreadable green or
        // blue reads as 0.
        if (red.empty()) {
            value = Color::Null();
            return;
        }
        auto channel = [](std::string_view text) {
            auto v = ParseInteger(text);
            return v ? int(*v) : 0;
        };
        const int r = channel(red);
        const int g = channel(io.Attribute("green").value());
        value = Color(r, g, channel(io.Attribute("blue").value()));
    } else if (value.IsNull()) {
        io.SetAttr("red", std::string_view());
        io.SetAttr("green", std::string_view());
        io.SetAttr("blue", std::string_view());
    } else {
        io.SetAttr("red", std::to_string(value.GetR()));
        io.SetAttr("green", std::to_string(value.GetG()));
        io.SetAttr("blue", std::to_string(value.GetB()));
    }
}

namespace {
struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), qsizetype(size)); }
};
}  // namespace

QByteArray StoreAsXml(const char* root, const std::function<void(XmlIO&)>& xmlize, bool docType)
{
    pugi::xml_document doc;
    XmlIO io(doc.append_child(root), false);
    xmlize(io);
    ByteWriter w;
    // The declaration is written here with CR LF, and pugixml's own is switched off.
    w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    if (docType)
        w.out += "<!DOCTYPE " + QByteArray(root) + ">\r\n";
    doc.save(w, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return w.out;
}

void StreamAsXml(const char* root, const std::function<void(XmlIO&)>& xmlize,
                 const std::function<bool(const char*, size_t)>& sink, bool docType)
{
    XmlStreamWriter out(sink);
    out.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n");
    if (docType) {
        out.Raw("<!DOCTYPE ");
        out.Raw(root);
        out.Raw(">\r\n");
    }
    XmlIO io(out, 0, out.StartRoot(root));
    xmlize(io);
    out.Finish();
}

bool LoadFromXml(const QByteArray& text, const char* root, const std::function<void(XmlIO&)>& xmlize)
{
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.constData(), size_t(text.size()),
                                               pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!r)
        return false;
    // Only an element with the expected name is taken as the root, so a document with another root
    // fails.
    pugi::xml_node node = doc.child(root);
    if (!node)
        return false;
    try {
        XmlIO io(node, true);
        xmlize(io);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool StoreAsXmlFile(const QString& path, const char* root, const std::function<void(XmlIO&)>& xmlize, bool docType)
{
    return WriteFileAtomically(path, StoreAsXml(root, xmlize, docType));
}

bool LoadFromXmlFile(const QString& path, const char* root, const std::function<void(XmlIO&)>& xmlize)
{
    auto data = ReadWholeFile(path);
    return data && LoadFromXml(*data, root, xmlize);
}
