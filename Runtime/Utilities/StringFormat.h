#pragma once

// Values turned into engine strings (String label): printf-style formatting,
// numbers, byte sizes, "{0}"-style positional arguments and joins.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/String.h"

// printf-style formatting; output beyond 10,239 characters is cut.
core::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string FormatStringV(const char* format, va_list arguments);

// snprintf and vsnprintf into the caller's buffer: the output is cut to fit
// and zero-terminated; returns the length the whole output would have.
int FormatToBuffer(char* buffer, size_t bufferSize, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatToBufferV(char* buffer, size_t bufferSize, const char* format, va_list arguments);

core::string IntToString(int32_t value);
core::string UnsignedIntToString(uint32_t value);
core::string Int64ToString(int64_t value);
core::string UInt64ToString(uint64_t value);
core::string DoubleToString(double value);

// "511 B", "0.5 KB", "1.5 MB", "0.50 GB"; "Unknown" below 0.
core::string FormatBytes(int64_t bytes);

// Replaces "{0}" .. "{9}" with the text arguments, which end with a null
// pointer. "{{" and "}}" give "{" and "}"; a "{n}" without argument n stays as
// written; other brace groups are dropped. Without arguments the format is
// returned unchanged.
core::string FormatNamedArguments(const char* format, ...) __attribute__((sentinel));

// a followed by b.
core::string ConcatCStrings(const char* a, const char* b);
// text followed by suffix, as a new string.
core::string AppendCString(const core::string& text, const char* suffix);
// a, then the separator when both a and b are non-empty, then b.
core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b);
