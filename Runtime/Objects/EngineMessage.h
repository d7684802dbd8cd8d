#pragma once

// Engine messages: named events that engine code sends to a game object and
// that reach those of its components whose class has a handler for them.
// Every message is a static record defined by the module that sends it:
//
//   RegisteredEngineMessage kOnJointBreakMessage("OnJointBreak", kMessageForScripts, &PlainType::Float);
//
// Registered records join the process's message list when the runtime
// initializers run; the message handler numbers them at engine start.

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"

struct ClassTypeRecord;

enum EngineMessageOptions : int32_t
{
    kMessageOptionNone = 0,
    // Script behaviours receive it through their script method of the same name.
    kMessageForScripts = 1 << 0,
    // A script behaviour receives it only while it is enabled.
    kMessageOnlyWhileEnabled = 1 << 2,
    // The message has a bit in the components' message masks, so senders can
    // skip it cheaply when nobody listens.
    kMessageInMessageMask = 1 << 3,
};

struct EngineMessage
{
    constexpr EngineMessage(const char* messageName, int32_t messageOptions, const ClassTypeRecord* parameter,
                            const char* scriptParameterType = nullptr)
        : name(messageName), scriptParameterTypeName(scriptParameterType), parameterClass(parameter),
          options(messageOptions)
    {
    }

    bool HasOption(int32_t option) const { return (options & option) != 0; }

    const char* name;
    // The script side's type of an integer parameter with a meaning of its own (e.g. "NetworkPlayer").
    const char* scriptParameterTypeName;
    // The parameter's class or plain type; null for messages without parameter.
    const ClassTypeRecord* parameterClass;
    int32_t options;
    // Dense index, -1 until the message handler numbers the messages.
    int32_t messageIndex = -1;
};

// A message of the build: its record joins the process's message list.
class RegisteredEngineMessage : public EngineMessage
{
public:
    RegisteredEngineMessage(const char* messageName, int32_t messageOptions, const ClassTypeRecord* parameter,
                            const char* scriptParameterType = nullptr);

private:
    RegisterRuntimeInitializeAndCleanup m_ListEntry;
};

using EngineMessageList = dynamic_array<EngineMessage*>;

// Every registered message; exists while the runtime initializers are run.
EngineMessageList& GetEngineMessageList();

// What a sender passes with a message: the parameter's class and its value
// (a pointer, or an integer, float or boolean kept in place).
struct MessageData
{
    const ClassTypeRecord* parameterClass = nullptr;
    uint64_t value = 0;

    template<typename T>
    void SetData(T data, const ClassTypeRecord* type)
    {
        static_assert(sizeof(T) <= sizeof(value), "message values are at most a word");
        value = 0;
        std::memcpy(&value, &data, sizeof(T));
        parameterClass = type;
    }

    template<typename T>
    T GetData() const
    {
        static_assert(sizeof(T) <= sizeof(value), "message values are at most a word");
        T data;
        std::memcpy(&data, &value, sizeof(T));
        return data;
    }
};
