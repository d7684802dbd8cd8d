/*
 * Checks the runtime-facing scripting functions against the classes of a test assembly: finding
 * nested classes and overloaded methods, converting strings, addressing array elements,
 * constructing objects and attaching threads. Handles come from name lookups or from class-library
 * types and are compared by pointer, so two routes to one class must give the same handle. Plain
 * lookups answer null in silence, while the logging variants also leave an entry that a log
 * capture picks up. The fixture loads the manager before a test body starts, so the bodies can go
 * straight to their lookups.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace scripting_test;

class ScriptingApiTest : public ScriptingRuntimeTest
{
protected:
    // The inherited set-up has to run before LoadManager; after both, the tests find the classes
    // of Game.dll with no loading step of their own.
    void SetUp() override
    {
        ScriptingRuntimeTest::SetUp();
        LoadManager();
    }
};

TEST_F(ScriptingApiTest, NestedClassNamesAreResolvedLevelByLevel)
{
    ScriptingClassPtr player = FindScriptingClass("Game.dll", "Game", "Player");
    ScriptingClassPtr inner = FindScriptingClass("Game.dll", "Game", "Player/Inner");
    // A slash steps from a class into one nested in it, so this name is resolved as Player, then
    // Inner within Player, then Deep within Inner.
    ScriptingClassPtr deep = FindScriptingClass("Game.dll", "Game", "Player/Inner/Deep");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(ScriptingClassGetEnclosingClass(inner), player);
    EXPECT_EQ(ScriptingClassGetEnclosingClass(deep), inner);
    EXPECT_EQ(FindScriptingClass("FenraEngine.dll", "Game", "Player/Inner"), inner) << "the fallback applies to the outer name";

    // The capture opens before the failing lookups, so the empty check after them proves that a
    // plain miss is silent. The same capture then collects exactly the two entries of the logging
    // variants.
    LogCapture log;
    EXPECT_EQ(FindScriptingClass("Game.dll", "Game", "Player/Missing"), nullptr);
    EXPECT_EQ(FindScriptingClass("Game.dll", "Game", "Missing/Inner"), nullptr);
    EXPECT_EQ(FindScriptingClass("Game.dll", "Game", "Player/Inn"), nullptr) << "nested names match exactly";
    EXPECT_EQ(FindScriptingClass("Game.dll", "Game", "Player/Inner/"), nullptr);
    EXPECT_EQ(FindScriptingClass("Game.dll", "Game", "Inner"), nullptr) << "nested classes are not top-level";
    EXPECT_TRUE(log.GetEntries().empty());

    EXPECT_EQ(FindScriptingClassOrLog("Game.dll", "Game", "Player/Missing"), nullptr);
    EXPECT_EQ(FindScriptingMethodOrLog("Game.dll", "Game", "Player/Inner", "Update"), nullptr);
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "Unable to find type [Game.dll]Game.Player/Missing");
    EXPECT_EQ(log.GetEntries()[1].message, "Unable to find method Update in [Game.dll]Game.Player/Inner");
    // Inner declares no ToString itself. This lookup therefore misses, while the next one climbs
    // to the base class and finds it.
    EXPECT_EQ(FindScriptingMethodInAssembly("Game.dll", "Game", "Player/Inner", "ToString"), nullptr);
    EXPECT_NE(FindScriptingMethod("Game.dll", "Game", "Player/Inner", "ToString"), nullptr) << "inherited from System.Object";
}

TEST_F(ScriptingApiTest, MethodSearchTakesCountAndFlagsAndWalksTheBases)
{
    ScriptingClassPtr base = FindScriptingClass("Game.dll", "Game", "BaseActor");
    ScriptingClassPtr derived = FindScriptingClass("Game.dll", "Game", "DerivedActor");
    // Both helpers accept a missing method, so a failed search shows up as a mismatch instead of a
    // call on null. The count of -2 can't equal an expected count of 1 or 2.
    auto ownerOf = [](ScriptingMethodPtr method) { return method != nullptr ? ScriptingMethodGetClass(method) : nullptr; };
    auto countOf = [](ScriptingMethodPtr method) { return method != nullptr ? ScriptingMethodGetParameterCount(method) : -2; };

    // DerivedActor declares Act with two parameters and BaseActor declares it with one. Asking for
    // one parameter must pass over the nearer method by its count and go on to the base.
    ScriptingMethodPtr one = ScriptingClassFindMethod(derived, "Act", 1, 0);
    EXPECT_EQ(ownerOf(one), base) << "the two-parameter overload is skipped";
    EXPECT_EQ(countOf(one), 1);
    EXPECT_EQ(countOf(ScriptingClassFindMethod(derived, "Act", 2, 0)), 2);
    EXPECT_EQ(countOf(ScriptingClassGetMethodByName(derived, "Act")), 2) << "the class's own method comes first";
    EXPECT_EQ(ScriptingClassFindMethod(derived, "Act", 3, 0), nullptr);
    EXPECT_EQ(ScriptingClassFindMethod(derived, "Act", 1, kScriptingMethodNoBaseSearch), nullptr);
    EXPECT_EQ(ScriptingClassGetMethodByName(nullptr, "Act"), nullptr);

    struct Case
    {
        int flags;
        ScriptingClassPtr owner;
    };
    // The expected owners follow from two methods: DerivedActor has an instance Run without
    // parameters, BaseActor a static Run that takes some. Excluding instance methods therefore
    // leads to the base. Asking for no parameters as well, or forbidding the base search, leaves
    // nothing to find.
    const Case cases[] = {
        {0, derived},
        {kScriptingMethodNotStatic, derived},
        {kScriptingMethodNotInstance, base},
        {kScriptingMethodWithoutParameters, derived},
        {kScriptingMethodNotInstance | kScriptingMethodWithoutParameters, nullptr},
        {kScriptingMethodNotInstance | kScriptingMethodNoBaseSearch, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ownerOf(ScriptingClassFindMethodWithFlags(derived, "Run", c.flags)), c.owner) << "flags " << c.flags;

    // The stop class is itself not searched. With BaseActor as the stop, only DerivedActor is
    // looked at, so ToString is missed; with DerivedActor as both start and stop, even its own Act
    // is not found.
    EXPECT_EQ(ownerOf(ScriptingFindMethodInHierarchy("Act", derived, nullptr)), derived);
    EXPECT_EQ(ownerOf(ScriptingFindMethodInHierarchy("ToString", derived, base)), nullptr) << "the stop class ends the search";
    EXPECT_EQ(ScriptingFindMethodInHierarchy("Act", derived, derived), nullptr);
}

TEST_F(ScriptingApiTest, StringsConvertOnTheStackAndOnTheHeapAlike)
{
    // The lengths lie just below 500, at 500 and far above it, and the conversion must give the
    // same kind of result for all three.
    for (int length : {499, 500, 2000})
    {
        // Each of these units becomes two bytes in UTF-8, so the byte count differs from the unit
        // count: 500 units give 1 + 499 * 2 = 999 bytes. A buffer sized by units alone would cut
        // the text.
        std::u16string units(static_cast<size_t>(length), u'\u00E9');
        units[0] = u'a';
        std::string expected = "a";
        for (int i = 1; i < length; ++i)
            expected += "\xC3\xA9";
        ScriptingStringPtr string = orrery_api_make_string_utf16(units.data(), length);
        EXPECT_EQ(ScriptingStringToCoreString(string), expected.c_str()) << length << " characters";
    }
    // A surrogate pair is two units but one character, so three units come out as one byte plus a
    // four-byte sequence.
    const char16_t pair[] = {u'x', 0xD83D, 0xDE00};
    EXPECT_EQ(ScriptingStringToCoreString(orrery_api_make_string_utf16(pair, 3)), "x\xF0\x9F\x98\x80");
    // The high surrogate is followed by an ordinary letter. The whole string then converts to
    // empty; the valid x before it isn't kept either.
    const char16_t lone[] = {u'x', 0xD83D, u'y'};
    EXPECT_EQ(ScriptingStringToCoreString(orrery_api_make_string_utf16(lone, 3)), "");
    EXPECT_EQ(ScriptingStringToCoreString(nullptr), "");
    EXPECT_EQ(ScriptingStringGetLength(nullptr), 0);
    // The length decides how much is taken, not the terminator: three of the six characters are
    // used.
    EXPECT_EQ(ScriptingStringToCoreString(ScriptingStringNewWithLength("abcdef", 3)), "abc");
}

TEST_F(ScriptingApiTest, ArraysListsAndTypes)
{
    EXPECT_EQ(ScriptingArrayLength(nullptr), 0);
    ScriptingClassPtr player = FindScriptingClass("Game.dll", "Game", "Player");
    // The array gets elements of 8 bytes and a length of 3, which the address arithmetic below
    // relies on.
    ScriptingArrayPtr array = ScriptingArrayNew(player, 8, 3);
    ASSERT_EQ(ScriptingArrayLength(array), 3);
    ScriptingObjectPtr object = ScriptingObjectNew(player);
    ScriptingArraySetElement(array, 1, object);
    EXPECT_EQ(*ScriptingArrayRefElementAddress(array, 1), object);
    // Elements start 32 bytes into the array object, so element 2 lies at 32 + 2 * 8 = 48. A
    // change of the array header breaks this line.
    EXPECT_EQ(ScriptingArrayElementAddress(array, 2, 8), reinterpret_cast<uint8_t*>(array) + 32 + 16);
    EXPECT_EQ(ScriptingArraySetRefElement(array, 2, object), ScriptingArrayRefElementAddress(array, 2));
    // Going from the array's class through its type leads to the element class, not back to the
    // array class.
    EXPECT_EQ(ScriptingTypeToClass(ScriptingClassGetType(orrery_api_class_of_object(array))), player);

    ScriptingClassPtr list = orrery::ClassOf<orrery::List<int32_t>>();
    EXPECT_TRUE(ScriptingClassIsCoreLibraryList(list));
    EXPECT_FALSE(ScriptingClassIsCoreLibraryDictionary(list));
    ScriptingFieldPtr items = ScriptingListGetItemsField(list);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(ScriptingFieldGetName(items), "m_Items");
    EXPECT_TRUE(ScriptingClassIsCoreLibraryDictionary(orrery::ClassOf<orrery::Dictionary<int32_t, float>>()));
    EXPECT_EQ(ScriptingListGetItemsField(player), nullptr);
    ScriptingClassPtr listDefinition = orrery::ClassOf<orrery::ListDefinition>();
    // The search climbs from a generic class to its first non-generic ancestor. The stop class
    // ends it and is returned even when it is generic, and a class that isn't generic is its own
    // answer.
    EXPECT_EQ(ScriptingClassFirstNonGenericDefinition(listDefinition, nullptr), ScriptingClassGetParent(listDefinition));
    EXPECT_EQ(ScriptingClassFirstNonGenericDefinition(listDefinition, listDefinition), listDefinition);
    EXPECT_EQ(ScriptingClassFirstNonGenericDefinition(player, nullptr), player);

    EXPECT_EQ(ScriptingClassGetSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(ScriptingClassGetSystemType(player)), player);
    EXPECT_STREQ(ScriptingClassGetAssemblyName(player), "Game");

    ScriptingFieldPtr cachedPtr = ScriptingClassGetFieldFromName(player, "m_CachedPtr");
    ASSERT_NE(cachedPtr, nullptr);
    EXPECT_EQ(ScriptingFieldGetOffset(cachedPtr), 16);
    // The field was looked up on Player, yet the message names Object, the class that declares it.
    EXPECT_EQ(FormatUnsupportedEnumFieldMessage(cachedPtr),
              "Unsupported enum type 'System.IntPtr' used for field 'm_CachedPtr' in class 'Object'");
}

TEST_F(ScriptingApiTest, ConstructorExceptionsAreReturnedOrLoggedWithoutContext)
{
    ScriptingClassPtr fragile = FindScriptingClass("Game.dll", "Game", "Fragile");
    ScriptingExceptionPtr exception = nullptr;
    // A throwing constructor doesn't cost the caller the object: the instance is returned and the
    // exception comes back through the out parameter.
    EXPECT_NE(ScriptingObjectNewAndConstruct(fragile, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(exception)), "InvalidOperationException");

    LogCapture log("not now");
    EXPECT_NE(ScriptingObjectCreateAndConstructLogged(fragile), nullptr);
    // Null is accepted and logs nothing, so the single entry counted next belongs to the failed
    // constructor above.
    ScriptingObjectRunDefaultConstructor(nullptr);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "System.InvalidOperationException: not now");
    EXPECT_EQ(log.GetEntries()[0].instanceID, 0);
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeException);
}

TEST_F(ScriptingApiTest, WorkerThreadsAttachOnceAndAreDetachedWhenTheyEnd)
{
    AttachCurrentThreadToScripting(ScriptingDomainGet());
    EXPECT_TRUE(ScriptingIsCurrentThreadAttached()) << "the main thread stays attached";

    // The second round shows that the first worker left nothing behind: a new thread again starts
    // unattached.
    for (int round = 0; round < 2; ++round)
    {
        std::thread worker([] {
            EXPECT_FALSE(ScriptingIsCurrentThreadAttached());
            AttachCurrentThreadToScripting(ScriptingDomainGet());
            ScriptingThreadPtr thread = orrery_api_current_thread();
            // A fatal assertion returns from the lambda only, so the worker still ends normally
            // and can be joined.
            ASSERT_NE(thread, nullptr);
            AttachCurrentThreadToScripting(ScriptingDomainGet());
            EXPECT_EQ(orrery_api_current_thread(), thread) << "attached once";
            // This call leaves the worker attached, and the string allocation below still works.
            // The thread is let go when it ends.
            DetachCurrentThreadFromScripting();
            EXPECT_TRUE(ScriptingIsCurrentThreadAttached());
            EXPECT_NE(ScriptingStringNew("made on a worker"), nullptr);
        });
        // The join comes before the collection, because the collector must run when the worker has
        // really ended.
        worker.join();
        // A thread the collector still counted would be signalled here after its end.
        ScriptingGCCollect();
    }
}
}
