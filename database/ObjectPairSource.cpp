#include "database/ObjectPairSource.h"

#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "support/XmlIO.h"

TreeObjectPairs::TreeObjectPairs(pugi::xml_node objects, pugi::xml_node nextHandle)
    : objects_(objects), nextHandle_(nextHandle), key_(objects.first_child())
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

bool TreeObjectPairs::Next(ObjectPair& pair)
{
    if (!key_)
        return false;
    // Pairs of `key` and a class element, to the end. Anything else among them
    // (a stray element or text, a key without its element) fails the read: a
    // drawing read only in part must never pass for the file.
    const pugi::xml_node element = key_.next_sibling();
    if (key_.type() != pugi::node_element || std::strcmp(key_.name(), "key") != 0 || !element ||
        element.type() != pugi::node_element)
        throw XmlError("the objects break off at child " + std::to_string(index_ + 1) + " of " +
                       std::to_string(childCount()));
    pair.key = key_;
    pair.element = element;
    pair.position = byPosition_ ? int(key_.offset_debug() - start_) : index_;
    key_ = element.next_sibling();
    index_ += 2;
    return true;
}
