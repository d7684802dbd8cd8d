#pragma once

// Describes a class's fields as a type tree instead of moving data: every
// field visited becomes a node with its name, type name, byte size and meta
// flags, in transfer order.
//
//     TypeTree tree;
//     TypeTreeBuildTransfer transfer(tree, options);
//     transfer.BeginTransfer("Base", "MyClass", &object, 0);
//     object.Transfer(transfer);
//     transfer.EndTransfer();

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TransferTypeName.h"
#include "Runtime/Serialization/TypeTree.h"

class Object;

class TypeTreeBuildTransfer : public TransferBase
{
public:
    TypeTreeBuildTransfer(TypeTree& tree, uint32_t flags = kNoTransferInstructionFlags) : TransferBase(flags), m_Tree(tree) {}

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    TypeTree& GetTypeTree() { return m_Tree; }

    // Byte offsets are recorded for field addresses inside these ranges; the
    // managed range's offsets get bit 31.
    void SetObjectRange(const void* base, size_t size) { m_ObjectBase = static_cast<const uint8_t*>(base), m_ObjectSize = size; }
    void SetManagedRange(const void* base, size_t size) { m_ManagedBase = static_cast<const uint8_t*>(base), m_ManagedSize = size; }

    void BeginTransfer(const char* name, const char* typeName, const void* fieldAddress, uint32_t metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, const void* sizeAddress, uint32_t metaFlags);
    void EndArrayTransfer();
    void SetVersion(int16_t version) { m_Tree.GetNode(m_Cursor).version = version; }
    // ORs flags into the open node's meta flags; the fields added under it inherit them.
    void AddMetaFlag(uint32_t flags) { m_Tree.GetNode(m_Cursor).metaFlags |= flags; }
    void Align();

    // An align asked for in the meta flags marks the field alone, not the children that inherit its flags.
    template<typename T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        BeginTransfer(name, TransferTypeName<T>::Get(), &data, metaFlags & ~uint32_t(kAlignBytesFlag));
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
        if (metaFlags & kAlignBytesFlag)
            Align();
    }

    template<typename T>
    void TransferBasicData(T&)
    {
        m_Tree.GetNode(m_Cursor).byteSize = static_cast<int32_t>(sizeof(T));
    }

    template<typename TContainer>
    void TransferSTLStyleArray(TContainer& data, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        using Element = typename SerializeTraits<TContainer>::value_type;
        // A string's character array carries meta flag 1.
        constexpr uint32_t kArrayFlags = std::is_same_v<TContainer, core::string> ? uint32_t(kStringCharacterArrayFlag) : 0u;
        BeginArrayTransfer("Array", "Array", nullptr, kArrayFlags);
        Element element{};
        if (!data.empty())
            element = data[0];
        Transfer(element, "data");
        EndArrayTransfer();
        if (metaFlags & kAlignBytesFlag)
            Align();
    }

    void TransferTypelessDataHeader(int32_t& length, const char* name, uint32_t metaFlags = kNoTransferMetaFlags);
    void TransferTypelessData(int32_t /*length*/, const void* /*data*/) { m_InsideTypelessData = false; }
    void TransferStreamingInfo(const char* name, StreamingInfo& info);

private:
    void AddBasicNode(const char* name, const char* typeName, int32_t byteSize, uint32_t metaFlags);
    void AddStringNode(const char* name);

    TypeTree& m_Tree;
    TypeTreeCursor m_Cursor;
    int32_t m_NextIndex = 0;
    const uint8_t* m_ObjectBase = nullptr;
    size_t m_ObjectSize = 0;
    const uint8_t* m_ManagedBase = nullptr;
    size_t m_ManagedSize = 0;
    bool m_InsideTypelessData = false;
};

// Replaces the tree with the current tree of the object's class, recording
// the byte offsets of the fields inside the object and, for a class with a
// per-object layout, inside its managed instance.
void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options = kNoTransferInstructionFlags);
