/*
 * Cuts a byte array into lines, decodes them to UTF-16 and builds strings, CSV cells or a key and
 * value table from them. The public readers all draw on ReadLineText, which moves the one shared
 * offset forward, so different reads can be mixed and each goes on where the last one stopped.
 */
#include "Kits/UIKit/ByteReader.h"

#include <cwctype>

namespace FenraUI
{
namespace
{
constexpr char16_t kLineBreakEscape[] = u"\\n";
constexpr char16_t kCommentPrefix[] = u"//";

// UTF-8 into UTF-16; a malformed byte becomes U+FFFD.
std::u16string Decode(const uint8_t* bytes, size_t count)
{
    std::u16string text;
    for (size_t i = 0; i < count;)
    {
        const uint8_t lead = bytes[i];
        // The lead byte's high bits give the sequence length: 0xC3 starts with 110, so 2 bytes. A
        // continuation byte in lead position gets 0 and counts as malformed.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length != 0 && i + length <= count;
        for (int k = 1; valid && k < length; ++k)
        {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if (!valid || code > 0x10FFFF)
        {
            // Just one byte is passed over, so decoding resumes at the very next one. A three-byte
            // sequence cut off after two bytes at the end yields two replacement characters.
            text.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (code >= 0x10000)
        {
            // U+1F600 leaves 0xF600 here and becomes the surrogate pair D83D DE00.
            code -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
            text.push_back(static_cast<char16_t>(code));
        i += static_cast<size_t>(length);
    }
    return text;
}

void ReplaceEscapes(std::u16string& text)
{
    if (text.find(kLineBreakEscape) == std::u16string::npos)
        return;
    std::u16string replaced;
    replaced.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare(i, 2, kLineBreakEscape) == 0)
        {
            replaced += u'\n';
            ++i;
        }
        else
            replaced += text[i];
    }
    text.swap(replaced);
}

std::u16string Trimmed(const std::u16string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(text[begin])))
        ++begin;
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

orrery::String* NewString(const std::u16string& text)
{
    return orrery::String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}
}

void ByteReader::Construct(orrery::ArrayOf<uint8_t>* bytes)
{
    m_Bytes = bytes;
    m_Offset = 0;
}

bool ByteReader::get_canRead()
{
    return m_Bytes != nullptr && m_Offset < m_Bytes->GetLength();
}

bool ByteReader::ReadLineText(bool skipControlBytes, std::u16string& line)
{
    // Tabs at the start of a line are dropped as well, being below 32, while spaces stay.
    if (skipControlBytes)
        while (get_canRead() && m_Bytes->Data()[m_Offset] < 32)
            ++m_Offset;
    if (!get_canRead())
        return false;
    const uint8_t* bytes = m_Bytes->Data();
    const int32_t length = m_Bytes->GetLength();
    int32_t end = m_Offset;
    // Raw bytes can be searched before decoding, because the bytes of a multi-byte UTF-8 character
    // are all 0x80 or above.
    while (end < length && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    line = Decode(bytes + m_Offset, static_cast<size_t>(end - m_Offset));
    m_Offset = end;
    // Taking both bytes of a CR LF pair matters inside quoted cells, where a leftover line feed
    // would read as an extra blank line.
    if (m_Offset < length && bytes[m_Offset] == '\r')
        ++m_Offset;
    if (m_Offset < length && bytes[m_Offset] == '\n')
        ++m_Offset;
    return true;
}

orrery::String* ByteReader::ReadLine(bool skipControlBytes)
{
    std::u16string line;
    return ReadLineText(skipControlBytes, line) ? NewString(line) : nullptr;
}

orrery::List<orrery::String*>* ByteReader::ReadCsv()
{
    std::u16string line;
    if (!ReadLineText(true, line))
        return nullptr;
    ReplaceEscapes(line);
    auto* cells = orrery::List<orrery::String*>::New();
    size_t i = 0;
    while (i < line.size())
    {
        // A quotation mark opens a quoted cell only as its first character; in a"b,c it is plain
        // text of the first cell.
        if (line[i] != u'"')
        {
            const size_t comma = line.find(u',', i);
            if (comma == std::u16string::npos)
            {
                cells->Add(NewString(line.substr(i)));
                break;
            }
            cells->Add(NewString(line.substr(i, comma - i)));
            i = comma + 1;
            continue;
        }
        // A quoted cell, which may run on over further lines.
        std::u16string cell;
        ++i;
        bool closed = false;
        while (!closed)
        {
            if (i >= line.size())
            {
                std::u16string next;
                // Control bytes are kept here so that blank lines and leading tabs inside the cell
                // survive. If the bytes run out first, the text gathered so far still becomes the
                // last cell.
                if (!ReadLineText(false, next))
                    break;
                ReplaceEscapes(next);
                // The index now points at this line break, so the loop copies it into the cell and
                // carries on with the appended text.
                line += u'\n';
                line += next;
                continue;
            }
            if (line[i] != u'"')
            {
                cell += line[i++];
                continue;
            }
            if (i + 1 < line.size() && line[i + 1] == u'"')
            {
                cell += u'"';
                i += 2;
                continue;
            }
            closed = true;
            ++i;
            // Without a comma the following text starts a new cell: "a"b,c gives a, b and c.
            if (i < line.size() && line[i] == u',')
                ++i;
        }
        cells->Add(NewString(cell));
        if (!closed)
            break;
    }
    return cells;
}

orrery::Dictionary<orrery::String*, orrery::String*>* ByteReader::ReadKeyValues()
{
    auto* table = orrery::Dictionary<orrery::String*, orrery::String*>::New();
    std::u16string line;
    while (ReadLineText(true, line))
    {
        // The prefix counts only at the very start, so a line with a space before it is read as a
        // pair.
        if (line.rfind(kCommentPrefix, 0) == 0)
            continue;
        const size_t equals = line.find(u'=');
        if (equals == std::u16string::npos)
            continue;
        const std::u16string key = Trimmed(line.substr(0, equals));
        std::u16string value = line.substr(equals + 1);
        if (line.substr(0, equals).empty() || value.empty())
            continue;
        // Replacing before trimming means that an escaped line break at either end of the value is
        // trimmed away too.
        ReplaceEscapes(value);
        table->set_Item(NewString(key), NewString(Trimmed(value)));
    }
    return table;
}
}
