/*
 * Looks up fields by name in a stored type tree and turns each into an absolute position in the
 * data, so a class can read values written under another layout. InitRead sets the range, the
 * first BeginTransfer opens the root, and each later one that finds its field pushes a node that
 * EndTransfer must pop. The parent node remembers its last match, which makes reads in stored
 * order cheap, and a second stack counts array elements. Differing types go through registered
 * converters and unmatched names through rename tables; both must be filled before the reads that
 * rely on them.
 */
#include "Runtime/Serialization/ConvertingReadTransfer.h"

#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Utilities/CommonStrings.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Serialization/TransferFlags.h"

namespace
{

struct ConverterEntry
{
    core::string storedTypeName;
    core::string requestedTypeName;
    ConversionFunction converter;
};

struct ConvertingReadRegistries
{
    dynamic_array<ConverterEntry> converters{kMemSerialization};
    FieldRenameTable renames;
};

RuntimeStatic<ConvertingReadRegistries> s_Registries(kMemSerialization, "Serialization", "ConvertingReadRegistries",
                                                     kRuntimeStaticCreateOnRuntimeInitialize);

// Field and type names are short and mostly differ early: a plain loop beats
// the library call.
inline bool SameName(const char* a, const char* b)
{
    // Pooled names can share an address, which settles the match without reading a character.
    // Otherwise both pointers must be non-null.
    if (a == b)
        return true;
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    // The loop stops at a difference or at the end of a, so equality here means that both ended:
    // "size" against "sizes" compares '\0' with 's' and fails.
    return *a == *b;
}

// The next sibling: a leaf's is the node right after it, looked up without the call.
inline TypeTreeCursor NextSiblingOf(const TypeTreeCursor& node)
{
    const dynamic_array<TypeTreeNode>& nodes = node.GetTree()->GetNodes();
    const uint32_t next = node.GetNodeIndex() + 1;
    // Nodes lie in depth-first order: an equal depth right after this node means it has no
    // children and the next node is its sibling. A deeper or shallower next node is left to
    // NextSibling.
    if (next < nodes.size() && nodes[next].depth == nodes[next - 1].depth)
        return TypeTreeCursor(node.GetTree(), next);
    return node.NextSibling();
}

// The common string's pool copy, which a stored tree's common names point at,
// so that SameName matches them by address; the text itself when it is not common.
const char* PoolCopyOr(const char* text)
{
    const char* common = CommonStringBuffer::Find(text);
    return common != nullptr ? common : text;
}

// The names of a stored array's layout: an array "Array" holding its "size" ("int") and its "data".
struct ArrayLayoutNames
{
    const char* array = PoolCopyOr("Array");
    const char* size = PoolCopyOr("size");
    const char* sizeType = PoolCopyOr("int");
    const char* data = PoolCopyOr("data");
};

// True when padding follows the node or lies inside it. The space it takes then depends on where
// it starts, so elements of such a type cannot be placed by multiplying a size.
bool IsAligned(const TypeTreeNode& node)
{
    return (node.metaFlags & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) != 0;
}

// Rounds up to a multiple of 4: 9 becomes 12, 8 stays 8.
uint64_t AlignTo4(uint64_t position)
{
    return (position + 3) & ~uint64_t(3);
}

// Reads the stored value in the stored type's width and stores it in the requested type.
template<typename Stored, typename Requested>
bool ConvertNumber(void* destination, ConvertingReadTransfer& transfer)
{
    Stored value{};
    transfer.ReadStoredValue(value);
    // Comparing with zero keeps a stored 256 true; narrowing it to a byte first would give 0.
    if constexpr (std::is_same_v<Requested, bool>)
        *static_cast<bool*>(destination) = value != 0;
    else
        *static_cast<Requested*>(destination) = static_cast<Requested>(value);
    // Narrowing is not reported: a stored int of 300 read as "UInt8" gives 300 - 256 = 44, and the
    // answer is still true.
    return true;
}

// A stored class id as its class record: null for -1 (0xFFFF when stored as
// "UInt16"), else the registered record or the placeholder of an unknown id.
template<typename Stored>
bool ConvertClassID(void* destination, ConvertingReadTransfer& transfer)
{
    Stored value{};
    transfer.ReadStoredValue(value);
    const ClassTypeRecord*& record = *static_cast<const ClassTypeRecord**>(destination);
    ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    // The -1 is cast to the stored type first: a stored "UInt16" of 0xFFFF is 65535 and would
    // never equal a plain int -1.
    if (value == static_cast<Stored>(-1) || registry == nullptr)
        record = nullptr;
    else
        record = registry->FindOrCreateByClassID(static_cast<int32_t>(value));
    return true;
}

// storedName is the key and Stored the width read; the two are passed separately and must agree.
template<typename Stored>
void RegisterIntegerConversionsFrom(const char* storedName)
{
    RegisterTypeConverter(storedName, "UInt64", &ConvertNumber<Stored, uint64_t>);
    RegisterTypeConverter(storedName, "SInt64", &ConvertNumber<Stored, int64_t>);
    RegisterTypeConverter(storedName, "int", &ConvertNumber<Stored, int32_t>);
    RegisterTypeConverter(storedName, "unsigned int", &ConvertNumber<Stored, uint32_t>);
    RegisterTypeConverter(storedName, "UInt16", &ConvertNumber<Stored, uint16_t>);
    RegisterTypeConverter(storedName, "SInt16", &ConvertNumber<Stored, int16_t>);
    RegisterTypeConverter(storedName, "UInt8", &ConvertNumber<Stored, uint8_t>);
    RegisterTypeConverter(storedName, "SInt8", &ConvertNumber<Stored, int8_t>);
    RegisterTypeConverter(storedName, "bool", &ConvertNumber<Stored, bool>);
}
} // namespace

// A rename that is already registered is ignored. The check and the insertion share one lock, or
// two threads could both add the same entry.
void FieldRenameTable::Add(const char* typeName, const char* oldName, const char* newName)
{
    Mutex::AutoLock lock(m_Lock);
    if (Contains(typeName, newName, oldName))
        return;
    Entry& entry = m_Entries.emplace_back();
    entry.typeName = typeName;
    entry.oldName = oldName;
    entry.newName = newName;
}

bool FieldRenameTable::IsOldName(const char* typeName, const char* newName, const char* candidate) const
{
    Mutex::AutoLock lock(m_Lock);
    return Contains(typeName, newName, candidate);
}

// The caller must hold m_Lock. Type, current name and old name must all match, so a rename for one
// type does not affect a field of the same name in another.
bool FieldRenameTable::Contains(const char* typeName, const char* newName, const char* candidate) const
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.oldName == candidate && entry.newName == newName && entry.typeName == typeName)
            return true;
    }
    return false;
}

// Names past capacity are dropped without notice: with three old names and a capacity of 2 the
// answer is 2, so an answer equal to capacity may be incomplete.
int FieldRenameTable::GetOldNames(const char* typeName, const char* newName, core::string* names, int capacity) const
{
    Mutex::AutoLock lock(m_Lock);
    int count = 0;
    for (const Entry& entry : m_Entries)
    {
        if (count < capacity && entry.newName == newName && entry.typeName == typeName)
            names[count++] = entry.oldName;
    }
    return count;
}

// Copies what the base type has at this moment. Renames registered for it later do not reach the
// derived type, so the base's must be complete first.
void FieldRenameTable::Inherit(const char* baseTypeName, const char* derivedTypeName)
{
    Mutex::AutoLock lock(m_Lock);
    // Collected apart, because appending to m_Entries inside the loop could move the storage being
    // walked.
    dynamic_array<Entry> inherited(kMemTempAlloc);
    for (const Entry& entry : m_Entries)
    {
        if (entry.typeName == baseTypeName && !Contains(derivedTypeName, entry.newName.c_str(), entry.oldName.c_str()))
            inherited.push_back(entry);
    }
    for (const Entry& entry : inherited)
        m_Entries.push_back(Entry{derivedTypeName, entry.oldName, entry.newName});
}

int GetOldFieldNames(const char* typeName, const char* newName, core::string* names, int capacity)
{
    return s_Registries.Get().renames.GetOldNames(typeName, newName, names, capacity);
}

// Replacing in place keeps one entry per pair. FindTypeConverter answers with the first match, so
// a second entry for the same pair would never be used.
void RegisterTypeConverter(const char* storedTypeName, const char* requestedTypeName, ConversionFunction converter)
{
    dynamic_array<ConverterEntry>& converters = s_Registries.Get().converters;
    for (ConverterEntry& entry : converters)
    {
        if (entry.storedTypeName == storedTypeName && entry.requestedTypeName == requestedTypeName)
        {
            entry.converter = converter;
            return;
        }
    }
    ConverterEntry& entry = converters.emplace_back();
    entry.storedTypeName = storedTypeName;
    entry.requestedTypeName = requestedTypeName;
    entry.converter = converter;
}

ConversionFunction FindTypeConverter(const char* storedTypeName, const char* requestedTypeName)
{
    for (const ConverterEntry& entry : s_Registries.Get().converters)
    {
        if (entry.storedTypeName == storedTypeName && entry.requestedTypeName == requestedTypeName)
            return entry.converter;
    }
    return nullptr;
}

void RegisterFieldRename(const char* typeName, const char* oldName, const char* newName)
{
    s_Registries.Get().renames.Add(typeName, oldName, newName);
}

void InheritFieldRenames(const char* baseTypeName, const char* derivedTypeName)
{
    s_Registries.Get().renames.Inherit(baseTypeName, derivedTypeName);
}

// A pair that is not registered gives BeginTransfer no converter, and a field read through
// Transfer then keeps its value.
void RegisterAllowedTypeConversions()
{
    RegisterTypeConverter("float", "double", &ConvertNumber<float, double>);
    RegisterTypeConverter("double", "float", &ConvertNumber<double, float>);
    // A float holds every whole number only up to 2^24: a stored 16777217 arrives as 16777216.
    RegisterTypeConverter("int", "float", &ConvertNumber<int32_t, float>);
    RegisterIntegerConversionsFrom<uint64_t>("UInt64");
    RegisterIntegerConversionsFrom<int32_t>("int");
    RegisterIntegerConversionsFrom<uint32_t>("unsigned int");
    RegisterIntegerConversionsFrom<uint16_t>("UInt16");
    RegisterIntegerConversionsFrom<int16_t>("SInt16");
    RegisterIntegerConversionsFrom<uint8_t>("UInt8");
    RegisterIntegerConversionsFrom<int8_t>("SInt8");
    // Read as a byte, so that a stored value other than 0 or 1 is never loaded into a C++ bool.
    RegisterIntegerConversionsFrom<uint8_t>("bool");
    RegisterTypeConverter("SInt16", "Type*", &ConvertClassID<int16_t>);
    RegisterTypeConverter("UInt16", "Type*", &ConvertClassID<uint16_t>);
    RegisterTypeConverter("int", "Type*", &ConvertClassID<int32_t>);
    RegisterTypeConverter("unsigned int", "Type*", &ConvertClassID<uint32_t>);
}

ConvertingReadTransfer::ConvertingReadTransfer(uint32_t flags, MemLabelId label)
    // The stacks live as long as one object read: temporary memory.
    : TransferBase(flags), m_MemLabel(label), m_Nodes(kMemTempAlloc), m_Arrays(kMemTempAlloc)
{
    // Both stacks begin on inline slots and must be left empty: BeginTransfer takes an empty node
    // stack as the request for the root.
    m_Nodes.assign_external(reinterpret_cast<OpenNode*>(m_NodeStorage), kInlineStackDepth);
    m_Nodes.clear();
    m_Arrays.assign_external(reinterpret_cast<OpenArray*>(m_ArrayStorage), kInlineStackDepth);
    m_Arrays.clear();
}

// With a base of 100 and a size of 50 the end is 150, the first position outside the object. A
// count refusal noted earlier stays set until ResetCountRefused.
BlockCachedReader& ConvertingReadTransfer::InitRead(const TypeTreeCursor& storedRoot, uint64_t basePosition,
                                                    uint64_t size)
{
    m_StoredRoot = storedRoot;
    m_BasePosition = basePosition;
    m_EndPosition = basePosition + size;
    m_Nodes.clear();
    m_Arrays.clear();
    return m_Reader;
}

// The typeName pointer is kept, so its text must stay valid while the node is open. The child
// cache starts at the node's own position, where its first child begins.
void ConvertingReadTransfer::PushNode(const TypeTreeCursor& stored, const char* typeName, uint64_t position)
{
    // Filled in place: a record built aside and copied stalls on its own stores.
    OpenNode& node = m_Nodes.emplace_back();
    node.stored = stored;
    node.typeName = typeName;
    node.position = position;
    node.expectedVersion = 1;
    node.cachedChildPosition = position;
    node.cachedChildIndex = kFirstChildNotLookedUp;
}

// Reuses the open node for another array element without a new lookup. The child cache is reset
// along with the position, or the next field would be read from the previous element.
void ConvertingReadTransfer::MoveTopTo(uint64_t position)
{
    OpenNode& top = Top();
    top.position = position;
    top.cachedChildPosition = position;
    top.cachedChildIndex = kFirstChildNotLookedUp;
}

// The transfer's own renames are asked before the shared ones, and both only after the current
// name failed, which spares the tables' locks.
bool ConvertingReadTransfer::IsWantedChild(const char* typeName, const char* name, const char* storedName) const
{
    if (SameName(storedName, name))
        return true;
    if (m_Renames != nullptr && m_Renames->IsOldName(typeName, name, storedName))
        return true;
    return s_Registries.Get().renames.IsOldName(typeName, name, storedName);
}

// Opens the named child of the top node. Any answer but kNotFound, kConvert included, leaves a
// node that the caller must close with EndTransfer; after kNotFound nothing was pushed, and
// EndTransfer would close the parent.
int ConvertingReadTransfer::BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter,
                                          bool acceptAnyType)
{
    if (converter != nullptr)
        *converter = nullptr;
    // Stays false when the field is not found, while EndTransfer sets it; DidReadLastField reports
    // the difference.
    m_FieldClosed = false;

    // The root's type is not compared and a different name is only logged: the root opens either
    // way.
    if (m_Nodes.empty())
    {
        if (!SameName(m_StoredRoot.Name(), name))
            ErrorString("name != m_OldBaseType.Name()");
        PushNode(m_StoredRoot, typeName, m_BasePosition);
        return kMatchesType;
    }

    OpenNode& top = Top();
    TypeTreeCursor found;
    // This position belongs to the cached child, so both must advance together. Asking for the
    // same name again matches that child at once, as repeated "data" lookups do.
    uint64_t position = top.cachedChildPosition;
    // Fields read in stored order are found at or right after the last match.
    for (TypeTreeCursor child = CachedChildOf(top); !child.IsEmpty(); child = NextSiblingOf(child))
    {
        if (SameName(child.Name(), name))
        {
            found = child;
            break;
        }
        position = SkipNodeDataAt(child, position);
    }
    // The field may be stored before the last match or under an old name, so the search restarts
    // at the first child. With a, b and c of 4 bytes each from 100 and c matched last at 108, a
    // request for a fails above and is found here at 100.
    if (found.IsEmpty())
    {
        position = top.position;
        for (TypeTreeCursor child = top.stored.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        {
            if (IsWantedChild(top.typeName, name, child.Name()))
            {
                found = child;
                break;
            }
            position = SkipNodeData(child, position);
        }
        if (found.IsEmpty())
        {
            // A missing field has no bytes in the stream, so the array elements that follow cannot
            // be read straight on.
            NotPlain();
            return kNotFound;
        }
    }
    // Stored before the element index is applied, because ElementPosition counts from the first
    // element's start. It must also precede PushNode, which may move the stack and leave top
    // dangling.
    top.cachedChildIndex = found.GetNodeIndex();
    top.cachedChildPosition = position;

    // An array's first child is its size and must not use up an element index.
    if (!m_Arrays.empty() && top.stored.Node().isArray && found != top.stored.FirstChild())
        position = ElementPosition(found, position);

    PushNode(found, typeName, position);
    const TypeTreeNode& node = found.Node();
    // With acceptAnyType a matching result says nothing about the type name; a caller that depends
    // on it has to compare it.
    if (acceptAnyType || SameName(found.TypeName(), typeName))
    {
        if (node.byteSize == -1)
            return kMatchesType;
        return IsAligned(node) ? kMatchesType : kFastPathMatchesType;
    }
    NotPlain();
    // The converter may still be null here, yet the node is open all the same.
    if (converter != nullptr)
        *converter = FindTypeConverter(found.TypeName(), typeName);
    return kConvert;
}

// Each call uses up one element index. A fixed size gives the position directly: with the first
// element at 104, 12 bytes each and k = 3, it is 104 + 36 = 140.
uint64_t ConvertingReadTransfer::ElementPosition(const TypeTreeCursor& element, uint64_t firstElementPosition)
{
    OpenArray& array = m_Arrays.back();
    const int32_t k = array.elementIndex++;
    const TypeTreeNode& node = element.Node();
    if (node.byteSize != -1 && !IsAligned(node))
        return firstElementPosition + uint64_t(k) * uint64_t(node.byteSize);

    int32_t index = 0;
    uint64_t position = firstElementPosition;
    // Walking on from the last element found keeps a whole pass linear. A new array's cached
    // index, 0x7FFFFFFF, is above k, so its first walk starts at element 0 and not at the unset
    // position.
    if (array.cachedElementIndex <= k)
    {
        index = array.cachedElementIndex;
        position = static_cast<uint64_t>(array.cachedElementPosition);
    }
    for (; index < k && position <= m_EndPosition; ++index)
        position = SkipNodeData(element, position);
    array.cachedElementIndex = k;
    array.cachedElementPosition = static_cast<int64_t>(position);
    return position;
}

// The parent keeps its child cache, so the next lookup resumes at the field just closed.
void ConvertingReadTransfer::EndTransfer()
{
    m_Nodes.pop_back();
    m_FieldClosed = true;
}

uint64_t ConvertingReadTransfer::SkipNodeDataAt(const TypeTreeCursor& node, uint64_t position)
{
    // A field of fixed size without aligned children: its size, without the call.
    const TypeTreeNode& stored = node.Node();
    if (position <= m_EndPosition && stored.byteSize != -1 && (stored.metaFlags & kAnyChildUsesAlignBytesFlag) == 0)
    {
        position += static_cast<uint64_t>(stored.byteSize);
        return (stored.metaFlags & kAlignBytesFlag) ? AlignTo4(position) : position;
    }
    return SkipNodeData(node, position);
}

// Answers where the data after this node begins, reading only the array counts on the way.
uint64_t ConvertingReadTransfer::SkipNodeData(const TypeTreeCursor& node, uint64_t position)
{
    // Past the object's end nothing is read: the data is corrupt and only the position matters.
    if (position > m_EndPosition)
        return position;
    const TypeTreeNode& stored = node.Node();
    // Padding inside a node depends on where the node starts, so it is walked child by child even
    // when its byteSize is fixed.
    if (stored.byteSize == -1 || (stored.metaFlags & kAnyChildUsesAlignBytesFlag))
    {
        if (stored.isArray)
        {
            int32_t count = 0;
            m_Reader.ReadAt(count, position);
            if (IsSwappingBytes())
                SwapEndianBytes(count);
            position += 4;
            // The second child describes every element; the first is the count just read.
            TypeTreeCursor element = node.FirstChild().IsEmpty() ? TypeTreeCursor() : node.FirstChild().NextSibling();
            if (!element.IsEmpty() && count > 0)
            {
                const TypeTreeNode& elementNode = element.Node();
                // The factors are widened before multiplying: 100000 elements of 50000 bytes take
                // 5000000000 bytes, more than 32 bits hold.
                if (elementNode.byteSize != -1 && !IsAligned(elementNode))
                    position += uint64_t(count) * uint64_t(elementNode.byteSize);
                else
                {
                    for (int32_t i = 0; i < count && position <= m_EndPosition; ++i)
                        position = SkipNodeData(element, position);
                }
            }
        }
        else
        {
            for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty() && position <= m_EndPosition;
                 child = child.NextSibling())
                position = SkipNodeData(child, position);
        }
    }
    else
    {
        position += static_cast<uint64_t>(stored.byteSize);
    }
    // Padding comes after the content: an array at 100 with two one-byte elements ends at 106, and
    // its successor starts at 108 when this flag is set.
    if (stored.metaFlags & kAlignBytesFlag)
        position = AlignTo4(position);
    return position;
}

// On true both the array node and its element record are open and EndArrayTransfer must follow; on
// false neither is. size keeps the caller's value when no "size" is stored or it has no converter.
bool ConvertingReadTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size)
{
    NotPlain();
    if (BeginTransfer(name, typeName, nullptr) == kNotFound)
        return false;
    // The usual layout, a 4-byte "int" named "size" first: read in place, as
    // its lookup would find and read it.
    OpenNode& array = Top();
    const TypeTreeCursor first = CachedChildOf(array);
    if (!first.IsEmpty() && array.cachedChildPosition == array.position && first.Node().byteSize == 4 &&
        SameName(first.Name(), "size") && SameName(first.TypeName(), "int"))
    {
        // The child cache still stands at "size", so the lookup of "data" steps over these 4
        // bytes.
        m_Reader.ReadAt(size, array.position);
        SwapIfNeeded(size);
        m_FieldClosed = true;
        m_Arrays.push_back(OpenArray{0, -1, 0x7FFFFFFF});
        return true;
    }
    ConversionFunction converter = nullptr;
    int found = BeginTransfer("size", "int", &converter);
    if (found > 0)
        ReadStoredValue(size);
    else if (found == kConvert && converter != nullptr)
        converter(&size, *this);
    if (found != kNotFound)
        EndTransfer();
    m_Arrays.push_back(OpenArray{0, -1, 0x7FFFFFFF});
    return true;
}

// Removing the record puts an enclosing array's element index back on top.
void ConvertingReadTransfer::EndArrayTransfer()
{
    m_Arrays.pop_back();
    EndTransfer();
}

// A refused count becomes 0 and is not cut down to what would fit.
size_t ConvertingReadTransfer::CapArrayCount(int32_t count)
{
    return IsCountWithinData(count) ? static_cast<size_t>(count) : 0;
}

// Opens nothing. The caller reads the count at the open node's position and the elements 4 bytes
// further on, which holds because the array is the first child and "size" is the array's first. 0
// can stand for no match, since that index is the root's.
uint32_t ConvertingReadTransfer::FindRawArrayLayout(const char* elementType, int32_t elementSize)
{
    NotPlain();
    const OpenNode& top = Top();
    if (top.cachedChildIndex != kFirstChildNotLookedUp)
        return 0;
    static const ArrayLayoutNames kNames;
    const TypeTreeCursor array = top.stored.FirstChild();
    if (array.IsEmpty() || !array.Node().isArray || !SameName(array.Name(), kNames.array) ||
        !SameName(array.TypeName(), kNames.array))
        return 0;
    const TypeTreeCursor size = array.FirstChild();
    if (size.IsEmpty() || size.Node().byteSize != 4 || !SameName(size.Name(), kNames.size) ||
        !SameName(size.TypeName(), kNames.sizeType))
        return 0;
    // The stored size must equal the requested one and be free of padding, because the elements
    // are read as one block of bytes.
    const TypeTreeCursor element = NextSiblingOf(size);
    if (element.IsEmpty() || element.Node().byteSize != elementSize || IsAligned(element.Node()) ||
        !SameName(element.Name(), kNames.data) || !SameName(element.TypeName(), elementType))
        return 0;
    return array.GetNodeIndex();
}

bool ConvertingReadTransfer::IsCountWithinData(int32_t count, uint64_t position)
{
    // Every stored element takes at least a byte: a larger count is corrupt
    // and must not drive an allocation.
    uint64_t remaining = position < m_EndPosition ? m_EndPosition - position : 0;
    // At position 100 with the end at 120, 20 bytes remain: counts of 21 and -1 are both refused.
    if (count >= 0 && uint64_t(count) <= remaining)
        return true;
    m_CountRefused = true;
    ErrorString(FormatString("Stored array of %d elements is larger than the data left (%llu bytes).", count,
                             static_cast<unsigned long long>(remaining)));
    return false;
}

void ConvertingReadTransfer::ReadRawBytes(void* destination, size_t length, uint64_t position)
{
    NotPlain();
    // An empty container's data pointer may be null, and there is nothing to read.
    if (length == 0)
        return;
    m_Reader.SetPosition(position);
    m_Reader.ReadDirect(destination, length);
}

// TransferTypelessData must come next, as it reads from wherever the reader stands.
void ConvertingReadTransfer::TransferTypelessDataHeader(int32_t& length, const char* name, uint32_t /*metaFlags*/)
{
    length = 0;
    if (!BeginArrayTransfer(name, "TypelessData", length))
        return;
    length = static_cast<int32_t>(CapArrayCount(length));
    // The reader now stands at the first data byte for the data call.
    m_Reader.SetPosition(Top().position + 4);
    // Closing the node comes last, because Top() above must still be the array.
    EndArrayTransfer();
}

// Does no lookup and no byte swapping. With a null destination the reader stays where it is.
void ConvertingReadTransfer::TransferTypelessData(int32_t length, void* destination)
{
    if (length > 0 && destination != nullptr)
        m_Reader.ReadDirect(destination, static_cast<uint64_t>(length));
}

// The stored type name is not compared. Members are matched by name, and one that is not stored
// keeps its value.
void ConvertingReadTransfer::TransferStreamingInfo(const char* name, StreamingInfo& info)
{
    NotPlain();
    if (BeginTransfer(name, "StreamingInfo", nullptr, true) == kNotFound)
        return;
    Transfer(info.offset, "offset");
    Transfer(info.size, "size");
    Transfer(info.path, "path");
    EndTransfer();
}
