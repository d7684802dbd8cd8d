#include <string>

#include "Platform/Orrery/ClassLibrary/AppDomain.h"
#include "Platform/Orrery/ClassLibrary/Diagnostics.h"
#include "Platform/Orrery/ClassLibrary/TextIO.h"
#include "Platform/Orrery/Registration.h"
#include "Platform/Orrery/ShadowStack.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace orrery_test
{
namespace
{
class Callback : public MulticastDelegate
{
};

int32_t g_MarkedLine = 0;
StackTrace* g_Captured = nullptr;
Object* g_UnhandledSender = nullptr;
UnhandledExceptionEventArgs* g_Unhandled = nullptr;

class Tracer : public Object
{
public:
    // Marks its line, then runs Leaf through a delegate.
    static void Deep(Callback* leaf, int32_t skip)
    {
        ORRERY_SOURCE_LINE();
        g_MarkedLine = __LINE__ - 1;
        void* arguments[] = {&skip};
        leaf->DynamicInvoke(arguments);
    }
    static void Leaf(int32_t skip) { g_Captured = StackTrace::New(skip, true); }
    static void Fail(int32_t)
    {
        ORRERY_SOURCE_LINE();
        g_MarkedLine = __LINE__ - 1;
        ThrowNew<InvalidOperationException>("refused");
    }
    static void OnUnhandled(Object* sender, UnhandledExceptionEventArgs* arguments)
    {
        g_UnhandledSender = sender;
        g_Unhandled = arguments;
    }
    static void FailInHandler(Object*, UnhandledExceptionEventArgs*) { ThrowNew<NotSupportedException>("handler"); }
};

class RecordingWriter : public TextWriter
{
public:
    void Write(char16_t value) override { s_Text += static_cast<char>(value); }
    using TextWriter::Write;
    static inline std::string s_Text;
};

const MethodDefinition kTracerMethods[] = {ORRERY_METHOD(Tracer, Deep), ORRERY_METHOD(Tracer, Leaf), ORRERY_METHOD(Tracer, Fail),
                                           ORRERY_METHOD(Tracer, OnUnhandled), ORRERY_METHOD(Tracer, FailInHandler)};
const ClassDefinition kStackClasses[] = {
    {.namespaceName = "OrreryStackTests", .name = "Callback", ORRERY_CLASS(Callback), .parent = &ClassOf<MulticastDelegate>},
    {.namespaceName = "OrreryStackTests", .name = "Tracer", ORRERY_CLASS(Tracer), .parent = &ClassOf<Object>,
     .methods = kTracerMethods},
    {.namespaceName = "OrreryStackTests", .name = "RecordingWriter", ORRERY_CLASS(RecordingWriter),
     .parent = &ClassOf<TextWriter>},
};
const AssemblyDefinition kStackAssembly{"OrreryStackTests", kStackClasses};

class ShadowStackTest : public OrreryTest
{
protected:
    void SetUp() override
    {
        static const bool s_Registered = (RegisterAssembly(kStackAssembly), true);
        (void)s_Registered;
        OrreryTest::SetUp();
        m_Tracer = orrery_api_find_class(orrery_api_image_of_assembly(orrery_api_open_assembly("OrreryStackTests")),
                                         "OrreryStackTests", "Tracer");
    }
    Method* TracerMethod(const char* name) { return orrery_api_find_method(m_Tracer, name, -1); }
    Delegate* Handler(const char* name)
    {
        return Delegate::Create(ClassOf<UnhandledExceptionEventHandler>(), nullptr, TracerMethod(name));
    }

    Class* m_Tracer = nullptr;
};

std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUtf8() : "<null>";
}

TEST_F(ShadowStackTest, TracesCopyTheInvokedFramesInnermostFirst)
{
    Delegate* leaf = Delegate::Create(ClassOf<Callback>(), nullptr, TracerMethod("Leaf"));
    const struct
    {
        int32_t skip;
        int32_t frames;
    } cases[] = {{0, 2}, {1, 1}, {5, 0}};
    for (const auto& c : cases)
    {
        int32_t skip = c.skip;
        void* arguments[] = {leaf, &skip};
        OrreryObject* exception = nullptr;
        orrery_api_call_method(TracerMethod("Deep"), nullptr, arguments, &exception);
        ASSERT_EQ(exception, nullptr);
        ASSERT_EQ(g_Captured->get_FrameCount(), c.frames) << c.skip;
        EXPECT_EQ(g_Captured->GetFrame(c.frames), nullptr);
        EXPECT_EQ(CurrentShadowFrame(), nullptr);
    }

    int32_t skip = 0;
    void* arguments[] = {leaf, &skip};
    orrery_api_call_method(TracerMethod("Deep"), nullptr, arguments, nullptr);
    StackFrame* inner = g_Captured->GetFrame(0);
    EXPECT_EQ(Utf8(inner->GetMethod()->get_Name()), "Leaf");
    EXPECT_EQ(inner->GetFileName(), nullptr);
    StackFrame* outer = g_Captured->GetFrame(1);
    MethodInfo* method = outer->GetMethod();
    EXPECT_EQ(Utf8(method->get_Name()), "Deep");
    EXPECT_EQ(Utf8(method->get_DeclaringType()->get_Namespace()), "OrreryStackTests");
    EXPECT_EQ(Utf8(method->get_DeclaringType()->get_Name()), "Tracer");
    ArrayOf<ParameterInfo*>* parameters = method->GetParameters();
    ASSERT_EQ(parameters->GetLength(), 2);
    EXPECT_EQ(Utf8((*parameters)[0]->get_ParameterType()->get_Name()), "Callback");
    EXPECT_EQ(Utf8((*parameters)[1]->get_ParameterType()->get_Name()), "Int32");
    EXPECT_EQ(Utf8(outer->GetFileName()), __FILE__);
    EXPECT_EQ(outer->GetFileLineNumber(), g_MarkedLine);
}

TEST_F(ShadowStackTest, ThrownExceptionsKeepTheTraceOfTheirFirstThrow)
{
    int32_t value = 1;
    void* arguments[] = {&value};
    OrreryObject* raised = nullptr;
    orrery_api_call_method(TracerMethod("Fail"), nullptr, arguments, &raised);
    ASSERT_NE(raised, nullptr);
    auto* exception = static_cast<Exception*>(raised);
    const std::string expected = "  at OrreryStackTests.Tracer:Fail(Int32) in <" + std::string(__FILE__) + ">:" +
                                 std::to_string(g_MarkedLine) + " (from native)\n  (native frames)";
    EXPECT_EQ(Utf8(exception->get_StackTrace()), expected);
    EXPECT_EQ(CurrentShadowFrame(), nullptr);

    // Thrown again elsewhere, and made without being thrown.
    try
    {
        Throw(exception);
    }
    catch (const ManagedException&)
    {
    }
    EXPECT_EQ(Utf8(exception->get_StackTrace()), expected);
    EXPECT_EQ(MakeException(ClassOf<Exception>(), "quiet")->get_StackTrace(), nullptr);
}

TEST_F(ShadowStackTest, ExceptionsNobodyReceivesRaiseTheDomainsEvent)
{
    AppDomain* domain = AppDomain::get_CurrentDomain();
    EXPECT_EQ(domain, AppDomain::get_CurrentDomain());
    auto* handler = static_cast<UnhandledExceptionEventHandler*>(Handler("OnUnhandled"));
    domain->add_UnhandledException(handler);

    int32_t value = 1;
    void* arguments[] = {&value};
    {
        LogCapture log("nobody to receive");
        orrery_api_call_method(TracerMethod("Fail"), nullptr, arguments, nullptr);
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }
    ASSERT_NE(g_Unhandled, nullptr);
    EXPECT_EQ(g_UnhandledSender, domain);
    EXPECT_EQ(MessageOf(g_Unhandled->get_ExceptionObject()), "refused");
    EXPECT_FALSE(g_Unhandled->get_IsTerminating());

    // A received exception raises nothing; a failing handler is logged.
    g_Unhandled = nullptr;
    OrreryObject* received = nullptr;
    orrery_api_call_method(TracerMethod("Fail"), nullptr, arguments, &received);
    EXPECT_EQ(g_Unhandled, nullptr);
    domain->remove_UnhandledException(handler);
    domain->add_UnhandledException(static_cast<UnhandledExceptionEventHandler*>(Handler("FailInHandler")));
    LogCapture log("UnhandledException handler raised");
    orrery_api_call_method(TracerMethod("Fail"), nullptr, arguments, nullptr);
    EXPECT_EQ(log.GetEntries().size(), 1u);
}

TEST_F(ShadowStackTest, ConsoleWritesThroughTheWriterItWasGiven)
{
    Console::WriteLine(String::New("dropped"));
    EXPECT_NE(MessageOf([] {
                  try
                  {
                      Console::SetOut(nullptr);
                  }
                  catch (const ManagedException& raised)
                  {
                      return static_cast<OrreryObject*>(raised.Get());
                  }
                  return static_cast<OrreryObject*>(nullptr);
              }()),
              "<no exception>");

    RecordingWriter::s_Text.clear();
    Console::SetOut(New<RecordingWriter>());
    Console::Write(String::New("ab"));
    Console::WriteLine(String::New("c"));
    Console::Write(nullptr);
    EXPECT_EQ(RecordingWriter::s_Text, "abc\n");
    EXPECT_EQ(Encoding::get_UTF8(), Encoding::get_UTF8());
    EXPECT_EQ(Utf8(Encoding::get_UTF8()->get_WebName()), "utf-8");
}
}
}
