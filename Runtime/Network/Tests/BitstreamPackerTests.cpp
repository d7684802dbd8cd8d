// The packet value encodings bit for bit, and the packer's plain and delta
// modes written by one routine and read back by the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"

namespace
{
std::string Bits(const BitStream& stream)
{
    std::string bits;
    for (uint32_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        bits += (stream.GetData()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return bits;
}

struct State
{
    bool flag = false;
    char letter = 0;
    int32_t count = 0;
    float speed = 0;
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    NetworkViewID view;
};

void SerializeState(BitstreamPacker& packer, State& state)
{
    packer.SerializeBool(state.flag);
    packer.SerializeChar(state.letter);
    packer.SerializeInt(state.count);
    packer.SerializeFloat(state.speed, 0.05f);
    packer.SerializeVector(state.position, 0.0f);
    packer.SerializeQuaternion(state.rotation, 0.0f);
    packer.SerializeViewID(state.view);
}
}

TEST(BitstreamEncodingTest, ViewIdsTakeTheFormTheirKindAndRangeAllow)
{
    struct Case
    {
        NetworkViewID view;
        const char* bits;
    };
    const Case cases[] = {
        {{3, 7, 1}, "0000110000011100"},
        {{16, 7, 1}, "10000010000000000000000111000000"},
        {{0, 5, 0}, "0100000101000000"},
        {{0, 20000, 0}, "10100100000010011100000000000000"},
        {{0, 536870912, 0}, ""},
        {{40000, 1, 1}, ""},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        PackViewID(c.view, stream);
        EXPECT_EQ(Bits(stream), c.bits) << c.view.id;
        if (stream.GetNumberOfBitsUsed() == 0)
            continue;
        // Reads need 16 bits, so a short form is padded as the packets around it would.
        while (stream.GetNumberOfBitsUsed() < 16)
            stream.WriteBit(false);
        NetworkViewID back{9, 9, 9};
        EXPECT_TRUE(UnpackViewID(back, stream));
        EXPECT_EQ(back, c.view) << c.view.id;
    }
}

TEST(BitstreamEncodingTest, ShortOrWideViewIdFormsAreReadAsTheirPartSays)
{
    BitStream tooShort;
    tooShort.AppendBits("\x00", 8);
    NetworkViewID view{1, 2, 3};
    EXPECT_FALSE(UnpackViewID(view, tooShort));
    EXPECT_EQ(view, NetworkViewID());

    // The 64-bit form (1, 1, ...) reads nothing further and leaves zeros.
    BitStream wide;
    wide.WriteBit(true);
    wide.WriteBit(true);
    const uint8_t zeros[8] = {};
    wide.AppendBits(zeros, 62);
    EXPECT_TRUE(UnpackViewID(view, wide));
    EXPECT_EQ(view, NetworkViewID());

    BitStream truncatedWide;
    truncatedWide.WriteBit(true);
    truncatedWide.WriteBit(true);
    truncatedWide.AppendBits(zeros, 30);
    EXPECT_FALSE(UnpackViewID(view, truncatedWide));
}

TEST(BitstreamEncodingTest, IntegersAndFloatsTravelMostSignificantByteFirst)
{
    BitStream stream;
    PackInt32(0x01020304, stream);
    PackFloat(1.0f, stream);
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 8u);
    const uint8_t expected[8] = {1, 2, 3, 4, 0x3F, 0x80, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(stream.GetData()[i], expected[i]) << i;
    int32_t value = 0;
    float real = 0;
    EXPECT_TRUE(UnpackInt32(value, stream));
    EXPECT_TRUE(UnpackFloat(real, stream));
    EXPECT_EQ(value, 0x01020304);
    EXPECT_EQ(real, 1.0f);
    value = 77;
    EXPECT_FALSE(UnpackInt32(value, stream));
    EXPECT_EQ(value, 77);
}

TEST(BitstreamPackerTest, PlainModeReadsBackWhatWasWritten)
{
    State sent;
    sent.flag = true;
    sent.letter = 'q';
    sent.count = -123456;
    sent.speed = 3.5f;
    sent.position = Vector3f(1, -2, 3);
    sent.rotation = Quaternionf(0.5f, 0.5f, 0.5f, 0.5f);
    sent.view = {2, 40, 1};
    BitStream stream;
    BitstreamPacker writer(stream, nullptr, nullptr, 0, false);
    SerializeState(writer, sent);
    char bytes[3] = {'x', 'y', 'z'};
    writer.SerializeBytes(bytes, 3);
    EXPECT_TRUE(writer.HasChanged());
    // 1 + 8 + 32 + 32 + 96 + 128 + 16 bits, then the bytes.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 313u + 24u);

    State received;
    BitstreamPacker reader(stream, nullptr, nullptr, 0, true);
    SerializeState(reader, received);
    char back[3] = {};
    reader.SerializeBytes(back, 3);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(received.letter, 'q');
    EXPECT_EQ(received.count, -123456);
    EXPECT_EQ(received.position.y, -2.0f);
    EXPECT_EQ(received.rotation.w, 0.5f);
    EXPECT_EQ(received.view, sent.view);
    EXPECT_TRUE(received.flag);
    EXPECT_EQ(std::string(back, 3), "xyz");

    // Past the end: ok is cleared and the value kept.
    bool late = true;
    reader.SerializeBool(late);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_TRUE(late);
}

TEST(BitstreamPackerTest, DeltaModeSendsOneBitPerUnchangedValue)
{
    State first;
    first.count = 5;
    first.speed = 1.0f;
    first.view = {0, 9, 0};
    dynamic_array<uint8_t> sentState(kMemTempAlloc);
    BitStream firstPacket;
    BitstreamPacker firstWriter(firstPacket, &sentState, nullptr, 0, false);
    SerializeState(firstWriter, first);
    EXPECT_TRUE(firstWriter.HasChanged());
    ASSERT_EQ(sentState.size(), 1u + 1 + 4 + 4 + 12 + 16 + 12);

    // 1.04 is within 0.05 of 1.0: one 0 bit, and 1.0 stays in the state.
    State second = first;
    second.speed = 1.04f;
    dynamic_array<uint8_t> secondState(kMemTempAlloc);
    BitStream secondPacket;
    BitstreamPacker secondWriter(secondPacket, &secondState, sentState.data(), int32_t(sentState.size()), false);
    SerializeState(secondWriter, second);
    EXPECT_FALSE(secondWriter.HasChanged());
    EXPECT_EQ(Bits(secondPacket), std::string("0") + std::string(1 + 1 + 1 + 3 + 4 + 1, '0'));
    float kept = 0;
    std::memcpy(&kept, secondState.data() + 6, sizeof(kept));
    EXPECT_EQ(kept, 1.0f);

    // 1.08 is not: it is sent and the receiver gets it.
    State third = first;
    third.speed = 1.08f;
    third.flag = true;
    dynamic_array<uint8_t> thirdState(kMemTempAlloc);
    BitStream thirdPacket;
    BitstreamPacker thirdWriter(thirdPacket, &thirdState, secondState.data(), int32_t(secondState.size()), false);
    SerializeState(thirdWriter, third);
    EXPECT_TRUE(thirdWriter.HasChanged());

    State received = first;
    dynamic_array<uint8_t> receivedState(kMemTempAlloc);
    BitstreamPacker reader(thirdPacket, &receivedState, secondState.data(), int32_t(secondState.size()), true);
    SerializeState(reader, received);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(received.speed, 1.08f);
    EXPECT_TRUE(received.flag);
    EXPECT_EQ(received.count, 5);
    EXPECT_EQ(received.view, first.view);
    ASSERT_EQ(receivedState.size(), thirdState.size());
    EXPECT_EQ(std::memcmp(receivedState.data(), thirdState.data(), thirdState.size()), 0);
}

TEST(BitstreamPackerTest, DeltaReadTreatsAMissingPreviousStateAsZero)
{
    // Every value flagged unchanged: the reader takes the previous entries, zero past its end.
    BitStream packet;
    for (int i = 0; i < 4; ++i)
        packet.WriteBit(false);
    const uint8_t shortState[2] = {1, 'k'};
    dynamic_array<uint8_t> state(kMemTempAlloc);
    BitstreamPacker reader(packet, &state, shortState, 2, true);
    bool flag = true;
    char letter = 0;
    int32_t count = 8;
    float speed = 2;
    reader.SerializeBool(flag);
    reader.SerializeChar(letter);
    reader.SerializeInt(count);
    reader.SerializeFloat(speed, 0);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_FALSE(flag);
    EXPECT_EQ(letter, 'k');
    EXPECT_EQ(count, 0);
    EXPECT_EQ(speed, 0.0f);
    // No flag bit left: ok cleared, the value becomes the previous entry.
    int32_t more = 4;
    reader.SerializeInt(more);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(more, 0);
}

TEST(BitstreamPackerTest, ANanDifferenceCountsAsChanged)
{
    const float previous = 1.0f;
    dynamic_array<uint8_t> state(kMemTempAlloc);
    BitStream packet;
    BitstreamPacker writer(packet, &state, reinterpret_cast<const uint8_t*>(&previous), 4, false);
    float value = std::nanf("");
    writer.SerializeFloat(value, 1000.0f);
    EXPECT_TRUE(writer.HasChanged());
    EXPECT_EQ(packet.GetNumberOfBitsUsed(), 33u);
}
