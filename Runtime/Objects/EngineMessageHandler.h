#pragma once

// Delivery of engine messages. Classes register handlers for messages from
// their static initializers; at engine graphics start the handler builds one
// bit table of which class supports which message (handlers are inherited
// from base classes), so that delivery tests one bit per component before it
// calls anything. Main thread only; the table is read without locks.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/EngineMessage.h"

class Object;
class ClassTypeRegistry;

using EngineMessageHandlerFunction = void (*)(Object* receiver, int messageIndex, MessageData& data);
// Asked whether a generic handler (a script) implements the message.
using EngineMessageWillHandleFunction = bool (*)(Object* receiver, int messageIndex, MessageData& data);

class EngineMessageHandler
{
public:
    explicit EngineMessageHandler(MemLabelId label = kMemPermanent);
    EngineMessageHandler(const EngineMessageHandler&) = delete;
    EngineMessageHandler& operator=(const EngineMessageHandler&) = delete;

    // Numbers the messages: those in the message masks first, each group in
    // name order. Conflicting definitions of one name are reported.
    void Initialize(const ClassTypeRecord& root, EngineMessageList& messages, const ClassTypeRegistry& registry);
    void SetMessageHandler(const ClassTypeRecord& type, const EngineMessage& message,
                           EngineMessageHandlerFunction handler, const ClassTypeRecord* parameterClass);
    // The handler for every message without one of its own (script behaviours' dispatcher).
    void SetGenericHandler(const ClassTypeRecord& type, EngineMessageHandlerFunction handler,
                           EngineMessageWillHandleFunction willHandle);
    // Inherits handlers from base classes and fills the support table; once,
    // after the classes' post-initialize callbacks.
    void BuildSupportTable();
    void Cleanup();

    const EngineMessage* GetMessageByIndex(int messageIndex) const;
    const EngineMessageList* GetMessageList() const { return m_Messages; }
    int GetMaskedMessageCount() const { return m_MaskedMessageCount; }

    bool Supports(uint32_t runtimeTypeIndex, int messageIndex) const
    {
        if (runtimeTypeIndex >= m_ClassCount || messageIndex < 0 || messageIndex >= m_MessageCount)
            return false;
        size_t bit = runtimeTypeIndex + static_cast<size_t>(messageIndex) * m_ClassCount;
        return (m_SupportedBits[bit / 32] >> (bit % 32) & 1) != 0;
    }

    // Delivers the message to one receiver when its class supports it; true when a handler ran.
    bool HandleMessage(Object* receiver, uint32_t runtimeTypeIndex, const EngineMessage& message,
                       MessageData& data) const;
    // Whether the receiver's class has a handler of its own for the message,
    // or a generic handler whose will-handle function answers yes.
    bool WillHandleMessage(Object* receiver, uint32_t runtimeTypeIndex, const EngineMessage& message) const;

    // Delivers the message to each component of the list that supports it,
    // in list order; the list may change meanwhile. Stops once the owner is
    // destroyed by a handler. A component list entry has typeIndex and component.
    template<typename TComponentList>
    void SendToComponents(const Object& owner, const TComponentList& components, const EngineMessage& message,
                          MessageData& data) const
    {
        int ownerInstanceID = BeginSend(owner);
        for (size_t i = 0; i < components.size(); ++i)
        {
            if (HandleMessage(components[i].component, components[i].typeIndex, message, data) &&
                !IsOwnerAlive(ownerInstanceID))
                return;
        }
    }

private:
    struct ClassEntry
    {
        explicit ClassEntry(MemLabelId label) : handlers(label), parameterClasses(label) {}

        dynamic_array<EngineMessageHandlerFunction> handlers;
        dynamic_array<const ClassTypeRecord*> parameterClasses;
        EngineMessageHandlerFunction genericHandler = nullptr;
        EngineMessageWillHandleFunction willHandle = nullptr;

        EngineMessageHandlerFunction HandlerFor(int messageIndex) const
        {
            return static_cast<size_t>(messageIndex) < handlers.size() ? handlers[messageIndex] : nullptr;
        }
    };

    ClassEntry& EntryFor(const ClassTypeRecord& type);
    void InheritFromBases(uint32_t runtimeTypeIndex);
    bool ComputeSupport(uint32_t runtimeTypeIndex, const EngineMessage& message) const;
    // Warns about sends during restricted phases; returns the owner's id to watch.
    static int BeginSend(const Object& owner);
    static bool IsOwnerAlive(int ownerInstanceID);

    MemLabelId m_Label;
    const ClassTypeRecord* m_Root = nullptr;
    const ClassTypeRegistry* m_Registry = nullptr;
    EngineMessageList* m_Messages = nullptr;
    int m_MaskedMessageCount = 0;
    dynamic_array<uint32_t> m_SupportedBits;
    dynamic_array<ClassEntry> m_Entries;
    uint32_t m_ClassCount = 0;
    int m_MessageCount = 0;
};

// The process's handler, made by the runtime initializers.
EngineMessageHandler& GetEngineMessageHandler();
