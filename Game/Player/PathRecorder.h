#pragma once

// A development aid kept in the game scene: during a run it samples the
// rider's position at a fixed interval (and at every rider-state change),
// each sample tagged with a kind of the rider state, and when the run ends in
// a crash it appends the run's path to a JSON file in the user's data folder,
// which keeps the newest kMaxKeptPaths paths. The loaded paths and the path
// being recorded are drawn as gizmos.

#include <cstdint>

#include "Game/Flow/SmallRecords.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class PathData : public orrery::Object
{
public:
#define GAME_PATH_DATA_FIELDS(FIELD)                                             \
    FIELD(orrery::List<PathSample*>*, samples, orrery::List<PathSample*>::New())
    GAME_CONTENT_FIELDS(PathData, GAME_PATH_DATA_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class PathCollection : public orrery::Object
{
public:
#define GAME_PATH_COLLECTION_FIELDS(FIELD)                                 \
    FIELD(orrery::List<PathData*>*, paths, orrery::List<PathData*>::New())
    GAME_CONTENT_FIELDS(PathCollection, GAME_PATH_COLLECTION_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class PathRecorder : public Singleton<PathRecorder>
{
public:
    // Kinds of a sample: on the ground, in the air, wall riding, grinding.
    static constexpr int32_t kGround = 0;
    static constexpr int32_t kAir = 1;
    static constexpr int32_t kWall = 2;
    static constexpr int32_t kGrind = 3;
    // Paths the file keeps, and a load holds, at most: the newest ones.
    static constexpr int32_t kMaxKeptPaths = 20;

    PathData* currentPath;
    PathCollection* loadedPaths;
#define GAME_PATH_RECORDER_FIELDS(FIELD) \
    FIELD(float, sampleInterval, 0.2f)   \
    FIELD(bool, drawGizmos, false)
    GAME_CONTENT_FIELDS(PathRecorder, GAME_PATH_RECORDER_FIELDS)
    bool recording;
    bool paused;

    void Construct();
    // Stores itself as the instance and loads the file.
    void Awake();
    // loadedPaths from the file (its newest kMaxKeptPaths paths), when it
    // exists; a file that cannot be read or parsed is logged and leaves
    // loadedPaths as it was.
    void Load();
    void StartRecording();
    void Pause() { paused = true; }
    void Resume() { paused = false; }
    void StopAndSave();
    void AddSample();
    // Appends currentPath to loadedPaths, drops the oldest paths beyond
    // kMaxKeptPaths and replaces the file with the collection.
    void Save();
    orrery::Enumerator RecordPath();
    void OnDrawGizmos();

    // The sample kind of a rider state.
    static int32_t KindOf(int32_t boardState);
    // The file in the user's data folder.
    static orrery::String* GetFilePath();
};
}
