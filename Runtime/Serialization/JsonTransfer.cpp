/*
 * Writes objects as JSON text and reads them back. The writer appends compact text to one growing
 * buffer and keeps a stack of levels, one for each open member, whose state tells which bracket or
 * comma comes next. BeginMember opens a level, a scalar, record or array call gives it its value,
 * and EndMember closes it; OutputToString adds the last brace and may indent the result. The
 * reader parses the whole text into a RapidJSON document first, then looks up fields by name or
 * array position and converts whatever node m_Current points to into the type asked for.
 */
#include "Runtime/Serialization/JsonTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Utilities/HexString.h"
#include "Runtime/Utilities/NumberParsing.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr size_t kStackReserve = 64;
constexpr size_t kParseStackCapacity = 1024;
// The printed text of a typical object fits without the buffer growing.
constexpr size_t kOutputBufferCapacity = 8 * 1024;

// A number outside 32 bits as an unsigned 32-bit value: toward zero, clamped.
uint32_t DoubleToUInt32(double value)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // gives 0. Without the two limits the cast would be undefined: -5 gives 0, 1e10 gives
    // 4294967295 and 7.9 gives 7.
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 4294967295u;
    return static_cast<uint32_t>(value);
}

// Compact text as the pretty writer prints it: members and elements on lines of
// their own, indented by four spaces a level, a space after each colon.
void IndentCompactText(const char* text, size_t length, core::string& indented)
{
    constexpr int kIndent = 4;
    indented.clear();
    indented.reserve(length + length / 2);
    int depth = 0;
    const auto newLine = [&] {
        indented.push_back('\n');
        indented.append(static_cast<size_t>(depth * kIndent), ' ');
    };
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        switch (c)
        {
            case '"':
            {
                // Quotes and backslashes inside a string are escaped.
                size_t close = i + 1;
                // Strings are copied whole, so that a comma, colon or bracket inside one is not
                // taken for structure. A backslash skips the character after it, which keeps an
                // escaped quote from ending the string.
                while (text[close] != '"')
                    close += text[close] == '\\' ? 2 : 1;
                indented.append(text + i, close + 1 - i);
                i = close;
                break;
            }
            case '{':
            case '[':
                indented.push_back(c);
                // An empty object or array stays on one line, and since its closing bracket is
                // consumed here, the depth is left as it was.
                if (i + 1 < length && (text[i + 1] == '}' || text[i + 1] == ']'))
                {
                    indented.push_back(text[++i]);
                    break;
                }
                ++depth;
                newLine();
                break;
            case '}':
            case ']':
                // The depth drops before the line break, so the closing bracket lines up with the
                // line that opened it.
                --depth;
                newLine();
                indented.push_back(c);
                break;
            case ',':
                indented.push_back(c);
                newLine();
                break;
            case ':':
                indented.append(": ", 2);
                break;
            default:
                indented.push_back(c);
                break;
        }
    }
}
}

void* JsonTempAllocator::Malloc(size_t size)
{
    return size != 0 ? FENRA_MALLOC(kMemTempAlloc, size) : nullptr;
}

void* JsonTempAllocator::Realloc(void* original, size_t, size_t newSize)
{
    // RapidJSON's allocator interface expects a new size of 0 to free the block and return null.
    if (newSize == 0)
    {
        Free(original);
        return nullptr;
    }
    if (original == nullptr)
        return FENRA_MALLOC(kMemTempAlloc, newSize);
    return FENRA_REALLOC(kMemTempAlloc, original, newSize);
}

void JsonTempAllocator::Free(void* pointer)
{
    if (pointer != nullptr)
        FENRA_FREE(kMemTempAlloc, pointer);
}

// Writing -------------------------------------------------------------------

namespace
{
// Bytes a number may print to: 20 digits and a sign, or the 25 of a double.
constexpr size_t kNumberRoom = 25;

}

JsonWriteTransfer::JsonWriteTransfer(uint32_t options) : TransferBase(options)
{
    m_Levels.reserve(kStackReserve);
    // The root is an object whose brace is written at once, so members can be added without a
    // BeginRecord call. OutputToString supplies the matching brace.
    m_Levels.push_back({0, ValueState::kObject, false});
    // The size of m_Text is the room available; m_TextSize counts the characters actually written.
    m_Text.resize_uninitialized(kOutputBufferCapacity);
    WriteCharacter('{');
}

// Returns where the next character goes, with at least length characters free behind it. The text
// does not grow until m_TextSize is advanced, and a later call may move the buffer, so the pointer
// must not be kept across one. Doubling keeps the number of copies low over many small writes.
[[gnu::always_inline]] inline char* JsonWriteTransfer::Room(size_t length)
{
    if (m_Text.size() - m_TextSize < length) [[unlikely]]
        m_Text.resize_uninitialized(std::max(2 * m_Text.size(), m_TextSize + length));
    return m_Text.data() + m_TextSize;
}

// Quoted and escaped as RapidJSON's writer does it: quotes, backslashes and
// control characters escaped, other bytes as they are.
void JsonWriteTransfer::WriteString(const char* text, size_t length)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    char* write = Room(2 + 6 * length);
    *write++ = '"';
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
        {
            *write++ = static_cast<char>(c);
            continue;
        }
        *write++ = '\\';
        switch (c)
        {
            case '"': *write++ = '"'; break;
            case '\\': *write++ = '\\'; break;
            case '\b': *write++ = 'b'; break;
            case '\f': *write++ = 'f'; break;
            case '\n': *write++ = 'n'; break;
            case '\r': *write++ = 'r'; break;
            case '\t': *write++ = 't'; break;
            default:
                *write++ = 'u';
                *write++ = '0';
                *write++ = '0';
                *write++ = kHexDigits[c >> 4];
                *write++ = kHexDigits[c & 15];
                break;
        }
    }
    *write++ = '"';
    EndScalar(write);
}

// Opens a level for one member or array element. In an object the comma, key and colon are written
// here, while an array takes no name. Each call needs its EndMember, which writes the closing
// bracket and pops the level.
void JsonWriteTransfer::BeginMember(const char* name, uint32_t metaFlags)
{
    Level& parent = m_Levels.back();
    ValueState state = ValueState::kNothing;
    // Everything under a dropped member is dropped silently, so a misplaced value reports one
    // error and not one for each of its fields.
    if (parent.state == ValueState::kDropped)
        state = ValueState::kDropped;
    else if (parent.state == ValueState::kEmptyRecord || parent.state == ValueState::kObject)
    {
        // A record's brace is held back until its first member arrives; for an object already open
        // this call writes nothing.
        BeginObject();
        if (parent.hasMembers)
            WriteCharacter(',');
        parent.hasMembers = true;
        const char* key = name != nullptr ? name : "";
        WriteString(key, std::strlen(key));
        WriteCharacter(':');
    }
    else if (parent.state == ValueState::kArray)
    {
        if (parent.hasMembers)
            WriteCharacter(',');
        parent.hasMembers = true;
    }
    else
    {
        ErrorString("Unexpected node type.");
        state = ValueState::kDropped;
    }
    // Flags are inherited: a formatting flag set on an array or record also holds for the values
    // nested in it. They are combined before the push, which may move the levels and leave the
    // parent reference dangling.
    const uint32_t flags = metaFlags | parent.metaFlags;
    m_Levels.push_back({flags, state, false});
}

void JsonWriteTransfer::EndMember()
{
    switch (m_Levels.back().state)
    {
        // The key is already in the text, so a member that got no value must still write one; null
        // keeps the JSON valid.
        case ValueState::kNothing: WriteLiteral("null", 4); break;
        case ValueState::kEmptyRecord: WriteLiteral("{}", 2); break;
        case ValueState::kObject: WriteCharacter('}'); break;
        case ValueState::kArray: WriteCharacter(']'); break;
        case ValueState::kScalar:
        case ValueState::kDropped: break;
    }
    m_Levels.pop_back();
}

void JsonWriteTransfer::WriteLiteral(const char* text, size_t length)
{
    std::memcpy(Room(length), text, length);
    m_TextSize += length;
}

// Marks the value as a record without writing a bracket yet. The level can still become an object,
// an array or a single scalar, depending on what the record transfers first; if nothing follows,
// EndMember writes {}.
void JsonWriteTransfer::BeginRecord()
{
    ValueState& state = m_Levels.back().state;
    if (state == ValueState::kNothing)
        state = ValueState::kEmptyRecord;
}

bool JsonWriteTransfer::BeginObject()
{
    ValueState& state = m_Levels.back().state;
    if (state == ValueState::kNothing || state == ValueState::kEmptyRecord)
    {
        WriteCharacter('{');
        state = ValueState::kObject;
    }
    return state == ValueState::kObject;
}

// Returns whether elements can now be added. It can be repeated on an array already open without
// writing a second bracket, but a level that is an object, a scalar or dropped refuses.
bool JsonWriteTransfer::BeginArray()
{
    ValueState& state = m_Levels.back().state;
    if (state == ValueState::kNothing || state == ValueState::kEmptyRecord)
    {
        WriteCharacter('[');
        state = ValueState::kArray;
    }
    return state == ValueState::kArray;
}

// Claims the current level for a scalar and returns where to print it, or null when the level
// cannot take one: an object, a value already written or a dropped member. An array takes any
// number of scalars on its one level, so the comma is handled here.
[[gnu::always_inline]] inline char* JsonWriteTransfer::BeginScalar(size_t length)
{
    Level& level = m_Levels.back();
    bool separate = false;
    if (level.state == ValueState::kNothing || level.state == ValueState::kEmptyRecord)
        level.state = ValueState::kScalar;
    else if (level.state == ValueState::kArray)
    {
        separate = level.hasMembers;
        level.hasMembers = true;
    }
    else
        return nullptr;
    // One character more than the value needs, for the comma.
    char* write = Room(length + 1);
    if (separate)
        *write++ = ',';
    return write;
}

void JsonWriteTransfer::WriteVersion(int version)
{
    // Also opens the brace of a record that has no members yet, since the version is stored as a
    // member of the object it describes.
    if (!BeginObject())
        return;
    Level& level = m_Levels.back();
    if (level.hasMembers)
        WriteCharacter(',');
    level.hasMembers = true;
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%d", version);
    WriteLiteral("\"serializedVersion\":", 20);
    // The version is written as a string, so version 2 gives "serializedVersion":"2". GetVersion
    // accepts this form as well as a plain number.
    WriteString(text, static_cast<size_t>(length));
}

void JsonWriteTransfer::SetCurrentString(const char* text)
{
    const size_t length = std::strlen(text);
    if (char* write = BeginScalar(0))
    {
        // A comma that BeginScalar may have put down has to be committed first, because
        // WriteString asks for room of its own and starts at m_TextSize.
        EndScalar(write);
        WriteString(text, length);
    }
}

namespace
{
// Each number as RapidJSON's writer prints it, at write; the end of it is returned.
char* PrintNumber(char* write, bool data)
{
    std::memcpy(write, data ? "true" : "false", data ? 4 : 5);
    return write + (data ? 4 : 5);
}

char* PrintNumber(char* write, double data)
{
    const rapidjson::internal::Double bits(data);
    const char* text = nullptr;
    // These bare words are not standard JSON, but the reader's parse accepts them through its NaN
    // and infinity flag.
    if (bits.IsNan())
        text = "NaN";
    else if (bits.IsInf())
        text = bits.Sign() ? "-Infinity" : "Infinity";
    else
        // A negative zero prints as 0.0.
        return rapidjson::internal::dtoa(data == 0.0 ? 0.0 : data, write);
    const size_t length = std::strlen(text);
    std::memcpy(write, text, length);
    return write + length;
}

// Widened before printing, so the digits are those of the exact double: 0.1f prints as
// 0.10000000149011612, which narrows back to the same float.
char* PrintNumber(char* write, float data) { return PrintNumber(write, static_cast<double>(data)); }
char* PrintNumber(char* write, int32_t data) { return rapidjson::internal::i32toa(data, write); }
char* PrintNumber(char* write, uint32_t data) { return rapidjson::internal::u32toa(data, write); }
char* PrintNumber(char* write, int64_t data) { return rapidjson::internal::i64toa(data, write); }
char* PrintNumber(char* write, uint64_t data) { return rapidjson::internal::u64toa(data, write); }
char* PrintNumber(char* write, int16_t data) { return PrintNumber(write, static_cast<int32_t>(data)); }
char* PrintNumber(char* write, uint16_t data) { return PrintNumber(write, static_cast<uint32_t>(data)); }
char* PrintNumber(char* write, int8_t data) { return PrintNumber(write, static_cast<int32_t>(data)); }
char* PrintNumber(char* write, uint8_t data) { return PrintNumber(write, static_cast<uint32_t>(data)); }
// A char is stored as its number, not as text: 'A' prints as 65.
char* PrintNumber(char* write, char data) { return PrintNumber(write, static_cast<int32_t>(data)); }
}

template<typename T>
void JsonWriteTransfer::WriteScalar(T data)
{
    if (char* write = BeginScalar(kNumberRoom))
        EndScalar(PrintNumber(write, data));
}

void JsonWriteTransfer::WriteScalar(uint8_t data)
{
    if (GetMetaFlags() & kJsonBooleanMetaFlag)
        WriteScalar(data != 0);
    else
        WriteScalar<uint8_t>(data);
}

void JsonWriteTransfer::WriteScalar(int64_t data)
{
    if (GetMetaFlags() & kJsonHexadecimalInt64MetaFlag)
    {
        char text[17];
        BytesToHexString(&data, sizeof(data), text);
        // SetCurrentString measures the text with strlen, so the 16 digits need a terminator.
        text[16] = '\0';
        SetCurrentString(text);
        return;
    }
    WriteScalar<int64_t>(data);
}

void JsonWriteTransfer::WriteScalar(uint64_t data)
{
    if (GetMetaFlags() & kJsonHexadecimalInt64MetaFlag)
        WriteScalar(static_cast<int64_t>(data));
    else
        WriteScalar<uint64_t>(data);
}

template<typename T>
void JsonWriteTransfer::WriteElements(const T* elements, size_t count)
{
    // Bytes as booleans and 64-bit numbers as hexadecimal strings take the general path.
    constexpr uint32_t kFormatFlags = kJsonBooleanMetaFlag | kJsonHexadecimalInt64MetaFlag;
    Level& level = m_Levels.back();
    if (count == 0)
        return;
    // In the general path each element goes through the overload for its type, which applies the
    // format flags. Outside an array, BeginScalar lets a value level take the first element and
    // ignores the rest.
    if (level.state != ValueState::kArray || (GetMetaFlags() & kFormatFlags) != 0)
    {
        for (size_t i = 0; i < count; ++i)
            WriteScalar(elements[i]);
        return;
    }
    // Room for a run of numbers at a time, each after a comma.
    constexpr size_t kRun = 256;
    // 600 elements are written in runs of 256, 256 and 88. One check for room covers a run, at
    // most 256 * 26 = 6656 characters, instead of one for each number.
    for (size_t start = 0; start < count; start += kRun)
    {
        const size_t end = std::min(count, start + kRun);
        char* write = Room((end - start) * (kNumberRoom + 1));
        for (size_t i = start; i < end; ++i)
        {
            // The flag lives in the level, so a second call on the same array continues it with a
            // comma.
            if (level.hasMembers)
                *write++ = ',';
            level.hasMembers = true;
            write = PrintNumber(write, elements[i]);
        }
        EndScalar(write);
    }
}

// The template bodies are in this file, so other files can link only the types instantiated here.
// uint8_t, int64_t and uint64_t are absent from the WriteScalar list because they have overloads
// of their own.
template void JsonWriteTransfer::WriteScalar(bool);
template void JsonWriteTransfer::WriteScalar(float);
template void JsonWriteTransfer::WriteScalar(double);
template void JsonWriteTransfer::WriteScalar(int8_t);
template void JsonWriteTransfer::WriteScalar(char);
template void JsonWriteTransfer::WriteScalar(int16_t);
template void JsonWriteTransfer::WriteScalar(uint16_t);
template void JsonWriteTransfer::WriteScalar(int32_t);
template void JsonWriteTransfer::WriteScalar(uint32_t);
template void JsonWriteTransfer::WriteElements(const bool*, size_t);
template void JsonWriteTransfer::WriteElements(const float*, size_t);
template void JsonWriteTransfer::WriteElements(const double*, size_t);
template void JsonWriteTransfer::WriteElements(const int8_t*, size_t);
template void JsonWriteTransfer::WriteElements(const uint8_t*, size_t);
template void JsonWriteTransfer::WriteElements(const char*, size_t);
template void JsonWriteTransfer::WriteElements(const int16_t*, size_t);
template void JsonWriteTransfer::WriteElements(const uint16_t*, size_t);
template void JsonWriteTransfer::WriteElements(const int32_t*, size_t);
template void JsonWriteTransfer::WriteElements(const uint32_t*, size_t);
template void JsonWriteTransfer::WriteElements(const int64_t*, size_t);
template void JsonWriteTransfer::WriteElements(const uint64_t*, size_t);

// The stored text is not changed, so writing may go on afterwards and the text be taken again.
// Each BeginMember must have had its EndMember by now, since only the root's brace is added here.
void JsonWriteTransfer::OutputToString(core::string& text, bool prettyPrint) const
{
    // The root object is still open: its closing brace ends the text.
    core::string compact;
    core::string& target = prettyPrint ? compact : text;
    target.reserve(m_TextSize + 1);
    target.assign(m_Text.data(), m_TextSize);
    target.push_back('}');
    if (prettyPrint)
        IndentCompactText(compact.c_str(), compact.size(), text);
}

// Reading -------------------------------------------------------------------

JsonReadTransfer::JsonReadTransfer(char* text, uint32_t options, MemLabelId label, bool inSitu)
    : TransferBase(options), m_MemLabel(label), m_Document(nullptr, kParseStackCapacity)
{
    m_Levels.reserve(kStackReserve);
    // Version -1 means not looked up yet; GetVersion replaces it on first use.
    m_Levels.push_back({-1, 0});
    // The parse flags are a template argument and must be known at compile time, so they are
    // derived from the stream's type. A failure is not raised here but kept as a code and an
    // offset, with a code of its own for text nested too deep.
    const auto parse = [&](auto& stream) {
        constexpr unsigned kFlags = rapidjson::kParseNanAndInfFlag |
                                    (std::is_same_v<std::remove_reference_t<decltype(stream)>, rapidjson::InsituStringStream>
                                         ? rapidjson::kParseInsituFlag
                                         : 0);
        const JsonParseResult parsed = ParseJsonStream<kFlags, JsonTempAllocator>(m_Document, stream);
        m_ParseError = parsed.refusal == JsonParseResult::Refusal::TooDeep ? kJsonTooDeep : static_cast<int>(parsed.code);
        m_ParseErrorOffset = parsed.offset;
    };
    if (inSitu)
    {
        // Parsing in place decodes the strings inside the caller's buffer and lets the document
        // point into it, so the buffer must be writable and outlive this object.
        rapidjson::InsituStringStream stream(text);
        parse(stream);
    }
    else
    {
        rapidjson::StringStream stream(text);
        parse(stream);
    }
    m_Current = &m_Document;
}

namespace
{
// Objects with fewer members are scanned; wider ones are looked up through an index.
constexpr rapidjson::SizeType kIndexedMemberCount = 16;

// FNV-1a over the bytes of the name. The cast to uint8_t keeps the hash of bytes from 0x80 up
// independent of whether char is signed.
uint32_t HashName(const char* name, rapidjson::SizeType length)
{
    uint32_t hash = 2166136261u;
    for (rapidjson::SizeType i = 0; i < length; ++i)
        hash = (hash ^ static_cast<uint8_t>(name[i])) * 16777619u;
    return hash;
}

bool HasName(const JsonValue& key, const char* name, rapidjson::SizeType length)
{
    return key.GetStringLength() == length && std::memcmp(key.GetString(), name, length) == 0;
}
}

// Returns null when nothing fits. An object is searched by name, and the first of several equal
// names wins; an array ignores the name and hands out its elements in turn, so each successful
// call on one moves the cursor.
const JsonValue* JsonReadTransfer::FindMember(const JsonValue* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    if (node->IsObject())
    {
        if (name == nullptr)
            return nullptr;
        const rapidjson::SizeType length = static_cast<rapidjson::SizeType>(std::strlen(name));
        if (node->MemberCount() >= kIndexedMemberCount)
            return FindIndexedMember(*node, name, length);
        for (auto member = node->MemberBegin(); member != node->MemberEnd(); ++member)
        {
            if (HasName(member->name, name, length))
                return &member->value;
        }
        return nullptr;
    }
    if (node->IsArray())
    {
        if (m_ArrayCursor >= node->Size())
            return nullptr;
        return &(*node)[m_ArrayCursor++];
    }
    return nullptr;
}

const JsonValue* JsonReadTransfer::FindIndexedMember(const JsonValue& node, const char* name, rapidjson::SizeType length)
{
    // One index is kept, for the node last searched. Reading a wide object's fields in a row
    // builds it once, while alternating between two wide objects rebuilds it at each switch.
    if (m_IndexedNode != &node)
        IndexMembers(node);
    const size_t mask = m_MemberIndex.size() - 1;
    const auto members = node.MemberBegin();
    // Linear probing: a slot holds the member's position plus one, and 0 marks an empty slot,
    // which ends the search. At least half of the slots are empty, so the loop always stops.
    for (size_t slot = HashName(name, length) & mask; m_MemberIndex[slot] != 0; slot = (slot + 1) & mask)
    {
        const auto& member = members[m_MemberIndex[slot] - 1];
        if (HasName(member.name, name, length))
            return &member.value;
    }
    return nullptr;
}

void JsonReadTransfer::IndexMembers(const JsonValue& node)
{
    size_t slots = 32;
    // The slot count stays a power of two, as the masks require, and at least twice the member
    // count: 16 members get 32 slots, 17 get 64.
    while (slots < 2 * static_cast<size_t>(node.MemberCount()))
        slots *= 2;
    m_MemberIndex.clear();
    m_MemberIndex.resize_fill(slots, 0, true);
    m_IndexedNode = &node;
    const size_t mask = slots - 1;
    const auto members = node.MemberBegin();
    for (rapidjson::SizeType i = 0; i < node.MemberCount(); ++i)
    {
        const JsonValue& key = members[i].name;
        const rapidjson::SizeType length = key.GetStringLength();
        size_t slot = HashName(key.GetString(), length) & mask;
        // A later member of a name already indexed is never found: the first one wins.
        while (m_MemberIndex[slot] != 0 && !HasName(members[m_MemberIndex[slot] - 1].name, key.GetString(), length))
            slot = (slot + 1) & mask;
        if (m_MemberIndex[slot] == 0)
            m_MemberIndex[slot] = i + 1;
    }
}

// Tries the current name first, so renamed fields cost nothing extra when the data is up to date.
// Only when it is missing are the former names registered for the current type tried, in the order
// given and at most eight of them.
const JsonValue* JsonReadTransfer::FindField(const JsonValue* node, const char* name)
{
    if (const JsonValue* found = FindMember(node, name))
        return found;
    if (m_CurrentTypeName == nullptr || name == nullptr)
        return nullptr;
    constexpr int kMaximumOldNames = 8;
    core::string oldNames[kMaximumOldNames];
    const int count = GetOldFieldNames(m_CurrentTypeName, name, oldNames, kMaximumOldNames);
    for (int i = 0; i < count; ++i)
    {
        if (const JsonValue* found = FindMember(node, oldNames[i].c_str()))
            return found;
    }
    return nullptr;
}

int JsonReadTransfer::GetVersion()
{
    Level& level = m_Levels.back();
    if (level.version != -1)
        return level.version;
    // Anything but an object is passed as null, because FindMember on an array would consume an
    // element and shift all later reads.
    if (const JsonValue* version = FindMember(m_Current != nullptr && m_Current->IsObject() ? m_Current : nullptr,
                                              "serializedVersion"))
    {
        if (version->IsInt())
            level.version = version->GetInt();
        else if (version->IsNumber())
            level.version = static_cast<int32_t>(DoubleToUInt32(version->GetDouble()));
        else if (version->IsString())
            level.version = static_cast<int32_t>(StringToLong(version->GetString()));
        else
            level.version = 0;
    }
    // Data without a version counts as version 1. Storing that in the level spares the next call
    // the search.
    if (level.version == -1)
        level.version = 1;
    return level.version;
}

bool JsonReadTransfer::IsArrayNode() const
{
    if (m_Current != nullptr && m_Current->IsArray())
        return true;
    ErrorString("Unexpected node type.");
    return false;
}

namespace
{
// The shared conversion for integers up to 32 bits. A number that fits the kind is taken as it is;
// others, such as 7.9 or 1e10, go through the unsigned clamp. A string is parsed as a number, and
// null, booleans, objects and arrays give 0.
template<typename Kind>
Kind IntegerRule(const JsonValue& node)
{
    if constexpr (std::is_same_v<Kind, int32_t>)
    {
        if (node.IsInt())
            return node.GetInt();
    }
    else
    {
        if (node.IsUint())
            return node.GetUint();
    }
    if (node.IsNumber())
        return static_cast<Kind>(DoubleToUInt32(node.GetDouble()));
    if (node.IsString())
        return static_cast<Kind>(static_cast<uint32_t>(StringToLong(node.GetString())));
    return 0;
}

template<typename Wide>
Wide Integer64(const JsonValue& node)
{
    // Integers are taken exactly before doubles are considered, since a double cannot hold each
    // 64-bit value. The casts keep the bits: -1 read as unsigned gives 18446744073709551615.
    if (node.IsInt64())
        return static_cast<Wide>(node.GetInt64());
    if (node.IsUint64())
        return static_cast<Wide>(node.GetUint64());
    if (node.IsNumber())
    {
        const double value = node.GetDouble();
        if (!(value == value))
            return 0;
        if constexpr (std::is_signed_v<Wide>)
            return value <= -9.2233720368547758e18 ? INT64_MIN : value >= 9.2233720368547758e18 ? INT64_MAX
                                                                                               : static_cast<Wide>(value);
        else
            return value <= 0.0 ? 0 : value >= 1.8446744073709552e19 ? UINT64_MAX : static_cast<Wide>(value);
    }
    return 0;
}
}

// Like the other scalar readers it needs m_Current to be set, and it always assigns, so a node of
// an unsuitable kind overwrites the old value with the default. Of strings only "true" counts, in
// either case; "1" reads as false.
void JsonReadTransfer::ReadScalar(bool& data)
{
    const JsonValue& node = *m_Current;
    if (node.IsBool())
        data = node.GetBool();
    else if (node.IsString())
        data = strcasecmp(node.GetString(), "true") == 0;
    else if (node.IsNumber())
        data = node.GetDouble() != 0.0;
    else
        data = false;
}

void JsonReadTransfer::ReadScalar(float& data)
{
    const JsonValue& node = *m_Current;
    if (node.IsNumber())
        data = static_cast<float>(node.GetDouble());
    else if (node.IsString())
        data = SimpleStringToFloat(node.GetString());
    else
        data = 0.0f;
}

void JsonReadTransfer::ReadScalar(double& data)
{
    const JsonValue& node = *m_Current;
    if (node.IsNumber())
        data = node.GetDouble();
    else if (node.IsString())
        data = SimpleStringToFloat(node.GetString());
    else
        data = 0.0;
}

void JsonReadTransfer::ReadScalar(int32_t& data)
{
    data = IntegerRule<int32_t>(*m_Current);
}

void JsonReadTransfer::ReadScalar(uint32_t& data)
{
    data = IntegerRule<uint32_t>(*m_Current);
}

void JsonReadTransfer::ReadScalar(int16_t& data)
{
    // The narrower types keep the low bits of the 32-bit result and do not clamp: 70000 reads as
    // 4464 here, and 300 as 44 in a uint8_t.
    data = static_cast<int16_t>(IntegerRule<int32_t>(*m_Current));
}

void JsonReadTransfer::ReadScalar(uint16_t& data)
{
    data = static_cast<uint16_t>(IntegerRule<uint32_t>(*m_Current));
}

void JsonReadTransfer::ReadScalar(int8_t& data)
{
    data = static_cast<int8_t>(IntegerRule<int32_t>(*m_Current));
}

void JsonReadTransfer::ReadScalar(char& data)
{
    data = static_cast<char>(IntegerRule<int32_t>(*m_Current));
}

void JsonReadTransfer::ReadScalar(uint8_t& data)
{
    const JsonValue& node = *m_Current;
    // The flag matters only for a true or false node; a number keeps its value even with the flag
    // set, so 2 stays 2.
    if ((GetMetaFlags() & kJsonBooleanMetaFlag) && node.IsBool())
        data = node.GetBool() ? 1 : 0;
    else
        data = static_cast<uint8_t>(IntegerRule<uint32_t>(node));
}

void JsonReadTransfer::ReadScalar(int64_t& data)
{
    const JsonValue& node = *m_Current;
    if (GetMetaFlags() & kJsonHexadecimalInt64MetaFlag)
    {
        // Exactly 16 digits, either case; anything else reads as 0.
        int64_t value = 0;
        if (!node.IsString() || node.GetStringLength() < 16 || !HexStringToBytes(node.GetString(), 8, &value))
            value = 0;
        data = value;
        return;
    }
    data = Integer64<int64_t>(node);
}

void JsonReadTransfer::ReadScalar(uint64_t& data)
{
    if (GetMetaFlags() & kJsonHexadecimalInt64MetaFlag)
    {
        int64_t value = 0;
        // The signed overload sees the same flag and decodes the string; the cast then restores
        // the unsigned value with the same bits.
        ReadScalar(value);
        data = static_cast<uint64_t>(value);
        return;
    }
    data = Integer64<uint64_t>(*m_Current);
}

// Accepts any scalar, so a field that used to be a number or boolean can be read as text. Null,
// objects and arrays give an empty string.
void JsonReadTransfer::ReadString(core::string& data)
{
    const JsonValue& node = *m_Current;
    char text[64];
    if (node.IsString())
        data.assign(node.GetString());
    else if (node.IsBool())
        data.assign(node.GetBool() ? "true" : "false");
    else if (node.IsInt())
        std::snprintf(text, sizeof(text), "%i", node.GetInt()), data.assign(text);
    else if (node.IsUint())
        std::snprintf(text, sizeof(text), "%u", node.GetUint()), data.assign(text);
    else if (node.IsInt64())
        std::snprintf(text, sizeof(text), "%lli", static_cast<long long>(node.GetInt64())), data.assign(text);
    else if (node.IsUint64())
        std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(node.GetUint64())), data.assign(text);
    else if (node.IsNumber())
        data = FormatString("%f", node.GetDouble());
    else
        data.clear();
}

const char* GetJsonParseErrorMessage(int code)
{
    // Indexed by RapidJSON's ParseErrorCode, so the order must follow that enumeration.
    static constexpr const char* kMessages[] = {
        "No error.",
        "The document is empty.",
        "The document root must not follow by other values.",
        "Invalid value.",
        "Missing a name for object member.",
        "Missing a colon after a name of object member.",
        "Missing a comma or '}' after an object member.",
        "Missing a comma or ']' after an array element.",
        "Incorrect hex digit after \\u escape in string.",
        "The surrogate pair in string is invalid.",
        "Invalid escape character in string.",
        "Missing a closing quotation mark in string.",
        "Invalid encoding in string.",
        "Number too big to be stored in double.",
        "Miss fraction part in number.",
        "Miss exponent in number.",
        "Terminate parsing due to Handler error.",
        "Unspecific syntax error.",
    };
    static_assert(kJsonMaximumDepth == 512, "the message below names the nesting limit");
    // Tested before the range check, since this code is the reader's own and has no entry in the
    // table.
    if (code == JsonReadTransfer::kJsonTooDeep)
        return "The document nests objects and arrays deeper than 512 levels.";
    if (code < 0 || code >= static_cast<int>(std::size(kMessages)))
        return "Unknown error.";
    return kMessages[code];
}
