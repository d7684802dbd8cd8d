#pragma once

// Makes a folder the data folder (the current directory of the file system,
// against which stored relative paths resolve) for the object's lifetime.

#include <string>

#include "Runtime/Files/FileSystem.h"

class ScopedDataFolder
{
public:
    explicit ScopedDataFolder(const std::string& folder)
        : m_Previous(GetFileSystem() != nullptr ? GetFileSystem()->SetCurrentDirectory(folder.c_str()) : core::string())
    {
    }
    ~ScopedDataFolder()
    {
        if (GetFileSystem() != nullptr)
            GetFileSystem()->SetCurrentDirectory(m_Previous.c_str());
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

private:
    core::string m_Previous;
};
