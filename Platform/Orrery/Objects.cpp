// Objects, boxes, strings and arrays on the collected heap.
#include <algorithm>
#include <cstring>
#include <limits>

#include "Platform/Orrery/ClassLibrary/Equality.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/CollectorHeader.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/RuntimeInternal.h"
#include "Platform/Orrery/ShadowStack.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace orrery
{
namespace
{
void WriteHeader(void* memory, Class* klass)
{
    std::memcpy(memory, &klass->vtable, sizeof(void*));
    std::memcpy(static_cast<uint8_t*>(memory) + sizeof(void*), &klass, sizeof(Class*));
}

[[noreturn]] void ThrowOutOfMemory()
{
    RuntimeState* state = GetRuntimeState();
    Throw(state != nullptr ? state->outOfMemoryException : nullptr);
}

// Decodes one UTF-8 sequence; invalid or truncated sequences give U+FFFD and consume one byte.
char32_t DecodeUtf8(const uint8_t*& cursor, const uint8_t* end)
{
    uint8_t lead = *cursor++;
    if (lead < 0x80)
        return lead;
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || end - cursor < length - 1)
        return 0xFFFD;
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        if ((cursor[i - 1] & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | (cursor[i - 1] & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    cursor += length - 1;
    return code;
}

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
}

String* Object::ToString()
{
    return String::New(ClassFullName(m_Class).c_str());
}

bool Object::Equals(Object* other)
{
    return this == other;
}

int32_t Object::GetHashCode()
{
    uintptr_t address = reinterpret_cast<uintptr_t>(this) >> 4;
    return static_cast<int32_t>(address ^ (address >> 32));
}

Object* AllocateObject(Class* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (klass->vtable == nullptr || klass->IsInterface() || (klass->flags & (kClassGenericDefinition | kClassArray)) != 0)
    {
        ErrorString(("Orrery: class " + ClassFullName(klass) + " cannot be instantiated").c_str());
        return nullptr;
    }
    void* memory = nullptr;
    {
        CollectorTurn turn;
        memory = GC_MALLOC(klass->instanceSize);
    }
    if (memory == nullptr)
        return nullptr;
    WriteHeader(memory, klass);
    auto* object = static_cast<Object*>(memory);
    if ((klass->flags & kClassHasFinalizer) != 0)
        RegisterFinalizer(object);
    return object;
}

Object* MemberwiseClone(Object* object)
{
    if (object == nullptr)
        return nullptr;
    Class* klass = object->GetClass();
    Object* copy = NewObject(klass);
    std::memcpy(reinterpret_cast<uint8_t*>(copy) + kObjectHeaderSize, reinterpret_cast<const uint8_t*>(object) + kObjectHeaderSize,
                klass->instanceSize - kObjectHeaderSize);
    return copy;
}

Object* NewObject(Class* klass)
{
    if (klass == nullptr)
    {
        ErrorString("Orrery: an object of an unregistered class was asked for");
        ThrowNullReference();
    }
    Object* object = AllocateObject(klass);
    if (object == nullptr)
        ThrowOutOfMemory();
    return object;
}

Object* BoxValue(Class* valueClass, const void* value)
{
    Object* box = AllocateObject(valueClass);
    if (box != nullptr && valueClass->IsValueType())
        std::memcpy(UnboxAddress(box), value, valueClass->valueSize);
    return box;
}

String* String::Allocate(int32_t length)
{
    Class* klass = ClassOf<String>();
    if (klass == nullptr || length < 0)
        return nullptr;
    size_t size = offsetof(String, m_FirstChar) + (static_cast<size_t>(length) + 1) * sizeof(char16_t);
    void* memory = nullptr;
    {
        CollectorTurn turn;
        memory = GC_MALLOC_ATOMIC(size);
    }
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, size);
    WriteHeader(memory, klass);
    auto* string = static_cast<String*>(memory);
    string->m_Length = length;
    return string;
}

String* String::NewUtf16(const char16_t* chars, int32_t length)
{
    String* string = Allocate(length);
    if (string != nullptr && length > 0)
        std::memcpy(string->GetChars(), chars, length * sizeof(char16_t));
    return string;
}

String* String::New(const char* utf8)
{
    return utf8 != nullptr ? New(utf8, std::strlen(utf8)) : nullptr;
}

String* String::New(const char* utf8, size_t byteCount)
{
    if (utf8 == nullptr || byteCount > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
        return nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8);
    if (std::all_of(bytes, bytes + byteCount, [](uint8_t byte) { return byte < 0x80; }))
    {
        // ASCII: one unit per byte.
        String* string = Allocate(static_cast<int32_t>(byteCount));
        if (string != nullptr)
            std::copy(bytes, bytes + byteCount, string->GetChars());
        return string;
    }
    std::u16string units;
    units.reserve(byteCount);
    const auto* cursor = reinterpret_cast<const uint8_t*>(utf8);
    const uint8_t* end = cursor + byteCount;
    while (cursor < end)
    {
        char32_t code = DecodeUtf8(cursor, end);
        if (code >= 0x10000)
        {
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            units += static_cast<char16_t>(code);
    }
    return NewUtf16(units.data(), static_cast<int32_t>(units.size()));
}

std::string String::ToUtf8() const
{
    std::string out;
    out.reserve(m_Length);
    const char16_t* chars = GetChars();
    for (int32_t i = 0; i < m_Length; ++i)
    {
        char32_t code = chars[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < m_Length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (chars[++i] - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        AppendUtf8(out, code);
    }
    return out;
}

bool String::Equal(const String* a, const String* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->m_Length != b->m_Length)
        return false;
    return std::memcmp(a->GetChars(), b->GetChars(), a->m_Length * sizeof(char16_t)) == 0;
}

bool String::Equals(Object* other)
{
    return other != nullptr && other->GetClass() == GetClass() && Equal(this, static_cast<String*>(other));
}

int32_t String::GetHashCode()
{
    return HashBytes(GetChars(), m_Length * sizeof(char16_t));
}

int32_t HashBytes(const void* data, size_t size)
{
    uint32_t hash = 2166136261u;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return static_cast<int32_t>(hash);
}

Class* Array::GetElementClass() const
{
    return GetClass()->elementClass;
}

uint32_t Array::GetElementSize() const
{
    return GetClass()->elementClass->valueSize;
}

void Array::CheckIndex(int32_t index) const
{
    if (index < 0 || index >= GetLength())
        ThrowNew<IndexOutOfRangeException>("Index was outside the bounds of the array.");
}

Array* AllocateArray(Class* elementClass, int64_t length)
{
    Class* arrayClass = ArrayClassOf(elementClass, 1);
    if (arrayClass == nullptr || length < 0 || length > std::numeric_limits<int32_t>::max())
        return nullptr;
    size_t elementSize = elementClass->valueSize;
    size_t size = kArrayHeaderSize + static_cast<size_t>(length) * elementSize;
    bool holdsReferences = elementClass->IsReferenceType() || !elementClass->referenceOffsets.empty();
    void* memory = nullptr;
    {
        CollectorTurn turn;
        memory = holdsReferences ? GC_MALLOC(size) : GC_MALLOC_ATOMIC(size);
    }
    if (memory == nullptr)
        return nullptr;
    if (!holdsReferences)
        std::memset(memory, 0, size);
    WriteHeader(memory, arrayClass);
    auto* array = static_cast<Array*>(memory);
    array->m_Bounds = nullptr;
    array->m_Length = static_cast<uintptr_t>(length);
    return array;
}

Array* NewArray(Class* elementClass, int64_t length)
{
    if (length < 0)
        ThrowNew<OverflowException>("Arithmetic operation resulted in an overflow.");
    if (elementClass == nullptr)
        ThrowNullReference();
    Array* array = AllocateArray(elementClass, length);
    if (array == nullptr)
        ThrowOutOfMemory();
    return array;
}

void Throw(Object* exception)
{
    if (exception == nullptr)
        exception = MakeException(ClassOf<NullReferenceException>(), "Object reference not set to an instance of an object.");
    else if (!ClassDerivesFrom(exception->GetClass(), ClassOf<Exception>(), false))
        exception = MakeException(ClassOf<InvalidCastException>(),
                                  (ClassFullName(exception->GetClass()) +
                                   " cannot be thrown: its class does not derive from System.Exception.")
                                      .c_str());
    // The trace of the first throw stays when the exception is thrown again;
    // the one shared out-of-memory exception keeps none.
    auto* thrown = static_cast<Exception*>(exception);
    RuntimeState* runtime = GetRuntimeState();
    if (thrown->m_StackTrace == nullptr && (runtime == nullptr || exception != runtime->outOfMemoryException))
    {
        const std::string trace = DescribeShadowStack();
        if (!trace.empty())
            thrown->m_StackTrace = String::New(trace.c_str(), trace.size());
    }
    // The C++ exception object is not scanned by the collector: the thread's record keeps the managed one alive.
    if (ThreadState* state = CurrentThreadState())
        state->pendingException = exception;
    throw ManagedException(static_cast<Exception*>(exception));
}

void ThrowNullReference()
{
    Throw(nullptr);
}

void* AllocateCoroutineFrame(size_t size)
{
    void* frame = nullptr;
    {
        CollectorTurn turn;
        frame = GC_MALLOC(size);
    }
    if (frame == nullptr)
        ThrowOutOfMemory();
    return frame;
}
}

using namespace orrery;

OrreryObject* orrery_api_make_object(OrreryClass* klass)
{
    return AllocateObject(klass);
}

OrreryClass* orrery_api_class_of_object(OrreryObject* object)
{
    return object->GetClass();
}

void* orrery_api_object_value_address(OrreryObject* boxed)
{
    return UnboxAddress(boxed);
}

OrreryObject* orrery_api_box(OrreryClass* valueClass, const void* value)
{
    return BoxValue(valueClass, value);
}

OrreryString* orrery_api_make_string_copy(const char* utf8)
{
    return String::New(utf8);
}

OrreryString* orrery_api_make_string_n(const char* utf8, size_t byteCount)
{
    return String::New(utf8, byteCount);
}

OrreryString* orrery_api_make_string_utf16(const char16_t* chars, int32_t length)
{
    return String::NewUtf16(chars, length);
}

int32_t orrery_api_string_length(OrreryString* string)
{
    return string != nullptr ? string->GetLength() : 0;
}

const char16_t* orrery_api_string_chars(OrreryString* string)
{
    return string->GetChars();
}

OrreryArray* orrery_api_make_array(OrreryClass* elementClass, int64_t length)
{
    return AllocateArray(elementClass, length);
}

int32_t orrery_api_array_count(OrreryArray* array)
{
    return array != nullptr ? array->GetLength() : 0;
}
