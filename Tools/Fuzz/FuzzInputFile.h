#pragma once

// Targets whose code reads a file by path: each input is written to one file
// of a folder of the process's own, made on first use.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The folder, made once ("/tmp/fenra-fuzz-XXXXXX").
inline const std::string& FuzzInputFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/fenra-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

// Writes the input to name in the folder (its folders must exist) and answers its path.
inline std::string WriteFuzzInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = FuzzInputFolder() + "/" + name;
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}
