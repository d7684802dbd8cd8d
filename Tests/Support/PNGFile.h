#pragma once

// Reads a PNG file as top-down RGBA8 rows (libpng's simplified reader).

#include <cstdint>
#include <string>
#include <vector>

bool ReadPNGFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
