#pragma once
// What parsing a piece of XML may cost, checked before and after the parse:
// hostile or broken input fails cleanly instead of exhausting memory or the stack.
#include <cstddef>
#include <cstdint>

#include <pugixml.hpp>

// An upper bound of what pugixml allocates for the text: every '<' opens at
// most one node and one text node beside it, every '=' at most one attribute.
int64_t EstimatedTreeBytes(const char* text, size_t size);
// Whether the tree of the text may take more than `bytesPerTextByte` per byte
// of text, and more than `floorBytes`.
bool TreeTooBig(const char* text, size_t size, int64_t bytesPerTextByte, int64_t floorBytes);

// Whether a node below `node` lies `limit` or more levels down (its children
// being at level 0).
bool NestedAtLeast(pugi::xml_node node, int limit);
