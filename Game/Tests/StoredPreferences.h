#pragma once

// The stored preferences of a player's run, read from its preferences file.

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace Game
{
// Each entry a line "q p <key length> <value length>", then the key and the value and a line end.
inline std::map<std::string, std::string> StoredPreferences(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::map<std::string, std::string> entries;
    for (std::string header; std::getline(in, header);)
    {
        size_t keyLength = 0, valueLength = 0;
        if (std::sscanf(header.c_str(), "q p %zu %zu", &keyLength, &valueLength) != 2)
            continue;
        std::string key(keyLength, '\0'), value(valueLength, '\0');
        in.read(key.data(), std::streamsize(keyLength));
        in.read(value.data(), std::streamsize(valueLength));
        in.ignore(1);
        entries[key] = value;
    }
    return entries;
}
}
