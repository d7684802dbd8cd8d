// Text assets: their stored form and their reads by managed code.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace scripting_test
{
namespace
{
// Fixture that owns the assets its tests make: MakeAsset records each one and TearDown destroys
// them, so a test can hold plain references and leave early on a failed assertion without cleaning
// up.
class TextAssetTest : public ScriptingObjectTest
{
protected:
    void TearDown() override
    {
        for (TextAsset* asset : m_Assets)
            DestroyAndFreeObject(asset);
        ScriptingObjectTest::TearDown();
    }

    // Produces an asset that stays valid until TearDown. The reference points at the object
    // itself, not into m_Assets, so a second call cannot invalidate the first one.
    TextAsset& MakeAsset(const char* name, const std::string& text)
    {
        auto* asset = static_cast<TextAsset*>(Object::ProduceObject(TextAsset::s_ClassTypeRecord, &TextAsset::s_ClassTypeRecord,
                                                                    0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(name);
        // Data and size are passed together so that zero bytes inside the text survive; a plain C
        // string would end at the first one.
        asset->SetText(core::string(text.data(), text.size()));
        m_Assets.push_back(asset);
        return *asset;
    }

    static dynamic_array<uint8_t> StreamWrite(TextAsset& asset)
    {
        dynamic_array<uint8_t> bytes(kMemTest);
        MemoryCacheWriter sink(bytes);
        StreamWriteTransfer write;
        write.GetCachedWriter().InitWrite(sink);
        asset.TransferStreamWrite(write);
        // An EXPECT macro, since gtest's ASSERT macros return without a value and cannot be used
        // in a function that returns the array.
        EXPECT_TRUE(write.GetCachedWriter().CompleteWriting());
        return bytes;
    }

    static void BuildTree(TextAsset& asset, TypeTree& tree)
    {
        TypeTreeBuildTransfer build(tree);
        // The asset's fields are transferred inside the "Base" node, so paths such as "m_Script"
        // are looked up from the tree's root.
        build.BeginTransfer("Base", "TextAsset", &asset, 0);
        asset.TransferTypeTree(build);
        build.EndTransfer();
    }

    std::vector<TextAsset*> m_Assets;
};

TEST_F(TextAssetTest, TheTextIsStoredLengthPrefixedAndPaddedToFourBytes)
{
    TextAsset& source = MakeAsset("Note", std::string("abcde", 5));
    dynamic_array<uint8_t> bytes = StreamWrite(source);
    // "Note" (4 + 4 bytes), then 4 + 5 bytes of text and 3 of padding.
    ASSERT_EQ(bytes.size(), 8u + 12u);
    // The text's length starts at byte 8, after the name, and its characters at byte 12. Only the
    // lowest byte of the length is compared.
    EXPECT_EQ(bytes[8], 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 12), 5), "abcde");

    TextAsset& read = MakeAsset("", "");
    MemoryCacheReader input(bytes);
    StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemTest);
    transfer.GetCachedReader().InitRead(input, 0, bytes.size());
    read.TransferStreamRead(transfer);
    // The reader has to end at byte 20, past the padding, and not at 17 where the characters stop.
    EXPECT_EQ(transfer.GetCachedReader().End(), bytes.size());
    EXPECT_STREQ(read.GetName(), "Note");
    EXPECT_EQ(read.GetText(), source.GetText());
}

TEST_F(TextAssetTest, TheTypeTreeDescribesTheScriptAsACharacterStringAndReadsBackConverting)
{
    // The explicit length of 7 keeps the zero byte and "two"; without it the std::string would
    // hold just "one".
    TextAsset& source = MakeAsset("Lines", std::string("one\0two", 7));
    TypeTree tree(kMemTest);
    BuildTree(source, tree);
    TypeTreeCursor script = tree.Root().FindByPath("m_Script");
    ASSERT_FALSE(script.IsEmpty());
    EXPECT_STREQ(script.TypeName(), "string");
    EXPECT_EQ(script.Node().metaFlags & kStringCharacterArrayFlag, uint32_t(kStringCharacterArrayFlag));
    EXPECT_STREQ(script.FirstChild().TypeName(), "Array");
    // The alignment flag is masked out because the string's transfer may add it; what remains has
    // to be the flag inherited from m_Script.
    EXPECT_EQ(script.FirstChild().Node().metaFlags & ~uint32_t(kAlignBytesFlag), uint32_t(kStringCharacterArrayFlag));
    EXPECT_STREQ(script.FindByPath("Array.data").TypeName(), "char");
    EXPECT_FALSE(tree.Root().FindByPath("m_Name").IsEmpty());

    dynamic_array<uint8_t> bytes = StreamWrite(source);
    TextAsset& read = MakeAsset("", "");
    MemoryCacheReader input(bytes);
    ConvertingReadTransfer transfer(kNoTransferInstructionFlags, kMemTest);
    // The tree built from the same asset drives the read, so this checks the converting path with
    // matching layouts.
    transfer.InitRead(tree.Root(), 0, bytes.size()).InitRead(input, 0, bytes.size());
    transfer.BeginTransfer("Base", "TextAsset", nullptr, true);
    read.TransferConvertingRead(transfer);
    transfer.EndTransfer();
    EXPECT_EQ(read.GetText(), source.GetText()) << "the zero byte and what follows it are kept";
}

TEST_F(TextAssetTest, TheTextEndsAtAZeroByteWhileTheBytesDoNot)
{
    using Text = ScriptingStringPtr(ScriptingObjectPtr);
    using Bytes = ScriptingArrayPtr(ScriptingObjectPtr);
    TextAsset& mixed = MakeAsset("Mixed", std::string("head\0tail", 9));
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(&mixed);
    // The string stops at the zero byte, giving four characters, while the byte array below has
    // all 4 + 1 + 4 = 9.
    EXPECT_EQ(ScriptingStringToCoreString(CallInternal<Text>("FenraEngine.TextAsset::get_text()", wrapper)), "head");
    ScriptingArrayPtr bytes = CallInternal<Bytes>("FenraEngine.TextAsset::get_bytes()", wrapper);
    ASSERT_EQ(ScriptingArrayLength(bytes), 9);
    EXPECT_EQ(std::string(static_cast<const char*>(ScriptingArrayElementAddress(bytes, 0, 1)), 9), std::string("head\0tail", 9));

    ScriptingObjectPtr empty = GetOrCreateScriptingObject(&MakeAsset("Empty", ""));
    EXPECT_EQ(ScriptingStringToCoreString(CallInternal<Text>("FenraEngine.TextAsset::get_text", empty)), "");
    EXPECT_EQ(ScriptingArrayLength(CallInternal<Bytes>("FenraEngine.TextAsset::get_bytes", empty)), 0);
    // With its cached pointer cleared the wrapper stands for no native object, and the call has to
    // raise a managed exception rather than read through null.
    ScriptingObjectSetCachedPtr(empty, nullptr);
    EXPECT_EQ(RaisedMessage([&] { CallInternal<Text>("FenraEngine.TextAsset::get_text", empty); }), "NullReferenceException: ");
}
}
}
