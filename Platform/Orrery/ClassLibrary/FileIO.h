#pragma once

// System.IO's text writers over a string and over a file, the file and
// directory queries, a byte stream over a file, and IOException: what managed
// code uses to write files.

#include <cstdint>
#include <cstdio>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Stream.h"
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

class File : public Object
{
public:
    static bool Exists(String* path);
    // Nothing when the file does not exist; IOException when it cannot be removed.
    static void Delete(String* path);
    // The file's UTF-8 text; IOException when it cannot be read.
    static String* ReadAllText(String* path);
    // Replaces the file with the text as UTF-8 (written beside it, then renamed
    // over it, so a failed write keeps the old file); IOException when it cannot.
    static void WriteAllText(String* path, String* contents);
};

enum class FileMode : int32_t
{
    CreateNew = 1,
    Create = 2,
    Open = 3,
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6,
};

enum class FileAccess : int32_t
{
    Read = 1,
    Write = 2,
    ReadWrite = 3,
};

enum class FileShare : int32_t
{
    None = 0,
    Read = 1,
    Write = 2,
    ReadWrite = 3,
};

// Bytes written to a file opened by mode and access (reading and seeking are
// the base stream's: not supported); with FileShare.None no other stream holds
// the file at the same time (an advisory lock).
class FileStream : public Stream
{
public:
    // IOException when the file cannot be opened or is held by another stream.
    void Construct(String* path, FileMode mode, FileAccess access, FileShare share);
    void Construct(String* path, FileMode mode) { Construct(path, mode, FileAccess::ReadWrite, FileShare::Read); }
    // IOException when the bytes cannot be written.
    void Write(ArrayOf<uint8_t>* bytes, int32_t offset, int32_t count);
    void Close();
    void Dispose() { Close(); }
    void Finalize() override;

    // The open file's descriptor, or -1 once closed.
    int32_t m_Descriptor;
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
