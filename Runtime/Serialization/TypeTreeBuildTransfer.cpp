/*
 * Records the layout of an object by letting its transfer code visit a tree builder that adds
 * nodes and moves no data. m_Cursor is the node currently open: BeginTransfer opens a child below
 * it, and EndTransfer closes it and adds its size to the owner, so the calls must nest like the
 * fields. Arrays, strings and the other composite fields are put together from that pair, and
 * GenerateTypeTree runs the whole for one object.
 */
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

#include <algorithm>

#include "Platform/Orrery/Object.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Objects/BaseObject.h"

void TypeTreeBuildTransfer::BeginTransfer(const char* name, const char* typeName, const void* fieldAddress,
                                          uint32_t metaFlags)
{
    TypeTreeCursor node;
    if (m_Cursor.IsEmpty())
    {
        // The first call fills the root the tree already has, so the tree should be fresh.
        node = m_Tree.Root();
        m_Tree.GetNode(node).metaFlags = metaFlags;
    }
    else
    {
        // Alignment belongs to the field that asks for it, never to its children.
        uint32_t inherited =
            m_Tree.GetNode(m_Cursor).metaFlags & ~uint32_t(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag);
        node = m_Tree.AddChildNode(m_Cursor);
        // Other flags do pass down: under a field with kUnindexedFieldFlag, the nested fields are
        // left unindexed as well.
        m_Tree.GetNode(node).metaFlags = metaFlags | inherited;
    }
    m_Tree.SetTypeName(node, typeName);
    m_Tree.SetName(node, name);
    TypeTreeNode& built = m_Tree.GetNode(node);
    // Sizes are summed from 0; the default of -1 would mark the node as variable in size.
    built.byteSize = 0;
    if ((built.metaFlags & kUnindexedFieldFlag) && (GetFlags() & kTransferSkipUnindexedFields))
        built.index = -1;
    else
        built.index = m_NextIndex++;

    // Needs the index set above, since offsets are filed by it. Managed offsets carry bit 31 to
    // tell them apart: 24 is stored as 0x80000018. An address outside both ranges records nothing.
    if (fieldAddress != nullptr && m_ObjectBase != nullptr)
    {
        const uint8_t* address = static_cast<const uint8_t*>(fieldAddress);
        if (address >= m_ObjectBase && address < m_ObjectBase + m_ObjectSize)
            m_Tree.SetByteOffset(node, static_cast<int32_t>(address - m_ObjectBase));
        else if (m_ManagedBase != nullptr && address >= m_ManagedBase && address < m_ManagedBase + m_ManagedSize)
            m_Tree.SetByteOffset(node, static_cast<int32_t>(uint32_t(address - m_ManagedBase) | 0x80000000u));
    }
    m_Cursor = node;
}

void TypeTreeBuildTransfer::EndTransfer()
{
    TypeTreeCursor closed = m_Cursor;
    TypeTreeCursor parent = closed.Parent();
    // The root has no owner, so it stays the open node after its own EndTransfer.
    if (parent.IsEmpty())
        return;
    const TypeTreeNode& child = m_Tree.GetNode(closed);
    TypeTreeNode& owner = m_Tree.GetNode(parent);
    // Once -1, an owner stays -1; otherwise sizes add up, as in 4 + 4 + 1 = 9.
    if (owner.byteSize == -1 || child.byteSize == -1)
        owner.byteSize = -1;
    else
        owner.byteSize += child.byteSize;
    if (child.metaFlags & kAnyChildUsesAlignBytesFlag)
        owner.metaFlags |= kAnyChildUsesAlignBytesFlag;
    m_Cursor = parent;
}

// Leaves the array node open after its "size" child, so the caller can add the element node before
// EndArrayTransfer.
void TypeTreeBuildTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void* sizeAddress,
                                               uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.GetNode(m_Cursor).isArray = 1;
    BeginTransfer("size", "int", sizeAddress, kNoTransferMetaFlags);
    m_Tree.GetNode(m_Cursor).byteSize = 4;
    EndTransfer();
}

void TypeTreeBuildTransfer::EndArrayTransfer()
{
    // Replaces the sum of "size" and one element, which says nothing about the stored length,
    // before EndTransfer passes it on.
    m_Tree.GetNode(m_Cursor).byteSize = -1;
    EndTransfer();
}

// Must come after the field's EndTransfer and before its owner's, because it marks the last child
// of the open node.
void TypeTreeBuildTransfer::Align()
{
    TypeTreeCursor lastChild = m_Cursor.FirstChild();
    if (lastChild.IsEmpty())
        return;
    lastChild = lastChild.LastSibling();
    m_Tree.GetNode(lastChild).metaFlags |= kAlignBytesFlag;
    m_Tree.GetNode(m_Cursor).metaFlags |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuildTransfer::AddBasicNode(const char* name, const char* typeName, int32_t byteSize, uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.GetNode(m_Cursor).byteSize = byteSize;
    EndTransfer();
}

void TypeTreeBuildTransfer::AddStringNode(const char* name)
{
    BeginTransfer(name, "string", nullptr, kNoTransferMetaFlags);
    BeginArrayTransfer("Array", "Array", nullptr, kStringCharacterArrayFlag);
    AddBasicNode("data", "char", 1, kNoTransferMetaFlags);
    EndArrayTransfer();
    // Only after the array is closed is "Array" the last child; earlier the flag would land on
    // "data".
    Align();
    EndTransfer();
}

void TypeTreeBuildTransfer::TransferTypelessDataHeader(int32_t& length, const char* name, uint32_t metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", &length, metaFlags);
    AddBasicNode("data", "UInt8", 1, kNoTransferMetaFlags);
    m_InsideTypelessData = true;
    EndArrayTransfer();
    Align();
}

void TypeTreeBuildTransfer::TransferStreamingInfo(const char* name, StreamingInfo& info)
{
    BeginTransfer(name, "StreamingInfo", &info, kNoTransferMetaFlags);
    AddBasicNode("offset", "unsigned int", 4, kNoTransferMetaFlags);
    AddBasicNode("size", "unsigned int", 4, kNoTransferMetaFlags);
    AddStringNode("path");
    EndTransfer();
}

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, options);
    // The max keeps a negative class size from becoming a huge range when cast to size_t.
    transfer.SetObjectRange(&object, static_cast<size_t>(std::max(object.GetClassTypeRecord()->size, 0)));
    if (object.HasPerInstanceLayout())
    {
        ScriptingObjectPtr instance = object.GetScriptingHandle().GetTarget();
        if (instance != nullptr)
            transfer.SetManagedRange(instance, orrery_api_class_instance_size(instance->GetClass()));
    }
    object.TransferTypeTree(transfer);
}
