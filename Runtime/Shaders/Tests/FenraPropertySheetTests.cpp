/*
 * Writes property sheets to bytes and reads them back as a plain stream, through the stored type
 * tree, with swapped bytes and from older layouts. In memory a sheet keys its textures, floats and
 * colours by property id, while the stored form uses names, so ordering, duplicates and unknown
 * names all matter at that border. StoredSheet writes forms that a real sheet cannot produce, and
 * the tests then read those into a FenraPropertySheet. Reading replaces a map that is present in
 * the data and leaves alone one that is absent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializedMap.h"
#include "Runtime/Shaders/Materials/FenraPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Tests/SerializedRecordForms.h"

namespace
{
int ID(const char* name)
{
    return FastPropertyName::GetID(name);
}

// The names of one stored map of floats, in stored order.
std::vector<std::string> StoredFloatNames(const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    StreamReadTransfer read;
    read.GetCachedReader().InitRead(source, 0, bytes.size());
    SerializedMap<core::string, FenraTexEnv> texEnvs;
    SerializedMap<core::string, float> floats;
    // The stream carries no field names to search by, so the textures have to be read, although
    // they are not used, to bring the reader to the floats. The colours after them are left
    // unread.
    read.Transfer(texEnvs, "m_TexEnvs");
    read.Transfer(floats, "m_Floats");
    read.GetCachedReader().End();
    std::vector<std::string> names;
    for (const auto& pair : floats.entries)
        names.push_back(pair.first.c_str());
    return names;
}

// A sheet as an older layout stored it: keys as "FastPropertyName" records
// (version 2), or a current sheet without its colours.
struct LegacyKey
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
    core::string name;
};

// Its maps are lists of pairs, so one name can be entered twice and the order is the one chosen by
// the test. Without kWithColors the member still exists but is not transferred, and so it is
// missing from the stored tree.
template<typename TKey, bool kWithColors>
struct StoredSheet
{
    static const char* GetTypeString() { return "FenraPropertySheet"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        if constexpr (kWithColors)
            transfer.Transfer(colors, "m_Colors");
    }
    // The default suits the older layout. Tests that store the current one have to set 3 before
    // storing.
    int16_t version = 2;
    SerializedMap<TKey, FenraTexEnv> texEnvs;
    SerializedMap<TKey, float> floats;
    SerializedMap<TKey, ColorRGBAf> colors;
};

// Doubling makes a remapped id differ from the original unless it is zero, and the list records
// which references the transfer visited.
class DoublingRemapper : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, uint32_t) override
    {
        seen.push_back(oldInstanceID);
        return oldInstanceID * 2;
    }
    std::vector<int> seen;
};
}

TEST(FenraPropertySheet, WritesEntriesInNameOrderWhateverTheirIDs)
{
    FenraPropertySheet sheet;
    // The names are entered out of alphabetical order. Ids follow the order of registration, so
    // writing in id order would give a different list from the one expected below.
    for (const char* name : {"_SrcBlend", "_Shininess", "_DstBlend", "_Cutoff"})
        sheet.m_Floats[ID(name)] = 1.0f;
    sheet.m_Colors[ID("_Color")] = ColorRGBAf(1, 0, 0, 1);
    sheet.m_Colors[ID("_ClipRect")] = ColorRGBAf(0, 0, 1, 1);
    const dynamic_array<uint8_t> bytes = StreamWriteRecord(sheet);
    EXPECT_EQ(StoredFloatNames(bytes), (std::vector<std::string>{"_Cutoff", "_DstBlend", "_Shininess", "_SrcBlend"}));
    // Upper case sorts first: "_ClipRect" before "_Color".
    const std::string all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_LT(all.find("_ClipRect"), all.find("_Color"));
    // An empty map is its count alone.
    FenraPropertySheet empty;
    // Three maps with a four-byte count each make 12 bytes.
    EXPECT_EQ(StreamWriteRecord(empty).size(), 12u);
}

TEST(FenraPropertySheet, RoundTripsInEveryForm)
{
    FenraPropertySheet sheet;
    FenraTexEnv& texEnv = sheet.m_TexEnvs[ID("_MainTex")];
    texEnv.m_Scale = Vector2f(2.0f, 3.0f);
    texEnv.m_Offset = Vector2f(0.5f, -0.5f);
    texEnv.m_Texture.instanceID = 1234;
    // Naming the entry is enough to create it with its defaults, and the scale of 1 checked later
    // shows that those defaults survive storing.
    sheet.m_TexEnvs[ID("_BumpMap")];
    sheet.m_Floats[ID("_Glossiness")] = 0.75f;
    sheet.m_Colors[ID("_EmissionColor")] = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    const dynamic_array<uint8_t> written = StreamWriteRecord(sheet);

    // A failed ASSERT leaves this lambda but not the test around it, so the later forms are still
    // tried. The size is checked first because at() throws when a name is missing.
    auto expectSheet = [](const FenraPropertySheet& read) {
        ASSERT_EQ(read.m_TexEnvs.size(), 2u);
        const FenraTexEnv& main = read.m_TexEnvs.at(ID("_MainTex"));
        EXPECT_EQ(main.m_Scale.y, 3.0f);
        EXPECT_EQ(main.m_Offset.y, -0.5f);
        EXPECT_EQ(main.m_Texture.instanceID, 1234);
        EXPECT_EQ(read.m_TexEnvs.at(ID("_BumpMap")).m_Scale.x, 1.0f);
        EXPECT_EQ(read.m_Floats.at(ID("_Glossiness")), 0.75f);
        EXPECT_EQ(read.m_Colors.at(ID("_EmissionColor")).b, 0.3f);
    };
    FenraPropertySheet streamed;
    EXPECT_TRUE(StreamReadRecord(written, streamed));
    expectSheet(streamed);

    const StoredForm stored = StoreRecord(sheet, "FenraPropertySheet");
    EXPECT_EQ(stored.tree.Root().Node().version, 3);
    EXPECT_STREQ(stored.tree.Root().FindByPath("m_TexEnvs.Array.data.second.m_Texture").TypeName(), "PPtr<Texture>");
    FenraPropertySheet converted;
    ConvertingReadRecord(stored, converted);
    expectSheet(converted);
    FenraPropertySheet swapped;
    // The same stored record with its byte order reversed. The flag tells the read to swap the
    // values back, so the data and the flag have to go together.
    ConvertingReadRecord(SwappedForm(stored), swapped, kTransferSwapBytes);
    expectSheet(swapped);

    DoublingRemapper remapper;
    PPtrRemapTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&remapper);
    // Remapping changes the sheet in place, so it has to come after the comparison that still
    // expects 1234.
    converted.TransferPPtrRemap(remap);
    // Both texture entries are visited, including _BumpMap, to which no texture was assigned.
    EXPECT_EQ(remapper.seen.size(), 2u);
    EXPECT_EQ(converted.m_TexEnvs.at(ID("_MainTex")).m_Texture.instanceID, 2468);
}

TEST(FenraPropertySheet, ReadsKeepTheFirstEntryOfANameAndRegisterNewNames)
{
    StoredSheet<core::string, true> stored;
    stored.version = 3;
    // The two values differ so that the surviving entry can be recognised: 1.0 means the first was
    // kept, 2.0 would mean that the second had overwritten it.
    stored.floats.entries.push_back({core::string("_SheetTestTwice"), 1.0f});
    stored.floats.entries.push_back({core::string("_SheetTestTwice"), 2.0f});
    const StoredForm form = StoreRecord(stored, "FenraPropertySheet");

    FenraPropertySheet streamed;
    // An entry from before the read must be gone afterwards. The size of 1 checked below covers
    // both this and the duplicate.
    streamed.m_Floats[ID("_Stale")] = 9.0f;
    EXPECT_TRUE(StreamReadRecord(form.bytes, streamed));
    ASSERT_EQ(streamed.m_Floats.size(), 1u);
    EXPECT_EQ(streamed.m_Floats.at(ID("_SheetTestTwice")), 1.0f);

    FenraPropertySheet converted;
    ConvertingReadRecord(form, converted);
    ASSERT_EQ(converted.m_Floats.size(), 1u);
    EXPECT_EQ(converted.m_Floats.at(ID("_SheetTestTwice")), 1.0f);
}

TEST(FenraPropertySheet, OlderStoredFormsRead)
{
    // Version 2: keys as records with a "name".
    StoredSheet<LegacyKey, true> legacy;
    legacy.texEnvs.entries.push_back({LegacyKey{"_MainTex"}, FenraTexEnv{}});
    legacy.floats.entries.push_back({LegacyKey{"_Cutoff"}, 0.5f});
    legacy.colors.entries.push_back({LegacyKey{"_Color"}, ColorRGBAf(1, 1, 0, 1)});
    StoredSheet<core::string, true> current;
    current.version = 3;
    current.texEnvs.entries.push_back({core::string("_MainTex"), FenraTexEnv{}});
    current.floats.entries.push_back({core::string("_Cutoff"), 0.5f});
    current.colors.entries.push_back({core::string("_Color"), ColorRGBAf(1, 1, 0, 1)});

    // Both layouts pass through the converting read, where the stored tree describes what the keys
    // look like. Equal names give equal ids, so the resulting maps can be compared directly.
    FenraPropertySheet fromLegacy;
    ConvertingReadRecord(StoreRecord(legacy, "FenraPropertySheet"), fromLegacy);
    FenraPropertySheet fromCurrent;
    ConvertingReadRecord(StoreRecord(current, "FenraPropertySheet"), fromCurrent);
    EXPECT_EQ(fromLegacy.m_Floats, fromCurrent.m_Floats);
    EXPECT_EQ(fromLegacy.m_TexEnvs.count(ID("_MainTex")), 1u);
    EXPECT_EQ(fromLegacy.m_Colors.at(ID("_Color")).b, 0.0f);
    EXPECT_EQ(fromLegacy.m_Colors.size(), fromCurrent.m_Colors.size());

    // A tree without "m_Colors" leaves the colours as they were.
    StoredSheet<core::string, false> withoutColors;
    withoutColors.version = 3;
    withoutColors.floats.entries.push_back({core::string("_Cutoff"), 0.25f});
    FenraPropertySheet sheet;
    sheet.m_Colors[ID("_Color")] = ColorRGBAf(0, 1, 0, 1);
    // The counterpart to the colour above: floats are part of the stored tree, so this entry is
    // replaced by the stored _Cutoff, while the colour stays.
    sheet.m_Floats[ID("_Stale")] = 9.0f;
    ConvertingReadRecord(StoreRecord(withoutColors, "FenraPropertySheet"), sheet);
    EXPECT_EQ(sheet.m_Colors.at(ID("_Color")).g, 1.0f);
    ASSERT_EQ(sheet.m_Floats.size(), 1u);
    EXPECT_EQ(sheet.m_Floats.at(ID("_Cutoff")), 0.25f);
}
