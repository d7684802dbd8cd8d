#pragma once

// Text operations on path names. "/" is the only separator; convert
// backslashes first with ReplaceBackslashesWithSlashes. Results carry the
// String label.

#include <cstddef>

#include "Runtime/Core/Containers/String.h"

// Joins with exactly one "/" at the boundary; an empty side gives the other.
core::string AppendPathName(const core::string& path, const core::string& name);
void AppendPathNameInto(const core::string& path, const core::string& name, core::string& out);
// path + "." + extension; an empty extension leaves the path.
core::string AppendPathNameExtension(const core::string& path, const core::string& extension);
// The text after the last "." of the last component; empty when it has none.
core::string GetPathNameExtension(const core::string& path);
// The path without its last component's extension and that ".".
core::string DeletePathNameExtension(const core::string& path);
// The text after the last "/", the whole path when there is none.
core::string GetLastPathNameComponent(const core::string& path);
// The parent: trailing separators are ignored, then the last component and
// the separators before it go; "/" when only the root is left; empty when
// the path has no separator.
core::string DeleteLastPathNameComponent(const core::string& path);
// The text after the first "/"; empty when there is none.
core::string DeleteFirstPathNameComponent(const core::string& path);
// Drops one leading "/" unless the path is "/" or begins with "//".
core::string StripLeadingSlash(const core::string& path);
// With mustStartWith: past the prefix when the path begins with it, else the
// path itself. Without: past the prefix's first occurrence when there is one.
// After a move (and always in the second form) "/" characters are skipped.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool mustStartWith);
// The path moved from below oldBase to below newBase (backslashes become
// "/"). Empty when the path is neither oldBase nor below it.
core::string RebasePath(const core::string& path, const core::string& oldBase, const core::string& newBase);

void ReplaceBackslashesWithSlashes(core::string& path);
void ReplaceBackslashesInCString(char* path);
