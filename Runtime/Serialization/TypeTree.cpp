/*
 * Stores a type tree as one flat array of nodes and works out parents, children and siblings from
 * position and depth alone. Nodes refer to their names by offset into the string buffer or the
 * common strings, and to their byte offsets by their index, so the three arrays have to be cleared
 * and copied together. Cursors hold a tree pointer and a node position: they survive growth of the
 * node array, while references to nodes do not. A tree is filled either node by node through
 * AddChildNode or at once by Read, which takes the blob or the recursive legacy form. WriteBlob
 * produces the layout that ReadBlob expects.
 */
#include "Runtime/Serialization/TypeTree.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/MetadataCursor.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Utilities/CommonStrings.h"

namespace
{
// Stored bytes per node: 2 + 1 + 1 for version, depth and array mark, then five 4-byte values. It
// must follow any change to the fields that ReadBlob and WriteBlob handle.
constexpr uint32_t kBlobNodeSize = 24;
constexpr uint32_t kMaxLegacyChildren = 5000;
// Bounds the recursion of ReadLegacyNode; with the root at depth 0, the deepest node accepted is
// at 49.
constexpr uint32_t kMaxLegacyDepth = 50;
constexpr const char* kInvalidHeaderMessage = "Fatal error while reading file. Header is invalid!";

// Copies the bytes in machine order with memcpy, so the output position needs no alignment. T must
// be trivially copyable.
template<typename T>
void AppendValue(dynamic_array<uint8_t>& out, const T& value)
{
    size_t at = out.size();
    out.resize_uninitialized(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}
} // namespace

int32_t TypeTreeCursor::ByteOffset() const
{
    // Offsets are filed under the node's index, not its position in the array, so a node without
    // an index has none. Read clears the table, and a tree that was just read gives -1 here.
    int32_t index = Node().index;
    const dynamic_array<int32_t>& offsets = m_Tree->GetByteOffsets();
    if (index < 0 || static_cast<size_t>(index) >= offsets.size())
        return -1;
    return offsets[index];
}

// Deeper nodes in between belong to this node's subtree and are passed over; a shallower one ends
// the parent's range. With depths 0, 1, 2, 2, 1, node 1 is followed by node 4, and node 3 has no
// next sibling.
TypeTreeCursor TypeTreeCursor::NextSibling() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    uint8_t depth = Node().depth;
    for (uint32_t i = m_NodeIndex + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].depth == depth)
            return TypeTreeCursor(m_Tree, i);
        if (nodes[i].depth < depth)
            break;
    }
    return TypeTreeCursor();
}

TypeTreeCursor TypeTreeCursor::Parent() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    uint8_t depth = Node().depth;
    // Starts one before this node and stops after 0 without wrapping. In depth-first order the
    // nearest earlier node that is one level up is the parent; the root finds none.
    for (uint32_t i = m_NodeIndex; i-- > 0;)
    {
        if (nodes[i].depth + 1 == depth)
            return TypeTreeCursor(m_Tree, i);
    }
    return TypeTreeCursor();
}

TypeTreeCursor TypeTreeCursor::LastSibling() const
{
    TypeTreeCursor last = *this;
    for (TypeTreeCursor next = NextSibling(); !next.IsEmpty(); next = next.NextSibling())
        last = next;
    return last;
}

TypeTreeCursor TypeTreeCursor::FindByPath(const char* path) const
{
    const char* dot = std::strchr(path, '.');
    size_t length = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
    for (TypeTreeCursor child = FirstChild(); !child.IsEmpty(); child = child.NextSibling())
    {
        const char* name = child.Name();
        // Equal first characters are not enough, the name must also end there. The first child
        // that matches decides: if the rest of the path is missing below it, later siblings of the
        // same name are not tried.
        if (std::strncmp(name, path, length) == 0 && name[length] == '\0')
            return dot ? child.FindByPath(dot + 1) : child;
    }
    return TypeTreeCursor();
}

TypeTree::TypeTree(MemLabelId label) : m_Nodes(label), m_Strings(label), m_ByteOffsets(label)
{
    // Root() points at position 0 without looking, so the array must not stay empty.
    m_Nodes.emplace_back();
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_Strings.clear();
    m_ByteOffsets.clear();
    m_Nodes.emplace_back();
}

// Name offsets count from the start of the buffer, so the nodes stay valid in the copy as long as
// the strings come with them.
void TypeTree::CopyFrom(const TypeTree& other)
{
    m_Nodes.assign(other.m_Nodes.begin(), other.m_Nodes.end());
    m_Strings.assign(other.m_Strings.begin(), other.m_Strings.end());
    m_ByteOffsets.assign(other.m_ByteOffsets.begin(), other.m_ByteOffsets.end());
}

// The node goes to the end of the array, so parent must be the last node or one of its ancestors;
// otherwise the new node would appear under a different parent. Growth can move the array, so node
// references taken earlier must not be used afterwards.
TypeTreeCursor TypeTree::AddChildNode(const TypeTreeCursor& parent)
{
    TypeTreeNode node;
    node.depth = static_cast<uint8_t>(m_Nodes[parent.GetNodeIndex()].depth + 1);
    m_Nodes.push_back(node);
    return TypeTreeCursor(this, static_cast<uint32_t>(m_Nodes.size() - 1));
}

void TypeTree::SetTypeName(const TypeTreeCursor& cursor, const char* text)
{
    uint32_t offset = StoreString(text);
    GetNode(cursor).typeNameOffset = offset;
}

void TypeTree::SetName(const TypeTreeCursor& cursor, const char* text)
{
    uint32_t offset = StoreString(text);
    GetNode(cursor).nameOffset = offset;
}

void TypeTree::SetByteOffset(const TypeTreeCursor& cursor, int32_t offset)
{
    int32_t index = m_Nodes[cursor.GetNodeIndex()].index;
    if (index < 0)
        return;
    // The gap is filled with -1, meaning no offset. A first entry for index 4 makes five entries,
    // with 0 to 3 at -1.
    if (m_ByteOffsets.size() <= static_cast<size_t>(index))
        m_ByteOffsets.resize_fill(static_cast<size_t>(index) + 1, -1);
    m_ByteOffsets[index] = offset;
}

uint32_t TypeTree::StoreString(const char* text)
{
    // Common strings come first, so such a name takes no space in the tree and has the same offset
    // in different trees, which CommonStringsEqual relies on.
    if (const char* common = CommonStringBuffer::Find(text))
        return CommonStringBuffer::OffsetOf(common) | CommonStringBuffer::kCommonOffsetBit;
    size_t length = std::strlen(text);
    // Walks the buffer string by string, so only whole strings match: "Width" is not found inside
    // "m_Width". The cost grows with the number of distinct names.
    for (size_t at = 0; at < m_Strings.size();)
    {
        const char* stored = m_Strings.data() + at;
        size_t storedLength = std::strlen(stored);
        if (storedLength == length && std::memcmp(stored, text, length) == 0)
            return static_cast<uint32_t>(at);
        at += storedLength + 1;
    }
    uint32_t offset = static_cast<uint32_t>(m_Strings.size());
    m_Strings.insert(m_Strings.end(), text, text + length + 1);
    return offset;
}

// Gives the two 32-bit integer types one spelling each. Common names are compared by offset, so a
// tree with "SInt32" would otherwise differ from one with "int".
uint32_t TypeTree::NormalizeCommonTypeName(uint32_t offset)
{
    static const uint32_t kSInt32 = CommonStringBuffer::OffsetOf("SInt32") | CommonStringBuffer::kCommonOffsetBit;
    static const uint32_t kUInt32 = CommonStringBuffer::OffsetOf("UInt32") | CommonStringBuffer::kCommonOffsetBit;
    if (offset == kSInt32)
        return CommonStringBuffer::OffsetOf("int") | CommonStringBuffer::kCommonOffsetBit;
    if (offset == kUInt32)
        return CommonStringBuffer::OffsetOf("unsigned int") | CommonStringBuffer::kCommonOffsetBit;
    return offset;
}

bool TypeTree::Read(MetadataCursor& cursor, uint32_t formatVersion)
{
    // The root goes too, because the legacy reader appends all its nodes, starting with the root.
    m_Nodes.clear();
    m_Strings.clear();
    m_ByteOffsets.clear();
    bool read = SerializedFileFormat::HasBlobTypeTrees(formatVersion) ? ReadBlob(cursor)
                                                                       : ReadLegacyNode(cursor, formatVersion, 0);
    if (!read)
    {
        // A failed read may leave some nodes behind; Reset drops them and restores the single root
        // that Root() needs.
        Reset();
        return cursor.Fail();
    }
    return true;
}

bool TypeTree::ReadBlob(MetadataCursor& cursor)
{
    int32_t nodeCount = 0;
    int32_t stringSize = 0;
    if (!cursor.Read(nodeCount) || !cursor.Read(stringSize))
        return false;
    // A tree needs its root; both counts must fit in the bytes that remain
    // before anything is allocated for them.
    if (nodeCount <= 0 || stringSize < 0 ||
        uint64_t(nodeCount) * kBlobNodeSize + uint64_t(stringSize) > cursor.Remaining())
        return false;

    // The nodes can start uninitialized because the loop sets all their fields, and the size check
    // above covers its reads: 3 nodes and 20 string bytes need 3 * 24 + 20 = 92 bytes.
    m_Nodes.resize_uninitialized(static_cast<size_t>(nodeCount), true);
    for (TypeTreeNode& node : m_Nodes)
    {
        cursor.Read(node.version);
        cursor.Read(node.depth);
        cursor.Read(node.isArray);
        cursor.Read(node.typeNameOffset);
        cursor.Read(node.nameOffset);
        cursor.Read(node.byteSize);
        cursor.Read(node.index);
        cursor.Read(node.metaFlags);
    }
    m_Strings.resize_uninitialized(static_cast<size_t>(stringSize), true);
    if (!cursor.ReadBytes(m_Strings.data(), m_Strings.size()))
        return false;

    // Every name must be a common string or a terminated string of the tree's buffer.
    auto validOffset = [this](uint32_t offset) {
        if (offset & CommonStringBuffer::kCommonOffsetBit)
            return CommonStringBuffer::FromOffset(offset & ~CommonStringBuffer::kCommonOffsetBit) != nullptr;
        // The range test comes first, so the length left for memchr cannot wrap below zero. Unlike
        // a common offset, this one may point into the middle of a string.
        return offset < m_Strings.size() && std::memchr(m_Strings.data() + offset, 0, m_Strings.size() - offset) != nullptr;
    };
    for (const TypeTreeNode& node : m_Nodes)
    {
        if (!validOffset(node.typeNameOffset) || !validOffset(node.nameOffset))
        {
            ErrorString("The type tree names a string outside its string buffers.");
            return false;
        }
    }
    return true;
}

// Reads one node and then its children, calling itself for them, which yields the depth-first
// order of the array.
bool TypeTree::ReadLegacyNode(MetadataCursor& cursor, uint32_t formatVersion, uint32_t depth)
{
    if (depth >= kMaxLegacyDepth)
    {
        ErrorString(kInvalidHeaderMessage);
        return false;
    }
    const char* typeName;
    const char* name;
    size_t length;
    if (!cursor.ReadString(typeName, length) || !cursor.ReadString(name, length))
        return false;

    TypeTreeNode node;
    node.depth = static_cast<uint8_t>(depth);
    int32_t isArray = 0;
    int32_t version = 0;
    int32_t childCount = 0;
    cursor.Read(node.byteSize);
    // The record depends on the format: 2 has four extra bytes here, and 3 has neither index nor
    // meta flags, so those keep their defaults of -1 and 0.
    if (formatVersion == 2)
        cursor.Skip(4);
    if (formatVersion != 3)
        cursor.Read(node.index);
    cursor.Read(isArray);
    cursor.Read(version);
    if (formatVersion != 3)
        cursor.Read(node.metaFlags);
    if (!cursor.Read(childCount))
        return false;
    node.isArray = static_cast<uint8_t>(isArray);
    node.version = static_cast<int16_t>(version);
    // Only the type name is normalized; a field that happens to be called "SInt32" keeps its name.
    node.typeNameOffset = NormalizeCommonTypeName(StoreString(typeName));
    node.nameOffset = StoreString(name);
    m_Nodes.push_back(node);

    // The cast turns a negative count into a huge one, -1 into 4294967295, so one comparison
    // refuses both cases. The node is already in the array by now, but Read discards it on
    // failure.
    if (static_cast<uint32_t>(childCount) > kMaxLegacyChildren)
    {
        ErrorString(kInvalidHeaderMessage);
        return false;
    }
    for (int32_t i = 0; i < childCount; ++i)
    {
        if (!ReadLegacyNode(cursor, formatVersion, depth + 1))
            return false;
    }
    return true;
}

// The size is 8 + 24 per node + the string bytes, so a fresh tree takes 32. Fields are written one
// by one in the order ReadBlob reads them; byte offsets are not part of the stored form.
void TypeTree::WriteBlob(dynamic_array<uint8_t>& out) const
{
    AppendValue(out, static_cast<int32_t>(m_Nodes.size()));
    AppendValue(out, static_cast<int32_t>(m_Strings.size()));
    for (const TypeTreeNode& node : m_Nodes)
    {
        AppendValue(out, node.version);
        AppendValue(out, node.depth);
        AppendValue(out, node.isArray);
        AppendValue(out, node.typeNameOffset);
        AppendValue(out, node.nameOffset);
        AppendValue(out, node.byteSize);
        AppendValue(out, node.index);
        AppendValue(out, node.metaFlags);
    }
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(m_Strings.data()),
               reinterpret_cast<const uint8_t*>(m_Strings.data()) + m_Strings.size());
}

bool CommonStringsEqual(const TypeTree& treeA, uint32_t offsetA, const TypeTree& treeB, uint32_t offsetB)
{
    bool commonA = (offsetA & CommonStringBuffer::kCommonOffsetBit) != 0;
    bool commonB = (offsetB & CommonStringBuffer::kCommonOffsetBit) != 0;
    if (commonA && commonB)
        return offsetA == offsetB;
    // Covers a name that is common in one tree but kept in the other's own buffer. GetString gives
    // "" for an offset that names nothing, so strcmp gets no null pointer.
    return std::strcmp(treeA.GetString(offsetA), treeB.GetString(offsetB)) == 0;
}

// Both cursors must be non-empty. Indices, byte offsets, the array mark and the other meta flags
// are not compared.
bool TypeTreeNodesEqual(const TypeTreeCursor& a, const TypeTreeCursor& b)
{
    const TypeTreeNode& nodeA = a.Node();
    const TypeTreeNode& nodeB = b.Node();
    if (nodeA.byteSize != nodeB.byteSize || nodeA.version != nodeB.version ||
        (nodeA.metaFlags & kAlignBytesFlag) != (nodeB.metaFlags & kAlignBytesFlag) ||
        !CommonStringsEqual(*a.GetTree(), nodeA.typeNameOffset, *b.GetTree(), nodeB.typeNameOffset) ||
        !CommonStringsEqual(*a.GetTree(), nodeA.nameOffset, *b.GetTree(), nodeB.nameOffset))
        return false;
    TypeTreeCursor childA = a.FirstChild();
    TypeTreeCursor childB = b.FirstChild();
    for (; !childA.IsEmpty() && !childB.IsEmpty(); childA = childA.NextSibling(), childB = childB.NextSibling())
    {
        if (!TypeTreeNodesEqual(childA, childB))
            return false;
    }
    // The loop ends with the shorter list, so with two children against three one cursor is still
    // set and the trees differ.
    return childA.IsEmpty() && childB.IsEmpty();
}
