#pragma once

// The content's GLSL texts share code through includes: a line
//
//     #include "LightFalloff.glsl"
//
// is replaced by that file's text, named from the content's shader folder
// (Content/Shaders; "Game/WallRide.glsl" is in its subfolder). An included
// file may include others; it has no "#version" line. "#line" directives
// around each included text keep the compiler's line numbers true: the
// included text is its own source string (1, 2, ... in the order of first
// inclusion) and the includer's lines go on with their own numbers after it
// and after each conditional directive (a stage skips the other's block, and
// the directives in it).
// A missing, unreadable, cyclic or badly written include is an error naming
// the including file and line.

#include <string>
#include <vector>

#include "Runtime/Core/Containers/String.h"

// Expands the includes of `text`, the GLSL file `glslName` (a path under the
// content folder, such as "Shaders/Error.glsl"). `sources` receives the names
// of the source strings: the file itself first, then each included file.
bool ExpandGlslIncludes(const std::string& contentFolder, const std::string& glslName, std::string& text,
                        std::vector<std::string>& sources, core::string& error);
