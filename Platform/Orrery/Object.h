#pragma once

// The managed object model as C++ sees it. Every managed object starts with a
// 16-byte header, the C++ vtable pointer and then its class; its fields follow
// from byte 16. Managed classes are ordinary single-inheritance C++ classes
// derived from Object, allocated on the collected heap and never destroyed:
// they hold managed references and plain values only.
//
// A managed exception is the C++ exception ManagedException carrying the
// managed exception object; every call from native into managed code catches
// it and hands the object back to its caller.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "Platform/Orrery/MetadataFlags.h"

namespace orrery
{
struct Class;
class String;
class Exception;

class Object
{
public:
    Class* GetClass() const { return m_Class; }

    // Name of the class, namespace first.
    virtual String* ToString();
    // Reference equality.
    virtual bool Equals(Object* other);
    virtual int32_t GetHashCode();
    // Runs once the object became unreachable, for classes registered with kClassHasFinalizer.
    virtual void Finalize() {}

private:
    friend Object* AllocateObject(Class* klass);
    friend class Array;
    friend class String;
    Class* m_Class;
};
static_assert(sizeof(Object) == kObjectHeaderSize);

// Managed classes are found from their C++ types: the runtime fills each
// registered type's slot when it loads the type's class, and keeps there the
// class's System.Type object once that is made; both go when the runtime stops.
struct ClassSlot
{
    std::atomic<Class*> value{nullptr};
    std::atomic<Object*> systemType{nullptr};
    Class* Get() const { return value.load(std::memory_order_acquire); }
    // Null until the class's System.Type object was first requested.
    Object* GetSystemType() const { return systemType.load(std::memory_order_acquire); }
};
template<class T>
inline ClassSlot g_ClassSlot;

template<class T>
class ArrayOf;

// Array class of an element class and rank, made on first request; null for a null element class.
Class* ArrayClassOf(Class* elementClass, uint32_t rank = 1);

// The managed class that stands for a C++ type: a class derived from Object
// (or a pointer to one: a reference), a registered value type or enum, a
// primitive, ArrayOf<T>, void* (System.IntPtr) or void (System.Void).
template<class T>
struct ManagedClassOf
{
    static Class* Get() { return g_ClassSlot<T>.Get(); }
};
template<class T>
struct ManagedClassOf<T*>
{
    static Class* Get() { return ManagedClassOf<std::remove_cv_t<T>>::Get(); }
};
template<>
struct ManagedClassOf<void*>
{
    static Class* Get();
};
template<class E>
struct ManagedClassOf<ArrayOf<E>>
{
    static Class* Get() { return ArrayClassOf(ManagedClassOf<std::remove_cv_t<E>>::Get()); }
};

template<class T>
Class* ClassOf()
{
    return ManagedClassOf<std::remove_cv_t<T>>::Get();
}
using ClassResolver = Class* (*)();

// A pointer to a class derived from Object: passed and stored as a managed reference.
template<class T>
inline constexpr bool kIsManagedReference =
    std::is_pointer_v<T> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>;

// Allocation on the collected heap. Objects come zeroed, with no constructor
// run; null when the heap is exhausted or the class is null.
Object* AllocateObject(Class* klass);
// The same, raising OutOfMemoryException instead of answering null.
Object* NewObject(Class* klass);
template<class T>
T* New()
{
    return static_cast<T*>(NewObject(ClassOf<T>()));
}
// Object.MemberwiseClone: a new object of the object's class whose fields are
// copies of the object's; not for arrays and strings. Null gives null.
Object* MemberwiseClone(Object* object);

// A boxed copy of a value: the value lies at byte 16 of the object.
Object* BoxValue(Class* valueClass, const void* value);
template<class T>
Object* Box(const T& value)
{
    return BoxValue(ClassOf<T>(), &value);
}
inline void* UnboxAddress(Object* boxed)
{
    return reinterpret_cast<uint8_t*>(boxed) + kObjectHeaderSize;
}
template<class T>
T& Unbox(Object* boxed)
{
    return *static_cast<T*>(UnboxAddress(boxed));
}

// Immutable UTF-16 text.
class String : public Object
{
public:
    // From UTF-8; invalid sequences become U+FFFD. Null text gives null.
    static String* New(const char* utf8);
    static String* New(const char* utf8, size_t byteCount);
    static String* NewUtf16(const char16_t* chars, int32_t length);
    // Null for a negative length or an exhausted heap.
    static String* Allocate(int32_t length);

    int32_t GetLength() const { return m_Length; }
    const char16_t* GetChars() const { return &m_FirstChar; }
    char16_t* GetChars() { return &m_FirstChar; }
    std::string ToUtf8() const;

    String* ToString() override { return this; }
    bool Equals(Object* other) override;
    int32_t GetHashCode() override;
    // Ordinal comparison; two nulls are equal.
    static bool Equal(const String* a, const String* b);

private:
    int32_t m_Length;
    char16_t m_FirstChar;
};

// A one-dimensional array: the 32-byte header holds the element count, the
// elements (references or inline values) follow from byte 32.
class Array : public Object
{
public:
    int32_t GetLength() const { return static_cast<int32_t>(m_Length); }
    void* GetData() { return reinterpret_cast<uint8_t*>(this) + kArrayHeaderSize; }
    const void* GetData() const { return reinterpret_cast<const uint8_t*>(this) + kArrayHeaderSize; }
    Class* GetElementClass() const;
    uint32_t GetElementSize() const;
    // Raises IndexOutOfRangeException unless 0 <= index < length.
    void CheckIndex(int32_t index) const;

private:
    friend Array* AllocateArray(Class* elementClass, int64_t length);
    void* m_Bounds;  // reserved for arrays of rank above 1
    uintptr_t m_Length;
};
static_assert(sizeof(Array) == kArrayHeaderSize);

// Zeroed array; null for a null class, a negative length or an exhausted heap.
Array* AllocateArray(Class* elementClass, int64_t length);
// The same, raising OverflowException for a negative length and OutOfMemoryException.
Array* NewArray(Class* elementClass, int64_t length);

// Two kinds of reference types are typed views that no object has as its C++
// dynamic type, which the undefined-behaviour sanitizer's vptr check would
// report at each cast to them and each call of their own members:
// - ArrayOf<T>: managed arrays of every element class share Array's dynamic
//   type (one vtable serves all array classes). The view's accessors live in
//   ArrayElements<T>, a base without a vtable that the check leaves alone.
// - interface tags (classes marked kIsInterfaceTag), which objects never derive from.
// The casts to a view, marked by this attribute, are the only code that skips the check.
#define ORRERY_VIEW_CAST __attribute__((no_sanitize("vptr")))

template<class T>
inline constexpr bool kIsArrayView = false;
template<class E>
inline constexpr bool kIsArrayView<ArrayOf<E>> = true;
template<class T>
inline constexpr bool kIsViewType = kIsArrayView<std::remove_cv_t<T>> || requires { requires T::kIsInterfaceTag; };

template<class View>
ORRERY_VIEW_CAST View* ViewCast(Object* object)
{
    return static_cast<View*>(object);
}

// A managed reference as the class derived from Object that the caller knows
// its object to be an instance of (ArrayOf<T> for an array of Ts, the tag of
// an interface its class implements). Null stays null.
template<class T>
T* ReferenceAs(Object* object)
{
    if constexpr (kIsViewType<T>)
        return ViewCast<T>(object);
    else
        return static_cast<T*>(object);
}

template<class T>
class ArrayElements
{
public:
    T* Data() { return static_cast<T*>(Self()->GetData()); }
    const T* Data() const { return static_cast<const T*>(Self()->GetData()); }
    T& operator[](int32_t index) { return Data()[index]; }
    const T& operator[](int32_t index) const { return Data()[index]; }
    // Checked access, as managed code indexes.
    T& At(int32_t index)
    {
        Self()->CheckIndex(index);
        return Data()[index];
    }
    T* begin() { return Data(); }
    T* end() { return Data() + Self()->GetLength(); }

private:
    ORRERY_VIEW_CAST ArrayOf<T>* Self() { return static_cast<ArrayOf<T>*>(this); }
    ORRERY_VIEW_CAST const ArrayOf<T>* Self() const { return static_cast<const ArrayOf<T>*>(this); }
};

template<class T>
class ArrayOf : public Array, public ArrayElements<T>
{
public:
    static ArrayOf* New(int32_t length) { return ReferenceAs<ArrayOf>(NewArray(ClassOf<T>(), length)); }
};
static_assert(sizeof(ArrayOf<Object*>) == sizeof(Array));

// The C++ form of a managed exception in flight.
class ManagedException
{
public:
    explicit ManagedException(Exception* exception) : m_Exception(exception) {}
    // Valid until the thread raises its next exception; store it in a managed
    // location to keep it longer.
    Exception* Get() const { return m_Exception; }

private:
    Exception* m_Exception;
};

// Raises a managed exception; a null object raises NullReferenceException.
[[noreturn]] void Throw(Object* exception);
[[noreturn]] void ThrowNullReference();

// Managed null check: raises NullReferenceException for null.
template<class T>
T* NullCheck(T* pointer)
{
    if (pointer == nullptr)
        ThrowNullReference();
    return pointer;
}
}
