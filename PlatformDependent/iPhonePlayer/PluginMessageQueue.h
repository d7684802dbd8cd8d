#pragma once

// Messages of native code to game scripts: any thread queues a call by game
// object name, method name and text; once a frame the main thread delivers
// every call queued before the delivery began through the script message send.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"

// A tagged value: 2 integer, 3 float, 4 string, 5 array; any other kind
// carries no value. Copies are deep.
struct PluginMessageValue
{
    enum Kind : int32_t
    {
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };

    int32_t kind = 0;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    core::string stringValue;
    std::vector<PluginMessageValue, stl_allocator<PluginMessageValue, kMemDefaultId>> arrayValue;
};

struct PluginMessage
{
    core::string objectName;
    core::string methodName;
    PluginMessageValue value;
};

// What became of one delivered record.
enum class PluginMessageOutcome
{
    kReceived,
    kObjectNotFound,
    kNoReceiver,
};

// Hands one record to its receiver; main thread.
using PluginMessageReceiver = PluginMessageOutcome (*)(const PluginMessage& message);

class PluginMessageQueue
{
public:
    // Null names count as empty; the message must be a string. Any thread.
    void Queue(const char* objectName, const char* methodName, const char* message);
    // Takes out the records queued so far and hands them to the receiver in
    // arrival order without holding the lock, printing a line for each one not
    // found or not received. Records queued meanwhile (also by a receiver)
    // wait for the next delivery. Main thread.
    void Deliver(PluginMessageReceiver receiver);
    size_t GetQueuedCount();

private:
    using Records = std::vector<PluginMessage, stl_allocator<PluginMessage, kMemDefaultId>>;
    Mutex m_Mutex;
    Records m_Records;
    // The records of the delivery under way; main thread.
    Records m_Delivering;
};

// The process's queue, made safely on first use and never destroyed.
PluginMessageQueue& GetPluginMessageQueue();

// Finds the game object by name or path, turns the value into a managed
// argument and sends it the method call.
PluginMessageOutcome SendPluginMessageToScripts(const PluginMessage& message);

// The entry of native plug-ins.
extern "C" void QueuePluginMessage(const char* objectName, const char* methodName, const char* message);
// The player loop's phase for native plug-in messages.
void DeliverPluginMessages();
// Installs DeliverPluginMessages as that phase.
void RegisterPluginMessageDelivery();
