/*
 * Numbers the engine messages and routes each to the handler that the receiver's class has for it.
 * Static records join the message list at runtime initialization; Initialize sorts and numbers
 * them, the Set functions store handlers by class, and BuildSupportTable passes handlers down to
 * derived classes and condenses the result into one bit per class and message. Sending tests
 * support first and picks the handler after. The order matters: SetMessageHandler refuses
 * unnumbered messages, and a handler set after the table is built changes no bit until the next
 * build.
 */
#include "Runtime/Objects/EngineMessageHandler.h"

#include <algorithm>

#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Utilities/StringComparison.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Its order, -1, is below the 0 of the message records, whose initializers push into this list and
// need it to exist.
RuntimeStatic<EngineMessageList> s_EngineMessageList(kMemDynamicArray, "Objects", "EngineMessageList",
                                                     kRuntimeStaticCreateOnRuntimeInitialize, -1);
RuntimeStatic<EngineMessageHandler> s_EngineMessageHandler(kMemPermanent, "Objects", "EngineMessageHandler",
                                                           kRuntimeStaticCreateOnRuntimeInitialize, 0);

void AddToEngineMessageList(void* message)
{
    GetEngineMessageList().push_back(static_cast<EngineMessage*>(message));
}

// Back at -1, the record is refused by SetMessageHandler until Initialize numbers it again.
void ForgetEngineMessageIndex(void* message)
{
    static_cast<EngineMessage*>(message)->messageIndex = -1;
}

// Two nulls are equal and a null differs from any text; StrCmp sees real strings only.
bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return StrCmp(a, b) == 0;
}

// Parameter and options are reported separately, so one pair of records can log two errors.
// Neither stops the numbering.
void ReportConflictingDefinitions(const EngineMessage& first, const EngineMessage& other)
{
    if (first.parameterClass != other.parameterClass ||
        !SameText(first.scriptParameterTypeName, other.scriptParameterTypeName))
    {
        ErrorString(FormatString("There are conflicting definitions of the message: %s. The parameter of one message "
                                 "has to be the same across all definitions of that message.",
                                 other.name));
    }
    if (first.options != other.options)
        ErrorString(FormatString("There are conflicting options of the message: %s", other.name));
}
}

// The cast to EngineMessage comes before the conversion to void*, because both callbacks cast the
// void* back to exactly that type.
RegisteredEngineMessage::RegisteredEngineMessage(const char* messageName, int32_t messageOptions,
                                                 const ClassTypeRecord* parameter, const char* scriptParameterType)
    : EngineMessage(messageName, messageOptions, parameter, scriptParameterType),
      m_ListEntry(&AddToEngineMessageList, &ForgetEngineMessageIndex, 0, static_cast<EngineMessage*>(this))
{
}

EngineMessageList& GetEngineMessageList()
{
    return s_EngineMessageList.Get();
}

EngineMessageHandler& GetEngineMessageHandler()
{
    return s_EngineMessageHandler.Get();
}

EngineMessageHandler::EngineMessageHandler(MemLabelId label)
    : m_Label(label), m_SupportedBits(label), m_Entries(label)
{
}

// Sorts the caller's list in place and keeps a pointer to it, as well as to the root and registry,
// so all three must outlive their use here. Records of the same name are all kept, each with its
// own index.
void EngineMessageHandler::Initialize(const ClassTypeRecord& root, EngineMessageList& messages,
                                      const ClassTypeRegistry& registry)
{
    m_Root = &root;
    m_Registry = &registry;
    m_Messages = &messages;

    auto byName = [](const EngineMessage* a, const EngineMessage* b) { return StrCmp(a->name, b->name) < 0; };
    dynamic_array<const EngineMessage*> firstOfEachName(kMemTempAlloc);
    for (const EngineMessage* message : messages)
    {
        // firstOfEachName stays sorted by name, so the binary search finds either the earlier
        // record of that name or the place to insert this one. Later definitions are compared with
        // the first one met, not with each other.
        const EngineMessage** position =
            std::lower_bound(firstOfEachName.begin(), firstOfEachName.end(), message, byName);
        if (position != firstOfEachName.end() && StrCmp((*position)->name, message->name) == 0)
            ReportConflictingDefinitions(**position, *message);
        else
            firstOfEachName.insert(position, message);
    }

    // Masked messages come first, so their indices run from 0 to m_MaskedMessageCount - 1. For
    // example, masked C and A with unmasked B become A = 0, C = 1, B = 2, and the count is 2.
    std::sort(messages.begin(), messages.end(), [](const EngineMessage* a, const EngineMessage* b) {
        bool aMasked = a->HasOption(kMessageInMessageMask);
        bool bMasked = b->HasOption(kMessageInMessageMask);
        if (aMasked != bMasked)
            return aMasked;
        return StrCmp(a->name, b->name) < 0;
    });

    m_MaskedMessageCount = 0;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        messages[i]->messageIndex = static_cast<int32_t>(i);
        if (messages[i]->HasOption(kMessageInMessageMask))
            ++m_MaskedMessageCount;
    }
}

// The returned reference holds only until the entries grow again, since growing may move them.
EngineMessageHandler::ClassEntry& EngineMessageHandler::EntryFor(const ClassTypeRecord& type)
{
    size_t needed = type.runtimeTypeIndex + 1;
    // Makes room for the root's whole range at once, so classes without handlers of their own also
    // have an entry to inherit into. A root at index 5 with a descendant count of 40 asks for 45
    // entries, even when the type at hand needs only 13.
    if (m_Root != nullptr && m_Root->runtimeTypeIndex + m_Root->descendantCount > needed)
        needed = m_Root->runtimeTypeIndex + m_Root->descendantCount;
    while (m_Entries.size() < needed)
        m_Entries.emplace_back(m_Label);
    return m_Entries[type.runtimeTypeIndex];
}

void EngineMessageHandler::SetMessageHandler(const ClassTypeRecord& type, const EngineMessage& message,
                                             EngineMessageHandlerFunction handler,
                                             const ClassTypeRecord* parameterClass)
{
    if (message.messageIndex < 0 || type.runtimeTypeIndex == kUndefinedRuntimeTypeIndex)
    {
        ErrorString(FormatString("The message %s cannot get a handler for class %s before both are numbered.",
                                 message.name, type.className));
        return;
    }
    ClassEntry& entry = EntryFor(type);
    size_t slots = static_cast<size_t>(message.messageIndex) + 1;
    // The two arrays grow together and share the message index. Message 4 needs 5 slots; the new
    // ones are null, meaning no handler.
    if (entry.handlers.size() < slots)
    {
        entry.handlers.resize_fill(slots, nullptr);
        entry.parameterClasses.resize_fill(slots, nullptr);
    }
    entry.handlers[message.messageIndex] = handler;
    entry.parameterClasses[message.messageIndex] = parameterClass;
}

// The generic handler stands in for script messages that have no handler of their own in the
// class.
void EngineMessageHandler::SetGenericHandler(const ClassTypeRecord& type, EngineMessageHandlerFunction handler,
                                             EngineMessageWillHandleFunction willHandle)
{
    if (type.runtimeTypeIndex == kUndefinedRuntimeTypeIndex)
        return;
    ClassEntry& entry = EntryFor(type);
    entry.genericHandler = handler;
    entry.willHandle = willHandle;
}

// Fills the gaps in a class's entry from its bases, nearest base first. A slot that is already set
// is not overwritten, so a class's own handler wins over its base's, and a near base wins over a
// far one.
void EngineMessageHandler::InheritFromBases(uint32_t runtimeTypeIndex)
{
    const ClassTypeRecord* record = m_Registry->GetRecordAtIndex(runtimeTypeIndex);
    if (record == nullptr)
        return;
    ClassEntry& entry = m_Entries[runtimeTypeIndex];
    for (const ClassTypeRecord* base = record->base; base != nullptr; base = base->base)
    {
        // A base outside the entry array has no handlers to pass on, but bases further up may
        // still have some.
        if (base->runtimeTypeIndex >= m_Entries.size())
            continue;
        const ClassEntry& baseEntry = m_Entries[base->runtimeTypeIndex];
        if (entry.handlers.size() < baseEntry.handlers.size())
        {
            entry.handlers.resize_fill(baseEntry.handlers.size(), nullptr);
            entry.parameterClasses.resize_fill(baseEntry.handlers.size(), nullptr);
        }
        for (size_t m = 0; m < baseEntry.handlers.size(); ++m)
        {
            // The parameter class travels with its handler, because ComputeSupport compares the
            // two later.
            if (entry.handlers[m] == nullptr && baseEntry.handlers[m] != nullptr)
            {
                entry.handlers[m] = baseEntry.handlers[m];
                entry.parameterClasses[m] = baseEntry.parameterClasses[m];
            }
        }
        if (entry.genericHandler == nullptr)
            entry.genericHandler = baseEntry.genericHandler;
    }
}

// A specific handler decides alone: if its parameter class does not fit, the message is
// unsupported, even when a generic handler exists.
bool EngineMessageHandler::ComputeSupport(uint32_t runtimeTypeIndex, const EngineMessage& message) const
{
    const ClassEntry& entry = m_Entries[runtimeTypeIndex];
    int messageIndex = message.messageIndex;
    if (entry.HandlerFor(messageIndex) == nullptr)
        return entry.genericHandler != nullptr && message.HasOption(kMessageForScripts);

    // A null handler parameter accepts a message with any parameter, for a handler that does not
    // use the value.
    const ClassTypeRecord* handlerParameter = entry.parameterClasses[messageIndex];
    if (handlerParameter != nullptr && handlerParameter != message.parameterClass)
    {
        ErrorString(FormatString("The message: %s in the class with type index: %d uses a parameter type that is "
                                 "different from the message's parameter type: %s != %s.",
                                 message.name, static_cast<int>(runtimeTypeIndex), handlerParameter->className,
                                 message.parameterClass != nullptr ? message.parameterClass->className : "null"));
        return false;
    }
    return true;
}

void EngineMessageHandler::BuildSupportTable()
{
    if (m_Registry == nullptr || m_Messages == nullptr)
    {
        ErrorString("The engine message support table cannot be built before the messages are numbered.");
        return;
    }
    // The class order does not matter: each class walks its full base chain, and what a base has
    // inherited by then is what the walk would find further up.
    for (uint32_t c = 0; c < m_Entries.size(); ++c)
        InheritFromBases(c);

    m_ClassCount = static_cast<uint32_t>(m_Entries.size());
    m_MessageCount = static_cast<int>(m_Messages->size());
    size_t bitCount = static_cast<size_t>(m_ClassCount) * static_cast<size_t>(m_MessageCount);
    m_SupportedBits.clear();
    // Rounds up to whole 32-bit words: 40 classes and 3 messages make 120 bits, which take 4
    // words.
    m_SupportedBits.resize_fill((bitCount + 31) / 32, 0);

    for (int m = 0; m < m_MessageCount; ++m)
    {
        const EngineMessage& message = *(*m_Messages)[m];
        for (uint32_t c = 0; c < m_ClassCount; ++c)
        {
            if (!ComputeSupport(c, message))
                continue;
            // The bits of one message lie together, one per class. With 40 classes, class 3 and
            // message 2 give bit 3 + 80 = 83, which is bit 19 of word 2.
            size_t bit = c + static_cast<size_t>(m) * m_ClassCount;
            m_SupportedBits[bit / 32] |= 1u << (bit % 32);
        }
    }
}

void EngineMessageHandler::Cleanup()
{
    m_Root = nullptr;
    m_Registry = nullptr;
    m_SupportedBits.clear_dealloc();
    m_Entries.clear_dealloc();
    m_ClassCount = 0;
    m_MessageCount = 0;
}

const EngineMessage* EngineMessageHandler::GetMessageByIndex(int messageIndex) const
{
    if (m_Messages == nullptr || messageIndex < 0 || static_cast<size_t>(messageIndex) >= m_Messages->size())
        return nullptr;
    return (*m_Messages)[messageIndex];
}

// False means that no handler ran. The handler gets the message index, which GetMessageByIndex
// turns back into the record.
bool EngineMessageHandler::HandleMessage(Object* receiver, uint32_t runtimeTypeIndex, const EngineMessage& message,
                                         MessageData& data) const
{
    if (!Supports(runtimeTypeIndex, message.messageIndex))
        return false;
    const ClassEntry& entry = m_Entries[runtimeTypeIndex];
    EngineMessageHandlerFunction handler = entry.HandlerFor(message.messageIndex);
    // ComputeSupport accepts a message without a specific handler only when a generic one exists,
    // so the fallback has something to call.
    if (handler == nullptr)
        handler = entry.genericHandler;
    handler(receiver, message.messageIndex, data);
    return true;
}

// A specific handler is answer enough. For the generic one, the class's willHandle function is
// asked about this very receiver, since support by class does not tell whether the object has a
// matching script method.
bool EngineMessageHandler::WillHandleMessage(Object* receiver, uint32_t runtimeTypeIndex,
                                             const EngineMessage& message) const
{
    if (!Supports(runtimeTypeIndex, message.messageIndex))
        return false;
    const ClassEntry& entry = m_Entries[runtimeTypeIndex];
    if (entry.HandlerFor(message.messageIndex) != nullptr)
        return true;
    if (!message.HasOption(kMessageForScripts) || entry.genericHandler == nullptr || entry.willHandle == nullptr)
        return false;
    // The question is asked without a parameter, as nothing is being sent yet.
    MessageData empty;
    return entry.willHandle(receiver, message.messageIndex, empty);
}

// The restriction only logs a warning; the send goes on. The id is returned so that the sender can
// ask IsOwnerAlive between handlers, as a handler may destroy the owner and leave its reference
// dangling.
int EngineMessageHandler::BeginSend(const Object& owner)
{
    if ((GetRestrictedCallFlags() & kRestrictEngineMessages) != 0)
        WarningString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate");
    return owner.GetInstanceID();
}

// Id 0 stands for no owner to watch and counts as alive.
bool EngineMessageHandler::IsOwnerAlive(int ownerInstanceID)
{
    return ownerInstanceID == 0 || Object::FindLiveObject(ownerInstanceID) != nullptr;
}
