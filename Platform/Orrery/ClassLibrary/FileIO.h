#pragma once

// System.IO's text writers over a string and over a file, the directory
// queries, and IOException: what managed code uses to write a text file.

#include <cstdint>
#include <cstdio>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/StringBuilder.h"
#include "Platform/Orrery/ClassLibrary/TextIO.h"

namespace orrery
{
class IOException : public SystemException
{
};

class Directory : public Object
{
public:
    static bool Exists(String* path);
    // Makes the folder and any missing parents; IOException when it cannot.
    static void CreateDirectory(String* path);
};

// Writes into a string builder; its text is ToString.
class StringWriter : public TextWriter
{
public:
    void Construct() { m_Builder = StringBuilder::New(); }
    void Write(char16_t value) override { m_Builder->Append(value); }
    void Write(String* value) override { m_Builder->Append(value); }
    String* ToString() override { return m_Builder->ToString(); }

    StringBuilder* m_Builder;
};

// Writes UTF-8 without a byte-order mark into a file that it replaces (or
// appends to), through a buffer of bufferSize characters.
class StreamWriter : public TextWriter
{
public:
    // IOException when the file cannot be opened; ArgumentOutOfRangeException for a buffer size of 0 or less.
    void Construct(String* path, bool append, Encoding* encoding, int32_t bufferSize);
    void Write(char16_t value) override;
    void Write(String* value) override;
    Encoding* get_Encoding() override { return m_Encoding; }
    // Writes out the buffer and closes the file; IOException when the writing failed.
    void Close();
    void Finalize() override;

    Encoding* m_Encoding;
    ArrayOf<char16_t>* m_Buffer;
    int32_t m_Used;
    // The open file, or null once closed.
    std::FILE* m_File;

private:
    void Flush();
};
}
