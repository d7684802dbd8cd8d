#pragma once

// The core library's basic types: value-type roots, reflection types, threads,
// attributes and the interfaces that the engine asks for.

#include "Platform/Orrery/Object.h"

namespace orrery
{
struct Type;

// Bases of boxed values and enums; their vtables serve the boxes.
class ValueType : public Object
{
public:
    // Numbers and booleans in the invariant culture, else the value type's own ToString, else the class name.
    String* ToString() override;
};
class Enum : public ValueType
{
};

// System.Type: one object per runtime type.
class ReflectionType : public Object
{
public:
    Type* GetType() const { return static_cast<Type*>(m_Type); }
    // The simple name ("Int32", "Int32[]", "Single&" by reference) and the namespace ("" for none).
    String* get_Name();
    String* get_Namespace();

    void* m_Type;
};

// System.Threading.Thread: the managed object of an attached thread.
class ManagedThread : public Object
{
public:
    int32_t m_ManagedThreadId;
    // The thread's current System.Threading.SynchronizationContext.
    Object* m_SynchronizationContext;
};

class Attribute : public Object
{
};
class AttributeUsageAttribute : public Attribute
{
public:
    int32_t m_ValidOn;
    bool m_AllowMultiple;
    bool m_Inherited;
};
class FixedBufferAttribute : public Attribute
{
public:
    ReflectionType* m_ElementType;
    int32_t m_Length;
};

// System.ObsoleteAttribute: a member kept for old callers, with the text that names its replacement.
class ObsoleteAttribute : public Attribute
{
public:
    String* m_Message;
    bool m_Error;
};

// Ticks of 100 ns since 0001-01-01 00:00:00.
struct DateTime
{
    // The current local time.
    static DateTime get_Now();
    int64_t get_Ticks() const { return m_Ticks; }

    int64_t m_Ticks;
};

// Interfaces: C++ tags that name the managed interface in signatures and
// fields. Objects never derive from them in C++; their methods are reached
// through the runtime's interface dispatch.
class Interface : public Object
{
};
class IDisposable : public Interface
{
};
class IEnumerable : public Interface
{
};
class IEnumerator : public Interface
{
};
class IList : public Interface
{
};
class IDictionary : public Interface
{
};

// The non-generic collections are known by name only.
class Hashtable : public Object
{
};
class ArrayList : public Object
{
};
class Stack : public Object
{
};
}
