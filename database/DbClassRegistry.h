#pragma once
// The class factory of drawing objects: element names of the drawing file are
// the registered class names. Filled once at start-up by RegisterDbClasses().
#include <functional>
#include <memory>
#include <typeindex>

#include <QString>

class VexlorDbObject;

class DbClassRegistry {
public:
    using Creator = std::function<std::unique_ptr<VexlorDbObject>()>;

    // Adds a class under a name; a name registered twice keeps its first entry.
    template <class T>
    static void Register(const QString& name)
    {
        Add(name, typeid(T), [] { return std::unique_ptr<VexlorDbObject>(new T()); });
    }

    // A new default object of the class registered under the name, or null.
    static std::unique_ptr<VexlorDbObject> CreateInstance(const QString& name);
    // The creator registered under the name, or null; for readers that make many
    // objects of one class.
    static const Creator* FindCreator(const QString& name);
    // The registered name of the object's run-time class, "*UNKNOWN*" when absent.
    static QString GetClassName(const VexlorDbObject& object);
    static const QString& UnknownName();

private:
    static void Add(const QString& name, std::type_index type, Creator creator);
};

// Registers every persistent class of the drawing database (idempotent).
void RegisterDbClasses();
