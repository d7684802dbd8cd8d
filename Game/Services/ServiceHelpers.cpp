/*
 * Formats and writes the online services' log lines and provides small operations on byte arrays.
 * Each logging call first checks its switch in the class's static block and builds the line only
 * when that switch is on. The byte helpers accept null except for the subset, which throws, and
 * they hand back shared or original arrays where no copy is needed.
 */
#include "Game/Services/ServiceHelpers.h"

#include <cstdio>
#include <cstring>

#include "Game/Services/OnlineServiceTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
// A DateTime tick is 100 nanoseconds, so 10,000 of them make a millisecond.
constexpr int64_t kClockTicksPerMillisecond = 10000;
constexpr int64_t kMillisecondsPerDay = 24 * 60 * 60 * 1000;

// "HH:mm:ss.fff" of the current local time.
orrery::String* LocalTimeText()
{
    // Unsigned, so that every field stays in its range and the text in its buffer.
    const uint64_t milliseconds =
        static_cast<uint64_t>(orrery::DateTime::get_Now().get_Ticks() / kClockTicksPerMillisecond) % kMillisecondsPerDay;
    // The text takes 12 characters and a terminator. For example, 3,723,004 ms into the day gives
    // "01:02:03.004".
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", static_cast<unsigned>(milliseconds / 3600000),
                  static_cast<unsigned>(milliseconds / 60000 % 60), static_cast<unsigned>(milliseconds / 1000 % 60),
                  static_cast<unsigned>(milliseconds % 1000));
    return orrery::String::New(text);
}

[[noreturn]] void ThrowOutOfRange(const char* parameter)
{
    orrery::Throw(orrery::MakeException(orrery::ClassOf<orrery::ArgumentOutOfRangeException>(), parameter));
}
}

orrery::String* FormatOnlineText(const char* format, std::initializer_list<orrery::Object*> arguments)
{
    return FormatText(format, arguments);
}

ServiceLogger::Statics& ServiceLogger::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<ServiceLogger>());
    // A zeroed static block reads as not set up. Both setters also come through here, so the
    // default is applied before their value and cannot overwrite it later.
    if (!statics.setUp)
    {
        statics.setUp = true;
        statics.warningEnabled = true;
    }
    return statics;
}

orrery::String* ServiceLogger::Line(const char* tag, const char* level, orrery::String* message)
{
    return FormatOnlineText(online_texts::kLogLineFormat, {Text(tag), LocalTimeText(), Text(level), message});
}

void ServiceLogger::Debug(orrery::String* message)
{
    if (GetStatics().debugEnabled)
        FenraEngine::Debug::Log(Line("", online_texts::kLevelDebug, message));
}

void ServiceLogger::Warn(orrery::String* message)
{
    if (GetStatics().warningEnabled)
        FenraEngine::Debug::LogWarning(Line(online_texts::kLogTag, online_texts::kLevelWarning, message));
}

void ServiceLogger::Error(orrery::String* message)
{
    if (GetStatics().warningEnabled)
        FenraEngine::Debug::LogWarning(Line(online_texts::kLogTag, online_texts::kLevelError, message));
}

orrery::ArrayOf<uint8_t>* ServiceBytes::get_Empty()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<ServiceBytes>());
    if (statics.empty == nullptr)
        statics.empty = orrery::ArrayOf<uint8_t>::New(0);
    return statics.empty;
}

orrery::String* ServiceBytes::DescribeBytes(orrery::ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        return Text(online_texts::kNoBytes);
    return Text(online_texts::kBytesPrefix + std::to_string(bytes->GetLength()) + online_texts::kBytesSuffix);
}

bool ServiceBytes::BuffersEqual(orrery::ArrayOf<uint8_t>* a, orrery::ArrayOf<uint8_t>* b)
{
    // Also makes two null arrays equal; past the next check both exist and have the same length.
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->GetLength() != b->GetLength())
        return false;
    return std::memcmp(a->Data(), b->Data(), static_cast<size_t>(a->GetLength())) == 0;
}

orrery::ArrayOf<uint8_t>* ServiceBytes::SubsetBytes(orrery::ArrayOf<uint8_t>* bytes, int32_t offset, int32_t length)
{
    if (bytes == nullptr)
        orrery::Throw(orrery::MakeArgumentNullException("bytes"));
    const int32_t size = bytes->GetLength();
    // Checked before the length, so size - offset below is at least 1.
    if (offset < 0 || offset >= size)
        ThrowOutOfRange(online_texts::kSubsetOffset);
    // Subtracting avoids the overflow that offset + length could have. With 10 bytes and offset 4,
    // lengths 0 to 6 pass.
    if (length < 0 || length > size - offset)
        ThrowOutOfRange(online_texts::kSubsetLength);
    // No copy here: writes through the result reach the caller's array.
    if (offset == 0 && length == size)
        return bytes;
    auto* subset = orrery::ArrayOf<uint8_t>::New(length);
    std::memcpy(subset->Data(), bytes->Data() + offset, static_cast<size_t>(length));
    return subset;
}
}
