/*
 * Samples the rider's position into a path and keeps finished paths in a JSON file. Awake loads
 * the earlier paths into loadedPaths. StartRecording starts RecordPath, which makes a fresh
 * currentPath and fills it through AddSample, while StopAndSave adds that path to the collection,
 * writes the file and clears recording. That flag is how the routine learns that it must end.
 */
#include "Game/Player/PathRecorder.h"

#include <string>

#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RunIntroTexts.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/FileIO.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/YieldInstructions.h"
#include "Runtime/Export/JSON/JsonUtility.h"

namespace Game
{
namespace
{
// An exception without an object or a message gives an empty string, so that logging an error
// cannot itself fail on a null.
std::string MessageOf(const orrery::ManagedException& error)
{
    orrery::String* message = error.Get() != nullptr ? error.Get()->get_Message() : nullptr;
    return message != nullptr ? message->ToUtf8() : std::string();
}

// The collection's newest paths only (the last ones), kMaxKeptPaths at most.
void KeepNewestPaths(PathCollection& collection)
{
    const int32_t count = collection.paths != nullptr ? collection.paths->get_Count() : 0;
    if (count <= PathRecorder::kMaxKeptPaths)
        return;
    auto* kept = orrery::List<PathData*>::New();
    // With 23 paths the loop starts at index 3 and copies 3 to 22: the three oldest go and the
    // order stays, oldest first.
    for (int32_t i = count - PathRecorder::kMaxKeptPaths; i < count; ++i)
        kept->Add(collection.paths->get_Item(i));
    collection.paths = kept;
}

// A line between each pair of consecutive samples, a wire sphere at the first of each pair.
void DrawPath(PathData* path)
{
    if (path == nullptr || path->samples == nullptr)
        return;
    // Fewer than two samples draw nothing, and the last sample gets no sphere. A null sample
    // leaves a gap on both sides.
    for (int32_t i = 0; i + 1 < path->samples->get_Count(); ++i)
    {
        PathSample* from = path->samples->get_Item(i);
        PathSample* to = path->samples->get_Item(i + 1);
        if (from == nullptr || to == nullptr)
            continue;
        FenraEngine::Gizmos::DrawLine(from->position, to->position);
        FenraEngine::Gizmos::DrawWireSphere(from->position, run_intro_texts::kSampleGizmoRadius);
    }
}
}

int32_t PathRecorder::KindOf(int32_t boardState)
{
    // States without a case count as ground, so a new airborne state needs its own label here.
    switch (boardState)
    {
    case BoardState::Airborne:
    case BoardState::Flipping:
    case BoardState::Tumbling:
        return kAir;
    case BoardState::WallRiding:
        return kWall;
    case BoardState::Grinding:
        return kGrind;
    default:
        return kGround;
    }
}

void PathRecorder::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

orrery::String* PathRecorder::GetFilePath()
{
    return Text(FenraEngine::Application::get_persistentDataPath()->ToUtf8() + "/" + run_intro_texts::kPathFileName);
}

void PathRecorder::Awake()
{
    set_Instance(this);
    Load();
}

void PathRecorder::Load()
{
    orrery::String* path = GetFilePath();
    if (!orrery::File::Exists(path))
        return;
    // Declared outside the try so that the code after the catch can tell the failures apart: still
    // null means the read failed, while a value means the text was read but not parsed.
    orrery::String* text = nullptr;
    try
    {
        text = orrery::File::ReadAllText(path);
        if (auto* collection = FenraEngine::JsonUtility::FromJson<PathCollection>(text); collection != nullptr)
        {
            KeepNewestPaths(*collection);
            loadedPaths = collection;
        }
        return;
    }
    catch (const orrery::ManagedException& error)
    {
        FenraEngine::Debug::LogError(Text(run_intro_texts::kPathFileUnreadable + path->ToUtf8() + ": " + MessageOf(error)));
    }
    // Keep an unreadable file's text beside it, so that the next save loses nothing.
    if (text == nullptr)
        return;
    // Has its own try, so a failed copy is logged and does not break Awake.
    try
    {
        orrery::File::WriteAllText(Text(path->ToUtf8() + run_intro_texts::kPathFileKeptSuffix), text);
    }
    catch (const orrery::ManagedException& error)
    {
        FenraEngine::Debug::LogError(Text(run_intro_texts::kPathFileNotWritten + MessageOf(error)));
    }
}

void PathRecorder::StartRecording()
{
    if (!recording)
        StartCoroutine(Text(run_intro_texts::kRecordRoutine));
}

void PathRecorder::StopAndSave()
{
    if (!recording)
        return;
    // The path is saved while recording is still set; the routine sees the cleared flag when its
    // current wait ends.
    Save();
    recording = false;
}

void PathRecorder::AddSample()
{
    if (currentPath == nullptr || currentPath->samples == nullptr)
        return;
    PlayerController* player = PlayerController::get_Instance();
    if (!Live(player))
        return;
    auto* sample = orrery::New<PathSample>();
    const FenraEngine::Vector3 at = player->get_transform()->get_position();
    sample->Construct(at.x, at.y, at.z, KindOf(player->state));
    currentPath->samples->Add(sample);
}

void PathRecorder::Save()
{
    if (loadedPaths == nullptr)
    {
        loadedPaths = orrery::New<PathCollection>();
        loadedPaths->Construct();
    }
    // The collection holds the same object as currentPath, not a copy. The next recording makes a
    // new PathData, so it does not write into a saved path.
    if (currentPath != nullptr)
        loadedPaths->paths->Add(currentPath);
    // Trimmed after the append, so with 20 paths loaded the new one pushes out the oldest.
    KeepNewestPaths(*loadedPaths);
    try
    {
        orrery::File::WriteAllText(GetFilePath(), FenraEngine::JsonUtility::ToJson(loadedPaths, true));
    }
    catch (const orrery::ManagedException& error)
    {
        // The collection stays in memory after a failed write, so the next successful save still
        // includes this path.
        FenraEngine::Debug::LogError(Text(run_intro_texts::kPathFileNotWritten + MessageOf(error)));
    }
}

orrery::Enumerator PathRecorder::RecordPath()
{
    if (recording)
        co_return;
    recording = true;
    currentPath = orrery::New<PathData>();
    currentPath->Construct();
    // A stop is seen after a sample wait only: one issued while paused ends the routine after resuming.
    while (true)
    {
        // While paused the routine only waits from frame to frame and adds nothing to the path.
        if (paused)
        {
            co_yield orrery::New<FenraEngine::WaitForEndOfFrame>();
            continue;
        }
        // The first sample is taken at once and the others after each wait: with the default
        // interval at about 0, 0.2 and 0.4 seconds. The check after the wait comes before the next
        // sample, so a stop adds no further one.
        AddSample();
        auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
        wait->Construct(sampleInterval);
        co_yield wait;
        if (!recording)
            co_return;
    }
}

void PathRecorder::OnDrawGizmos()
{
    if (!drawGizmos)
        return;
    FenraEngine::Gizmos::set_color(FenraEngine::Color::get_yellow());
    // A saved current path is also in loadedPaths, so it is drawn in yellow here and then again in
    // red.
    DrawPath(currentPath);
    FenraEngine::Gizmos::set_color(FenraEngine::Color::get_red());
    if (loadedPaths != nullptr && loadedPaths->paths != nullptr)
        for (PathData* path : *loadedPaths->paths)
            DrawPath(path);
}
}
