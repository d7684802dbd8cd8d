#pragma once

// The type name that type trees record for a transferred value: the basic
// types' own names, "string" and "vector" for the containers, and for a class
// the name its static GetTypeString gives.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

template<typename T>
struct TransferTypeName
{
    static const char* Get() { return T::GetTypeString(); }
};

#define FENRA_TRANSFER_TYPE_NAME(type, name) \
    template<>                               \
    struct TransferTypeName<type>            \
    {                                        \
        static const char* Get() { return name; } \
    };

FENRA_TRANSFER_TYPE_NAME(bool, "bool")
FENRA_TRANSFER_TYPE_NAME(char, "char")
FENRA_TRANSFER_TYPE_NAME(uint8_t, "UInt8")
FENRA_TRANSFER_TYPE_NAME(int8_t, "SInt8")
FENRA_TRANSFER_TYPE_NAME(uint16_t, "UInt16")
FENRA_TRANSFER_TYPE_NAME(int16_t, "SInt16")
FENRA_TRANSFER_TYPE_NAME(int32_t, "int")
FENRA_TRANSFER_TYPE_NAME(uint32_t, "unsigned int")
FENRA_TRANSFER_TYPE_NAME(int64_t, "SInt64")
FENRA_TRANSFER_TYPE_NAME(uint64_t, "UInt64")
FENRA_TRANSFER_TYPE_NAME(float, "float")
FENRA_TRANSFER_TYPE_NAME(double, "double")
FENRA_TRANSFER_TYPE_NAME(core::string, "string")

#undef FENRA_TRANSFER_TYPE_NAME

template<typename T, size_t Align>
struct TransferTypeName<dynamic_array<T, Align>>
{
    static const char* Get() { return "vector"; }
};
