#pragma once

// Compiled SPIR-V kept on disk between runs, as the platform keeps compiled
// shader functions: one file per stage of a source, named by a hash of the
// source and the stage and holding a second, independent check of both, so
// that a later start reads what an earlier one compiled. Without a folder
// nothing is kept. Any thread.

#include <cstdint>
#include <string>
#include <vector>

// The folder the files go to (made when missing); empty turns the cache off.
void SetSpirvCacheFolder(const std::string& folder);
const std::string& GetSpirvCacheFolder();

// The stage's SPIR-V of the source, when an earlier run kept it.
bool ReadCachedSpirv(const std::string& source, const char* stage, std::vector<uint32_t>& spirv);
// Keeps the stage's SPIR-V of the source; written whole or not at all.
void WriteCachedSpirv(const std::string& source, const char* stage, const std::vector<uint32_t>& spirv);
