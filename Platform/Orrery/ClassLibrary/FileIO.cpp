/*
 * Implements the file and directory operations on top of the standard library and POSIX calls.
 * Queries answer false for a null or empty path, while the other operations send it through
 * PathText, which throws; system failures become IOException through ThrowIO. FileStream passes
 * bytes straight to a descriptor, whereas StreamWriter gathers UTF-16 characters and converts them
 * to UTF-8 in Flush and Close. A descriptor of -1 or a null m_File marks a closed stream.
 */
#include "Platform/Orrery/ClassLibrary/FileIO.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace orrery
{
namespace
{
[[noreturn]] void ThrowIO(const std::string& message)
{
    ThrowNew<IOException>(message.c_str());
}

std::string PathText(String* path)
{
    if (path == nullptr)
        Throw(MakeArgumentNullException("path"));
    const std::string text = path->ToUtf8();
    if (text.empty())
        Throw(MakeArgumentException("The path is empty.", "path"));
    return text;
}
}

bool Directory::Exists(String* path)
{
    if (path == nullptr || path->GetLength() == 0)
        return false;
    std::error_code error;
    // The overload with an error code turns a failed query, such as a missing path, into false
    // instead of a C++ exception.
    return std::filesystem::is_directory(path->ToUtf8(), error);
}

void Directory::CreateDirectory(String* path)
{
    const std::string text = PathText(path);
    std::error_code error;
    std::filesystem::create_directories(text, error);
    // An error does not matter if the folder is there after all, for example because another
    // process made it in the meantime.
    if (error && !std::filesystem::is_directory(text))
        ThrowIO("Could not create the folder \"" + text + "\": " + error.message());
}

bool File::Exists(String* path)
{
    if (path == nullptr || path->GetLength() == 0)
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path->ToUtf8(), error);
}

void File::Delete(String* path)
{
    const std::string text = PathText(path);
    std::error_code error;
    // For a missing file, remove returns false without an error, so only false together with an
    // error is a failure.
    if (!std::filesystem::remove(text, error) && error)
        ThrowIO("Could not delete the file \"" + text + "\": " + error.message());
}

String* File::ReadAllText(String* path)
{
    const std::string text = PathText(path);
    std::ifstream in(text, std::ios::binary);
    if (!in)
        ThrowIO("Could not open the file \"" + text + "\"");
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad())
        ThrowIO("Could not read the file \"" + text + "\"");
    return String::New(contents.str().c_str());
}

void File::WriteAllText(String* path, String* contents)
{
    const std::string text = PathText(path);
    // Lies in the same folder as the target, so the rename stays within one file system and can
    // replace the file in one step.
    const std::string temporary = text + ".tmp";
    {
        // The enclosing block closes this stream before the rename. Null contents write an empty
        // file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (contents != nullptr)
            out << contents->ToUtf8();
        // Pushes out the buffered bytes first, so that a failed write, such as on a full disk,
        // shows in the test that follows.
        out.flush();
        if (!out)
        {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            ThrowIO("Could not write the file \"" + text + "\"");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, text, error);
    if (error)
    {
        // A second error code keeps the rename's own error for the message.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        ThrowIO("Could not replace the file \"" + text + "\": " + error.message());
    }
}

void FileStream::Construct(String* path, FileMode mode, FileAccess access, FileShare share)
{
    // Set before anything can throw, so that Close, also when run by Finalize, finds no open file
    // after a failed construction.
    m_Descriptor = -1;
    const std::string text = PathText(path);
    // A value other than Read or Write opens for both.
    int flags = access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    switch (mode)
    {
    // O_EXCL makes the open fail if the file already exists. Open and Truncate lack O_CREAT and so
    // need an existing file.
    case FileMode::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case FileMode::Create: flags |= O_CREAT | O_TRUNC; break;
    case FileMode::OpenOrCreate: flags |= O_CREAT; break;
    case FileMode::Truncate: flags |= O_TRUNC; break;
    case FileMode::Append: flags |= O_CREAT | O_APPEND; break;
    case FileMode::Open: break;
    default: ThrowNew<ArgumentOutOfRangeException>("The file mode is not one of FileMode's.");
    }
    // O_CLOEXEC keeps programs started later by exec from inheriting the file. The process's umask
    // can narrow the 0644 permissions of a new file.
    const int descriptor = ::open(text.c_str(), flags | O_CLOEXEC, 0644);
    if (descriptor < 0)
        ThrowIO("Could not open the file \"" + text + "\": " + std::strerror(errno));
    // Every share mode but None takes the shared lock, so such streams can coexist, while None
    // conflicts with any other holder.
    const int lock = share == FileShare::None ? LOCK_EX : LOCK_SH;
    // LOCK_NB makes a held lock fail at once instead of waiting. The lock belongs to this open of
    // the file, so a second stream in the same process conflicts too, and closing the descriptor
    // releases it.
    if (::flock(descriptor, lock | LOCK_NB) != 0)
    {
        ::close(descriptor);
        ThrowIO("The file \"" + text + "\" is in use by another stream.");
    }
    m_Descriptor = descriptor;
}

void FileStream::Write(ArrayOf<uint8_t>* bytes, int32_t offset, int32_t count)
{
    if (bytes == nullptr)
        Throw(MakeArgumentNullException("bytes"));
    // Subtracting avoids the overflow that offset + count could have. With 10 bytes, offset 8 and
    // count 3 fail because 8 > 7, while offset 10 and count 0 pass.
    if (offset < 0 || count < 0 || offset > bytes->GetLength() - count)
        ThrowNew<ArgumentOutOfRangeException>("The range lies outside the bytes.");
    if (m_Descriptor < 0)
        ThrowNew<InvalidOperationException>("The file is closed.");
    const uint8_t* at = bytes->Data() + offset;
    // One call may take only part of the bytes: if 60 of 100 are written, the next round starts 60
    // further on with 40 left. A call interrupted by a signal is repeated.
    while (count > 0)
    {
        const ssize_t written = ::write(m_Descriptor, at, size_t(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ThrowIO(std::string("Could not write the file: ") + std::strerror(errno));
        at += written;
        count -= int32_t(written);
    }
}

void FileStream::Close()
{
    // Makes a second Close harmless, including the one from Finalize after an explicit Close.
    if (m_Descriptor < 0)
        return;
    ::close(m_Descriptor);
    m_Descriptor = -1;
}

void FileStream::Finalize()
{
    Close();
}

void StreamWriter::Construct(String* path, bool append, Encoding* encoding, int32_t bufferSize)
{
    const std::string text = PathText(path);
    if (bufferSize <= 0)
        ThrowNew<ArgumentOutOfRangeException>("The buffer size must be positive.");
    // Null selects UTF-8.
    m_Encoding = encoding != nullptr ? encoding : Encoding::get_UTF8();
    m_Buffer = ArrayOf<char16_t>::New(bufferSize);
    // "ab" keeps the existing text and writes after it; "wb" empties the file at once.
    m_File = std::fopen(text.c_str(), append ? "ab" : "wb");
    if (m_File == nullptr)
        ThrowIO("Could not open the file \"" + text + "\" to write.");
}

void StreamWriter::Write(char16_t value)
{
    if (m_File == nullptr)
        ThrowNew<InvalidOperationException>("Cannot write to a closed writer.");
    // A full buffer is written out only when another character arrives.
    if (m_Used == m_Buffer->GetLength())
        Flush();
    m_Buffer->Data()[m_Used++] = value;
}

void StreamWriter::Write(String* value)
{
    if (value == nullptr)
        return;
    // Going through the single-character Write lets a string longer than the buffer leave in
    // pieces.
    for (int32_t i = 0; i < value->GetLength(); ++i)
        Write(value->GetChars()[i]);
}

void StreamWriter::Flush()
{
    // A surrogate pair split by the buffer's end waits for its second half.
    int32_t count = m_Used;
    // With a, b, c and 0xD83D in a buffer of four, count drops to 3: a, b and c are written,
    // 0xD83D moves to index 0 and m_Used becomes 1. Converting it alone would break the character.
    if (count > 0 && m_Buffer->Data()[count - 1] >= 0xD800 && m_Buffer->Data()[count - 1] <= 0xDBFF)
        --count;
    const std::string bytes = String::NewUtf16(m_Buffer->Data(), count)->ToUtf8();
    // The bytes go to the C library's own buffer and may reach the file only when it is closed.
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_File) != bytes.size())
        ThrowIO("The file could not be written.");
    for (int32_t i = count; i < m_Used; ++i)
        m_Buffer->Data()[i - count] = m_Buffer->Data()[i];
    m_Used -= count;
}

void StreamWriter::Close()
{
    if (m_File == nullptr)
        return;
    // Converts everything left, even a first surrogate that Flush held back, because no second
    // half can follow now.
    const std::string bytes = String::NewUtf16(m_Buffer->Data(), m_Used)->ToUtf8();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), m_File) == bytes.size();
    m_Used = 0;
    // The result counts because fclose writes the C library's last buffered bytes. The exception
    // waits until the file is closed and m_File is null, so a failure leaves no open handle and a
    // repeated Close does nothing.
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    if (!written || !closed)
        ThrowIO("The file could not be written.");
}

void StreamWriter::Finalize()
{
    // Releases the file without writing what is still in m_Buffer, so a writer must be closed
    // explicitly to keep its last characters.
    if (m_File != nullptr)
    {
        std::fclose(m_File);
        m_File = nullptr;
    }
}
}
