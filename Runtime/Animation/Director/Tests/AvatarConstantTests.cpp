// The human description and the avatar constant: defaults, stored forms and
// the upgrades of data stored by their earlier versions.

#include <gtest/gtest.h>

#include "Runtime/Animation/Director/AvatarConstant.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Animation/Director/Tests/BlobTransferSupport.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra;
using kinetra::human::Human;
using kinetra::memory::ChainedAllocator;

// A human's bone table as an earlier version stored it.
struct StoredBoneTable
{
    // These defaults are the one case below in which the table is shifted on reading; the test
    // sets both fields anew for each case.
    int16_t version = 1;
    int32_t entries = 24;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        dynamic_array<int32_t> bones(kMemTempAlloc);
        // Entry i holds 100 + i, so a value read back tells which stored slot it came from: 24
        // entries give 100 to 123, and 25 give 100 to 124.
        for (int32_t i = 0; i < entries; ++i)
            bones.push_back(100 + i);
        StaticVectorNode node{&bones};
        transfer.Transfer(node, "m_HumanBoneIndex");
        dynamic_array<int32_t> hand(kMemTempAlloc);
        // Ten entries are fewer than a hand's table holds, so the slots after them must keep their
        // defaults. Each value equals its own position.
        for (int32_t i = 0; i < 10; ++i)
            hand.push_back(i);
        // The right hand is left out of the stored data, which lets the test see what an absent
        // hand reads as.
        HandNode left{&hand};
        transfer.Transfer(left, "m_LeftHand");
    }
    // Gives a borrowed dynamic array the stored type name "staticvector", so the data looks like a
    // fixed table while its length can still vary from case to case.
    struct StaticVectorNode
    {
        dynamic_array<int32_t>* values;
        static const char* GetTypeString() { return "staticvector"; }
        template<typename T>
        void Transfer(T& transfer)
        {
            transfer.TransferSTLStyleArray(*values);
        }
    };
    // "OffsetPtr" > "data" ("Hand") > "m_HandBoneIndex".
    struct HandNode
    {
        dynamic_array<int32_t>* values;
        static const char* GetTypeString() { return "OffsetPtr"; }
        struct Hand
        {
            dynamic_array<int32_t>* values;
            static const char* GetTypeString() { return "Hand"; }
            template<typename T>
            void Transfer(T& transfer)
            {
                StaticVectorNode node{values};
                transfer.Transfer(node, "m_HandBoneIndex");
            }
        };
        template<typename T>
        void Transfer(T& transfer)
        {
            Hand hand{values};
            transfer.Transfer(hand, "data");
        }
    };
};

TEST(HumanTest, ANewHumanHasNormalisedMassesAndUnmappedBones)
{
    Human human;
    float total = 0.0f;
    for (float mass : human.m_HumanBoneMass)
        total += mass;
    // Rounding in the separate shares can leave their sum slightly off 1, hence the tolerance.
    EXPECT_NEAR(total, 1.0f, 1e-6f);
    // A bone's entry is its share of the whole body: 12 out of 82.5, about 0.1455.
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[0], 12.0f / 82.5f);
    EXPECT_EQ(human.m_HumanBoneMass[22] + human.m_HumanBoneMass[23] + human.m_HumanBoneMass[24], 0.0f);
    EXPECT_EQ(human.m_HumanBoneIndex[24], -1);
    EXPECT_EQ(human.m_ColliderIndex[0], -1);
    EXPECT_EQ(human.m_ArmStretch, 0.05f);
    EXPECT_STREQ(human::kHumanBoneNames[human::kUpperChestBone], "UpperChest");
}

TEST(HumanTest, NullHandsAreWrittenUnmappedAndKept)
{
    ChainedAllocator allocator(kMemAnimation);
    Human human;
    human.m_HumanBoneIndex[3] = 7;
    // Storing changes its source: the hands start out null and the write gives this human default
    // ones, so the next checks look at the original object.
    const BlobForm stored = StoreBlob(human, "Human", allocator);
    ASSERT_FALSE(human.m_LeftHand.IsNull() || human.m_RightHand.IsNull());
    // Slot 14 is the last one, as the 60 table bytes counted below are 15 entries of 4 bytes.
    EXPECT_EQ(human.m_RightHand->m_HandBoneIndex[14], -1);
    // Root 40, empty skeleton 12 and pose 4, two hands 4 + 60, no handles or colliders, three tables 4 + 100,
    // eight floats, three bools and a pad byte.
    EXPECT_EQ(stored.bytes.size(), 40u + 12u + 4u + 2u * 64u + 8u + 3u * 104u + 32u + 4u);
    Human back;
    // The 7 differs from the unmapped default of -1, so finding it shows that the table was read
    // and not just left as constructed.
    StreamReadBlob(stored, back, allocator);
    EXPECT_EQ(back.m_HumanBoneIndex[3], 7);
    ASSERT_FALSE(back.m_LeftHand.IsNull());
    EXPECT_EQ(back.m_LeftHand->m_HandBoneIndex[0], -1);
}

TEST(HumanTest, AFirstVersionTableGainsTheUpperChestAndAShortHandTableKeepsTheRest)
{
    ChainedAllocator allocator(kMemAnimation);
    const struct
    {
        int16_t version;
        int32_t entries;
        bool shifted;
    } cases[] = {{1, 24, true}, {2, 24, false}, {1, 25, false}};
    // Version and length decide together: the shift needs version 1 and 24 entries. A version 2
    // table of 24 is merely short, and a version 1 table of 25 already has the extra slot.
    for (const auto& c : cases)
    {
        StoredBoneTable old;
        old.version = c.version;
        old.entries = c.entries;
        const BlobForm stored = StoreBlob(old, "Human", allocator);
        Human human;
        ConvertingReadBlob(stored, human, "Human", allocator);
        EXPECT_EQ(human.m_HumanBoneIndex[8], 108) << c.version << " " << c.entries;
        if (c.shifted)
        {
            // Slot 9 is the inserted one. Stored entry 9 (109) moves to slot 10 and stored entry
            // 23 (123) to slot 24, while slots up to 8 stay where they were.
            EXPECT_EQ(human.m_HumanBoneIndex[9], -1);
            EXPECT_EQ(human.m_HumanBoneIndex[10], 109);
            EXPECT_EQ(human.m_HumanBoneIndex[24], 123);
        }
        else
        {
            EXPECT_EQ(human.m_HumanBoneIndex[9], 109);
            // With 25 entries the last slot gets 100 + 24 = 124; with 24 unshifted entries nothing
            // reaches it and the default -1 remains.
            EXPECT_EQ(human.m_HumanBoneIndex[24], c.entries == 25 ? 124 : -1);
        }
        ASSERT_FALSE(human.m_LeftHand.IsNull());
        EXPECT_EQ(human.m_LeftHand->m_HandBoneIndex[9], 9);
        EXPECT_EQ(human.m_LeftHand->m_HandBoneIndex[10], -1);
        EXPECT_TRUE(human.m_RightHand.IsNull()) << "not stored";
    }
}

// Builds a single chain in which node 0 has parent -1 and each later node hangs on the one before
// it. With 6 nodes and a first ID of 10, node 5 has parent 4 and ID 15, the numbers checked
// further down.
skeleton::Skeleton* MakeSkeleton(uint32_t nodes, uint32_t firstID, memory::Allocator& allocator)
{
    skeleton::Skeleton* made = skeleton::CreateSkeleton(nodes, 1, allocator);
    for (uint32_t i = 0; i < nodes; ++i)
    {
        made->m_Node[i].m_ParentId = int32_t(i) - 1;
        made->m_ID[i] = firstID + i;
    }
    return made;
}

// An avatar constant as a given version stored it.
struct StoredAvatar
{
    int16_t version = 1;
    AvatarConstant fields;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        fields.Transfer(transfer);
        // Set after the fields' own transfer, so that the case's version is the last one given for
        // this node.
        transfer.SetVersion(version);
    }
};

TEST(AvatarConstantTest, EarlierVersionsGainTheirRootMotionSkeletonAndReverseMap)
{
    ChainedAllocator allocator(kMemAnimation);
    const struct
    {
        int16_t version;
        int32_t rootMotionBone;
        bool human;
        bool rootMotionBuilt;
        bool reverseBuilt;
    } cases[] = {
        {1, -1, false, false, false}, {1, 2, false, true, false}, {2, 2, true, false, true},
        {2, 2, false, false, false},  {3, 2, true, false, false},
    };
    // A version 1 avatar gets its root-motion skeleton built if it names a root-motion bone, and a
    // version 2 avatar gets its reverse map if it has a human. Version 3 data stays as read even
    // with both a bone and a human.
    for (const auto& c : cases)
    {
        StoredAvatar old;
        old.version = c.version;
        AvatarConstant& avatar = old.fields;
        avatar.m_AvatarSkeleton.Set(MakeSkeleton(6, 10, allocator));
        avatar.m_AvatarSkeletonPose.Set(skeleton::CreateSkeletonPose(*avatar.m_AvatarSkeleton, allocator));
        // A recognisable value in one node, which must reappear in the root-motion pose if that
        // pose was really taken from the avatar's.
        avatar.m_AvatarSkeletonPose->m_X[4].t.x = 4.0f;
        avatar.m_RootMotionBoneIndex = c.rootMotionBone;
        if (c.human)
        {
            avatar.m_Human.Set(allocator.Construct<Human>());
            avatar.m_Human->m_Skeleton.Set(MakeSkeleton(3, 90, allocator));
            // Human nodes 0, 1, 2 stand for avatar nodes 4, -1, 0.
            avatar.m_HumanSkeletonIndexCount = 3;
            int32_t* map = NewBlobElements<int32_t>(3, allocator);
            map[0] = 4;
            map[1] = -1;
            map[2] = 0;
            avatar.m_HumanSkeletonIndexArray.Set(map);
        }
        const BlobForm stored = StoreBlob(old, "AvatarConstant", allocator);
        AvatarConstant read;
        ConvertingReadBlob(stored, read, "AvatarConstant", allocator);
        const std::string label = "version " + std::to_string(c.version);
        EXPECT_EQ(read.m_RootMotionBoneIndex, c.rootMotionBone) << label;
        // The pointer is set even when nothing was built; an empty skeleton of 0 nodes then stands
        // behind it.
        ASSERT_FALSE(read.m_RootMotionSkeleton.IsNull()) << label;
        if (c.rootMotionBuilt)
        {
            ASSERT_EQ(read.m_RootMotionSkeleton->m_NodeCount, 6u);
            EXPECT_EQ(read.m_RootMotionSkeleton->m_ID[5], 15u);
            EXPECT_EQ(read.m_RootMotionSkeleton->m_Node[5].m_ParentId, 4);
            EXPECT_EQ(read.m_RootMotionSkeletonPose->m_X[4].t.x, 4.0f);
            ASSERT_EQ(read.m_RootMotionSkeletonIndexCount, 6u);
            // The root-motion skeleton matches the avatar's node for node here, so its index map
            // is the identity.
            EXPECT_EQ(read.m_RootMotionSkeletonIndexArray[3], 3);
        }
        else
        {
            EXPECT_EQ(read.m_RootMotionSkeleton->m_NodeCount, 0u) << label << ": left as read";
            EXPECT_EQ(read.m_RootMotionSkeletonIndexCount, 0u) << label;
        }
        if (c.reverseBuilt)
        {
            ASSERT_EQ(read.m_HumanSkeletonReverseIndexCount, 6u);
            // The map {4, -1, 0} turned round: avatar node 4 gets human node 0, avatar node 0 gets
            // human node 2, and the -1 entry writes nothing. Avatar nodes without a human node
            // hold -1.
            const int32_t expected[] = {2, -1, -1, -1, 0, -1};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(read.m_HumanSkeletonReverseIndexArray[uint32_t(i)], expected[i]) << i;
        }
        else
        {
            EXPECT_EQ(read.m_HumanSkeletonReverseIndexCount, 0u) << label;
        }
    }
}

TEST(AvatarConstantTest, AHumanMapPointingOutsideTheAvatarIsNotReversed)
{
    ChainedAllocator allocator(kMemAnimation);
    StoredAvatar old;
    old.version = 2;
    AvatarConstant& avatar = old.fields;
    avatar.m_AvatarSkeleton.Set(MakeSkeleton(2, 10, allocator));
    avatar.m_Human.Set(allocator.Construct<Human>());
    avatar.m_Human->m_Skeleton.Set(MakeSkeleton(2, 10, allocator));
    avatar.m_HumanSkeletonIndexCount = 2;
    int32_t* map = NewBlobElements<int32_t>(2, allocator);
    map[0] = 0;
    // The avatar has nodes 0 and 1, so 9 would have no slot in a reverse map with one entry per
    // avatar node.
    map[1] = 9;
    avatar.m_HumanSkeletonIndexArray.Set(map);
    const BlobForm stored = StoreBlob(old, "AvatarConstant", allocator);
    AvatarConstant read;
    ConvertingReadBlob(stored, read, "AvatarConstant", allocator);
    // One bad entry drops the whole reverse map, including the valid entry 0, instead of leaving
    // it half filled.
    EXPECT_EQ(read.m_HumanSkeletonReverseIndexCount, 0u);
    EXPECT_TRUE(read.m_HumanSkeletonReverseIndexArray.IsNull());
}

// Skeletons under their old names.
struct RenamedAvatar
{
    OffsetPtr<skeleton::Skeleton> skeleton;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Version 3 keeps the upgrades of earlier versions out of this test, so what arrives is
        // due to the renaming alone.
        transfer.SetVersion(3);
        TransferOffsetPtr(skeleton, "m_Skeleton", transfer);
    }
};

TEST(AvatarConstantTest, AStoredAvatarRoundTripsAndOldNamesAreRead)
{
    // Must run before the converting read, which otherwise has no link between the stored
    // "m_Skeleton" and m_AvatarSkeleton.
    RegisterAvatarConstantRenames();
    ChainedAllocator allocator(kMemAnimation);
    RenamedAvatar old;
    old.skeleton.Set(MakeSkeleton(2, 1, allocator));
    const BlobForm renamed = StoreBlob(old, "AvatarConstant", allocator);
    AvatarConstant fromOld;
    ConvertingReadBlob(renamed, fromOld, "AvatarConstant", allocator);
    ASSERT_FALSE(fromOld.m_AvatarSkeleton.IsNull());
    EXPECT_EQ(fromOld.m_AvatarSkeleton->m_NodeCount, 2u);
    EXPECT_TRUE(fromOld.m_Human.IsNull()) << "a generic avatar";

    AvatarConstant avatar;
    avatar.m_RootMotionBoneIndex = 1;
    avatar.m_RootMotionBoneX.t.y = 2.0f;
    // Count and array are separate fields and have to be set together, here one ID in an array of
    // one.
    avatar.m_SkeletonNameIDCount = 1;
    avatar.m_SkeletonNameIDArray.Set(NewBlobElements<uint32_t>(1, allocator));
    avatar.m_SkeletonNameIDArray[0] = 55;
    const BlobForm stored = StoreBlob(avatar, "AvatarConstant", allocator);
    // A null human does not survive writing: the source object is given a default one, so the
    // generic avatar above stays without a human only because its stored form never had that
    // field.
    EXPECT_FALSE(avatar.m_Human.IsNull()) << "writing made a default human";
    AvatarConstant back;
    // The read returns how many bytes it used; equality with the stored size shows that both
    // directions agree on the layout to the end.
    EXPECT_EQ(StreamReadBlob(stored, back, allocator), stored.bytes.size());
    EXPECT_EQ(back.m_RootMotionBoneX.t.y, 2.0f);
    EXPECT_EQ(back.m_SkeletonNameIDArray[0], 55u);
    EXPECT_EQ(back.m_Human->m_Scale, 1.0f);
}
}
}
