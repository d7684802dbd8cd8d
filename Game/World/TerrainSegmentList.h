#pragma once

// The live terrain segments in 50 fixed slots, oldest first. New segments are
// generated on demand from the current terrain zone's templates (with seeded
// values while a seeded sequence is active) or appended ready-made; consumed
// ones are dropped from the front. Serial numbers grow for the list's life.

#include <cstdint>

#include "Game/World/TerrainSegment.h"

namespace Game
{
class SeededSequence;

class TerrainSegmentList : public orrery::Object
{
public:
    static constexpr int32_t kCapacity = 50;

    orrery::ArrayOf<TerrainSegment>* segments;
    // Index of the last live segment; -1 when there is none.
    int32_t current;
    // Where the next segment starts.
    float lastEndX;
    float lastEndY;
    int32_t nextSerial;
    SeededSequence* sequence;
    int32_t templateCursor;

    // Slot 0 holds a zero-size segment ending at the start point until the first one is added.
    void Construct(float startX, float startY);

    int32_t get_Count() const { return current + 1; }
    bool HasIndex(int32_t index) const { return current >= index; }
    // A copy; segments up to the index are generated first. An index of 50 or
    // more logs an error and answers the last live segment (empty when none).
    TerrainSegment GetSegment(int32_t index);
    // The new current index.
    int32_t AddSegment(SegmentTemplate* segmentTemplate);
    // Re-anchors the caller's record at the chain's end and gives it the next serial.
    int32_t AppendSegment(TerrainSegment* segment);
    int32_t AppendSegments(orrery::ArrayOf<TerrainSegment>* array);
    void SetSegment(int32_t index, TerrainSegment segment);
    // Drops the n oldest; the running end and serial stay.
    void RemoveFirst(int32_t n);
    // Truncates the chain after the index; the next segment starts at its end.
    void SetCurrent(int32_t index);
    orrery::String* GetDebugText(bool brief);
    orrery::String* ToString() override { return GetDebugText(false); }

    // Every element after the first is re-chained onto its predecessor and renumbered.
    static void RelinkArray(orrery::ArrayOf<TerrainSegment>* array);
    static void RelinkList(orrery::List<TerrainSegment>* list);

private:
    // The cached active seeded sequence, or null while seeded values are off.
    SeededSequence* ActiveSequence();
    // Adds at least `missing` segments from the current zone.
    void Generate(int32_t missing);
    bool PlaceSegment(int32_t index);
};
}
