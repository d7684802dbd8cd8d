/*
 * Writes commands into a stream and reads them back on the same thread, then checks bytes, sizes
 * and the calls that reach a device which logs each call as text. Most tests write to the
 * fixture's growable stream, let Replay run it through the worker and compare the log. The others
 * use a fixed-size ring of their own, so that wrapping, chunking and single steps of the worker
 * can be seen. Where a command must be refused, a plain command such as SetViewport follows it:
 * its correct log entry shows that the refused payload was read to its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// A worker without a thread over a recording device, which it owns.
struct WorkerOnRecordingDevice
{
    WorkerOnRecordingDevice()
    {
        // Created in the body, when every member exists, since the device writes to `log` for as
        // long as it lives.
        device = FENRA_NEW(RecordingGfxDevice, kMemGfxDevice)(log);
        worker.SetDevice(device);
    }

    // Replays what was written to the growable stream, ended like a display list.
    void Replay()
    {
        // The end command stops the replay. The buffer is passed from its start, so a second
        // Replay on one fixture would run the earlier commands again.
        WriteGfxCommand(recorded, GfxCmdDisplayListEnd{});
        worker.ReplayBuffer(recorded.GetBuffer(), recorded.GetCurrentSize());
    }

    // Declared before `worker` and so destroyed after it: the device that the worker owns still
    // refers to this vector.
    std::vector<std::string> log;
    GfxDeviceWorker worker{nullptr};
    RecordingGfxDevice* device;
    ThreadedStreamBuffer recorded{ThreadedStreamBuffer::kModeGrowable, 0, kMemTest};
};
}

TEST(GfxCommandStream, AnItemPassingTheRingsEndLandsAtItsStartOnBothSides)
{
    WorkerOnRecordingDevice fixture;
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 256, kMemTest);
    GfxCommandWriter writer(ring);
    GfxCommandReader reader(ring, fixture.worker);
    // 63 values of 4 bytes fill bytes 0 to 251 and leave 4 free at the end, too few for the
    // pointer that follows.
    for (uint32_t i = 0; i < 63; ++i)
        writer(i);
    ring.WriteSubmitData();
    for (uint32_t i = 0; i < 63; ++i)
    {
        uint32_t value = 0;
        reader(value);
        EXPECT_EQ(i, value);
    }
    // The pointer goes to bytes 0 to 7, which belong to the first two integers until the reader
    // releases them. Writer and reader share this thread, so nobody else could free the space
    // while the writer needs it.
    ring.ReadReleaseData();

    // 8-aligned, it would start at 256 and end at 264.
    const void* pointer = reinterpret_cast<const void*>(uintptr_t(0x1122334455667788));
    writer(pointer);
    ring.WriteSubmitData();
    // Looks at the ring's memory itself, because a writer and a reader that agreed on a wrong
    // place would still return the right pointer.
    EXPECT_EQ(0, std::memcmp(ring.GetBuffer(), &pointer, sizeof(pointer)));
    const void* read = nullptr;
    reader(read);
    EXPECT_TRUE(reader.ok);
    EXPECT_EQ(pointer, read);
}

TEST(GfxCommandStream, AnItemCutOffByTheStreamsEndReadsAsItsTypesDefaults)
{
    WorkerOnRecordingDevice fixture;
    // Eight bytes are too few for the handle, which holds an id and a pointer. They are not zero,
    // so a partial copy would show up as id 7.
    const uint32_t bytes[2] = {7, 7};
    ThreadedStreamBuffer truncated(bytes, sizeof(bytes));
    GfxCommandReader reader(truncated, fixture.worker);
    DynamicVBOChunkHandle chunk;
    // Neither the default -1 nor the stream's 7, so a handle left untouched by the failed read is
    // noticed as well.
    chunk.id = 3;
    LogCapture log;
    reader(chunk);
    EXPECT_FALSE(reader.ok);
    EXPECT_EQ(chunk.id, -1) << "no chunk, rather than chunk 0";
    EXPECT_EQ(chunk.vertexPointer, nullptr);
}

TEST(GfxCommandStream, AListedCallsPayloadIsItsArgumentsAsItemsOrAsOneRecord)
{
    WorkerOnRecordingDevice fixture;
    // Items: each argument at its own alignment, the boolean as 32 bits.
    WriteGfxCommand(fixture.recorded, GfxCmdReuseColorSurfaceFromPool{nullptr, 3, 4, true, 0.5f});
    // One record: aligned as a whole by its 64-bit field, so its first field starts 8-aligned too.
    WriteGfxCommand(fixture.recorded, GfxCmdRegisterNativeTexture{7, intptr_t(0x1234)});
    const auto* bytes = static_cast<const uint8_t*>(fixture.recorded.GetBuffer());
    // Copies four bytes out instead of casting the pointer. For the 64-bit native texture at 48
    // this is the low half, which holds all of 0x1234.
    auto at = [&](uint32_t offset) {
        uint32_t value = 0;
        std::memcpy(&value, bytes + offset, sizeof(value));
        return value;
    };
    // id, pad, surface, first, second, flag, scale | id, pad, texture, pad, native texture
    ASSERT_EQ(32u + 24u, fixture.recorded.GetCurrentSize());
    // The surface pointer needs 8-alignment, so it takes bytes 8 to 15 after the id and its
    // padding. The values follow at 16, 20 and 24 and the scale at 28, which ends the command at
    // 32. There the second id starts, and its record begins at 40, the next multiple of 8.
    EXPECT_EQ(uint32_t(kGfxCmd_ReuseColorSurfaceFromPool), at(0));
    EXPECT_EQ(3u, at(16));
    EXPECT_EQ(4u, at(20));
    EXPECT_EQ(1u, at(24));
    EXPECT_EQ(uint32_t(kGfxCmd_RegisterNativeTexture), at(32));
    EXPECT_EQ(7u, at(40));
    EXPECT_EQ(0x1234u, at(48));

    fixture.Replay();
    // The log prints the native texture in decimal: 0x1234 is 4660.
    EXPECT_EQ((std::vector<std::string>{"ReuseColorSurfaceFromPool(null,3,4,1,0.5)", "RegisterNativeTexture(7,4660)"}),
              fixture.log);
}

TEST(GfxCommandStream, DataBlocksUpToHalfTheRingGoInlineLargerOnesInChunks)
{
    struct BlockCase
    {
        uint32_t size;
        // Inline: the bytes; chunked: a length word and 1024 chunks of 4096 bytes and one of 1 byte, rounded.
        uint32_t streamBytes;
    };
    // Half of the 8388608-byte ring is 4194304, the last size that goes inline. One byte more
    // takes 4 + 4194304 + 4 = 4194312 bytes, as the single byte of the last chunk is rounded up to
    // 4.
    const BlockCase cases[] = {{4194304, 4194304}, {4194305, 4 + 1024 * 4096 + 4}};
    for (const BlockCase& test : cases)
    {
        WorkerOnRecordingDevice fixture;
        ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 8388608, kMemTest);
        std::vector<uint8_t> bytes(test.size);
        // `i * 7` alone repeats every 256 bytes and would make all 4096-byte chunks alike. Adding
        // `i / 4096` makes neighbouring chunks differ, so a repeated or swapped one fails the
        // comparison.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
        GfxCommandWriter writer(ring);
        const void* data = bytes.data();
        writer.Block(data, test.size, false);
        EXPECT_EQ(test.streamBytes, ring.GetCurrentSize()) << test.size;

        GfxCommandReader reader(ring, fixture.worker);
        const void* read = nullptr;
        reader.Block(read, test.size, false);
        ASSERT_TRUE(reader.ok);
        EXPECT_EQ(0, std::memcmp(read, bytes.data(), test.size)) << test.size;
        // Comes after the comparison, since `read` must not be used once the block is released.
        fixture.worker.ReleaseDataBlock(ring);
    }
}

TEST(GfxCommandStream, BufferWritesOutsideTheBufferAreRefusedAndConsumed)
{
    WorkerOnRecordingDevice fixture;
    ThreadedBuffer* buffer = FENRA_NEW(ThreadedBuffer, kMemGfxThread)(GfxBufferDesc{64, 1, 4, 3});
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    WriteGfxCommand(fixture.recorded, GfxCmdCreateBuffer{buffer, 0, 0, nullptr});
    // 60 + 8 = 68 passes the buffer's 64 bytes.
    WriteGfxCommand(fixture.recorded, GfxCmdEndBufferWrite{{buffer, 60, 8}, bytes});
    // In 64 bits this offset plus 8 wraps round to 5, so a check that only compared the sum with
    // 64 would let it through.
    WriteGfxCommand(fixture.recorded, GfxCmdEndBufferWrite{{buffer, UINT64_MAX - 2, 8}, bytes});
    WriteGfxCommand(fixture.recorded, GfxCmdEndBufferWrite{{buffer, 8, 8}, bytes});
    WriteGfxCommand(fixture.recorded, GfxCmdSetViewport{{1, 2, 3, 4}});
    WriteGfxCommand(fixture.recorded, GfxCmdDeleteBuffer{buffer});
    LogCapture log;
    fixture.Replay();

    int refusals = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
        refusals += entry.message.find("Illegal offset/size in BeginBufferWrite()") != std::string::npos;
    EXPECT_EQ(2, refusals);
    const std::vector<std::string> expected = {
        "CreateBuffer(3,64,null,0)", "BeginBufferWrite(b3,8,8)", "EndBufferWrite(b3,8)", "SetViewport([1 2 3 4])",
        "DeleteBuffer(b3)"};
    EXPECT_EQ(expected, fixture.log);
    const std::vector<uint8_t>& stored = fixture.device->bufferBytes[3];
    EXPECT_EQ(0, std::memcmp(stored.data() + 8, bytes, 8));
    // The first refused write would have put a 1 here.
    EXPECT_EQ(0, stored[60]);
}

TEST(GfxCommandStream, DrawsWithMoreStreamsThanTheDeviceTakesAreRefusedAndConsumed)
{
    WorkerOnRecordingDevice fixture;
    // One entry more than the device's limit of 4, so the same array serves the refused draw with
    // 5 streams and the accepted one with 4.
    VertexStreamSource streams[kMaxVertexStreams + 1] = {};
    DrawBuffersRange range = {1, 0, 3, 0, 0, 3, 1, 0};
    WriteGfxCommand(fixture.recorded, GfxCmdDrawBuffers{{nullptr, 1, kMaxVertexStreams + 1, 1, 2, nullptr, 1, 0}, streams, &range});
    WriteGfxCommand(fixture.recorded, GfxCmdDrawBuffers{{nullptr, 1, kMaxVertexStreams, 1, 2, nullptr, 1, 0}, streams, &range});
    WriteGfxCommand(fixture.recorded, GfxCmdSetViewport{{1, 2, 3, 4}});
    LogCapture log;
    fixture.Replay();
    EXPECT_TRUE(log.HasMessage("DrawBuffers: 5 vertex streams, the device takes at most 4"));
    ASSERT_EQ(2u, fixture.log.size());
    // A prefix check: position 0 means the entry begins with this text, which lists exactly four
    // streams.
    EXPECT_EQ(0u, fixture.log[0].find("DrawBuffers(null,null/0 null/0 null/0 null/0 ,1,"));
    EXPECT_EQ("SetViewport([1 2 3 4])", fixture.log[1]);
}

TEST(GfxCommandStream, AnUnknownIdIsLoggedOnceAndReadingGoesOnAtTheNextFourBytes)
{
    {
        WorkerOnRecordingDevice fixture;
        WriteGfxCommand(fixture.recorded, GfxCmdSetViewport{{1, 2, 3, 4}});
        // A bare id without payload. The reader can't know how long an unknown command is, so it
        // skips just these four bytes and takes the next ones as an id.
        fixture.recorded.WriteValue(uint32_t(10047));
        WriteGfxCommand(fixture.recorded, GfxCmdDisableScissor{});
        fixture.recorded.WriteValue(uint32_t(10201));
        WriteGfxCommand(fixture.recorded, GfxCmdSetViewport{{5, 6, 7, 8}});
        LogCapture log;
        fixture.Replay();
        ASSERT_EQ(2u, log.GetEntries().size());
        // The number in brackets is the id of the command run before the unknown one, here
        // SetViewport; for 10201 it is DisableScissor.
        EXPECT_TRUE(log.HasMessage("Gfx command not handled: 10047 (Last command: 10027)"));
        EXPECT_TRUE(log.HasMessage("Gfx command not handled: 10201 (Last command: 10031)"));
        EXPECT_EQ((std::vector<std::string>{"SetViewport([1 2 3 4])", "DisableScissor()", "SetViewport([5 6 7 8])"}),
                  fixture.log);
    }
    {
        WorkerOnRecordingDevice fixture;
        ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 1024, kMemTest);
        WriteGfxCommand(ring, GfxCmdDisableScissor{});
        ring.WriteValue(uint32_t(10201));
        WriteGfxCommand(ring, GfxCmdSetViewport{{1, 2, 3, 4}});
        ring.WriteSubmitData();
        LogCapture log;
        // One call per id: the unknown id uses up a call of its own and returns false like the two
        // commands around it.
        for (int command = 0; command < 3; ++command)
            EXPECT_FALSE(fixture.worker.RunCommand(ring));
        EXPECT_EQ(1u, log.GetEntries().size());
        EXPECT_TRUE(log.HasMessage("Gfx command not handled: 10201 (Last command: 10031)"));
        EXPECT_EQ((std::vector<std::string>{"DisableScissor()", "SetViewport([1 2 3 4])"}), fixture.log);
    }
}

TEST(GfxCommandStream, OneProgramCommandServesEveryQueuedRequest)
{
    WorkerOnRecordingDevice fixture;
    GpuProgram* results[2] = {};
    GpuProgramRequest requests[2];
    GpuProgramCreateInfo infos[2];
    const uint8_t source[] = {'v', 's'};
    for (int i = 0; i < 2; ++i)
    {
        requests[i].programType = i + 1;
        // The first source is one byte long and the second two, so the logged lengths tell the
        // requests apart.
        requests[i].source.assign(source, source + 1 + i);
        requests[i].info = &infos[i];
        requests[i].result = &results[i];
        // The semaphore must exist before the request is queued, because the worker signals it
        // when the program is done.
        requests[i].done.Create();
        fixture.worker.PushProgramRequest(requests[i]);
    }
    WriteGfxCommand(fixture.recorded, GfxCmdCreateGpuProgram{});
    // The first command has already emptied the queue, so this one must find nothing to do and add
    // no log entry.
    WriteGfxCommand(fixture.recorded, GfxCmdCreateGpuProgram{});
    fixture.Replay();
    ASSERT_EQ(2u, fixture.log.size());
    EXPECT_EQ(0u, fixture.log[0].find("CreateGpuProgram(1,1:"));
    EXPECT_EQ(0u, fixture.log[1].find("CreateGpuProgram(2,2:"));
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(nullptr, results[i]);
        requests[i].done.WaitForSignal();
        requests[i].done.Destroy();
        // The created programs belong to the requester, here the test.
        FENRA_DELETE(results[i], kMemGfxDevice);
    }
}

TEST(GfxCommandStream, ShaderStagesCarryTheirValuesWrittenInPlace)
{
    WorkerOnRecordingDevice fixture;
    fixture.device->logValueBytes = true;
    GpuProgramParamTable table;
    table.AddVectorParam("_StreamTint", 0, 0, kGpuValueFloat, 4, -1, -1, nullptr);
    table.Finalize();
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetVector(FastPropertyName::GetID("_StreamTint"), Vector4f(1, 2, 3, 4), 0);
    GfxCmdSetShadersMainThread command = {};
    // Only an address to recognise in the log. There is no program behind it, so nothing on this
    // path may dereference it.
    GpuProgram* program = reinterpret_cast<GpuProgram*>(uintptr_t(64));
    command.record.programs[1] = program;
    command.record.parameters[1] = &table;
    command.dataSizes[1] = table.valuesSize;
    // A program without a table carries no values.
    command.record.programs[4] = program;
    command.localSheet = &sheet;
    WriteGfxCommand(fixture.recorded, command);
    // Logged correctly only if the reader stops exactly at the end of the shader values.
    WriteGfxCommand(fixture.recorded, GfxCmdSetConstantBuffers{0, nullptr, nullptr, 2});
    fixture.Replay();

    // The expected text comes from making the same call directly on a second device, with the
    // values built by WriteValueBuffer. Both devices need logValueBytes, or the entries would
    // differ or leave the values unchecked.
    std::vector<std::string> direct;
    {
        RecordingGfxDevice reference(direct);
        reference.logValueBytes = true;
        std::vector<uint8_t> values(table.valuesSize);
        WriteValueBuffer(table, &sheet, nullptr, values.data());
        // Indexed by stage like the command's arrays: stage 1 has program, table and values, stage
        // 4 a program only. Entries not listed are null.
        GpuProgram* const programs[kShaderStageCount] = {nullptr, program, nullptr, nullptr, program, nullptr};
        const GpuProgramParamTable* const tables[kShaderStageCount] = {nullptr, &table};
        const uint8_t* const data[kShaderStageCount] = {nullptr, values.data()};
        reference.SetShadersThreadable(programs, tables, data);
    }
    ASSERT_EQ(2u, fixture.log.size());
    EXPECT_EQ(direct[0], fixture.log[0]);
    EXPECT_EQ("SetConstantBuffers(,0,2)", fixture.log[1]);
}

TEST(GfxCommandStream, FencesSkipZeroWhenTheyWrap)
{
    EXPECT_EQ(1u, NextCPUFence(0));
    EXPECT_EQ(2u, NextCPUFence(1));
    EXPECT_EQ(0xFFFFFFFFu, NextCPUFence(0xFFFFFFFEu));
    // A plain increment would give 0 here, the one value that is never handed out as a next fence.
    EXPECT_EQ(1u, NextCPUFence(0xFFFFFFFFu));
}

TEST(GfxCommandStream, SeventeenComputeConstantBuffersAreRefusedWithTheirPayloadConsumed)
{
    WorkerOnRecordingDevice fixture;
    ClientComputeConstantBuffer* records[17] = {};
    GfxCmdUpdateComputeConstantBuffers update = {};
    update.count = 17;
    const uint8_t data[4] = {1, 2, 3, 4};
    // The update carries a data block besides its records, and these four bytes too must be
    // consumed when it is refused.
    update.dataSize = sizeof(data);
    update.data = data;
    WriteGfxCommand(fixture.recorded, GfxCmdCreateComputeConstantBuffers{17, records});
    WriteGfxCommand(fixture.recorded, GfxCmdDestroyComputeConstantBuffers{17, records});
    WriteGfxCommand(fixture.recorded, update);
    WriteGfxCommand(fixture.recorded, GfxCmdSetViewport{{1, 2, 3, 4}});
    LogCapture capture("17 compute constant buffers");
    fixture.Replay();
    // One message for each of the three refused commands.
    EXPECT_EQ(3u, capture.GetEntries().size());
    EXPECT_EQ((std::vector<std::string>{"SetViewport([1 2 3 4])"}), fixture.log);
}
