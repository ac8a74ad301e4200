#pragma once
#include <cstdint>

// How an entity (or the current settings) takes a colour, line type or material.
enum AttributeKind : uint8_t { KindOwn = 0, KindByLayer = 1, KindByBlock = 2 };
