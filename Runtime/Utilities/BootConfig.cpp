/*
 * Keeps text settings in a linked list of keys, each with its own linked list of values, and fills
 * it from a file and the process arguments. Both parsers store through AddValue and SetValue,
 * which copy the text, so their input may be released afterwards. File lines append to a key,
 * while a named option first empties it; as the arguments are parsed last, they override the file.
 * Lookups walk the lists without a lock, so the store must be filled before other threads read it.
 * BootConfigParameter looks its key up at each call, so it can be constructed before the store is
 * filled.
 */
#include "Runtime/Utilities/BootConfig.h"

#include <alloca.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

namespace BootConfig
{
// Each node and its text are one C-heap allocation; the text follows the node.
struct ValueNode
{
    ValueNode* next;
    const char* text;
};

struct KeyNode
{
    KeyNode* next;
    // Null means the key is present without a value, which GetBool treats differently from an
    // absent key.
    ValueNode* values;
    const char* name;
};

namespace
{
// The constexpr constructor makes this constant-initialised, so the store is usable before dynamic
// initialisers run.
Data s_GlobalConfig;

// Allocates a node followed by a NUL-terminated copy of the text; null when
// the C heap is exhausted.
template<typename Node>
Node* NewNodeWithText(const char* text, size_t length)
{
    // The length excludes the terminator and the source needn't have one, as the parsers pass
    // slices of a larger text. The caller must still set the node's fields.
    Node* node = static_cast<Node*>(std::malloc(sizeof(Node) + length + 1));
    if (node == nullptr)
        return nullptr;
    char* copy = reinterpret_cast<char*>(node + 1);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return node;
}

// Must compute the same address that NewNodeWithText copies to. The text is released with its node
// and never on its own.
template<typename Node>
const char* TextAfter(Node* node)
{
    return reinterpret_cast<const char*>(node + 1);
}

void FreeValues(KeyNode* key)
{
    ValueNode* value = key->values;
    while (value != nullptr)
    {
        ValueNode* next = value->next;
        std::free(value);
        value = next;
    }
    key->values = nullptr;
}

KeyNode* FindKey(const Data& config, const char* key, size_t keyLength)
{
    for (KeyNode* node = config.m_Keys; node != nullptr; node = node->next)
    {
        // The prefix comparison alone would let "wait" match "wait-for-native-debugger", so the
        // stored name must also end at keyLength. An equal prefix proves the name has at least
        // that many characters, which keeps the index in bounds.
        if (strncasecmp(node->name, key, keyLength) == 0 && node->name[keyLength] == '\0')
            return node;
    }
    return nullptr;
}

KeyNode* FindOrCreateKey(Data& config, const char* key, size_t keyLength)
{
    if (KeyNode* found = FindKey(config, key, keyLength))
        return found;
    KeyNode* node = NewNodeWithText<KeyNode>(key, keyLength);
    if (node == nullptr)
        return nullptr;
    node->name = TextAfter(node);
    node->next = nullptr;
    node->values = nullptr;
    // Walking the links themselves rather than the nodes lets an empty list and a filled one share
    // the same append.
    KeyNode** tail = &config.m_Keys;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = node;
    return node;
}

// When allocation fails, the key keeps the values it had.
void AppendValue(KeyNode* key, const char* value, size_t valueLength)
{
    ValueNode* node = NewNodeWithText<ValueNode>(value, valueLength);
    if (node == nullptr)
        return;
    node->text = TextAfter(node);
    node->next = nullptr;
    ValueNode** tail = &key->values;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = node;
}

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

inline bool IsWhiteSpace(char c)
{
    return IsBlank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// NUL, or white space other than space and tab.
inline bool IsLineEnd(char c)
{
    return c == '\0' || (IsWhiteSpace(c) && !IsBlank(c));
}

const char* TrimTrailingBlanks(const char* begin, const char* end)
{
    while (end > begin && IsBlank(end[-1]))
        --end;
    return end;
}

// The limit includes the terminator and is exclusive, so files of up to 1998 bytes are read on the
// stack.
constexpr size_t kLargestStackFileBuffer = 2000;
}

void Data::Clear()
{
    KeyNode* key = m_Keys;
    while (key != nullptr)
    {
        KeyNode* next = key->next;
        FreeValues(key);
        std::free(key);
        key = next;
    }
    // Leaves an empty store that can be filled again, and makes a second Clear, such as the
    // destructor's, do nothing.
    m_Keys = nullptr;
}

Data& GetGlobalConfig()
{
    return s_GlobalConfig;
}

// Repeated keys collect values: "a=1" followed by "a=2" leaves "1" at index 0 and "2" at index 1.
void AddValue(Data& config, const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    if (key == nullptr)
        return;
    KeyNode* node = FindOrCreateKey(config, key, keyLength);
    if (node != nullptr && value != nullptr)
        AppendValue(node, value, valueLength);
}

void SetValue(Data& config, const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    if (key == nullptr)
        return;
    KeyNode* node = FindOrCreateKey(config, key, keyLength);
    if (node == nullptr)
        return;
    // The old values are freed before the new one is copied, so value must not point into this
    // key's own stored text.
    FreeValues(node);
    if (value != nullptr)
        AppendValue(node, value, valueLength);
}

bool HasKey(const Data& config, const char* key)
{
    return key != nullptr && FindKey(config, key, std::strlen(key)) != nullptr;
}

// The returned text belongs to the store and stays valid until SetValue on that key or Clear frees
// it.
const char* GetValue(const Data& config, const char* key, int index)
{
    if (key == nullptr || index < 0)
        return nullptr;
    KeyNode* node = FindKey(config, key, std::strlen(key));
    if (node == nullptr)
        return nullptr;
    ValueNode* value = node->values;
    for (; value != nullptr && index > 0; --index)
        value = value->next;
    return value != nullptr ? value->text : nullptr;
}

// For "-a 1 2 -b", key "a" gets the values "1" and "2" and "b" gets none. Naming an option again
// starts it over, so "-a 1 -a 2" leaves just "2".
void ParseCommandLine(Data& config, const char* const* argv, int argc)
{
    const char* currentKey = "";
    size_t currentKeyLength = 0;
    for (int i = 0; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument != nullptr && IsCommandLineOption(argument))
        {
            currentKey = argument + 1;
            currentKeyLength = std::strlen(currentKey);
            SetValue(config, currentKey, currentKeyLength, nullptr, 0);
        }
        else
        {
            AddValue(config, currentKey, currentKeyLength, argument, argument != nullptr ? std::strlen(argument) : 0);
        }
    }
}

void ParseText(Data& config, const char* const* argv, int argc, const char* text)
{
    const char* p = text;
    for (;;)
    {
        // Skips indentation and empty lines, and also the "\n" of a "\r\n" pair, whose "\r"
        // already ended the line before.
        while (*p != '\0' && IsWhiteSpace(*p))
            ++p;
        if (*p == '\0')
            break;

        const char* keyBegin = p;
        while (*p != '=' && !IsLineEnd(*p))
            ++p;
        const char* keyEnd = TrimTrailingBlanks(keyBegin, p);

        if (*p != '=')
        {
            // The scan stopped at the line end, so the next round skips it or finishes at the NUL.
            AddValue(config, keyBegin, keyEnd - keyBegin, nullptr, 0);
            continue;
        }

        ++p;
        // Skips only blanks, so "key=" with nothing after it can't take the next line as its
        // value; it stores an empty value, unlike a lone "key". Later equals signs belong to the
        // value: "a=b=c" gives "b=c".
        while (IsBlank(*p))
            ++p;
        const char* valueBegin = p;
        while (!IsLineEnd(*p))
            ++p;
        const char* valueEnd = TrimTrailingBlanks(valueBegin, p);
        AddValue(config, keyBegin, keyEnd - keyBegin, valueBegin, valueEnd - valueBegin);
    }
    ParseCommandLine(config, argv, argc);
}

// On false the arguments haven't been parsed either, so the caller must store them itself.
bool LoadFile(Data& config, const char* const* argv, int argc, const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    // Only a regular file has a length; a folder opens but has none.
    struct stat status;
    // Stays -1 if any check fails, and ftell also reports failure as -1, so one test covers them
    // all.
    long length = -1;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return false;
    }

    const size_t bufferSize = static_cast<size_t>(length) + 1;
    const bool onStack = bufferSize < kLargestStackFileBuffer;
    // Stack memory lasts until this function returns, so the alloca can't move into a helper.
    char* buffer = onStack ? static_cast<char*>(alloca(bufferSize)) : static_cast<char*>(FENRA_MALLOC_NULL(kMemTempAlloc, bufferSize));
    if (buffer == nullptr)
    {
        std::fclose(file);
        return false;
    }
    size_t read = std::fread(buffer, 1, static_cast<size_t>(length), file);
    // Terminates after the bytes actually read, so a short read never exposes uninitialised memory
    // to the parser.
    buffer[read] = '\0';
    std::fclose(file);

    ParseText(config, argv, argc, buffer);
    if (!onStack)
        FENRA_FREE(kMemTempAlloc, buffer);
    return true;
}

void InitFromCommandLine(const char* const* argv, int argc)
{
    ParseCommandLine(s_GlobalConfig, argv, argc);
}
}

bool LoadBootConfig(const char* const* argv, int argc, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The first vsnprintf consumes its argument list, so measuring uses a copy and the original is
    // kept for the real formatting.
    va_list measure;
    va_copy(measure, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
    {
        va_end(arguments);
        return false;
    }
    char* path = static_cast<char*>(alloca(static_cast<size_t>(length) + 1));
    std::vsnprintf(path, static_cast<size_t>(length) + 1, format, arguments);
    va_end(arguments);
    return BootConfig::LoadFile(BootConfig::GetGlobalConfig(), argv, argc, path);
}

void ReadBootConfigAndCommandLine(int argc, const char* const* argv, const char* bundlePath)
{
    // The boot configuration takes the arguments without the program path.
    const char* const* arguments = argc > 0 ? argv + 1 : argv;
    const int argumentCount = argc > 0 ? argc - 1 : 0;
    if (!LoadBootConfig(arguments, argumentCount, "%s/%s/%s", bundlePath, "Data", "boot.config"))
    {
        ReportLogMessage("no boot config - using default values", 0, "", 0, kLogModeScriptingWarning, 0);
        BootConfig::InitFromCommandLine(arguments, argumentCount);
    }
    // This is the separate command-line store, which takes the full vector including the program
    // path.
    ParseCommandLine(argc, argv);
}

bool BootConfigParameter::GetBool() const
{
    const BootConfig::Data& config = m_Config != nullptr ? *m_Config : BootConfig::GetGlobalConfig();
    if (!BootConfig::HasKey(config, m_Key))
        return m_Default;
    // Only the first value counts: a file with "k=1" and then "k=0" reads as true, while an option
    // "-k 0" replaces both and reads as false.
    const char* value = BootConfig::GetValue(config, m_Key, 0);
    if (value == nullptr)
        return true;
    if (strcasecmp(value, "true") == 0 || strcasecmp(value, "yes") == 0 || strcmp(value, "1") == 0)
        return true;
    if (strcasecmp(value, "false") == 0 || strcasecmp(value, "no") == 0 || strcmp(value, "0") == 0)
        return false;
    // Text that is neither form, such as "2" or an empty value, falls back to the default.
    return m_Default;
}

const BootConfigParameter kWaitForNativeDebugger("wait-for-native-debugger", false);
const BootConfigParameter kWaitForManagedDebugger("wait-for-managed-debugger", false);
