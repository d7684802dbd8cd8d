#pragma once

// JSON text as a transfer: JsonWriteTransfer prints the named values it is
// given as one JSON object, compact or indented by four spaces;
// JsonReadTransfer parses a text and hands named values out of it. Both take
// every value through the same member protocol as the other transfers
// (Transfer(value, name, metaFlags)), so a type's Transfer template serves
// JSON too: scalars are JSON numbers, booleans or strings, records are
// objects of their members, arrays are arrays; versioned records carry
// "serializedVersion" as a string.
//
//     JsonWriteTransfer write(0);
//     write.Transfer(settings.m_Width, "m_Width");
//     core::string text;
//     write.OutputToString(text, false);           // {"m_Width":640}
//
//     JsonReadTransfer read(text.data(), 0, kMemDefault, true);
//     if (!read.HasParseError() && read.IsRootObject())
//         read.Transfer(settings.m_Width, "m_Width");
//
// Reading never fails on the kind of a value: numbers, strings and booleans
// convert into each other by fixed rules, a record given a non-object keeps
// its members, an array given a non-array keeps its elements ("Unexpected
// node type."), a member that is absent keeps the value. Texts nested deeper
// than kJsonMaximumDepth are refused where the parse reaches that depth.

#include <cstdint>
#include <type_traits>

#include "Runtime/Serialization/RapidJsonConfig.h"

#include <rapidjson/document.h>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferTypeName.h"
#include "Runtime/Utilities/JsonParse.h"

// RapidJSON's base allocator over the engine's temporary memory.
class JsonTempAllocator
{
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size);
    void* Realloc(void* original, size_t originalSize, size_t newSize);
    static void Free(void* pointer);
    bool operator==(const JsonTempAllocator&) const { return true; }
    bool operator!=(const JsonTempAllocator&) const { return false; }
};

using JsonAllocator = rapidjson::MemoryPoolAllocator<JsonTempAllocator>;
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonAllocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonAllocator, JsonTempAllocator>;

// The JSON transfers' use of the option and meta flags.
inline constexpr uint32_t kJsonSkipMarkedFields = 0x2;
inline constexpr uint32_t kJsonSkippedFieldMetaFlag = 0x80000;
inline constexpr uint32_t kJsonBooleanMetaFlag = 0x100;
inline constexpr uint32_t kJsonHexadecimalInt64MetaFlag = 0x1000000;

template<typename T>
concept JsonArrayValue = !std::is_same_v<T, core::string> && requires { typename SerializeTraits<T>::value_type; };

class JsonWriteTransfer : public TransferBase
{
public:
    explicit JsonWriteTransfer(uint32_t options);
    JsonWriteTransfer(const JsonWriteTransfer&) = delete;
    JsonWriteTransfer& operator=(const JsonWriteTransfer&) = delete;

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }

    // Adds the member to the value being written (an element when that is an array).
    template<typename T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        if (IsSkipped(metaFlags))
            return;
        BeginMember(name, metaFlags);
        WriteValue(data);
        EndMember();
    }
    // The value being written becomes the scalar.
    template<typename T>
    void TransferBasicData(T& data)
    {
        WriteScalar(data);
    }
    template<typename TContainer>
    void TransferSTLStyleArray(TContainer& data, uint32_t = 0)
    {
        using Element = typename SerializeTraits<TContainer>::value_type;
        if (!BeginArray())
            return;
        // Numbers need no level of their own: they see the array's flags.
        if constexpr (std::is_arithmetic_v<Element>)
            WriteElements(data.data(), data.size());
        else
            for (auto& element : data)
                Transfer(element, nullptr);
    }
    // "serializedVersion" as a string, the first member of a versioned record.
    void SetVersion(int16_t version) { WriteVersion(version); }
    void Align() {}

    void WriteVersion(int version);
    // The value being written becomes an array; false when it already holds something else.
    bool BeginArray();
    // The value being written becomes a string of the text's bytes up to its first NUL.
    void SetCurrentString(const char* text);
    uint32_t GetMetaFlags() const { return m_Levels.back().metaFlags; }
    // The text of the members transferred so far, compact or indented by four spaces.
    void OutputToString(core::string& text, bool prettyPrint) const;

private:
    // The text is printed as the members arrive; each level knows what its value has become.
    enum class ValueState : uint8_t
    {
        kNothing,       // printed as null
        kEmptyRecord,   // printed as {} unless members or elements arrive
        kObject,
        kArray,
        kScalar,
        kDropped,       // below a member that could not be added: nothing is printed
    };
    struct Level
    {
        uint32_t metaFlags;
        ValueState state;
        // An object's or array's members so far: the next one follows a comma.
        bool hasMembers;
    };

    bool IsSkipped(uint32_t metaFlags) const
    {
        return (metaFlags & kJsonSkippedFieldMetaFlag) != 0 && (GetFlags() & kJsonSkipMarkedFields) != 0;
    }
    void BeginMember(const char* name, uint32_t metaFlags);
    void EndMember();
    void BeginRecord();
    bool BeginObject();
    // The room for a scalar of up to length bytes, null when the value being
    // written takes none; the scalar is the value itself or the next element of it.
    char* BeginScalar(size_t length);
    // Room for length more bytes after the text; EndScalar ends the text where the writing into it ended.
    char* Room(size_t length);
    void EndScalar(char* end) { m_TextSize = static_cast<size_t>(end - m_Text.data()); }
    void WriteCharacter(char c) { *Room(1) = c, ++m_TextSize; }
    void WriteLiteral(const char* text, size_t length);
    void WriteString(const char* text, size_t length);

    template<typename T>
    void WriteValue(T& data)
    {
        if constexpr (std::is_arithmetic_v<T>)
            WriteScalar(data);
        else if constexpr (std::is_same_v<T, core::string>)
            SetCurrentString(data.c_str());
        else if constexpr (JsonArrayValue<T>)
            SerializeTraits<T>::Transfer(data, *this);
        else
        {
            BeginRecord();
            SerializeTraits<T>::Transfer(data, *this);
        }
    }
    // Any number as itself; bytes may print as booleans and 64-bit numbers as hexadecimal strings.
    template<typename T>
    void WriteScalar(T data);
    void WriteScalar(uint8_t data);
    void WriteScalar(int64_t data);
    void WriteScalar(uint64_t data);
    // The numbers as the next elements of the array being written.
    template<typename T>
    void WriteElements(const T* elements, size_t count);

    dynamic_array<Level> m_Levels{kMemTempAlloc};
    // The compact text so far, as RapidJSON's writer prints it, in the first
    // m_TextSize bytes; the root object is still open.
    dynamic_array<char> m_Text{kMemTempAlloc};
    size_t m_TextSize = 0;
};

class JsonReadTransfer : public TransferBase
{
public:
    // Parses the NUL-terminated text; in situ, strings are decoded into the
    // text itself, which must then outlive the transfer.
    JsonReadTransfer(char* text, uint32_t options, MemLabelId label, bool inSitu);
    JsonReadTransfer(const JsonReadTransfer&) = delete;
    JsonReadTransfer& operator=(const JsonReadTransfer&) = delete;

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }

    // RapidJSON's error code (1 to 17), 0 after a good parse; kJsonTooDeep for a refused nesting.
    static constexpr int kJsonTooDeep = 100;
    bool HasParseError() const { return m_ParseError != 0; }
    int GetParseError() const { return m_ParseError; }
    size_t GetParseErrorOffset() const { return m_ParseErrorOffset; }
    bool IsRootObject() const { return m_Document.IsObject(); }
    MemLabelId GetMemoryLabel() const { return m_MemLabel; }

    // Reads the member of the value being read into data, when it is there.
    template<typename T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        TransferNamed(data, name, TransferTypeName<T>::Get(), metaFlags);
    }
    // The same for a value whose type name is known only at run time (records).
    template<typename T>
    void TransferNamed(T& data, const char* name, const char* typeName, uint32_t metaFlags)
    {
        m_DidRead = false;
        if ((metaFlags & kJsonSkippedFieldMetaFlag) != 0 && (GetFlags() & kJsonSkipMarkedFields) != 0)
            return;
        if (name != nullptr && (m_Current == nullptr || !m_Current->IsObject()))
            return;
        const JsonValue* found = FindField(m_Current, name);
        if (found == nullptr)
            return;
        ReadFound(data, *found, typeName, metaFlags);
        m_DidRead = true;
    }
    // Reads data from the node as the value of a member of that type.
    template<typename T>
    void ReadFound(T& data, const JsonValue& node, const char* typeName, uint32_t metaFlags)
    {
        const JsonValue* previousNode = m_Current;
        const char* previousType = m_CurrentTypeName;
        m_Current = &node;
        m_CurrentTypeName = typeName;
        m_Levels.push_back({-1, metaFlags | m_Levels.back().metaFlags});
        ReadValue(data);
        m_Levels.pop_back();
        m_Current = previousNode;
        m_CurrentTypeName = previousType;
    }
    template<typename T>
    void TransferBasicData(T& data)
    {
        ReadScalar(data);
    }
    // The whole array from a JSON array: null empties it, another kind leaves it (logged).
    template<typename TContainer>
    void TransferSTLStyleArray(TContainer& data, uint32_t = 0)
    {
        using Element = typename SerializeTraits<TContainer>::value_type;
        if (m_Current->IsNull())
        {
            data.clear();
            return;
        }
        if (!IsArrayNode())
            return;
        const JsonValue& array = *m_Current;
        data.clear();
        SerializeTraits<TContainer>::ResizeForRead(data, array.Size());
        if constexpr (std::is_arithmetic_v<Element>)
        {
            // Numbers need no level of their own: they see the array's flags.
            for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
            {
                m_Current = &array[i];
                ReadScalar(data[i]);
            }
            m_Current = &array;
        }
        else
        {
            for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
                ReadFound(data[i], array[i], TransferTypeName<Element>::Get(), 0);
        }
    }
    void SetVersion(int16_t) {}
    void Align() {}

    bool DidReadLastField() const { return m_DidRead; }
    // The serializedVersion of the value being read; 1 when it has none.
    int GetVersion();
    const JsonValue* GetCurrentNode() const { return m_Current; }
    uint32_t GetMetaFlags() const { return m_Levels.back().metaFlags; }
    // False, logged as "Unexpected node type.", unless the value being read is a JSON array.
    bool IsArrayNode() const;

    // A member by name; from an array node its next element.
    const JsonValue* FindMember(const JsonValue* node, const char* name);
    // A member by name or, below the root, by an old name registered for the current type.
    const JsonValue* FindField(const JsonValue* node, const char* name);
    const JsonValue* FindCurrentMember(const char* name) { return FindMember(m_Current, name); }

private:
    struct Level
    {
        int32_t version;
        uint32_t metaFlags;
    };

    template<typename T>
    void ReadValue(T& data)
    {
        if constexpr (std::is_arithmetic_v<T>)
            ReadScalar(data);
        else if constexpr (std::is_same_v<T, core::string>)
            ReadString(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    void ReadScalar(bool& data);
    void ReadScalar(float& data);
    void ReadScalar(double& data);
    void ReadScalar(int32_t& data);
    void ReadScalar(uint32_t& data);
    void ReadScalar(int16_t& data);
    void ReadScalar(uint16_t& data);
    void ReadScalar(int8_t& data);
    void ReadScalar(uint8_t& data);
    void ReadScalar(char& data);
    void ReadScalar(int64_t& data);
    void ReadScalar(uint64_t& data);
    void ReadString(core::string& data);

    MemLabelId m_MemLabel;
    const char* m_CurrentTypeName = nullptr;
    bool m_DidRead = false;
    const JsonValue* m_Current = nullptr;
    // The member of a wide object by name, through a hash table of its members.
    const JsonValue* FindIndexedMember(const JsonValue& node, const char* name, rapidjson::SizeType length);
    void IndexMembers(const JsonValue& node);

    dynamic_array<Level> m_Levels{kMemTempAlloc};
    JsonDocument m_Document;
    uint32_t m_ArrayCursor = 0;
    // Open addressing over the members of m_IndexedNode: position + 1, 0 for an empty slot.
    const JsonValue* m_IndexedNode = nullptr;
    dynamic_array<uint32_t> m_MemberIndex{kMemTempAlloc};
    int m_ParseError = 0;
    size_t m_ParseErrorOffset = 0;
};

// RapidJSON's English message of a parse error code; "Unknown error." beyond 17.
const char* GetJsonParseErrorMessage(int code);
