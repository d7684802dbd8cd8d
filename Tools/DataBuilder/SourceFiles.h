#pragma once

// Reading a content source file whole.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// False when the file cannot be opened.
inline bool ReadSourceFile(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
