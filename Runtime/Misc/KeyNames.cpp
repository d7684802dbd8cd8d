/*
 * Builds two constant tables at compile time, one from key code to name and one listing the named
 * codes in name order. Code-to-name lookup indexes the first, and name-to-code lookup
 * binary-searches the second. Codes without a name keep empty text and are left out of the search.
 * InputAxis stores its keys by these names, so changing a name makes axes saved with the old one
 * read as no key.
 */
#include "Runtime/Misc/KeyNames.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
// The longest name, "joystick 16 button 19", has 21 characters.
struct KeyNameText
{
    // The zero fill supplies the terminator, because KeyNameWriter never writes one; the longest
    // name needs 22 bytes with it.
    char text[24] = {};
};

struct KeyNameWriter
{
    KeyNameText& entry;
    int length = 0;

    constexpr KeyNameWriter& operator<<(const char* text)
    {
        while (*text != '\0')
            entry.text[length++] = *text++;
        return *this;
    }
    constexpr KeyNameWriter& operator<<(char c)
    {
        entry.text[length++] = c;
        return *this;
    }
    constexpr KeyNameWriter& operator<<(int number)
    {
        // Recursion writes the higher digits first: 16 writes '1' through the inner call, then
        // '6'. Numbers must not be negative.
        if (number >= 10)
            *this << number / 10;
        return *this << static_cast<char>('0' + number % 10);
    }
};

constexpr std::array<KeyNameText, kKeyCodeCount> BuildKeyNames()
{
    std::array<KeyNameText, kKeyCodeCount> names{};
    // Each call starts a new writer at length 0, so naming a code twice would overwrite its text
    // from the start, not extend it.
    auto name = [&names](int code) { return KeyNameWriter{names[code]}; };

    name(8) << "backspace";
    name(9) << "tab";
    name(12) << "clear";
    name(13) << "return";
    name(19) << "pause";
    name(27) << "escape";
    name(32) << "space";
    name(127) << "delete";
    for (int code = 33; code <= 64; ++code)
    {
        // Code 37, the percent sign, stays unnamed, so looking up "%" gives 0.
        if (code != 37)
            name(code) << static_cast<char>(code);
    }
    for (int code = 91; code <= 96; ++code)
        name(code) << static_cast<char>(code);
    for (int code = 97; code <= 122; ++code)
        name(code) << static_cast<char>(code);
    for (int world = 0; world < 96; ++world)
        name(160 + world) << "world " << world;
    for (int digit = 0; digit < 10; ++digit)
        name(256 + digit) << '[' << digit << ']';

    constexpr const char* kNamedRun[] = {
        "[.]",        "[/]",       "[*]",        "[-]",         "[+]",         "enter",     "equals",
        "up",         "down",      "right",      "left",        "insert",      "home",      "end",
        "page up",    "page down",
    };
    // Position in the list sets the code: 16 names fill 266 to 281, and f1 follows at 282. An
    // inserted name would shift all those after it.
    int code = 266;
    for (const char* text : kNamedRun)
        name(code++) << text;
    for (int function = 1; function <= 15; ++function)
        name(281 + function) << 'f' << function;

    constexpr const char* kModifierRun[] = {
        "numlock",   "caps lock",   "scroll lock", "right shift", "left shift", "right ctrl",
        "left ctrl", "right alt",   "left alt",    "right cmd",   "left cmd",   "left super",
        "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
        "break",     "menu",        "power",       "euro",        "undo",
    };
    code = 300;
    for (const char* text : kModifierRun)
        name(code++) << text;
    for (int button = 0; button < 7; ++button)
        name(kFirstMouseButtonKeyCode + button) << "mouse " << button;
    for (int button = 0; button < 20; ++button)
        name(330 + button) << "joystick button " << button;
    for (int joystick = 1; joystick <= 16; ++joystick)
    {
        // The last entry is joystick 16, button 19: 350 + 20 * 15 + 19 = 669.
        for (int button = 0; button < 20; ++button)
            name(350 + 20 * (joystick - 1) + button) << "joystick " << joystick << " button " << button;
    }
    return names;
}

constexpr std::array<KeyNameText, kKeyCodeCount> kKeyNames = BuildKeyNames();

constexpr int CompareNames(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
        ++a, ++b;
    // Comparing as unsigned char keeps the order the same whether or not plain char is signed.
    return static_cast<int>(static_cast<unsigned char>(*a)) - static_cast<int>(static_cast<unsigned char>(*b));
}

constexpr size_t CountNamedCodes()
{
    size_t count = 0;
    for (const KeyNameText& entry : kKeyNames)
        count += entry.text[0] != '\0' ? 1 : 0;
    return count;
}

// The named codes ordered by name, for the name-to-code lookup.
constexpr auto BuildCodesByName()
{
    std::array<uint16_t, CountNamedCodes()> codes{};
    size_t next = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        if (kKeyNames[code].text[0] != '\0')
            codes[next++] = static_cast<uint16_t>(code);
    }
    std::sort(codes.begin(), codes.end(),
              [](uint16_t a, uint16_t b) { return CompareNames(kKeyNames[a].text, kKeyNames[b].text) < 0; });
    return codes;
}

constexpr auto kCodesByName = BuildCodesByName();

// These pin the ends of the runs, so an entry added or dropped in a list fails the build instead
// of shifting codes.
static_assert(CompareNames(kKeyNames[669].text, "joystick 16 button 19") == 0);
static_assert(CompareNames(kKeyNames[350].text, "joystick 1 button 0") == 0);
static_assert(CompareNames(kKeyNames[322].text, "undo") == 0);
static_assert(CompareNames(kKeyNames[281].text, "page down") == 0);
}

const char* GetKeyName(int code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return "";
    return kKeyNames[code].text;
}

int GetKeyCodeForName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    auto found = std::lower_bound(kCodesByName.begin(), kCodesByName.end(), name,
                                  [](uint16_t code, const char* key) { return CompareNames(kKeyNames[code].text, key) < 0; });
    // lower_bound gives the first name not less than the key, which need not be equal: "f16" lands
    // on "f2" and returns 0.
    if (found == kCodesByName.end() || CompareNames(kKeyNames[*found].text, name) != 0)
        return 0;
    return *found;
}
