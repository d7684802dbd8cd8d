#pragma once

// A field of a script object named by a dotted path of field names ("a.b.c"),
// resolved once against the object's managed class into a type code and a
// byte offset, and the write of an animated value at that offset.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// An animated value outside (-threshold, threshold) writes true to a Boolean.
inline constexpr float kAnimatedBoolThreshold = 0.001f;

struct ManagedFieldBinding
{
    // The field's element type code (ECMA-335): 2 Boolean, 12 float, 13 double.
    int32_t typeCode = 0;
    // From the start of the managed object.
    int32_t offset = 0;
    int32_t reserved = 0;
};

// False when a segment names no field (fields of "PlayableBehaviour",
// "ScriptableObject" and their bases are not searched), when a segment but
// the last names a field that is not stored in place (a reference type), or
// when the last field is not a Boolean, float or double.
bool BindManagedField(const char* path, ScriptingClassPtr klass, ManagedFieldBinding& binding);
// The byte offset from the start of the managed object of the field at the
// dotted path, and its type; -1 when the path does not resolve as above.
int32_t ResolveManagedField(const char* path, ScriptingClassPtr klass, ScriptingTypePtr* type);
void WriteBoundValue(const ManagedFieldBinding& binding, ScriptingObjectPtr object, float value);
