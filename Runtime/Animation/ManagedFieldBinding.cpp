/*
 * Turns a dotted field path into a type code and byte offset once, so that animated values can
 * then be written without any lookup by name. BindManagedField calls ResolveManagedField, which
 * runs FindField for each path segment and adds up the offsets, and then keeps only Boolean, float
 * and double fields. WriteBoundValue relies on the binding alone, so the object must be of the
 * class the path was resolved against.
 */
#include "Runtime/Animation/ManagedFieldBinding.h"

#include <cstring>

#include "Runtime/Scripting/Backend/ScriptingApi.h"

namespace
{
constexpr int32_t kTypeBoolean = 2;
constexpr int32_t kTypeSingle = 12;
constexpr int32_t kTypeDouble = 13;
constexpr int32_t kObjectHeaderSize = 16;

bool StopsFieldSearch(ScriptingClassPtr klass)
{
    const char* name = ScriptingClassGetName(klass);
    return std::strcmp(name, "PlayableBehaviour") == 0 || std::strcmp(name, "ScriptableObject") == 0;
}

ScriptingFieldPtr FindField(ScriptingClassPtr klass, const char* name, size_t length)
{
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    // The walk goes from the class up through its parents and ends at the first stopping class,
    // whose own fields are left out too.
    for (ScriptingClassPtr current = klass; current != nullptr && !StopsFieldSearch(current);
         current = ScriptingClassGetParent(current))
        ScriptingClassGetFields(current, fields);
    for (ScriptingFieldPtr field : fields)
    {
        const char* fieldName = ScriptingFieldGetName(field);
        // The segment is not null-terminated: in "a.b" the first has length 1. Without the length
        // test a field whose name merely starts with the segment would match.
        if (std::strlen(fieldName) == length && std::strncmp(fieldName, name, length) == 0)
            return field;
    }
    return nullptr;
}
}

int32_t ResolveManagedField(const char* path, ScriptingClassPtr klass, ScriptingTypePtr* type)
{
    if (path == nullptr || klass == nullptr)
        return -1;
    int32_t offset = 0;
    bool nested = false;
    const char* segment = path;
    for (;;)
    {
        const char* dot = std::strchr(segment, '.');
        const size_t length = dot != nullptr ? size_t(dot - segment) : std::strlen(segment);
        ScriptingFieldPtr field = FindField(klass, segment, length);
        if (field == nullptr)
            return -1;
        // Offsets of fields inside a value type count an object header that the embedded value
        // lacks. An outer field at 24 and an inner one reported at 20 give 24 + 20 - 16 = 28.
        offset += ScriptingFieldGetOffset(field) - (nested ? kObjectHeaderSize : 0);
        ScriptingTypePtr fieldType = ScriptingFieldGetType(field);
        if (dot == nullptr)
        {
            if (type != nullptr)
                *type = fieldType;
            return offset;
        }
        // Only values stored in place can be walked into.
        klass = ScriptingClassFromType(fieldType);
        if (klass == nullptr || !ScriptingClassIsValueType(klass))
            return -1;
        nested = true;
        segment = dot + 1;
    }
}

bool BindManagedField(const char* path, ScriptingClassPtr klass, ManagedFieldBinding& binding)
{
    ScriptingTypePtr type = nullptr;
    const int32_t offset = ResolveManagedField(path, klass, &type);
    if (offset < 0)
        return false;
    const int32_t code = ScriptingTypeGetTypeCode(type);
    if (code != kTypeBoolean && code != kTypeSingle && code != kTypeDouble)
        return false;
    binding = ManagedFieldBinding{code, offset, 0};
    return true;
}

void WriteBoundValue(const ManagedFieldBinding& binding, ScriptingObjectPtr object, float value)
{
    auto* address = reinterpret_cast<uint8_t*>(object) + binding.offset;
    switch (binding.typeCode)
    {
    case kTypeSingle:
        std::memcpy(address, &value, sizeof(value));
        break;
    case kTypeDouble:
    {
        const double wide = value;
        std::memcpy(address, &wide, sizeof(wide));
        break;
    }
    // Values of 0.5 and -0.5 both write 1; NaN fails both comparisons and writes 0.
    case kTypeBoolean:
        *address = (value > kAnimatedBoolThreshold || value < -kAnimatedBoolThreshold) ? 1 : 0;
        break;
    default:
        break;
    }
}
