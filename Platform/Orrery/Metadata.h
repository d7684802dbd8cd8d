#pragma once

// The runtime's metadata, built from the registration tables when the runtime
// starts (and when an assembly is registered later): classes with their
// fields, methods and types, images and assemblies. All of it lives until the
// runtime stops; handles to it are plain pointers.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Orrery/Registration.h"

namespace orrery
{
struct Class;
struct Image;

struct Type
{
    TypeKind kind;
    bool byRef;
    Class* klass;
    Object* reflectionObject;  // the System.Type object, made on first request
};

struct Field
{
    const char* name;
    Type* type;
    Class* owner;
    int32_t offset;  // from the object start, header included; or into the static block
    uint32_t flags;
    std::vector<Object*> attributes;
};

struct Method
{
    const char* name;
    Class* owner;
    MethodInvoker invoker;
    Type* returnType;
    std::vector<Type*> parameters;
    uint32_t flags;
    std::vector<Object*> attributes;
};

struct Class
{
    std::string name;
    std::string namespaceName;
    Image* image = nullptr;
    const ClassDefinition* definition = nullptr;  // null for array classes
    ClassSlot* slot = nullptr;
    Class* parent = nullptr;
    Class* enclosing = nullptr;
    Class* elementClass = nullptr;  // of an array class
    Class* genericDefinition = nullptr;
    std::vector<Class*> genericArguments;
    uint32_t typeAttributes = 0;
    uint32_t flags = 0;
    uint32_t rank = 0;
    uint32_t instanceSize = 0;
    uint32_t valueSize = 0;  // bytes a value takes in an array slot or a field
    void* vtable = nullptr;
    Type type{};
    Type byRefType{};
    std::vector<Field> fields;  // own fields in table order, instance fields first
    std::vector<Method> methods;
    std::vector<Class*> nestedClasses;
    std::vector<Class*> interfaces;  // declared by this class
    std::vector<Object*> attributes;
    // Interface methods of this class and its bases with the implementation this class provides.
    std::vector<std::pair<const Method*, const Method*>> interfaceImplementations;
    uint8_t* staticData = nullptr;
    uint32_t staticSize = 0;
    // Offsets of every reference in an instance (bases included) and in the static block.
    std::vector<uint32_t> referenceOffsets;
    std::vector<uint32_t> staticReferenceOffsets;
    std::atomic<Class*> arrayClass{nullptr};
    std::atomic<const void*> hostData{nullptr};  // kept for the embedding program
    bool linked = false;

    bool IsValueType() const { return (flags & kClassValueType) != 0; }
    bool IsInterface() const { return (typeAttributes & kTypeInterface) != 0; }
    bool IsReferenceType() const { return !IsValueType(); }
};

struct Assembly;

struct Image
{
    std::string name;  // file name without extension
    Assembly* assembly = nullptr;
    std::vector<Class*> classes;  // in table order, nested classes included
    std::unordered_map<std::string, Class*> topLevelClasses;  // by "namespace:name"
};

struct Assembly
{
    const AssemblyDefinition* definition = nullptr;
    Image image;
};

struct Domain
{
    std::string name;
};

// Lookups shared by the runtime's parts.
bool ClassDerivesFrom(const Class* klass, const Class* base, bool includeInterfaces);
bool ClassHasAncestor(const Class* klass, const Class* ancestor);
Class* FindClassInImage(const Image* image, const char* namespaceName, const char* name);
// First method of that name (any parameter count when -1) in the class, then its bases.
const Method* FindMethodInHierarchy(const Class* klass, const char* name, int parameterCount);
// Same name and the same parameter types: an implementation or override of the other method.
bool SameNameAndParameters(const Method& method, const Method& other);
const Method* VirtualTarget(const Class* klass, const Method* method);
const Field* FindFieldInHierarchy(const Class* klass, const char* name);
Image* GetCoreLibraryImage();
bool IsKnownClass(const Class* klass);
}
