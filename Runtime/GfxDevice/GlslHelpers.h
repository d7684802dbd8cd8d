#pragma once

// GLSL text steps shared by the OpenGL program and its reflection.

#include <cstddef>

#include "Runtime/Core/Containers/String.h"

// The text of every top-level block opened by "#ifdef <stage>" and a white
// space character, up to its matching "#endif" (inner "#if" directives nest).
// `rest`, when given, receives the source without those blocks.
core::string ExtractGlslBlock(const char* stage, const core::string& source, core::string* rest);

// True when the name has the form of a struct-array member, "s[i].m": the
// struct name, member name and element index are written, or, for a name the
// reflection must skip, the error text.
bool ParseStructParamName(const char* name, core::string& structName, core::string& memberName, int& arrayIndex,
                          core::string& error);

// True when the name ends with "[0]" (names of four characters or more) or
// the array size is above 1; `hasSuffix` receives the first test's result.
bool IsArrayUniformName(const char* name, size_t length, int arraySize, bool* hasSuffix);
