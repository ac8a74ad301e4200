#pragma once
// Hashing for the ordered containers: std::hash, or qHash for Qt strings
// (Qt 6.4 provides no std::hash<QString>).
#include <functional>

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

template <class K>
struct DefaultHash {
    size_t operator()(const K& k) const { return std::hash<K>{}(k); }
};
template <>
struct DefaultHash<QString> {
    size_t operator()(const QString& k) const { return qHash(k); }
};
template <>
struct DefaultHash<QByteArray> {
    size_t operator()(const QByteArray& k) const { return qHash(k); }
};
