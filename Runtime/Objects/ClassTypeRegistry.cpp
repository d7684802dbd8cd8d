/*
 * Keeps class records in a map by id and an array sorted by name, then numbers the class tree so
 * that the records of a subtree lie side by side in the index table. Registration only enters
 * records and callbacks; indices, descendant counts and attribute bits come from
 * AssignRuntimeTypeIndices, which has to run again after any later registration. Placeholders for
 * unknown ids live in a map of their own under a lock. The single process-wide registry is created
 * and destroyed by the functions at the end.
 */
#include "Runtime/Objects/ClassTypeRegistry.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Utilities/StringComparison.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const char kPlaceholderClassName[] = "[UNREGISTERED]";

bool NameLess(const ClassTypeRecord* record, const char* name)
{
    return StrCmp(record->className, name) < 0;
}
}

ClassTypeRegistry::ClassTypeRegistry(MemLabelId label, ClassAttributeBitSet* attributeBitSets)
    : m_Label(label),
      m_AttributeBitSets(attributeBitSets),
      m_ByClassID(label),
      m_ByName(label),
      m_Callbacks(label),
      m_IndexTable(label),
      m_Placeholders(label)
{
}

ClassTypeRegistry::~ClassTypeRegistry()
{
    // Only placeholders are allocated here; registered records belong to whoever registered them.
    for (auto& entry : m_Placeholders)
        FENRA_DELETE(entry.value, m_Label);
}

void ClassTypeRegistry::RegisterClass(const ClassRegistration& registration)
{
    ClassTypeRecord* record = registration.record;
    auto inserted = m_ByClassID.insert(record->persistentTypeID, record);
    if (!inserted.second)
    {
        ErrorString(FormatString("ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
                                 record->persistentTypeID, record->className, inserted.first->value->className));
        inserted.first->value = record;
    }
    // Until the next numbering the class is in no range: with a descendant count of 0,
    // IsDerivedFrom against this record is false for every index.
    record->runtimeTypeIndex = kUndefinedRuntimeTypeIndex;
    record->descendantCount = 0;
    EnterCallbacks(registration);
    if (!record->isStripped)
        EnterByName(record);
}

void ClassTypeRegistry::RegisterNonObjectType(int32_t persistentTypeID, ClassTypeRecord& record, const char* name,
                                              const char* classNamespace)
{
    // Resets the whole record, so no base, factory or size left in it by the caller survives.
    record = ClassTypeRecord{};
    record.className = name;
    record.classNamespace = classNamespace;
    record.persistentTypeID = persistentTypeID;
    RegisterClass(ClassRegistration{&record});
}

void ClassTypeRegistry::EnterByName(ClassTypeRecord* record)
{
    ClassTypeRecord** position = std::lower_bound(m_ByName.begin(), m_ByName.end(), record->className, NameLess);
    // The namespace is not compared: of two classes with the same name, the one registered last
    // holds the entry.
    if (position != m_ByName.end() && StrCmp((*position)->className, record->className) == 0)
        *position = record;
    else
        m_ByName.insert(position, record);
}

void ClassTypeRegistry::EnterCallbacks(const ClassRegistration& registration)
{
    if (registration.initialize == nullptr && registration.postInitialize == nullptr && registration.cleanup == nullptr)
        return;
    StaticCallbacks callbacks{registration.record->persistentTypeID, registration.initialize,
                              registration.postInitialize, registration.cleanup};
    StaticCallbacks* position =
        std::lower_bound(m_Callbacks.begin(), m_Callbacks.end(), callbacks.persistentTypeID,
                         [](const StaticCallbacks& entry, int32_t id) { return entry.persistentTypeID < id; });
    if (position != m_Callbacks.end() && position->persistentTypeID == callbacks.persistentTypeID)
        *position = callbacks;
    else
        m_Callbacks.insert(position, callbacks);
}

const ClassTypeRecord* ClassTypeRegistry::FindByClassID(int32_t persistentTypeID) const
{
    auto found = m_ByClassID.find(persistentTypeID);
    return found != m_ByClassID.end() ? found->value : nullptr;
}

const ClassTypeRecord* ClassTypeRegistry::FindOrCreateByClassID(int32_t persistentTypeID)
{
    if (const ClassTypeRecord* registered = FindByClassID(persistentTypeID))
        return registered;

    {
        // The scope ends the read lock before the write lock is requested; a writer waits for
        // readers, and this thread would be one of them.
        ReaderWriterLock::AutoReadLock lock(m_PlaceholderLock);
        auto found = m_Placeholders.find(persistentTypeID);
        if (found != m_Placeholders.end())
            return found->value;
    }

    ReaderWriterLock::AutoWriteLock lock(m_PlaceholderLock);
    ClassTypeRecord* placeholder = FENRA_NEW(ClassTypeRecord, m_Label)();
    placeholder->className = kPlaceholderClassName;
    placeholder->persistentTypeID = persistentTypeID;
    placeholder->size = -1;
    auto inserted = m_Placeholders.insert(persistentTypeID, placeholder);
    // Another thread may have entered the same id between the two locks. The insert then fails,
    // the new record is deleted and the earlier one returned, so all callers share one pointer per
    // id.
    if (!inserted.second)
        FENRA_DELETE(placeholder, m_Label);
    return inserted.first->value;
}

const ClassTypeRecord* ClassTypeRegistry::FindByName(const char* name, ClassNameMatch match) const
{
    if (name == nullptr)
        return nullptr;
    // The array is ordered case-sensitively, so a binary search cannot be used here. The scan
    // returns the first match in that order.
    if (match == kClassNameIgnoreCase)
    {
        for (const ClassTypeRecord* record : m_ByName)
        {
            if (StrICmp(record->className, name) == 0)
                return record;
        }
        return nullptr;
    }
    ClassTypeRecord* const* position = std::lower_bound(m_ByName.begin(), m_ByName.end(), name, NameLess);
    if (position != m_ByName.end() && StrCmp((*position)->className, name) == 0)
        return *position;
    return nullptr;
}

void ClassTypeRegistry::FindAllDerivedClasses(const ClassTypeRecord& base, dynamic_array<const ClassTypeRecord*>& result,
                                              bool onlyConcrete) const
{
    // A base at index 4 with a count of 3 covers 4, 5 and 6. A base not yet numbered has a count
    // of 0 and adds nothing.
    uint32_t end = base.runtimeTypeIndex + base.descendantCount;
    for (uint32_t index = base.runtimeTypeIndex; index < end && index < m_IndexTable.size(); ++index)
    {
        const ClassTypeRecord* record = m_IndexTable[index];
        if (!onlyConcrete || !record->isAbstract)
            result.push_back(record);
    }
}

namespace
{
// The class tree while it is numbered: first child and next sibling by node index.
struct ClassTreeNode
{
    ClassTypeRecord* record;
    // Links are node indices, with -1 as the end, because pointers would dangle when the node
    // array grows.
    int32_t firstChild;
    int32_t nextSibling;
};

// Builds the tree in two passes, first Add for the records and then Number for the subtrees. Both
// use the record's runtimeTypeIndex, so the caller has to reset that field before each pass.
class ClassTreeBuilder
{
public:
    explicit ClassTreeBuilder(dynamic_array<ClassTreeNode>& nodes) : m_Nodes(nodes) {}

    // Adds the record, its bases first; the record's index field holds its
    // node until the tree is numbered.
    int32_t Add(ClassTypeRecord* record)
    {
        // A set index means the record already has a node, which lets shared bases be added
        // repeatedly. An index left from an earlier numbering would be mistaken for a node.
        if (record->runtimeTypeIndex != kUndefinedRuntimeTypeIndex)
            return static_cast<int32_t>(record->runtimeTypeIndex);

        int32_t baseNode = -1;
        if (record->base != nullptr)
            baseNode = Add(const_cast<ClassTypeRecord*>(record->base));

        // Taken only after the recursion, which may itself have appended nodes. A base thus always
        // has a lower node number than its derived classes.
        int32_t node = static_cast<int32_t>(m_Nodes.size());
        m_Nodes.push_back(ClassTreeNode{record, -1, -1});
        record->runtimeTypeIndex = static_cast<uint32_t>(node);
        if (baseNode >= 0)
            LinkChildInNameOrder(baseNode, node);
        return node;
    }

    // Gives the subtree of the node consecutive indices from next, depth first.
    uint32_t Number(int32_t node, uint32_t next)
    {
        // If A has children B and C, and B has child D, numbering from 0 gives A 0, B 1, D 2, C 3,
        // with counts of 4, 2, 1 and 1.
        ClassTypeRecord* record = m_Nodes[node].record;
        record->runtimeTypeIndex = next++;
        uint32_t descendants = 1;
        for (int32_t child = m_Nodes[node].firstChild; child >= 0; child = m_Nodes[child].nextSibling)
        {
            uint32_t childStart = next;
            next = Number(child, next);
            descendants += next - childStart;
        }
        record->descendantCount = descendants;
        return next;
    }

private:
    void LinkChildInNameOrder(int32_t parent, int32_t node)
    {
        const char* name = m_Nodes[node].record->className;
        // Walks the links themselves rather than the nodes, so inserting before the first child
        // needs no special case. The pointer stays valid because no node is added meanwhile.
        int32_t* link = &m_Nodes[parent].firstChild;
        while (*link >= 0 && StrCmp(m_Nodes[*link].record->className, name) < 0)
            link = &m_Nodes[*link].nextSibling;
        m_Nodes[node].nextSibling = *link;
        *link = node;
    }

    dynamic_array<ClassTreeNode>& m_Nodes;
};
}

void ClassTypeRegistry::AssignRuntimeTypeIndices()
{
    // Bases need not be registered themselves: clear their indices too.
    for (auto& entry : m_ByClassID)
    {
        for (const ClassTypeRecord* record = entry.value; record != nullptr; record = record->base)
            const_cast<ClassTypeRecord*>(record)->runtimeTypeIndex = kUndefinedRuntimeTypeIndex;
    }

    dynamic_array<ClassTreeNode> nodes(kMemTempAlloc);
    nodes.reserve(m_ByClassID.size());
    ClassTreeBuilder builder(nodes);
    // The class with id 0 goes first, so its tree gets the lowest indices whatever order the map
    // iterates in.
    if (ClassTypeRecord* root = const_cast<ClassTypeRecord*>(FindByClassID(0)))
        builder.Add(root);
    for (auto& entry : m_ByClassID)
    {
        // A stripped class can still get a node as the base of another class, through the
        // recursion in Add.
        if (!entry.value->isStripped)
            builder.Add(entry.value);
    }

    // The field held node numbers until now; resetting it lets the next loop tell which nodes are
    // already numbered.
    for (ClassTreeNode& node : nodes)
        node.record->runtimeTypeIndex = kUndefinedRuntimeTypeIndex;

    uint32_t next = 0;
    for (size_t node = 0; node < nodes.size(); ++node)
    {
        const ClassTypeRecord* record = nodes[node].record;
        // Bases precede derived classes in the array, so numbering a root covers its subtree and
        // the later nodes of it are skipped. A stripped root gets no index, and its children start
        // ranges of their own.
        if (!record->isStripped && record->runtimeTypeIndex == kUndefinedRuntimeTypeIndex)
            next = builder.Number(static_cast<int32_t>(node), next);
    }

    m_IndexTable.clear();
    // Indices run from 0 to next - 1 without gaps, so the loop below fills every slot;
    // FillAttributeBitSets relies on that when it reads records without a null check.
    m_IndexTable.resize_fill(next, nullptr);
    for (ClassTreeNode& node : nodes)
    {
        if (node.record->runtimeTypeIndex < next)
            m_IndexTable[node.record->runtimeTypeIndex] = node.record;
    }

    FillAttributeBitSets();
}

void ClassTypeRegistry::FillAttributeBitSets() const
{
    // A renumbering can move classes to other indices, and old bits would then mark the wrong
    // ones.
    for (ClassAttributeBitSet* bitSet = m_AttributeBitSets; bitSet != nullptr; bitSet = bitSet->next)
        bitSet->Clear();

    for (const ClassTypeRecord* record : m_IndexTable)
    {
        for (uint64_t i = 0; i < record->attributeCount; ++i)
        {
            for (ClassAttributeBitSet* bitSet = m_AttributeBitSets; bitSet != nullptr; bitSet = bitSet->next)
            {
                // Attribute types are matched by address, not by name.
                if (record->attributes[i].type != bitSet->type)
                    continue;
                // Set does not check its range: index 1024 would write to word 16 of an array that
                // ends at 15.
                if (record->runtimeTypeIndex < ClassAttributeBitSet::kBitCount)
                    bitSet->Set(record->runtimeTypeIndex);
                else
                    ErrorString("Class attribute bit sets hold 1024 classes; the attribute of a later class is lost.");
            }
        }
    }
}

void ClassTypeRegistry::InitializeAllClasses() const
{
    for (const StaticCallbacks& callbacks : m_Callbacks)
    {
        if (callbacks.initialize != nullptr)
            callbacks.initialize();
    }
}

void ClassTypeRegistry::PostInitializeAllClasses() const
{
    for (const StaticCallbacks& callbacks : m_Callbacks)
    {
        if (callbacks.postInitialize != nullptr)
            callbacks.postInitialize();
    }
}

void ClassTypeRegistry::CleanupAllClasses() const
{
    // The test comes before the decrement, so three entries are visited as 2, 1, 0 and an empty
    // array ends at once without wrapping the unsigned index.
    for (size_t i = m_Callbacks.size(); i-- > 0;)
    {
        if (m_Callbacks[i].cleanup != nullptr)
            m_Callbacks[i].cleanup();
    }
}

namespace
{
constinit ClassTypeRegistry* s_ClassTypeRegistry = nullptr;
constinit MemLabelId s_ClassTypeRegistryLabel{kMemBaseObjectId};
}

ClassTypeRegistry* GetClassTypeRegistryPtr()
{
    return s_ClassTypeRegistry;
}

void CreateClassTypeRegistry(MemLabelId label)
{
    // Remembered because the registry has to be deleted with the label it was allocated with.
    s_ClassTypeRegistryLabel = label;
    // The list head is read once here, so a bit set registered later would not be filled by this
    // registry.
    s_ClassTypeRegistry = FENRA_NEW(ClassTypeRegistry, label)(label, GetClassAttributeBitSets());
}

void DestroyClassTypeRegistry()
{
    FENRA_DELETE(s_ClassTypeRegistry, s_ClassTypeRegistryLabel);
    s_ClassTypeRegistry = nullptr;
}
