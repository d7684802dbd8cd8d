#pragma once

// Numbering shared by the registration tables and the runtime calls: the
// element-type codes and attribute flags of the ECMA-335 metadata standard,
// and the runtime's own class flags.

#include <cstdint>

namespace orrery
{
inline constexpr uint32_t kObjectHeaderSize = 16;
inline constexpr uint32_t kArrayHeaderSize = 32;

enum TypeKind : uint8_t
{
    kTypeEnd = 0x00,
    kTypeVoid = 0x01,
    kTypeBoolean = 0x02,
    kTypeChar = 0x03,
    kTypeI1 = 0x04,
    kTypeU1 = 0x05,
    kTypeI2 = 0x06,
    kTypeU2 = 0x07,
    kTypeI4 = 0x08,
    kTypeU4 = 0x09,
    kTypeI8 = 0x0a,
    kTypeU8 = 0x0b,
    kTypeR4 = 0x0c,
    kTypeR8 = 0x0d,
    kTypeString = 0x0e,
    kTypePointer = 0x0f,
    kTypeByRef = 0x10,
    kTypeValueType = 0x11,
    kTypeClass = 0x12,
    kTypeVar = 0x13,
    kTypeArray = 0x14,
    kTypeGenericInstance = 0x15,
    kTypeTypedByRef = 0x16,
    kTypeIntPtr = 0x18,
    kTypeUIntPtr = 0x19,
    kTypeFunctionPointer = 0x1b,
    kTypeObject = 0x1c,
    kTypeSZArray = 0x1d,
    kTypeMethodVar = 0x1e,
};

enum TypeAttributes : uint32_t
{
    kTypeVisibilityMask = 0x7,
    kTypeNotPublic = 0x0,
    kTypePublic = 0x1,
    kTypeNestedPublic = 0x2,
    kTypeInterface = 0x20,
    kTypeAbstract = 0x80,
    kTypeSealed = 0x100,
    kTypeSerializable = 0x2000,
};

enum FieldAttributes : uint32_t
{
    kFieldAccessMask = 0x7,
    kFieldPrivate = 0x1,
    kFieldAssembly = 0x3,
    kFieldFamily = 0x4,
    kFieldPublic = 0x6,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldLiteral = 0x40,
    kFieldNotSerialized = 0x80,
    kFieldSpecialName = 0x200,
};

enum MethodAttributes : uint32_t
{
    kMethodAccessMask = 0x7,
    kMethodPrivate = 0x1,
    kMethodAssembly = 0x3,
    kMethodFamily = 0x4,
    kMethodPublic = 0x6,
    kMethodStatic = 0x10,
    kMethodFinal = 0x20,
    kMethodVirtual = 0x40,
    kMethodAbstract = 0x400,
    kMethodSpecialName = 0x800,
    kMethodRTSpecialName = 0x1000,
};

enum ClassFlags : uint32_t
{
    kClassValueType = 0x1,
    kClassEnum = 0x2,
    kClassGenericDefinition = 0x4,
    kClassGenericInstance = 0x8,
    kClassArray = 0x10,
    // Instances get a finalizer: their Finalize runs when the main thread asks after they became unreachable.
    kClassHasFinalizer = 0x20,
    // Instances hold a coroutine frame, which the reachability walk scans word by word.
    kClassCoroutine = 0x40,
};
}
