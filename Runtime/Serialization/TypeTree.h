#pragma once

// The serialized layout of one class: every field in transfer order as a
// depth-first array of nodes (root first), with the names kept in the tree's
// own string buffer or, for the shared names, in the common strings.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Utilities/CommonStrings.h"

class MetadataCursor;
class TypeTree;

struct TypeTreeNode
{
    int16_t version = 1;
    uint8_t depth = 0;
    uint8_t isArray = 0;
    // Bit 31 set: an offset into the common strings; else into the tree's buffer.
    uint32_t typeNameOffset = 0;
    uint32_t nameOffset = 0;
    // -1 for a field of variable size.
    int32_t byteSize = -1;
    int32_t index = -1;
    uint32_t metaFlags = 0;
};

// A node of a tree; a cursor without a tree is empty.
class TypeTreeCursor
{
public:
    TypeTreeCursor() = default;
    TypeTreeCursor(const TypeTree* tree, uint32_t nodeIndex) : m_Tree(tree), m_NodeIndex(nodeIndex) {}

    bool IsEmpty() const { return m_Tree == nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    uint32_t GetNodeIndex() const { return m_NodeIndex; }
    inline const TypeTreeNode& Node() const;
    inline const char* Name() const;
    inline const char* TypeName() const;
    // The field's recorded position inside the described object, -1 when none.
    int32_t ByteOffset() const;

    inline TypeTreeCursor FirstChild() const;
    TypeTreeCursor NextSibling() const;
    TypeTreeCursor Parent() const;
    TypeTreeCursor LastSibling() const;
    // Child names joined by "."; empty when a component is missing.
    TypeTreeCursor FindByPath(const char* path) const;

    bool operator==(const TypeTreeCursor& other) const = default;

private:
    const TypeTree* m_Tree = nullptr;
    uint32_t m_NodeIndex = 0;
};

class TypeTree
{
public:
    explicit TypeTree(MemLabelId label = kMemTypeTree);

    // Drops everything and leaves one fresh root.
    void Reset();
    void CopyFrom(const TypeTree& other);

    TypeTreeCursor Root() const { return TypeTreeCursor(this, 0); }
    // Appends a child of parent; children must be added depth-first.
    TypeTreeCursor AddChildNode(const TypeTreeCursor& parent);
    TypeTreeNode& GetNode(const TypeTreeCursor& cursor) { return m_Nodes[cursor.GetNodeIndex()]; }

    void SetTypeName(const TypeTreeCursor& cursor, const char* text);
    void SetName(const TypeTreeCursor& cursor, const char* text);
    void SetByteOffset(const TypeTreeCursor& cursor, int32_t offset);
    // The offset of text: a common string's with bit 31 set, else the text's
    // place in the tree's buffer (appended when it is not there yet).
    uint32_t StoreString(const char* text);
    // The text of a name offset; "" for an offset that names nothing.
    inline const char* GetString(uint32_t offset) const;
    static uint32_t NormalizeCommonTypeName(uint32_t offset);

    // Reads the stored form of the tree (blob from format 10 and 12 on, else
    // legacy) in place of the current content. False for a malformed tree.
    bool Read(MetadataCursor& cursor, uint32_t formatVersion);
    // Appends the blob form in the machine's byte order.
    void WriteBlob(dynamic_array<uint8_t>& out) const;

    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<char>& GetStringBuffer() const { return m_Strings; }
    const dynamic_array<int32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    MemLabelId GetMemoryLabel() const { return m_Nodes.get_memory_label(); }

private:
    bool ReadBlob(MetadataCursor& cursor);
    bool ReadLegacyNode(MetadataCursor& cursor, uint32_t formatVersion, uint32_t depth);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_Strings;
    dynamic_array<int32_t> m_ByteOffsets;
};

inline const char* TypeTree::GetString(uint32_t offset) const
{
    if (offset & CommonStringBuffer::kCommonOffsetBit)
    {
        const char* common = CommonStringBuffer::FromOffset(offset & ~CommonStringBuffer::kCommonOffsetBit);
        return common ? common : "";
    }
    return offset < m_Strings.size() ? m_Strings.data() + offset : "";
}

// The cursor's hot accessors, inline: the converting read walks them per field.
inline const TypeTreeNode& TypeTreeCursor::Node() const
{
    return m_Tree->GetNodes()[m_NodeIndex];
}

inline const char* TypeTreeCursor::Name() const
{
    return m_Tree->GetString(Node().nameOffset);
}

inline const char* TypeTreeCursor::TypeName() const
{
    return m_Tree->GetString(Node().typeNameOffset);
}

inline TypeTreeCursor TypeTreeCursor::FirstChild() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    uint32_t next = m_NodeIndex + 1;
    if (next < nodes.size() && nodes[next].depth == nodes[m_NodeIndex].depth + 1)
        return TypeTreeCursor(m_Tree, next);
    return TypeTreeCursor();
}

// Same byte size, version, type name, name and align-after flag, and
// children equal pairwise in the same number.
bool TypeTreeNodesEqual(const TypeTreeCursor& a, const TypeTreeCursor& b);
// Two names are equal when they are the same common string, or else when
// their texts are equal.
bool CommonStringsEqual(const TypeTree& treeA, uint32_t offsetA, const TypeTree& treeB, uint32_t offsetB);
