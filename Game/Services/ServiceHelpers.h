#pragma once

// The online services' levelled logger and byte-array helpers, and the
// composite formatting of their texts.

#include <cstdint>
#include <initializer_list>

#include "Platform/Orrery/Object.h"

namespace Game
{
// Each argument boxed or as it is, filled into the format.
orrery::String* FormatOnlineText(const char* format, std::initializer_list<orrery::Object*> arguments);

class ServiceLogger : public orrery::Object
{
public:
    struct Statics
    {
        bool debugEnabled;
        // On from the class's set-up.
        bool warningEnabled;
        bool setUp;
    };

    static bool get_DebugLogsEnabled() { return GetStatics().debugEnabled; }
    static void set_DebugLogsEnabled(bool enabled) { GetStatics().debugEnabled = enabled; }
    static bool get_WarningLogsEnabled() { return GetStatics().warningEnabled; }
    static void set_WarningLogsEnabled(bool enabled) { GetStatics().warningEnabled = enabled; }

    // A plain log line while debug lines are on.
    static void Debug(orrery::String* message);
    // Warning lines while warnings are on.
    static void Warn(orrery::String* message);
    static void Error(orrery::String* message);

private:
    static Statics& GetStatics();
    // Tag, current local time, level and message.
    static orrery::String* Line(const char* tag, const char* level, orrery::String* message);
};

class ServiceBytes : public orrery::Object
{
public:
    struct Statics
    {
        orrery::ArrayOf<uint8_t>* empty;
    };

    // The shared empty array.
    static orrery::ArrayOf<uint8_t>* get_Empty();
    // A fixed text for none, else the length in a fixed frame.
    static orrery::String* DescribeBytes(orrery::ArrayOf<uint8_t>* bytes);
    static bool BuffersEqual(orrery::ArrayOf<uint8_t>* a, orrery::ArrayOf<uint8_t>* b);
    // ArgumentNullException for none, ArgumentOutOfRangeException for a range
    // outside the array (every offset of an empty one); the whole range is the array itself.
    static orrery::ArrayOf<uint8_t>* SubsetBytes(orrery::ArrayOf<uint8_t>* bytes, int32_t offset, int32_t length);
};
}
