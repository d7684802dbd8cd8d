#pragma once

// Fills an object from data written with a possibly different version of its
// class: every field the class asks for is looked up by name in the stored
// type tree and read directly, through a registered converter when its stored
// type differs, or not at all when it is not stored (the field keeps its
// value). Renamed fields are found under their old names.
//
//     ConvertingReadTransfer transfer(options, label);
//     transfer.InitRead(storedTree.Root(), position, size).InitRead(source, position, size);
//     transfer.BeginTransfer("Base", "MyClass", nullptr, true);
//     object.Transfer(transfer);
//     transfer.EndTransfer();
//     transfer.GetCachedReader().End();

#include <cstdint>
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialization/BlockCachedReader.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferTypeName.h"
#include "Runtime/Serialization/TypeTree.h"

class ConvertingReadTransfer;

// Reads the stored value of the open field into destination, in the destination's type.
using ConversionFunction = bool (*)(void* destination, ConvertingReadTransfer& transfer);

// Old names of fields, keyed by the type that holds the field and its current name.
// Guarded by its lock: command lists, which inherit renames, are built on any thread.
class FieldRenameTable
{
public:
    FieldRenameTable() : m_Entries(kMemSerialization) {}
    void Add(const char* typeName, const char* oldName, const char* newName);
    bool IsOldName(const char* typeName, const char* newName, const char* candidate) const;
    // Up to capacity old names of the field, in registration order; answers how many.
    // Copies: another thread may add entries meanwhile.
    int GetOldNames(const char* typeName, const char* newName, core::string* names, int capacity) const;
    void Inherit(const char* baseTypeName, const char* derivedTypeName);

private:
    struct Entry
    {
        core::string typeName;
        core::string oldName;
        core::string newName;
    };
    bool Contains(const char* typeName, const char* newName, const char* candidate) const;

    mutable Mutex m_Lock;
    dynamic_array<Entry> m_Entries;
};

// Inserts or replaces the converter for (stored type name, requested type name).
void RegisterTypeConverter(const char* storedTypeName, const char* requestedTypeName, ConversionFunction converter);
// The converter registered for the pair, or null.
ConversionFunction FindTypeConverter(const char* storedTypeName, const char* requestedTypeName);
void RegisterFieldRename(const char* typeName, const char* oldName, const char* newName);
// Gives the derived type every old name registered for the base type's fields:
// a class holds its bases' fields, and lookups go by the class's own name.
void InheritFieldRenames(const char* baseTypeName, const char* derivedTypeName);
// The registered old names of a field, as FieldRenameTable::GetOldNames.
int GetOldFieldNames(const char* typeName, const char* newName, core::string* names, int capacity);
// The built-in converters: numbers between their types, and class ids read
// as class records ("Type*", a const ClassTypeRecord*).
void RegisterAllowedTypeConversions();

class ConvertingReadTransfer : public TransferBase
{
public:
    enum FindResult
    {
        kConvert = -1,
        kNotFound = 0,
        kMatchesType = 1,
        // Same type, fixed size and no alignment: the bytes are in stream layout.
        kFastPathMatchesType = 2,
    };

    explicit ConvertingReadTransfer(uint32_t flags = kNoTransferInstructionFlags, MemLabelId label = kMemSerialization);
    // The stacks start in the transfer's own storage.
    ConvertingReadTransfer(const ConvertingReadTransfer&) = delete;
    ConvertingReadTransfer& operator=(const ConvertingReadTransfer&) = delete;

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    bool IsSwappingBytes() const { return (GetFlags() & kTransferSwapBytes) != 0; }
    MemLabelId GetMemoryLabel() const { return m_MemLabel; }
    BlockCachedReader& GetCachedReader() { return m_Reader; }

    // Binds the stored tree and the object's data range; the caller binds the
    // returned reader to the file over the same range.
    BlockCachedReader& InitRead(const TypeTreeCursor& storedRoot, uint64_t basePosition, uint64_t size);
    // An extra rename table consulted before the global one (not owned).
    void SetRenames(const FieldRenameTable* renames) { m_Renames = renames; }

    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter, bool acceptAnyType = false);
    void EndTransfer();
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& size);
    void EndArrayTransfer();

    // The queries below tie a read to the stored tree: an array element that
    // uses them is never read as plain stream data.
    void SetVersion(int16_t version)
    {
        NotPlain();
        Top().expectedVersion = version;
    }
    bool IsCurrentVersion()
    {
        NotPlain();
        return Top().stored.Node().version == Top().expectedVersion;
    }
    bool IsVersion(int16_t version)
    {
        NotPlain();
        return Top().stored.Node().version == version;
    }
    bool IsVersionAtMost(int16_t version)
    {
        NotPlain();
        return Top().stored.Node().version <= version;
    }
    // The type name in force for the rename lookups of the open field's children (must outlive the field).
    void SetCurrentTypeName(const char* typeName)
    {
        NotPlain();
        Top().typeName = typeName;
    }
    TypeTreeCursor GetStoredNode()
    {
        NotPlain();
        return Top().stored;
    }
    uint64_t GetStoredPosition()
    {
        NotPlain();
        return Top().position;
    }

    // The open field's stored value in its stored width, byte-swapped when the data has the other order.
    template<typename T>
    void ReadStoredValue(T& value)
    {
        NotPlain();
        ReadAtTop(value);
    }

    template<typename T>
    void Transfer(T& data, const char* name, uint32_t /*metaFlags*/ = kNoTransferMetaFlags)
    {
        if (m_ReadingPlain)
        {
            SerializeTraits<T>::Transfer(data, *this);
            m_FieldClosed = true;
            return;
        }
        TransferLookedUp(data, name);
    }

    // Reads the field when it is stored; answers whether it was.
    template<typename T>
    bool TransferIfPresent(T& data, const char* name)
    {
        Transfer(data, name);
        return DidReadLastField();
    }
    // Whether the field transferred last was stored.
    bool DidReadLastField() const { return m_FieldClosed; }
    // Stored positions come from the type tree, so alignment needs no step.
    void Align() {}

    template<typename T>
    void TransferBasicData(T& data)
    {
        if (m_ReadingPlain)
        {
            m_Reader.Read(data);
            SwapIfNeeded(data);
            return;
        }
        CheckPlainValue(sizeof(T));
        ReadAtTop(data);
    }
    void TransferBasicData(bool& data)
    {
        uint8_t byte = 0;
        TransferBasicData(byte);
        data = byte != 0;
    }

    template<typename TContainer>
    void TransferSTLStyleArray(TContainer& data, uint32_t /*metaFlags*/ = kNoTransferMetaFlags)
    {
        using Traits = SerializeTraits<TContainer>;
        using Element = typename Traits::value_type;
        if constexpr (kIsRawStreamElement<Element>)
        {
            // Stored as the container asks: the count and the bytes read in
            // place, as the lookups below would find and read them.
            const uint32_t arrayIndex = FindRawArrayLayout(TransferTypeName<Element>::Get(), sizeof(Element));
            if (arrayIndex != 0)
            {
                const uint64_t arrayPosition = Top().position;
                int32_t stored = 0;
                m_Reader.ReadAt(stored, arrayPosition);
                SwapIfNeeded(stored);
                Traits::ResizeForRead(data, IsCountWithinData(stored, arrayPosition) ? static_cast<size_t>(stored) : 0);
                ReadRawBytes(data.data(), data.size() * sizeof(Element), arrayPosition + 4);
                if constexpr (sizeof(Element) > 1)
                {
                    if (IsSwappingBytes())
                    {
                        for (Element& element : data)
                            SwapEndianBytes(element);
                    }
                }
                Top().cachedChildIndex = arrayIndex;
                m_FieldClosed = true;
                return;
            }
        }
        int32_t count = static_cast<int32_t>(data.size());
        if (!BeginArrayTransfer("Array", "Array", count))
            return;
        Traits::ResizeForRead(data, CapArrayCount(count));
        const char* elementType = TransferTypeName<Element>::Get();
        int found = BeginTransfer("data", elementType, nullptr, true);
        // Elements of another stored type go through the per-element lookup and its converter.
        if (found == kFastPathMatchesType && std::strcmp(Top().stored.TypeName(), elementType) == 0)
        {
            const uint64_t start = Top().position;
            const uint64_t stride = static_cast<uint64_t>(Top().stored.Node().byteSize);
            if constexpr (kIsRawStreamElement<Element>)
            {
                if (stride == sizeof(Element))
                {
                    ReadRawBytes(data.data(), data.size() * sizeof(Element), start);
                    if constexpr (sizeof(Element) > 1)
                    {
                        if (IsSwappingBytes())
                        {
                            for (Element& element : data)
                                SwapEndianBytes(element);
                        }
                    }
                    EndTransfer();
                    EndArrayTransfer();
                    return;
                }
            }
            size_t k = 0;
            if (data.size() > 1 && !m_PlainCheck.active)
            {
                // The first element field by field: when its fields were the
                // stored ones in stored order and width, the others are plain
                // stream data and are read one value after the other.
                MoveTopTo(start);
                m_PlainCheck = PlainElementCheck{true, true, start};
                SerializeTraits<Element>::Transfer(data[0], *this);
                const bool plain = m_PlainCheck.plain && m_PlainCheck.nextPosition == start + stride;
                m_PlainCheck.active = false;
                ++m_Arrays.back().elementIndex;
                k = 1;
                if (plain)
                {
                    m_Reader.SetPosition(start + stride);
                    m_ReadingPlain = true;
                    for (; k < data.size(); ++k)
                        SerializeTraits<Element>::Transfer(data[k], *this);
                    m_ReadingPlain = false;
                    m_Arrays.back().elementIndex += static_cast<int32_t>(data.size() - 1);
                }
            }
            for (; k < data.size(); ++k)
            {
                MoveTopTo(start + k * stride);
                SerializeTraits<Element>::Transfer(data[k], *this);
                ++m_Arrays.back().elementIndex;
            }
            EndTransfer();
        }
        else
        {
            // Elements not read (absent, or retyped without a converter) are zero, never left unset.
            if constexpr (kIsRawStreamElement<Element>)
                std::fill(data.begin(), data.end(), Element{});
            if (found != kNotFound)
            {
                EndTransfer();
                m_Arrays.back().elementIndex = 0;
                for (Element& element : data)
                    Transfer(element, "data");
            }
        }
        EndArrayTransfer();
    }

    // Reads the stored "Array" of the open node element by element. Once the
    // stored count is known to fit in the bytes left, resize(count) runs; then
    // read(index, result, converter) runs for each stored element with its
    // "data" node open, result as BeginTransfer answers it (the converter only
    // with kConvert). Elements of one fixed-size layout are positioned by
    // arithmetic, the others looked up one by one. False, with nothing
    // resized, when the array is absent or its count is refused.
    template<typename Resize, typename ReadElement>
    bool TransferArrayElements(const char* elementTypeName, bool acceptAnyType, int32_t presetSize, Resize&& resize,
                               ReadElement&& read)
    {
        int32_t count = presetSize;
        if (!BeginArrayTransfer("Array", "Array", count))
            return false;
        if (!IsCountWithinData(count))
        {
            EndArrayTransfer();
            return false;
        }
        resize(count);
        if (count > 0)
        {
            ConversionFunction converter = nullptr;
            const int found = BeginTransfer("data", elementTypeName, &converter, acceptAnyType);
            if (found == kFastPathMatchesType)
            {
                const uint64_t start = Top().position;
                const uint64_t stride = static_cast<uint64_t>(Top().stored.Node().byteSize);
                for (int32_t k = 0; k < count; ++k)
                {
                    MoveTopTo(start + uint64_t(k) * stride);
                    read(k, found, nullptr);
                    ++m_Arrays.back().elementIndex;
                }
                EndTransfer();
            }
            else if (found != kNotFound)
            {
                EndTransfer();
                m_Arrays.back().elementIndex = 0;
                for (int32_t k = 0; k < count; ++k)
                {
                    const int result = BeginTransfer("data", elementTypeName, &converter, acceptAnyType);
                    if (result == kNotFound)
                        continue;
                    read(k, result, converter);
                    EndTransfer();
                }
            }
        }
        EndArrayTransfer();
        return true;
    }

    // Whether an array count was refused as larger than the data left since the last reset.
    bool WasCountRefused() const { return m_CountRefused; }
    void ResetCountRefused() { m_CountRefused = false; }

    // Typeless data: the header gives the stored length (0 when absent), the
    // data call reads that many bytes.
    void TransferTypelessDataHeader(int32_t& length, const char* name, uint32_t metaFlags = kNoTransferMetaFlags);
    void TransferTypelessData(int32_t length, void* destination);
    // Offset and size are converted when stored with another integer type.
    void TransferStreamingInfo(const char* name, StreamingInfo& info);

private:
    struct OpenNode
    {
        TypeTreeCursor stored;
        const char* typeName;
        uint64_t position;
        int32_t expectedVersion;
        uint64_t cachedChildPosition;
        // The child matched last (in stored's tree), or kFirstChildNotLookedUp:
        // leaves never look theirs up.
        uint32_t cachedChildIndex;
    };
    // The root is nobody's child.
    static constexpr uint32_t kFirstChildNotLookedUp = 0;
    static TypeTreeCursor CachedChildOf(const OpenNode& node)
    {
        if (node.cachedChildIndex == kFirstChildNotLookedUp)
            return node.stored.FirstChild();
        return TypeTreeCursor(node.stored.GetTree(), node.cachedChildIndex);
    }
    struct OpenArray
    {
        int32_t elementIndex;
        int64_t cachedElementPosition;
        int32_t cachedElementIndex;
    };

    // The first element of an array of fixed-size elements being checked:
    // whether every value it read was at the next stored position in its
    // stored width, and where the next one must start.
    struct PlainElementCheck
    {
        bool active;
        bool plain;
        uint64_t nextPosition;
    };

    // A field found by its name in the stored tree, and read or converted.
    template<typename T>
    [[gnu::noinline]] void TransferLookedUp(T& data, const char* name)
    {
        ConversionFunction converter = nullptr;
        int found = BeginTransfer(name, TransferTypeName<T>::Get(), &converter);
        if (found == kNotFound)
            return;
        if (found == kConvert)
        {
            if (converter != nullptr)
                converter(&data, *this);
        }
        else
        {
            SerializeTraits<T>::Transfer(data, *this);
        }
        EndTransfer();
    }

    OpenNode& Top() { return m_Nodes.back(); }
    void NotPlain() { m_PlainCheck.plain = false; }
    void CheckPlainValue(size_t width)
    {
        if (!m_PlainCheck.active)
            return;
        const OpenNode& top = Top();
        if (top.position != m_PlainCheck.nextPosition || top.stored.Node().byteSize != static_cast<int32_t>(width))
            m_PlainCheck.plain = false;
        m_PlainCheck.nextPosition = top.position + width;
    }
    template<typename T>
    void SwapIfNeeded(T& value)
    {
        if constexpr (sizeof(T) > 1)
        {
            if (IsSwappingBytes())
                SwapEndianBytes(value);
        }
    }
    template<typename T>
    void ReadAtTop(T& value)
    {
        m_Reader.ReadAt(value, Top().position);
        SwapIfNeeded(value);
    }
    void PushNode(const TypeTreeCursor& stored, const char* typeName, uint64_t position);
    void MoveTopTo(uint64_t position);
    uint64_t SkipNodeData(const TypeTreeCursor& node, uint64_t position);
    inline uint64_t SkipNodeDataAt(const TypeTreeCursor& node, uint64_t position);
    bool IsWantedChild(const char* typeName, const char* name, const char* storedName) const;
    uint64_t ElementPosition(const TypeTreeCursor& element, uint64_t firstElementPosition);
    size_t CapArrayCount(int32_t count);
    // False (logged) for a negative count or one larger than the bytes left after the open node's position.
    bool IsCountWithinData(int32_t count) { return IsCountWithinData(count, Top().position); }
    bool IsCountWithinData(int32_t count, uint64_t position);
    // The index of the open node's "Array" child when the open node was not
    // looked into yet and that child holds an int "size" of 4 bytes, then
    // "data" of the element type, elementSize bytes and unaligned: else 0.
    uint32_t FindRawArrayLayout(const char* elementType, int32_t elementSize);
    void ReadRawBytes(void* destination, size_t length, uint64_t position);

    // The stacks of one object read rarely go deeper: they start here and
    // move to temporary memory past it.
    static constexpr size_t kInlineStackDepth = 16;

    MemLabelId m_MemLabel;
    BlockCachedReader m_Reader;
    uint64_t m_BasePosition = 0;
    uint64_t m_EndPosition = 0;
    TypeTreeCursor m_StoredRoot;
    dynamic_array<OpenNode> m_Nodes;
    dynamic_array<OpenArray> m_Arrays;
    bool m_FieldClosed = false;
    bool m_CountRefused = false;
    // Reading the elements after a plain first one: fields are not looked up.
    bool m_ReadingPlain = false;
    PlainElementCheck m_PlainCheck{};
    const FieldRenameTable* m_Renames = nullptr;
    // Raw: the records are written when pushed.
    alignas(OpenNode) unsigned char m_NodeStorage[kInlineStackDepth * sizeof(OpenNode)];
    alignas(OpenArray) unsigned char m_ArrayStorage[kInlineStackDepth * sizeof(OpenArray)];
};
