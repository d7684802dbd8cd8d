/*
 * Checks three small managed types: names hashed to an id, the text of an asset, and references
 * that wrap a native pointer. The name tests need no native object. The text test binds a managed
 * asset to a native one and destroys the native side first, while the reference test sets the
 * pointer field directly.
 */
#include <gtest/gtest.h>

#include "Runtime/Export/Core/PropertyName.h"
#include "Runtime/Export/Core/TextAsset.h"
#include "Runtime/Export/Core/TrackedReference.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/TextAsset.h"

namespace export_test
{
namespace
{
using FenraEngine::PropertyName;

TEST_F(ManagedApiTest, PropertyNameIsTheCrc32OfTheName)
{
    const struct
    {
        const char* name;
        int32_t id;
    } cases[] = {{nullptr, 0}, {"", 0}, {"abc", static_cast<int32_t>(0x352441C2u)},
                   // Hashed over the UTF-8 bytes C3 A9, not the one UTF-16 unit.
                   {"\xC3\xA9", static_cast<int32_t>(0x0E048D3Eu)}};
    for (const auto& entry : cases)
    {
        orrery::String* name = entry.name != nullptr ? orrery::String::New(entry.name) : nullptr;
        // A null string and an empty one both give id 0, so the id cannot tell them apart.
        EXPECT_EQ(PropertyName::op_Implicit(name).id, entry.id) << (entry.name != nullptr ? entry.name : "null");
    }
    const PropertyName abc = PropertyName::op_Implicit(orrery::String::New("abc"));
    EXPECT_TRUE(abc == PropertyName::op_Implicit(0x352441C2));
    EXPECT_TRUE(abc.Equals(orrery::Box(PropertyName(abc.id))));
    // A boxed plain integer is not equal, even with the same value; the type has to match too.
    EXPECT_FALSE(abc.Equals(orrery::Box(abc.id)));
    EXPECT_FALSE(abc.Equals(nullptr));
    EXPECT_EQ(PropertyName(42).ToString()->ToUtf8(), "42");
}

TEST_F(ManagedApiTest, TextAssetTextStopsAtAZeroByteAndRaisesOnceDestroyed)
{
    auto* native = static_cast<::TextAsset*>(::Object::ProduceObject(::TextAsset::s_ClassTypeRecord,
                                                                     &::TextAsset::s_ClassTypeRecord, 0, kMemBaseObject,
                                                                     kCreateObjectDefault));
    // The length is passed because the literal holds a zero byte, where a plain C string would
    // end.
    native->SetText(core::string("ab\0cd", 5));
    auto* asset = static_cast<FenraEngine::TextAsset*>(BindScriptingObjectToNative(orrery::New<FenraEngine::TextAsset>(), *native));

    EXPECT_EQ(asset->get_text()->ToUtf8(), "ab");
    EXPECT_EQ(asset->ToString()->ToUtf8(), "ab");

    // The managed asset outlives its native object, and its next use must raise instead of reading
    // freed memory.
    DestroyAndFreeObject(native);
    EXPECT_EQ(RaisedMessage([&] { asset->get_text(); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(ManagedApiTest, TrackedReferencesAreEqualByPointerAndZeroEqualsNull)
{
    using FenraEngine::TrackedReference;
    auto* a = orrery::New<TrackedReference>();
    auto* b = orrery::New<TrackedReference>();
    EXPECT_TRUE(TrackedReference::op_Equality(a, b));
    // Null counts as pointer zero, so a live reference whose pointer is zero equals it. With
    // 0x1234 stored, the same comparison fails.
    EXPECT_TRUE(TrackedReference::op_Equality(a, nullptr));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, nullptr));
    EXPECT_TRUE(a->Equals(b));
    EXPECT_TRUE(a->Equals(nullptr));

    b->m_Ptr = 0x1234;
    EXPECT_FALSE(TrackedReference::op_Equality(a, b));
    EXPECT_FALSE(TrackedReference::op_Equality(nullptr, b));
    EXPECT_FALSE(b->Equals(nullptr));
    EXPECT_FALSE(b->Equals(orrery::String::New("x")));
    a->m_Ptr = 0x1234;
    EXPECT_TRUE(b->Equals(a));
    EXPECT_EQ(b->GetHashCode(), 0x1234);
}
}
}
