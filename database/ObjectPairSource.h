#pragma once
// The objects of a drawing being read, as the `key` and element pairs of its
// `Objects`, one pair at a time: from an element tree, or parsed one by one
// from the file's text (DrawingTextPairs).
#include <pugixml.hpp>

struct ObjectPair {
    pugi::xml_node key, element;
    int position = 0;  // for progress, out of the source's Total()
};

class ObjectPairSource {
public:
    virtual ~ObjectPairSource() = default;
    // The next pair; false after the last one. Throws XmlError where the list
    // breaks off (anything but such pairs among the objects) or cannot be read.
    // A pair's nodes live until the next call.
    virtual bool Next(ObjectPair& pair) = 0;
    virtual int Total() const = 0;
    // The document's `NextHandle` element, or none.
    virtual pugi::xml_node NextHandle() const = 0;
};

// The pairs of an `Objects` element in a tree.
class TreeObjectPairs : public ObjectPairSource {
public:
    TreeObjectPairs(pugi::xml_node objects, pugi::xml_node nextHandle);

    bool Next(ObjectPair& pair) override;
    int Total() const override { return total_; }
    pugi::xml_node NextHandle() const override { return nextHandle_; }

private:
    int childCount() const;

    pugi::xml_node objects_, nextHandle_, key_;
    ptrdiff_t start_ = 0;
    bool byPosition_ = false;
    int total_ = 0;
    int index_ = 0;
};
