/*
 * Carries calls made on any thread over to the player loop and into script methods.
 * QueuePluginMessage puts a record into the process's queue; the loop reaches
 * DeliverPluginMessages through the pointer that RegisterPluginMessageDelivery sets, and that
 * drains the queue into SendPluginMessageToScripts. The outcome it returns decides whether the
 * queue prints a line. The mutex guards just the waiting records, while the batch under delivery
 * belongs to the main thread alone.
 */
#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"

#include <cstring>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingMessages.h"

void PluginMessageQueue::Queue(const char* objectName, const char* methodName, const char* message)
{
    PluginMessage record;
    record.objectName = objectName ? objectName : "";
    record.methodName = methodName ? methodName : "";
    record.value.kind = PluginMessageValue::kString;
    record.value.stringValue = message ? message : "";
    // The record is complete before the lock is taken, so other threads wait for no more than the
    // push.
    Mutex::AutoLock lock(m_Mutex);
    m_Records.push_back(std::move(record));
}

void PluginMessageQueue::Deliver(PluginMessageReceiver receiver)
{
    // Both arrays keep their capacity from frame to frame.
    {
        Mutex::AutoLock lock(m_Mutex);
        // m_Delivering was cleared by the previous delivery, so the swap leaves m_Records empty.
        m_Delivering.swap(m_Records);
    }
    // With the lock released, a receiver may queue further messages: they go into the other array
    // and leave this loop's iterators valid. A receiver must not call Deliver itself, as the
    // nested swap would exchange the array being walked.
    for (const PluginMessage& message : m_Delivering)
    {
        switch (receiver(message))
        {
            case PluginMessageOutcome::kObjectNotFound:
                ConsolePrintf("SendMessage: object %s not found!\n", message.objectName.c_str());
                break;
            case PluginMessageOutcome::kNoReceiver:
                ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n",
                              message.objectName.c_str(), message.methodName.c_str());
                break;
            case PluginMessageOutcome::kReceived:
                break;
        }
    }
    // Without this the next swap would put the delivered records back among the waiting ones, and
    // they would be sent again.
    m_Delivering.clear();
}

size_t PluginMessageQueue::GetQueuedCount()
{
    // Records already taken out by a running delivery are not counted.
    Mutex::AutoLock lock(m_Mutex);
    return m_Records.size();
}

PluginMessageQueue& GetPluginMessageQueue()
{
    // Made once under the compiler's guard; never destroyed, so that threads
    // still queueing at exit find it.
    static PluginMessageQueue* queue = FENRA_NEW(PluginMessageQueue, kMemDefault)();
    return *queue;
}

namespace
{
constexpr int kMaximumValueDepth = 10;

// Copies raw bytes into a new managed object, so the size must be that of the class's value. A
// missing class or a failed allocation gives null.
ScriptingObjectPtr BoxValue(ScriptingClassPtr klass, const void* value, size_t size)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr boxed = ScriptingObjectNew(klass);
    if (boxed != nullptr)
        memcpy(ScriptingObjectUnbox(boxed), value, size);
    return boxed;
}

// Deeper than ten levels of arrays gives null in place of the deeper values.
ScriptingObjectPtr ToManagedArgument(const PluginMessageValue& value, const CommonScriptingClasses& classes, int depth)
{
    // The outermost value has depth 1. An array at depth 10 is still made with its full length,
    // but its elements would be at depth 11 and become null.
    if (depth > kMaximumValueDepth)
        return nullptr;
    switch (value.kind)
    {
        case PluginMessageValue::kInteger:
            return BoxValue(classes.int32, &value.intValue, sizeof(value.intValue));
        case PluginMessageValue::kFloat:
            return BoxValue(classes.single, &value.floatValue, sizeof(value.floatValue));
        case PluginMessageValue::kString:
            return reinterpret_cast<ScriptingObjectPtr>(
                ScriptingStringNewWithLength(value.stringValue.c_str(), value.stringValue.size()));
        case PluginMessageValue::kArray:
        {
            ScriptingArrayPtr array = ScriptingArrayNew(classes.systemObject, sizeof(ScriptingObjectPtr),
                                                        static_cast<int64_t>(value.arrayValue.size()));
            if (array == nullptr)
                return nullptr;
            // An element that cannot be converted leaves a null in its slot, so the later elements
            // keep their indices.
            for (size_t i = 0; i < value.arrayValue.size(); ++i)
                ScriptingArraySetElement(array, static_cast<int64_t>(i),
                                         ToManagedArgument(value.arrayValue[i], classes, depth + 1));
            return reinterpret_cast<ScriptingObjectPtr>(array);
        }
        default:
            return nullptr;
    }
}
}

PluginMessageOutcome SendPluginMessageToScripts(const PluginMessage& message)
{
    // The object is looked up at delivery, not at queueing: one created in between receives the
    // call, one destroyed in between is reported as not found.
    Transform* found = FindGameObjectByPath(message.objectName.c_str());
    GameObject* gameObject = found ? found->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return PluginMessageOutcome::kObjectNotFound;
    // Without a script domain, or with a value of unknown kind, the method is still called, with a
    // null argument.
    ScriptingObjectPtr argument = nullptr;
    if (ScriptDomainManager* domain = GetScriptDomainManagerPtr())
        argument = ToManagedArgument(message.value, domain->GetCommonClasses(), 1);
    if (!SendMessageToGameObject(*gameObject, message.methodName.c_str(), argument))
        return PluginMessageOutcome::kNoReceiver;
    return PluginMessageOutcome::kReceived;
}

// C linkage keeps the name unmangled for plug-ins. Null pointers may be passed on, as Queue turns
// them into empty texts.
extern "C" void QueuePluginMessage(const char* objectName, const char* methodName, const char* message)
{
    GetPluginMessageQueue().Queue(objectName, methodName, message);
}

void DeliverPluginMessages()
{
    GetPluginMessageQueue().Deliver(&SendPluginMessageToScripts);
}

void RegisterPluginMessageDelivery()
{
    GetPlayerLoopSubsystemCalls().deliverPluginMessages = &DeliverPluginMessages;
}
