/*
 * Calls managed methods through their runtime handles and checks results, dispatch and exceptions.
 * A call takes a method, a receiver and an array of argument pointers: a value argument is passed
 * by its address, a reference argument as the object itself. The result comes back boxed, and a
 * managed exception comes back in the out parameter with a null result. Later tests cover the
 * other direction, where managed code reaches native functions registered by name, and native code
 * makes and throws managed exceptions.
 */
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/Registration.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace orrery_test
{
namespace
{
using InvocationTest = OrreryTest;

TEST_F(InvocationTest, MethodsAreCalledByHandleWithArgumentsAndBoxedResults)
{
    int32_t a = 2, b = 3;
    void* arguments[] = {&a, &b};
    // A non-null start value gives the next check its meaning: the call itself has to clear the
    // out parameter.
    OrreryObject* exception = reinterpret_cast<OrreryObject*>(1);
    // Add is static, so the receiver is null. 2 and 3 go in by address, and the 5 comes back in an
    // Int32 object whose value address is read below.
    OrreryObject* result = orrery_api_call_method(TestMethod("Node", "Add"), nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(orrery_api_class_of_object(result), ClassOf<int32_t>());
    EXPECT_EQ(*static_cast<int32_t*>(orrery_api_object_value_address(result)), 5);

    auto* node = static_cast<Node*>(orrery_api_make_object(TestClass("Node")));
    int32_t value = 9;
    void* setArguments[] = {&value};
    EXPECT_EQ(orrery_api_call_method(TestMethod("Node", "SetValue"), node, setArguments, &exception), nullptr);
    EXPECT_EQ(node->m_Value, 9);
    EXPECT_EQ(Unbox<int32_t>(orrery_api_call_method(TestMethod("Node", "GetValue"), node, nullptr, &exception)), 9);

    // Methods of value types run on the value in place.
    Point point{1.0f, 2.5f, nullptr};
    // The receiver is the address of the bare struct, not of a boxed copy: 1.0 + 2.5 gives 3.5.
    EXPECT_EQ(Unbox<float>(orrery_api_call_method(TestMethod("Point", "Sum"), &point, nullptr, &exception)), 3.5f);

    // Out parameters arrive as the address of the caller's reference.
    OrreryString* filled = nullptr;
    // There are two levels of address: the array entry points at filled, and the method stores a
    // string reference there.
    void* fillArguments[] = {&filled};
    EXPECT_TRUE(Unbox<bool>(orrery_api_call_method(TestMethod("Node", "Fill"), nullptr, fillArguments, &exception)));
    EXPECT_EQ(filled->ToUtf8(), "filled");
}

TEST_F(InvocationTest, ManagedExceptionsComeBackThroughTheOutParameter)
{
    OrreryString* message = orrery_api_make_string_copy("bad argument");
    void* arguments[] = {message};
    OrreryObject* exception = nullptr;
    EXPECT_EQ(orrery_api_call_method(TestMethod("Node", "Fail"), nullptr, arguments, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(orrery_api_class_of_object(exception), ClassOf<ArgumentException>());
    EXPECT_EQ(MessageOf(exception), "bad argument");

    // An instance method without an object raises NullReferenceException.
    EXPECT_EQ(orrery_api_call_method(TestMethod("Node", "GetValue"), nullptr, nullptr, &exception), nullptr);
    EXPECT_EQ(orrery_api_class_of_object(exception), ClassOf<NullReferenceException>());

    // The next call starts without an exception.
    orrery_api_call_method(TestMethod("Node", "Nothing"), nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
}

TEST_F(InvocationTest, DefaultConstructorsRunAndReturnTheirExceptions)
{
    OrreryObject* exception = nullptr;
    OrreryObject* node = orrery_api_make_object(TestClass("DerivedNode"));
    orrery_api_run_default_constructor(node, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(static_cast<Node*>(node)->m_Value, 7);

    OrreryObject* throwing = orrery_api_make_object(TestClass("ThrowingNode"));
    orrery_api_run_default_constructor(throwing, &exception);
    EXPECT_EQ(orrery_api_class_of_object(exception), ClassOf<InvalidOperationException>());
    EXPECT_EQ(MessageOf(exception), "construction refused");

    // exception still holds the object from the throwing constructor, so the null below also shows
    // that this call cleared it.
    orrery_api_run_default_constructor(orrery_api_make_object(TestClass("Outer")), &exception);
    EXPECT_EQ(exception, nullptr);
}

TEST_F(InvocationTest, ObjectArgumentFormUnboxesValueArguments)
{
    OrreryArray* arguments = orrery_api_make_array(ClassOf<Object>(), 2);
    // Here the arguments are objects in a managed array rather than addresses. The call unboxes
    // them to the int parameters, so 20 and 22 give 42.
    ReferenceAs<ArrayOf<Object*>>(arguments)->At(0) = Box<int32_t>(20);
    ReferenceAs<ArrayOf<Object*>>(arguments)->At(1) = Box<int32_t>(22);
    OrreryObject* exception = nullptr;
    OrreryObject* result = orrery_api_call_method_with_object_args(TestMethod("Node", "Add"), nullptr, arguments, &exception);
    EXPECT_EQ(Unbox<int32_t>(result), 42);
    // Null cannot be unboxed to an int, so the call reports an ArgumentException and returns null
    // instead of passing zero.
    ReferenceAs<ArrayOf<Object*>>(arguments)->At(1) = nullptr;
    EXPECT_EQ(orrery_api_call_method_with_object_args(TestMethod("Node", "Add"), nullptr, arguments, &exception), nullptr);
    EXPECT_EQ(orrery_api_class_of_object(exception), ClassOf<ArgumentException>());
}

TEST_F(InvocationTest, InterfaceAndVirtualMethodsDispatchOnTheObjectsClass)
{
    auto* derived = static_cast<Node*>(orrery_api_make_object(TestClass("DerivedNode")));
    derived->m_Value = 4;
    OrreryObject* exception = nullptr;
    OrreryMethod* count = orrery_api_find_method(TestClass("ICounter"), "Count", 0);
    // The method handle belongs to the interface, and the receiver's class picks the code. With
    // m_Value at 4 the Count that runs gives 40, and Describe, looked up on Node, gives the
    // derived result 2.
    EXPECT_EQ(Unbox<int32_t>(orrery_api_call_method(count, derived, nullptr, &exception)), 40);
    EXPECT_EQ(Unbox<int32_t>(orrery_api_call_method(TestMethod("Node", "Describe"), derived, nullptr, &exception)), 2);

    // A boxed value runs its value type's implementation.
    Point point{20.0f, 3.0f, nullptr};
    // The receiver is boxed here because interface dispatch needs an object that carries its
    // class, unlike the direct Sum call on a bare Point. 20 + 3 gives 23.
    EXPECT_EQ(Unbox<int32_t>(orrery_api_call_method(count, Box(point), nullptr, &exception)), 23);

    // An object whose class does not implement the interface.
    orrery_api_call_method(count, orrery_api_make_object(TestClass("Outer")), nullptr, &exception);
    EXPECT_EQ(orrery_api_class_of_object(exception), ClassOf<MissingMethodException>());
}

TEST_F(InvocationTest, OverloadsOfOneParameterCountDispatchByTheirParameterTypes)
{
    Class* measure = TestClass("IMeasure");
    // Both overloads have the same name and parameter count, so the signature in the template
    // argument tells them apart. A signature without a match, such as bool, finds nothing rather
    // than the int version.
    const Method* byText = FindMethodOf<int32_t(String*)>(measure, "Measure");
    const Method* byNumber = FindMethodOf<int32_t(int32_t)>(measure, "Measure");
    ASSERT_NE(byText, nullptr);
    ASSERT_NE(byNumber, nullptr);
    EXPECT_NE(byText, byNumber);
    EXPECT_EQ(FindMethodOf<int32_t(bool)>(measure, "Measure"), nullptr);

    auto* node = static_cast<Node*>(orrery_api_make_object(TestClass("Node")));
    auto* derived = static_cast<Node*>(orrery_api_make_object(TestClass("DerivedNode")));
    String* text = String::New("abc");
    int32_t number = 5;
    // argument is already in the form the call expects: the address of number for the int
    // overload, the String pointer for the text one.
    struct Case
    {
        Node* target;
        const Method* method;
        void* argument;
        int32_t expected;
    };
    // The derived class overrides only the text overload; the number overload stays its base's.
    for (const Case& call : {Case{node, byNumber, &number, 5}, Case{node, byText, text, 103}, Case{derived, byNumber, &number, 5},
                             Case{derived, byText, text, 203}})
    {
        // The four calls use the interface's two handles. Text gives 103 on Node but 203 on
        // DerivedNode, while the number gives 5 on both, since that overload is inherited.
        void* arguments[] = {call.argument};
        OrreryObject* exception = nullptr;
        OrreryObject* result = orrery_api_call_method(const_cast<Method*>(call.method), call.target, arguments, &exception);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(Unbox<int32_t>(result), call.expected) << orrery_api_class_name(orrery_api_class_of_object(call.target));
    }

    // A class override is found for its own overload only.
    Class* nodeClass = TestClass("Node");
    OrreryMethod* baseNumber = const_cast<Method*>(FindMethodOf<int32_t(int32_t)>(nodeClass, "Measure"));
    OrreryMethod* baseText = const_cast<Method*>(FindMethodOf<int32_t(String*)>(nodeClass, "Measure"));
    EXPECT_EQ(orrery_api_virtual_target_of(derived, baseNumber), baseNumber);
    EXPECT_EQ(orrery_api_virtual_target_of(derived, baseText), FindMethodOf<int32_t(String*)>(TestClass("DerivedNode"), "Measure"));
}

int32_t TwiceNative(int32_t value)
{
    return value * 2;
}
// The lookup test compares this function and the next by address. Their different return values
// also keep a linker that folds identical functions from giving both one address.
int32_t BareNative(int32_t)
{
    return 1;
}
int32_t FullSignatureNative(int32_t)
{
    return 2;
}

// Plays the managed code that calls native functions. Each InternalCall is a local static, set up
// on the first call of its method, and the test registers Twice before it first calls CallTwice.
class CallsNative : public Object
{
public:
    static int32_t CallTwice(int32_t value)
    {
        // The name carries a parameter list while the test registers the bare name, so this call
        // depends on the second lookup step, by the text before the parenthesis.
        static InternalCall<int32_t(int32_t)> s_Call("OrreryTests.CallsNative::Twice(System.Int32)");
        return s_Call(value);
    }
    static int32_t CallMissing()
    {
        static InternalCall<int32_t()> s_Call("OrreryTests.CallsNative::Missing()");
        return s_Call();
    }
};

// This is a plain TEST: registering and looking up names works without the set-up of the
// OrreryTest fixture.
TEST(InternalCallTest, NamesAreFoundExactlyThenByTheTextBeforeTheParameterList)
{
    orrery_api_register_internal_call("OrreryTests.Time::get_deltaTime", reinterpret_cast<const void*>(&BareNative));
    EXPECT_EQ(orrery_api_lookup_internal_call("OrreryTests.Time::get_deltaTime()"), reinterpret_cast<const void*>(&BareNative));
    EXPECT_EQ(orrery_api_lookup_internal_call("OrreryTests.Time::get_deltaTime"), reinterpret_cast<const void*>(&BareNative));
    // The fallback to the bare name still compares it whole: neither a shorter prefix nor a longer
    // name matches.
    EXPECT_EQ(orrery_api_lookup_internal_call("OrreryTests.Time::get_delta"), nullptr);
    EXPECT_EQ(orrery_api_lookup_internal_call("OrreryTests.Time::get_deltaTimeX()"), nullptr);

    // Overloads registered by the bare name share it; a full signature wins for its own overload.
    orrery_api_register_internal_call("OrreryTests.Object::Destroy", reinterpret_cast<const void*>(&BareNative));
    orrery_api_register_internal_call("OrreryTests.Object::Destroy(OrreryTests.Object,System.Single)",
                                      reinterpret_cast<const void*>(&FullSignatureNative));
    EXPECT_EQ(orrery_api_lookup_internal_call("OrreryTests.Object::Destroy(OrreryTests.Object,System.Single)"),
              reinterpret_cast<const void*>(&FullSignatureNative));
    // No entry has this exact signature, so the lookup drops the parameter list and finds the bare
    // name.
    EXPECT_EQ(orrery_api_lookup_internal_call("OrreryTests.Object::Destroy(OrreryTests.Object)"),
              reinterpret_cast<const void*>(&BareNative));

    // Registering again replaces.
    orrery_api_register_internal_call("OrreryTests.Time::get_deltaTime", reinterpret_cast<const void*>(&TwiceNative));
    EXPECT_EQ(orrery_api_lookup_internal_call("OrreryTests.Time::get_deltaTime()"), reinterpret_cast<const void*>(&TwiceNative));
}

TEST_F(InvocationTest, AMissingInternalCallRaisesMissingMethodExceptionInTheManagedCaller)
{
    static const MethodDefinition kMethods[] = {ORRERY_METHOD(CallsNative, CallTwice), ORRERY_METHOD(CallsNative, CallMissing)};
    static const ClassDefinition kClasses[] = {
        {.namespaceName = "OrreryTests", .name = "CallsNative", ORRERY_CLASS(CallsNative), .parent = &ClassOf<Object>,
         .methods = kMethods},
    };
    static const AssemblyDefinition kAssembly{"OrreryTests.Native", kClasses};
    RegisterAssembly(kAssembly);
    orrery_api_register_internal_call("OrreryTests.CallsNative::Twice", reinterpret_cast<const void*>(&TwiceNative));
    OrreryClass* klass = ClassOf<CallsNative>();
    ASSERT_NE(klass, nullptr);

    OrreryObject* exception = nullptr;
    orrery_api_call_method(orrery_api_find_method(klass, "CallMissing", 0), nullptr, nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(orrery_api_class_of_object(exception), ClassOf<MissingMethodException>());
    EXPECT_EQ(MessageOf(exception), "OrreryTests.CallsNative::Missing()");

    int32_t value = 21;
    void* arguments[] = {&value};
    // The full path runs here: method handle, CallTwice, InternalCall, TwiceNative, then a boxed
    // 42 from 21. The null exception also shows that the earlier MissingMethodException was
    // cleared.
    OrreryObject* result = orrery_api_call_method(orrery_api_find_method(klass, "CallTwice", 1), nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Unbox<int32_t>(result), 42);
}

TEST_F(InvocationTest, ExceptionsMadeByNameAndRaisedFromNativeCode)
{
    OrreryObject* made = orrery_api_make_exception(orrery_api_corlib_image(), "System", "InvalidOperationException", "nope");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(MessageOf(made), "nope");
    // An unknown class gives null. So does a class that exists but is no exception, as String
    // shows below, and that case also logs a message.
    EXPECT_EQ(orrery_api_make_exception(orrery_api_corlib_image(), "System", "NoSuchException", "x"), nullptr);
    EXPECT_EQ(static_cast<Exception*>(made)->ToString()->ToUtf8(), "System.InvalidOperationException: nope");
    {
        LogCapture log;
        EXPECT_EQ(orrery_api_make_exception(orrery_api_corlib_image(), "System", "String", "x"), nullptr);
        EXPECT_TRUE(log.HasMessage("does not derive from System.Exception"));
    }

    OrreryObject* argumentNull = orrery_api_make_argument_null_exception("target");
    EXPECT_EQ(orrery_api_class_of_object(argumentNull), ClassOf<ArgumentNullException>());
    EXPECT_EQ(MessageOf(argumentNull), "Value cannot be null.\nParameter name: target");

    try
    {
        // The managed object travels inside a C++ ManagedException, and Get returns the same
        // object, not a copy.
        orrery_api_throw(made);
    }
    catch (const ManagedException& exception)
    {
        EXPECT_EQ(exception.Get(), made);
    }
    try
    {
        orrery_api_throw(nullptr);
    }
    catch (const ManagedException& exception)
    {
        EXPECT_EQ(exception.Get()->GetClass(), ClassOf<NullReferenceException>());
    }
    // Any other object is refused: it would be read as an exception's fields.
    Object* notAnException = String::New("thrown");
    try
    {
        orrery_api_throw(notAnException);
    }
    catch (const ManagedException& exception)
    {
        EXPECT_EQ(exception.Get()->GetClass(), ClassOf<InvalidCastException>());
        EXPECT_EQ(MessageOf(exception.Get()), "System.String cannot be thrown: its class does not derive from System.Exception.");
    }
}
}
}
