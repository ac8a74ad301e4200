#pragma once
// An RGB colour with 0-255 channels that can be Null (no colour), as stored in
// drawings and settings. Null compares equal to Null. The channels
// are kept as bytes.
#include <cstdint>

class Color {
public:
    constexpr Color() = default;  // Null
    constexpr Color(int r, int g, int b) : r_(clamp(r)), g_(clamp(g)), b_(clamp(b)), null_(false) {}

    static constexpr Color Null() { return Color(); }
    static constexpr Color White() { return Color(255, 255, 255); }
    static constexpr Color Black() { return Color(0, 0, 0); }

    constexpr bool IsNull() const { return null_; }
    constexpr int GetR() const { return r_; }
    constexpr int GetG() const { return g_; }
    constexpr int GetB() const { return b_; }

    constexpr bool operator==(const Color& o) const
    {
        return null_ == o.null_ && (null_ || (r_ == o.r_ && g_ == o.g_ && b_ == o.b_));
    }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

private:
    static constexpr uint8_t clamp(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
    uint8_t r_ = 0, g_ = 0, b_ = 0;
    bool null_ = true;
};
static_assert(sizeof(Color) == 4, "a colour is four bytes");
