/*
 * Checks the two static calls of SetupCoroutine: stepping an enumerator with the result written to
 * a raw address, and calling a method of an object by its name. The small classes below are
 * registered as an assembly of their own, because the lookup by name sees the registered methods
 * and flags, not the C++ declarations. The fixture registers that assembly before the managed API
 * is set up. Successful calls are judged by the byte or object they give back, refused ones by the
 * exception they raise.
 */
#include <gtest/gtest.h>

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/SetupCoroutine.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace export_test
{
namespace
{
using FenraEngine::SetupCoroutine;
using orrery::ClassOf;

// A condition that waits for a number of steps.
class Countdown : public FenraEngine::ConditionalYieldInstruction
{
public:
    // Asking changes the answer, as each query uses up one step. With m_Left at 1 the first query
    // gives true and the second false.
    bool get_stillWaiting() override { return m_Left-- > 0; }
    int32_t m_Left;
};

// The methods InvokeMember may or may not find.
class CoroutineWalker : public orrery::Object
{
public:
    orrery::Object* Step() { return orrery::String::New("step"); }
    orrery::Object* Stride(orrery::String* how) { return how; }
    int32_t Hidden(int32_t value) { return value * 2; }
    static orrery::Object* Shared() { return nullptr; }
};
// Adds no methods of its own, so whatever is found on it comes from the base class.
class Runner : public CoroutineWalker
{
};

orrery::IEnumerator* AsEnumerator(orrery::Object* object)
{
    return orrery::ReferenceAs<orrery::IEnumerator>(object);
}

// Two yields make three steps: MoveNext gives true, true and then false.
orrery::Enumerator TwoSteps()
{
    co_yield nullptr;
    co_yield nullptr;
}

// Hidden is private by its flag here although it is public in C++; the flag is what the lookup
// goes by.
const orrery::MethodDefinition kCoroutineWalkerMethods[] = {
    ORRERY_METHOD(CoroutineWalker, Step), ORRERY_METHOD(CoroutineWalker, Stride),
    ORRERY_METHOD(CoroutineWalker, Hidden, orrery::kMethodPrivate), ORRERY_METHOD(CoroutineWalker, Shared)};
const orrery::MethodDefinition kCountdownMethods[] = {
    ORRERY_METHOD(Countdown, get_stillWaiting, orrery::kMethodPublic | orrery::kMethodVirtual)};
// The registered name Walker, not the C++ name CoroutineWalker, is the one that appears in
// exception messages.
const orrery::ClassDefinition kSetupCoroutineClasses[] = {
    {.namespaceName = "Tests", .name = "Countdown", ORRERY_CLASS(Countdown),
     .parent = &ClassOf<FenraEngine::ConditionalYieldInstruction>, .methods = kCountdownMethods},
    {.namespaceName = "Tests", .name = "Walker", ORRERY_CLASS(CoroutineWalker), .parent = &ClassOf<orrery::Object>,
     .methods = kCoroutineWalkerMethods},
    {.namespaceName = "Tests", .name = "Runner", ORRERY_CLASS(Runner), .parent = &ClassOf<CoroutineWalker>},
};
const orrery::AssemblyDefinition kSetupCoroutineAssembly{"SetupCoroutineTests", kSetupCoroutineClasses};

class SetupCoroutineTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kSetupCoroutineAssembly);
        ManagedApiTest::SetUp();
    }

    // MoveNext's result byte, over a marker value.
    static int Step(orrery::Object* enumerator)
    {
        // Neither 0 nor 1, so a call that stored nothing would give 170 and fail either
        // expectation.
        uint8_t result = 0xAA;
        SetupCoroutine::InvokeMoveNext(AsEnumerator(enumerator), &result);
        return result;
    }
};

TEST_F(SetupCoroutineTest, InvokeMoveNextStoresOneByteForCoroutinesAndConditions)
{
    orrery::Object* steps = TwoSteps().AsObject();
    EXPECT_EQ(Step(steps), 1);
    EXPECT_EQ(Step(steps), 1);
    EXPECT_EQ(Step(steps), 0);

    // Through the enumerator interface of a yield instruction.
    auto* countdown = orrery::New<Countdown>();
    countdown->m_Left = 1;
    EXPECT_EQ(Step(countdown), 1);
    EXPECT_EQ(countdown->get_Current(), nullptr);
    EXPECT_EQ(Step(countdown), 0);
}

TEST_F(SetupCoroutineTest, InvokeMoveNextRefusesAZeroAddressAndANullEnumerator)
{
    orrery::Object* steps = TwoSteps().AsObject();
    try
    {
        // A valid enumerator with no place for the result, so the address alone is the reason for
        // the refusal.
        SetupCoroutine::InvokeMoveNext(AsEnumerator(steps), nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const orrery::ManagedException& raised)
    {
        auto* exception = static_cast<orrery::ArgumentException*>(raised.Get());
        EXPECT_EQ(exception->GetClass(), ClassOf<orrery::ArgumentException>());
        ASSERT_NE(exception->m_ParamName, nullptr);
        EXPECT_EQ(exception->m_ParamName->ToUtf8(), FenraEngine::texts::kInvokeMoveNextAddressParameter);
    }
    // The enumerator still has both of its yields ahead; had the refused call stepped it, this
    // would be the second one.
    EXPECT_EQ(Step(steps), 1) << "the refused step did not run";
    uint8_t result = 0;
    // The address is valid this time. rfind from position 0 can match at the start alone, so this
    // compares the beginning of the text and leaves its end open.
    EXPECT_EQ(RaisedMessage([&] { SetupCoroutine::InvokeMoveNext(nullptr, &result); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(SetupCoroutineTest, InvokeMemberCallsInstanceMethodsOfTheClassAndItsBases)
{
    auto* runner = orrery::New<Runner>();
    auto text = [](orrery::Object* result) { return static_cast<orrery::String*>(result)->ToUtf8(); };
    // A null argument stands for a call without arguments, which is why it finds the parameterless
    // Step.
    EXPECT_EQ(text(SetupCoroutine::InvokeMember(runner, orrery::String::New("Step"), nullptr)), "step");
    EXPECT_EQ(text(SetupCoroutine::InvokeMember(runner, orrery::String::New("Stride"), orrery::String::New("long"))), "long");

    auto* walker = orrery::New<CoroutineWalker>();
    // The argument and the result both travel boxed: 21 goes in, 42 comes back.
    orrery::Object* doubled = SetupCoroutine::InvokeMember(walker, orrery::String::New("Hidden"), orrery::Box<int32_t>(21));
    EXPECT_EQ(orrery::Unbox<int32_t>(doubled), 42) << "non-public methods of the class itself";
}

TEST_F(SetupCoroutineTest, InvokeMemberFailures)
{
    auto* walker = orrery::New<CoroutineWalker>();
    auto* runner = orrery::New<Runner>();
    struct Case
    {
        orrery::Object* target;
        const char* name;
        orrery::Object* argument;
        const char* raised;
    };
    // The text in the last column is the beginning of what must be raised, so a row may give the
    // exception's type alone or its full message. In the last row Step exists but takes no
    // parameter, so an argument too many counts as a missing method, not as one to be ignored.
    const Case cases[] = {
        {nullptr, "Step", nullptr, "NullReferenceException"},
        {walker, "Missing", nullptr, "MissingMethodException: Method 'Tests.Walker.Missing' not found."},
        {walker, "Shared", nullptr, "MissingMethodException"},            // static methods are not bound
        {runner, "Hidden", orrery::Box<int32_t>(1), "MissingMethodException"},  // private to the base
        {walker, "Hidden", orrery::Box<float>(1.0f), "MissingMethodException"}, // no conversion of the argument
        {walker, "Step", orrery::String::New("extra"), "MissingMethodException"},
    };
    for (const Case& c : cases)
    {
        const std::string raised = RaisedMessage([&] { SetupCoroutine::InvokeMember(c.target, orrery::String::New(c.name), c.argument); });
        EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << c.name << ": " << raised;
    }
}
}
}
