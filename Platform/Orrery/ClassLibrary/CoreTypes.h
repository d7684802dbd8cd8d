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

// System.Guid: 128 bits as a 32-bit, two 16-bit and eight 8-bit parts.
struct Guid
{
    // 32 hexadecimal digits, bare ("N"), grouped 8-4-4-4-12 by hyphens ("D"),
    // and that grouping in braces ("B") or parentheses ("P"), surrounding
    // white space ignored; FormatException for anything else, ArgumentNullException for null.
    static Guid Parse(String* input);
    static bool op_Equality(Guid a, Guid b) { return a == b; }
    static bool op_Inequality(Guid a, Guid b) { return !(a == b); }
    // The "D" form in lower case.
    String* ToString() const;

    bool operator==(const Guid& other) const = default;

    int32_t m_A;
    int16_t m_B;
    int16_t m_C;
    uint8_t m_D, m_E, m_F, m_G, m_H, m_I, m_J, m_K;
};
static_assert(sizeof(Guid) == 16);

// Interfaces: C++ tags that name the managed interface in signatures and
// fields. Objects never derive from them in C++; their methods are reached
// through the runtime's interface dispatch.
class Interface : public Object
{
public:
    static constexpr bool kIsInterfaceTag = true;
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
