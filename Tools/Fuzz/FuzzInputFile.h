#pragma once

// Targets whose code reads a file by path: each input is written to one file
// of a folder of the process's own, made on first use and removed at exit.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The folder, made once ("/tmp/fenra-fuzz-XXXXXX").
inline const std::string& FuzzInputFolder()
{
    // A plain array: it outlives the string, which is gone when the exit removes the folder.
    static char made[] = "/tmp/fenra-fuzz-XXXXXX";
    static const std::string folder = [] {
        if (mkdtemp(made) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return std::string(made);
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
