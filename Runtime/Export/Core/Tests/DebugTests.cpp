/*
 * Follows managed log calls from Debug and Logger through the filter, the handler and text
 * formatting to the engine log, where LogCapture collects the entries. The default logger is one
 * shared object, so its enabled flag, filter and handler affect later Debug calls too. One test
 * calls DebugLogHandler directly, which bypasses the filter and shows how the handler itself maps
 * types and contexts. The remaining tests cover the engine's exception class and the line drawing
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::Debug;
using FenraEngine::Logger;
using ManagedLogType = FenraEngine::LogType;

orrery::String* Text(const char* utf8)
{
    return orrery::String::New(utf8);
}

// Builds the array that the format items index, in list order. An empty list gives an array of
// length zero, not null.
orrery::ArrayOf<orrery::Object*>* Arguments(std::initializer_list<orrery::Object*> values)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(static_cast<int32_t>(values.size()));
    int32_t index = 0;
    for (orrery::Object* value : values)
        (*arguments)[index++] = value;
    return arguments;
}

// The log types that reached the engine log, in order.
std::vector<LogType> TypesOf(const LogCapture& log)
{
    std::vector<LogType> types;
    for (const LogCapture::Entry& entry : log.GetEntries())
        types.push_back(entry.logType);
    return types;
}

// One message of each managed type, then one exception.
void LogOneOfEach(Logger* logger)
{
    // The managed types 0 to 4 are Error, Assert, Warning, Log and Exception, so this loop already
    // logs one exception type. With LogException below, an open filter yields two exception
    // entries.
    for (int32_t type = 0; type <= 4; ++type)
        logger->Log(static_cast<ManagedLogType>(type), Text("probe"));
    logger->LogException(orrery::MakeException(orrery::ClassOf<orrery::InvalidOperationException>(), "probe"), nullptr);
}

// A type passes when its number is not above the filter's: with Warning (2), Log (3) is dropped.
// Exception is handled apart: it passes under every filter while logging is enabled, and as a
// filter it admits nothing else, although 0 to 3 are all below 4.
TEST_F(ManagedApiTest, LoggerFilterPassesTypesUpToItAndExceptionsAlone)
{
    const struct
    {
        const char* name;
        bool enabled;
        ManagedLogType filter;
        std::vector<LogType> expected;
    } cases[] = {
        {"default filter", true, ManagedLogType::Log,
         {kLogTypeError, kLogTypeAssert, kLogTypeWarning, kLogTypeLog, kLogTypeException, kLogTypeException}},
        {"warning drops log", true, ManagedLogType::Warning,
         {kLogTypeError, kLogTypeAssert, kLogTypeWarning, kLogTypeException, kLogTypeException}},
        {"error", true, ManagedLogType::Error, {kLogTypeError, kLogTypeException, kLogTypeException}},
        {"exception passes only exceptions", true, ManagedLogType::Exception, {kLogTypeException, kLogTypeException}},
        {"disabled passes nothing", false, ManagedLogType::Log, {}},
    };
    Logger* logger = Debug::DefaultLogger();
    for (const auto& c : cases)
    {
        logger->set_logEnabled(c.enabled);
        logger->set_filterLogType(c.filter);
        // Created inside the loop, so each case starts with an empty capture.
        LogCapture log("probe");
        LogOneOfEach(logger);
        EXPECT_EQ(TypesOf(log), c.expected) << c.name;
    }
}

TEST_F(ManagedApiTest, DebugLogsThroughTheDefaultLoggerWithTheNullText)
{
    // Both calls must return the same logger, or settings made through one would be lost on the
    // next.
    EXPECT_EQ(Debug::DefaultLogger(), Debug::DefaultLogger());
    EXPECT_TRUE(Debug::DefaultLogger()->get_logEnabled());
    EXPECT_EQ(Debug::DefaultLogger()->get_filterLogType(), ManagedLogType::Log);

    LogCapture log;
    Debug::Log(nullptr);
    Debug::LogWarning(orrery::Box(int32_t{42}));
    Debug::LogError(Text("broken"));
    // A format item is replaced by its argument's text, so a boxed 3 and "five" give "3 of five".
    // Doubled braces in the next call are escapes for single ones.
    Debug::LogErrorFormat(nullptr, "{0} of {1}", Arguments({orrery::Box(int32_t{3}), Text("five")}));
    Debug::LogWarningFormat(nullptr, "{{literal}}", Arguments({}));
    ASSERT_EQ(log.GetEntries().size(), 5u);
    const std::pair<std::string, LogType> expected[] = {
        {"Null", kLogTypeLog}, {"42", kLogTypeWarning}, {"broken", kLogTypeError}, {"3 of five", kLogTypeError},
        {"{literal}", kLogTypeWarning}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(log.GetEntries()[i].message, expected[i].first);
        EXPECT_EQ(log.GetEntries()[i].logType, expected[i].second) << i;
        // The mode is a set of flags, so only the one bit is tested.
        EXPECT_NE(log.GetEntries()[i].mode & kLogModeFromManagedCode, 0) << i;
    }
}

TEST_F(ManagedApiTest, HandlerFilesOutOfRangeTypesAsAssertionsWithTheContextId)
{
    // The log entry records the native instance ID, so the context must be a wrapper bound to a
    // live native object.
    const ClassTypeRecord& record = ::GameObject::s_ClassTypeRecord;
    ::Object* native = ::Object::ProduceObject(record, &record, 0, kMemBaseObject, kCreateObjectDefault);
    auto* context = static_cast<FenraEngine::Object*>(BindScriptingObjectToNative(orrery::New<FenraEngine::GameObject>(), *native));

    FenraEngine::DebugLogHandler* handler = orrery::New<FenraEngine::DebugLogHandler>();
    LogCapture log("probe");
    // Both 7 and -1 lie outside 0 to 4. The handler files them as assertions instead of dropping
    // them, and a null context is recorded as ID 0.
    handler->LogFormat(static_cast<ManagedLogType>(7), context, Text("probe {0}"), Arguments({Text("seven")}));
    handler->LogFormat(static_cast<ManagedLogType>(-1), nullptr, Text("probe"), Arguments({}));
    Debug::Log(Text("probe"), context);
    ASSERT_EQ(log.GetEntries().size(), 3u);
    EXPECT_EQ(log.GetEntries()[0].message, "probe seven");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeAssert);
    EXPECT_EQ(log.GetEntries()[0].instanceID, native->GetInstanceID());
    EXPECT_EQ(log.GetEntries()[1].logType, kLogTypeAssert);
    EXPECT_EQ(log.GetEntries()[1].instanceID, 0);
    EXPECT_EQ(log.GetEntries()[2].instanceID, native->GetInstanceID());
    // The native object is freed only here, after the checks that read its instance ID.
    DestroyAndFreeObject(native);
}

TEST_F(ManagedApiTest, FormatErrorsAndMissingHandlersRaiseOnlyPastTheFilter)
{
    LogCapture log("probe");
    // One argument provides index 0 only, so {1} fails. Formatting comes before writing, which is
    // why the log is still empty.
    EXPECT_EQ(RaisedMessage([] { Debug::LogErrorFormat(nullptr, "probe {1}", Arguments({Text("one")})); }).substr(0, 15),
              "FormatException");
    EXPECT_TRUE(log.GetEntries().empty());

    Logger* logger = Debug::DefaultLogger();
    // Kept so that the shared logger can get its handler back below.
    FenraEngine::ILogHandler* handler = logger->get_logHandler();
    logger->set_logHandler(nullptr);
    logger->set_filterLogType(ManagedLogType::Warning);
    // Log is above the Warning filter, so the call returns before it touches the null handler;
    // "none" means nothing was raised. The warning passes the filter and meets the null handler.
    EXPECT_EQ(RaisedMessage([] { Debug::Log(Text("probe")); }), "none");
    EXPECT_EQ(RaisedMessage([] { Debug::LogWarning(Text("probe")); }).substr(0, 22), "NullReferenceException");
    logger->set_logHandler(handler);
    Debug::LogWarning(Text("probe"));
    // Only the warning after the handler's return was written; the failed attempts left no entry.
    EXPECT_EQ(log.GetEntries().size(), 1u);
}

TEST_F(ManagedApiTest, EngineExceptionHasItsDefaultMessageAndResult)
{
    auto* exception = orrery::New<FenraEngine::FenraException>();
    exception->Construct();
    EXPECT_EQ(exception->get_Message()->ToUtf8(), FenraEngine::texts::kFenraExceptionMessage);
    // The literal does not fit a positive int32_t, so it is written unsigned and cast to the
    // negative value the property returns.
    EXPECT_EQ(exception->get_HResult(), static_cast<int32_t>(0x80004003u));
    EXPECT_EQ(RaisedMessage([exception] { exception->ConstructFromSerializationInfo(nullptr, {}); }).substr(0, 21),
              "ArgumentNullException");
}

TEST_F(ManagedApiTest, DrawingLinesAndRaysHasNoEffect)
{
    LogCapture log;
    const FenraEngine::Vector3 start(1.0f, 2.0f, 3.0f);
    // The calls produce no result, so the test can only require that they return and log nothing.
    Debug::DrawLine(start, FenraEngine::Vector3(4.0f, 5.0f, 6.0f));
    Debug::DrawLine(start, start, FenraEngine::Color::get_red(), 2.0f, false);
    Debug::DrawRay(start, FenraEngine::Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(log.GetEntries().empty());
}
}
}
