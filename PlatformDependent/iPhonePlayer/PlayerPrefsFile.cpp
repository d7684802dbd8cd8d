/*
 * Turns a table of preference values into one text and back again. Writing puts the byte lengths
 * of a key and its value in front of them, so neither needs escaping, whatever bytes it holds.
 * Reading runs a TextReader over the text in ReadEntries, which fills the table entry by entry,
 * and a failure at any point makes ReadPlayerPrefsText empty the table again. Both directions
 * choose a value's written form by the same type predicates, so a new type code must be handled on
 * both sides.
 */
#include "PlatformDependent/iPhonePlayer/PlayerPrefsFile.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* kHeader = "FenraPlayerPrefs 1\n";

// A cursor over text it does not own; the text must outlive the reader and the pointers that
// ReadBytes gives out.
class TextReader
{
public:
    TextReader(const char* text, size_t length) : m_Text(text), m_End(text + length) {}

    // Moves forward only on a full match. ReadEntries relies on this: a failed try at "end "
    // leaves the position at the start of the next entry.
    bool Expect(const char* literal)
    {
        const size_t length = std::strlen(literal);
        if (size_t(m_End - m_Text) < length || std::memcmp(m_Text, literal, length) != 0)
            return false;
        m_Text += length;
        return true;
    }
    bool ReadChar(char& c)
    {
        if (m_Text == m_End)
            return false;
        c = *m_Text++;
        return true;
    }
    // Decimal digits only, no sign, at most 18 of them.
    bool ReadCount(uint64_t& value)
    {
        value = 0;
        int digits = 0;
        // Eighteen nines still fit in 64 bits, so the product cannot wrap.
        while (m_Text != m_End && *m_Text >= '0' && *m_Text <= '9' && digits < 18)
        {
            value = value * 10 + uint64_t(*m_Text++ - '0');
            ++digits;
        }
        // A digit still waiting here means a longer number, which fails instead of being split in
        // two.
        return digits != 0 && (m_Text == m_End || *m_Text < '0' || *m_Text > '9');
    }
    bool ReadBytes(uint64_t count, const char*& bytes)
    {
        // Compares against the bytes left rather than adding the count to the pointer, so an
        // enormous length in the file cannot run past the end.
        if (uint64_t(m_End - m_Text) < count)
            return false;
        bytes = m_Text;
        m_Text += count;
        return true;
    }
    bool AtEnd() const { return m_Text == m_End; }

private:
    const char* m_Text;
    const char* m_End;
};

// Copies the bytes out because strtoll and strtod need a terminating NUL, while in the file the
// value is followed by further text. Up to 63 bytes fit.
bool ParseNumber(char type, const char* bytes, size_t length, PlayerPrefsValue& value)
{
    char buffer[64];
    if (length == 0 || length >= sizeof(buffer))
        return false;
    std::memcpy(buffer, bytes, length);
    buffer[length] = '\0';
    char* end = nullptr;
    errno = 0;
    if (IsPlayerPrefsIntegerType(type))
        value.integer = std::strtoll(buffer, &end, 10);
    else
        value.real = std::strtod(buffer, &end);
    // The whole value must have been consumed: "12x" stops at the x and fails, and an integer
    // beyond 64 bits fails through errno.
    return errno == 0 && end == buffer + length;
}

bool ReadEntries(TextReader& reader, PlayerPrefsTable& table)
{
    if (!reader.Expect(kHeader))
        return false;
    // An entry has a space as its second character, so it cannot be mistaken for the end line.
    while (!reader.Expect("end "))
    {
        char type = 0, origin = 0;
        uint64_t keyLength = 0, valueLength = 0;
        const char* key = nullptr;
        const char* bytes = nullptr;
        if (!reader.ReadChar(type) || !reader.Expect(" ") || !reader.ReadChar(origin) || !reader.Expect(" ")
            || !reader.ReadCount(keyLength) || !reader.Expect(" ") || !reader.ReadCount(valueLength)
            || !reader.Expect("\n") || !reader.ReadBytes(keyLength, key) || !reader.ReadBytes(valueLength, bytes)
            || !reader.Expect("\n"))
            return false;
        if (origin != 'p' && origin != 'a')
            return false;
        PlayerPrefsValue value;
        value.type = type;
        value.writtenByStore = origin == 'p';
        if (type == kPlayerPrefsStringType)
            value.text.assign(bytes, valueLength);
        else if (!IsPlayerPrefsIntegerType(type) && !IsPlayerPrefsFloatType(type))
            return false;
        else if (!ParseNumber(type, bytes, valueLength, value))
            return false;
        const core::string keyText(key, keyLength);
        // A key that occurs twice makes the whole text malformed; neither value wins.
        if (table.find(keyText) != nullptr)
            return false;
        table.insert(keyText, value);
    }
    uint64_t count = 0;
    return reader.ReadCount(count) && reader.Expect("\n") && reader.AtEnd() && count == table.size();
}
}

bool IsPlayerPrefsIntegerType(char type)
{
    switch (type)
    {
        case 'c': case 'C': case 'i': case 'I': case 's': case 'S': case 'l': case 'L': case 'q': case 'Q':
            return true;
        default:
            return false;
    }
}

bool IsPlayerPrefsFloatType(char type)
{
    return type == 'f' || type == 'd';
}

bool ReadPlayerPrefsText(const char* text, size_t length, PlayerPrefsTable& table)
{
    // Must be empty before reading, since leftover keys would count as duplicates and upset the
    // final count.
    table.clear();
    TextReader reader(text, length);
    if (ReadEntries(reader, table))
        return true;
    table.clear();
    return false;
}

core::string WritePlayerPrefsText(const PlayerPrefsTable& table)
{
    core::string text(kHeader);
    // The integer 42 of type "q" under the key "score", written by the store, becomes "q p 5 2", a
    // line break, "score42" and another line break.
    table.for_each([&](const core::string& key, const PlayerPrefsValue& value) {
        char number[64] = {};
        const char* bytes = number;
        size_t length = 0;
        if (value.type == kPlayerPrefsStringType)
        {
            bytes = value.text.c_str();
            length = value.text.size();
        }
        else if (IsPlayerPrefsIntegerType(value.type))
            length = size_t(std::snprintf(number, sizeof(number), "%" PRId64, value.integer));
        else
            length = size_t(std::snprintf(number, sizeof(number), "%a", value.real));
        char line[96];
        std::snprintf(line, sizeof(line), "%c %c %zu %zu\n", value.type, value.writtenByStore ? 'p' : 'a', key.size(), length);
        text.append(line);
        text.append(key.c_str(), key.size());
        text.append(bytes, length);
        text.append("\n");
    });
    char end[48];
    std::snprintf(end, sizeof(end), "end %zu\n", table.size());
    text.append(end);
    return text;
}
