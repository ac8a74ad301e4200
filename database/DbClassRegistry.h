#pragma once
// The class factory of drawing objects: element names of the drawing file are
// the registered class names. Filled once at start-up by RegisterDbClasses().
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

#include <QString>

class VexlorDbObject;

// Asks a class for an object that the file reader fills in at once: its
// constructor may leave out what its Xmlize reads anyway (a curve built only
// to be replaced by the one in the file).
struct ForReading {};

class DbClassRegistry {
public:
    using Creator = std::function<std::unique_ptr<VexlorDbObject>()>;

    // Adds a class under a name; a name registered twice keeps its first entry.
    template <class T>
    static void Register(const QString& name)
    {
        Add(name, typeid(T), [] { return std::unique_ptr<VexlorDbObject>(new T()); }, [] {
            if constexpr (std::is_constructible_v<T, ForReading>)
                return std::unique_ptr<VexlorDbObject>(new T(ForReading{}));
            else
                return std::unique_ptr<VexlorDbObject>(new T());
        });
    }

    // A new default object of the class registered under the name, or null.
    static std::unique_ptr<VexlorDbObject> CreateInstance(const QString& name);
    // What the file reader makes an object of the class with (ForReading), or
    // null; for readers that make many objects of one class. The object is
    // whole only once its Xmlize has read it.
    static const Creator* FindReadingCreator(const QString& name);
    // The registered name of the object's run-time class, "*UNKNOWN*" when absent.
    static QString GetClassName(const VexlorDbObject& object);
    static const QString& UnknownName();

private:
    static void Add(const QString& name, std::type_index type, Creator creator, Creator readingCreator);
};

// Registers every persistent class of the drawing database (idempotent).
void RegisterDbClasses();
