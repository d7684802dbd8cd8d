/*
 * Follows reference counts through the weak pointers, the shared objects and the copy buffer. A
 * weak pointer holds a small counted record instead of the target, so the record can outlive the
 * target and report that it is gone. Shared objects count references to themselves and are
 * destroyed by the last Release, with a count that may or may not be shared between threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Utilities/CopyBuffer.h"
#include "Runtime/Utilities/WeakPtr.h"

namespace
{
// A target that keeps its own record, as clips and voices do.
class Voice
{
public:
    // The voice holds the first reference to its record, and the destructor gives it up after
    // clearing the target.
    Voice() : m_SharedData(WeakPtr<Voice>::SharedData::Create(this, kMemAudio)) {}
    ~Voice() { m_SharedData->DetachTarget(); }

    WeakPtr<Voice> GetWeakPtr() const { return WeakPtr<Voice>(m_SharedData); }
    WeakPtr<Voice>::SharedData* GetSharedData() const { return m_SharedData; }

private:
    WeakPtr<Voice>::SharedData* m_SharedData;
};

TEST(WeakPtr, ReadsNullOnceTheTargetIsGone)
{
    Voice* voice = FENRA_NEW(Voice, kMemTest)();
    WeakPtr<Voice> weak = voice->GetWeakPtr();
    WeakPtr<Voice> copy = weak;
    // A bare pointer that adds no reference; it stays valid below only because weak or copy still
    // holds the record.
    WeakPtrSharedData* record = voice->GetSharedData();
    EXPECT_EQ(weak.Get(), voice);
    EXPECT_EQ(record->GetTarget(), voice);
    // One each for the voice, weak and copy.
    EXPECT_EQ(record->GetRefCount(), 3);
    EXPECT_EQ(record->GetMemoryLabel(), kMemAudio);

    FENRA_DELETE(voice, kMemTest);
    // The holders keep the record alive and see no target.
    EXPECT_EQ(record->GetRefCount(), 2);
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_EQ(copy.operator->(), nullptr);
    EXPECT_FALSE(copy);
    EXPECT_EQ(record->GetTarget(), nullptr);
    copy.Reset();
    EXPECT_EQ(record->GetRefCount(), 1);
    // The last release frees the record (the sanitizer build checks the block).
}

TEST(WeakPtr, EmptyPointersAndMovesHoldNoReference)
{
    WeakPtr<Voice> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    empty.Reset();

    Voice voice;
    WeakPtr<Voice> weak = voice.GetWeakPtr();
    WeakPtr<Voice> moved = std::move(weak);
    // The voice and moved: the move took over the reference of weak, where a copy would have made
    // it 3.
    EXPECT_EQ(voice.GetSharedData()->GetRefCount(), 2);
    EXPECT_EQ(moved.Get(), &voice);
    // Assigning an empty pointer releases the record, leaving the voice's own reference.
    moved = empty;
    EXPECT_EQ(voice.GetSharedData()->GetRefCount(), 1);
}

// Counts its destructions in an int owned by the test, which must outlive the object because only
// a reference is kept.
struct Counted : ThreadSharedObject<Counted>
{
    Counted(MemLabelId label, int& destroyed) : ThreadSharedObject<Counted>(label), destroyed(destroyed) {}
    ~Counted() override { ++destroyed; }
    int& destroyed;
};

TEST(SharedObject, TheLastOfManyThreadsDestroysTheObjectOnce)
{
    int destroyed = 0;
    Counted* object = FENRA_NEW(Counted, kMemTest)(kMemTest, destroyed);
    constexpr int kThreads = 4, kReferences = 10000;
    // One extra reference for every round of every thread, 40000 in all, on top of the first.
    for (int i = 0; i < kThreads * kReferences; ++i)
        object->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([object] {
            for (int i = 0; i < kReferences; ++i)
            {
                // Each round ends one reference lower, so a thread uses up exactly its own 10000.
                // The count cannot reach zero while threads run, and 1 is left after the joins.
                object->AddRef();
                object->Release();
                object->Release();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

// The false argument selects the single-threaded count, so objects of this type must stay on one
// thread.
struct Local : SharedObject<Local, false>
{
    Local(MemLabelId label, bool& destroyed) : SharedObject<Local, false>(label), destroyed(destroyed) {}
    ~Local() override { destroyed = true; }
    bool& destroyed;
};

TEST(SharedObject, SingleThreadedCountWorksAlike)
{
    bool destroyed = false;
    Local* object = FENRA_NEW(Local, kMemTest)(kMemTest, destroyed);
    object->AddRef();
    object->Release();
    EXPECT_FALSE(destroyed);
    object->Release();
    EXPECT_TRUE(destroyed);
}

TEST(CopyBuffer, HandsOutAnEqualSeparateString)
{
    core::string text("copied text that lives on the heap");
    SetCopyBuffer(text);
    core::string first = GetCopyBuffer();
    core::string second = GetCopyBuffer();
    EXPECT_EQ(first, text);
    // Different addresses show that each call returns its own characters, so changing first below
    // cannot alter the stored text.
    EXPECT_NE(first.c_str(), second.c_str());
    first = "changed";
    EXPECT_EQ(GetCopyBuffer(), text);
    SetCopyBuffer("");
    EXPECT_TRUE(GetCopyBuffer().empty());
}
}
