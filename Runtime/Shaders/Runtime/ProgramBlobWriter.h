#pragma once

// Writes a variant record as a program blob (the layout of ProgramBlob.h):
// the data builder's and the tests' way to make blobs. The record's own
// vector and matrix parameters form constant buffer entry 0; struct members
// are written under their member names.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

struct SerializedSubProgram;

// Appends the blob to `out`; the version decides the optional sections.
void WriteProgramBlob(const SerializedSubProgram& record, uint32_t version, dynamic_array<uint8_t>& out);
