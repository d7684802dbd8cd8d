#pragma once

// Files that hold stored data: written whole (a temporary file beside the
// target, synced, then renamed over it, so the file on disk is always either
// the old or the new one), and moved aside, never deleted, when they turn out
// to be damaged.

#include <string>

namespace PlatformHost
{
// Creates every missing folder above the file (mode 0700).
void MakeParentFolders(const std::string& filePath);

// False, with errno set, when the file could not be written; the old file is then unchanged.
bool WriteFileAtomically(const std::string& path, const std::string& text);

// The whole file; false when it cannot be read (`missing` tells whether it does not exist).
bool ReadWholeFile(const std::string& path, std::string& text, bool& missing);

// Moves the file to the first free name of "<file>.corrupt", "<file>.corrupt.1", ...
// (linking never replaces a kept copy); the new name, or "" when it could not be moved.
std::string MoveFileAside(const std::string& path);
}
