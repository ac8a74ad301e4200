#pragma once
// The objects of a drawing being read, in file order, each made from its `key`
// and element pair of `Objects`: from an element tree, or from the file's text
// (DrawingTextObjects).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <pugixml.hpp>

#include "database/DbClassRegistry.h"

class ReadNotes;
class VexlorDbObject;

class ObjectPairSource {
public:
    virtual ~ObjectPairSource() = default;
    // The next object and where it stands, for progress out of Total(); false
    // after the last. Throws XmlError where the list breaks off (anything but
    // such pairs among the objects) or an object cannot be read, and what an
    // object's Xmlize throws.
    virtual bool Next(std::unique_ptr<VexlorDbObject>& object, int& position) = 0;
    virtual int Total() const = 0;
    // The document's `NextHandle` element, or none; once the objects are read.
    virtual pugi::xml_node NextHandle() const = 0;
};

// Makes the object of a pair: of the class its element names, read by the
// class's Xmlize, or a PolyXMLUnknown keeping the element; its handle is the
// key's, -1 for a key beyond any handle, to be given a new one. Throws XmlError
// for a key whose value is missing or no number; `child` (of `Objects`, from 1)
// says where. One per thread: it remembers the classes it met. The objects
// report what they left out to `notes`, if any.
class ObjectReader {
public:
    explicit ObjectReader(ReadNotes* notes = nullptr) : notes_(notes) { seen_.reserve(kMaxSeen); }
    std::unique_ptr<VexlorDbObject> Read(pugi::xml_node key, pugi::xml_node element, int child);

private:
    struct Class {
        std::string name;
        QString tag;
        const DbClassRegistry::Creator* creator;
    };
    // A drawing has only a few classes, so a short list spares a text
    // conversion and a hash per object. A file with many names (all unknown,
    // then) stops adding to the list.
    const Class& find(const char* name);

    static constexpr size_t kMaxSeen = 64;
    std::vector<Class> seen_;  // reserved: references into it stay valid
    Class other_;
    ReadNotes* notes_;
};

// The objects of an `Objects` element in a tree.
class TreeObjectPairs : public ObjectPairSource {
public:
    TreeObjectPairs(pugi::xml_node objects, pugi::xml_node nextHandle, ReadNotes* notes);

    bool Next(std::unique_ptr<VexlorDbObject>& object, int& position) override;
    int Total() const override { return total_; }
    pugi::xml_node NextHandle() const override { return nextHandle_; }

private:
    int childCount() const;

    pugi::xml_node objects_, nextHandle_, key_;
    ObjectReader reader_;
    ptrdiff_t start_ = 0;
    bool byPosition_ = false;
    int total_ = 0;
    int index_ = 0;
};

// Whether `key` and the node after it form one object's pair: a `key` element
// and the object's element. Anything else among the objects breaks the list off.
bool IsObjectPair(pugi::xml_node key, pugi::xml_node element);

// Whether a key's text is a handle: decimal digits and nothing else.
bool IsHandleNumber(const char* text);

// The leading digits of a handle text as a number, or nothing when the text
// starts with no digit. Numbers beyond any handle come back as kHandleLimit.
std::optional<int> ParseHandleText(const char* text);
