#pragma once

// Copies of an object's serialized state through a byte array in stream
// layout (machine byte order, instance ids as they are).

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/TransferFlags.h"

class Object;

// Replaces the array's contents with the object's stream data; false (and an
// error logged) when the writer did not produce exactly the array.
bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>& bytes,
                         uint32_t options = kNoTransferInstructionFlags);
// Reads the object's fields from the array; false (and an error logged) when
// the object asked for more bytes than the array holds. Fewer is accepted.
bool ReadObjectFromVector(Object& object, const dynamic_array<uint8_t>& bytes,
                          uint32_t options = kNoTransferInstructionFlags);
// Makes the destination's serialized state equal to the source's, then runs
// its consistency check and its awake after creation. Objects of different
// classes, or of different per-object layouts, are refused and left untouched.
bool CopySerialized(Object& source, Object& destination);
