#include "database/ObjectPairSource.h"

#include <climits>
#include <cstring>
#include <iterator>

#include "database/PolyXMLUnknown.h"
#include "database/VexlorDatabase.h"
#include "support/XmlIO.h"

namespace {

struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), qsizetype(size)); }
};

QByteArray elementText(pugi::xml_node element)
{
    ByteWriter w;
    element.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

}  // namespace

std::optional<int> ParseHandleText(const char* text)
{
    if (!text || *text < '0' || *text > '9')
        return std::nullopt;
    long long v = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v >= kHandleLimit)
            return kHandleLimit;
    }
    return int(v);
}

bool IsObjectPair(pugi::xml_node key, pugi::xml_node element)
{
    return key.type() == pugi::node_element && std::strcmp(key.name(), "key") == 0 &&
           element.type() == pugi::node_element;
}

const ObjectReader::Class& ObjectReader::find(const char* name)
{
    for (const Class& c : seen_)
        if (c.name == name)
            return c;
    Class c{name, QString::fromUtf8(name), nullptr};
    c.creator = DbClassRegistry::FindReadingCreator(c.tag);
    if (seen_.size() < kMaxSeen) {
        seen_.push_back(std::move(c));
        return seen_.back();
    }
    other_ = std::move(c);
    return other_;
}

bool IsHandleNumber(const char* text)
{
    if (!text || !*text)
        return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

std::unique_ptr<VexlorDbObject> ObjectReader::Read(pugi::xml_node key, pugi::xml_node element, int child)
{
    // Every reference to the object names this key: one that is lost or mangled
    // would leave them all pointing nowhere, and the next save would write them
    // as "none".
    const char* keyText = key.attribute("value").value();
    if (!IsHandleNumber(keyText))
        throw XmlError("the key at child " + std::to_string(child) + " of the objects is no handle number");
    const Class& c = find(element.name());
    std::unique_ptr<VexlorDbObject> object = c.creator ? (*c.creator)() : nullptr;
    if (object) {
        XmlIO io(element, true, notes_);
        object->Xmlize(io);
    } else {
        object = std::make_unique<PolyXMLUnknown>(c.tag, elementText(element));
    }
    const int handle = ParseHandleText(keyText).value_or(-1);
    object->SetHandle(handle < kHandleLimit ? handle : -1);
    return object;
}

TreeObjectPairs::TreeObjectPairs(pugi::xml_node objects, pugi::xml_node nextHandle, ReadNotes* notes)
    : objects_(objects), nextHandle_(nextHandle), key_(objects.first_child()), reader_(notes)
{
    // Progress goes by the position in the text: counting the objects first
    // would walk the whole tree once more. A tree not parsed from one text has
    // no positions; its objects are counted.
    start_ = objects.first_child().offset_debug();
    const ptrdiff_t end = objects.last_child().offset_debug();
    byPosition_ = start_ >= 0 && end >= start_ && end - start_ < INT_MAX;
    total_ = byPosition_ ? int(end - start_) : childCount() - 1;
}

int TreeObjectPairs::childCount() const { return int(std::distance(objects_.begin(), objects_.end())); }

bool TreeObjectPairs::Next(std::unique_ptr<VexlorDbObject>& object, int& position)
{
    if (!key_)
        return false;
    // Pairs of `key` and a class element, to the end. Anything else among them
    // (a stray element or text, a key without its element) fails the read: a
    // drawing read only in part must never pass for the file.
    const pugi::xml_node element = key_.next_sibling();
    if (!IsObjectPair(key_, element))
        throw XmlError("the objects break off at child " + std::to_string(index_ + 1) + " of " +
                       std::to_string(childCount()));
    position = byPosition_ ? int(key_.offset_debug() - start_) : index_;
    object = reader_.Read(key_, element, index_ + 1);
    key_ = element.next_sibling();
    index_ += 2;
    return true;
}
