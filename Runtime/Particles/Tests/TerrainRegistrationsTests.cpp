// The terrain, tree and tilemap registrations the runtime's start makes: the
// messages with their options and parameters, the renderer node pool and the
// sixteen empty vertex buffer records.

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Particles/TerrainRegistrations.h"
#include "Runtime/Utilities/FixedBlockPool.h"

// Checks what the runtime's start has left behind, without registering or starting anything
// itself. The first test reads each message directly and then looks for it in the global message
// list by address, so an equal copy in the list would not count. The second goes through the
// accessors of the pool and of the vertex buffer records, and holds only when the start ran before
// the tests.
TEST(TerrainRegistrationsTest, TheMessagesJoinTheMessageListWithTheirOptionsAndParameters)
{
    const EngineMessageList& list = GetEngineMessageList();
    const auto listed = [&list](const EngineMessage& message) {
        return std::find(list.begin(), list.end(), &message) != list.end();
    };
    EXPECT_STREQ(kOnTerrainChangedMessage.name, "OnTerrainChanged");
    EXPECT_EQ(kOnTerrainChangedMessage.options, kMessageForScripts);
    EXPECT_EQ(kOnTerrainChangedMessage.parameterClass, &PlainType::Int) << "the parameter of OnAnimatorIK";
    EXPECT_STREQ(kOnTerrainChangedMessage.scriptParameterTypeName, "TerrainChangedFlags");
    EXPECT_STREQ(kOnTilemapChangedMessage.name, "OnTilemapChanged");
    EXPECT_EQ(kOnTilemapChangedMessage.options, kMessageOptionNone);
    EXPECT_EQ(kOnTilemapChangedMessage.scriptParameterTypeName, nullptr);
    EXPECT_STREQ(kOnTilemapTilePreChangeMessage.name, "kOnTilemapTilePreChange");
    EXPECT_STREQ(kOnTilemapTileChangedMessage.name, "kOnTilemapTileChanged");
    EXPECT_EQ(kOnTilemapTilePreChangeMessage.parameterClass, kOnTilemapTileChangedMessage.parameterClass);
    // These are pointer comparisons: the two tile messages share one parameter class, and the
    // message for the whole tilemap has another.
    EXPECT_NE(kOnTilemapChangedMessage.parameterClass, kOnTilemapTileChangedMessage.parameterClass);
    for (const EngineMessage* message : {&kOnTerrainChangedMessage, &kOnTilemapChangedMessage,
                                         &kOnTilemapTilePreChangeMessage, &kOnTilemapTileChangedMessage})
        EXPECT_TRUE(listed(*message)) << message->name;
}

TEST(TerrainRegistrationsTest, ThePoolAndTheSixteenRecordsStandOnceTheRuntimeHasStarted)
{
    const FixedBlockPool* pool = GetQuadTreeNodeRendererPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetBlockSize(), 320);
    EXPECT_EQ(pool->GetPageSize(), 4096) << "3600 bytes asked, one whole page";
    // The blocks are counted over the rounded page: 12 × 320 = 3840 fits in 4096, while the 3600
    // bytes asked for would hold only 11.
    EXPECT_EQ(pool->GetBlocksPerPage(), 12);
    for (int i = 0; i < kTerrainVertexBufferRecordCount; ++i)
    {
        const TerrainVertexBufferRecord* record = GetTerrainVertexBufferRecord(i);
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->count, 0u);
        EXPECT_EQ(record->buffer, nullptr);
    }
    // Valid indices run from 0 to the count less one; the first index past the end and a negative
    // one both give null instead of a record.
    EXPECT_EQ(GetTerrainVertexBufferRecord(kTerrainVertexBufferRecordCount), nullptr);
    EXPECT_EQ(GetTerrainVertexBufferRecord(-1), nullptr);
}
