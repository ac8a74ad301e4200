#pragma once
// A plain value that one thread writes while others read it: an atomic that
// still copies like the value it holds, so records made of them stay copyable.
#include <atomic>
#include <cstdint>

#include "support/Color.h"

template <class T>
class SharedValue {
public:
    SharedValue(T value = T()) : value_(value) {}
    SharedValue(const SharedValue& o) : value_(o.Get()) {}
    SharedValue& operator=(const SharedValue& o)
    {
        value_.store(o.Get());
        return *this;
    }
    SharedValue& operator=(T value)
    {
        value_.store(value);
        return *this;
    }
    T Get() const { return value_.load(); }
    operator T() const { return Get(); }

private:
    std::atomic<T> value_;
};

// A colour packed into one word: 8 bits per channel and a Null flag.
template <>
class SharedValue<Color> {
public:
    SharedValue(Color value = Color()) : bits_(Pack(value)) {}
    SharedValue(const SharedValue& o) : bits_(o.bits_.load()) {}
    SharedValue& operator=(const SharedValue& o)
    {
        bits_.store(o.bits_.load());
        return *this;
    }
    SharedValue& operator=(Color value)
    {
        bits_.store(Pack(value));
        return *this;
    }
    Color Get() const { return Unpack(bits_.load()); }
    operator Color() const { return Get(); }

private:
    static constexpr uint32_t kNull = 1u << 24;
    static uint32_t Pack(Color c)
    {
        return c.IsNull() ? kNull : (uint32_t(c.GetR()) << 16) | (uint32_t(c.GetG()) << 8) | uint32_t(c.GetB());
    }
    static Color Unpack(uint32_t v)
    {
        return (v & kNull) ? Color() : Color(int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255));
    }
    std::atomic<uint32_t> bits_;
};
