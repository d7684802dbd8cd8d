/*
 * Defines the memory labels from a single list that is expanded several times: into the enum of
 * ids, into the MemLabelId constants and, for GetMemLabelName, into the table of names. A new
 * entry therefore reaches all of them at once. Its id must stay below kMemLabelCount, because it
 * is used as an index into the name table.
 */
#pragma once

#include <cstdint>

// Every allocation names a memory label. Ids 0..143 are built in (see
// FENRA_BUILTIN_MEMORY_LABELS); ids 144..655 are custom labels.
//
// X(name, id): the label "name" has the identifier id. Ids 0..4 are the
// temporary labels, which the memory manager treats specially.
#define FENRA_BUILTIN_MEMORY_LABELS(X) \
    X(TempLabels, 0) X(TempAlloc, 1) X(TempJobAlloc, 2) X(TempOverflow, 3) X(TempBackgroundJobAlloc, 4) \
    X(RegularLabels, 5) X(Default, 6) X(Permanent, 7) X(Log, 8) X(NewDelete, 9) X(MallocFree, 10) \
    X(Thread, 11) X(PVS, 12) X(Manager, 13) X(DynamicGeometry, 14) X(VertexData, 15) \
    X(ImmediateGeometry, 16) X(Geometry, 17) X(BatchedGeometry, 18) X(Particles, 19) X(Texture, 20) \
    X(Shader, 21) X(Material, 22) X(TextureCache, 23) X(GfxDevice, 24) X(GfxThread, 25) \
    X(Animation, 26) X(Audio, 27) X(AudioData, 28) X(AudioProcessing, 29) X(AudioTemp, 30) \
    X(FMOD, 31) X(FMODStream, 32) X(FMODSample, 33) X(FMODExtraDSP, 34) X(Font, 35) \
    X(Physics, 36) X(Physics2D, 37) X(Serialization, 38) X(Input, 39) X(IO, 40) X(IO2, 41) \
    X(ThreadStack, 42) X(JobScheduler, 43) X(TextAsset, 44) X(GarbageCollector, 45) X(GLib, 46) \
    X(GLibImage, 47) X(ScriptingHeap, 48) X(ScriptingCode, 49) X(ScriptingNativeRuntime, 50) \
    X(BaseObject, 51) X(Resource, 52) X(Renderer, 53) X(Transform, 54) X(File, 55) X(Network, 56) \
    X(WebCam, 57) X(Profiler, 58) X(MemoryProfiler, 59) X(MemoryProfilerString, 60) X(Culling, 61) \
    X(Skinning, 62) X(Terrain, 63) X(TerrainPhysics, 64) X(Wind, 65) X(Shadow, 66) X(STL, 67) \
    X(String, 68) X(StaticString, 69) X(DynamicArray, 70) X(HashMap, 71) X(UTF16String, 72) \
    X(Utility, 73) X(Curl, 74) X(PoolAlloc, 75) X(AI, 76) X(TypeTree, 77) X(ScriptManager, 78) \
    X(Substance, 79) X(Sprites, 80) X(SpriteAtlas, 81) X(GI, 82) X(NetworkTransport, 83) \
    X(ClusterRenderer, 84) X(ClusterInput, 85) X(Director, 86) X(GPUMemory, 87) X(CloudService, 88) \
    X(WebRequest, 89) X(VR, 90) X(AR, 91) X(SceneManager, 92) X(Video, 93) X(LazyScriptCache, 94) \
    X(Tilemap, 95) X(Speech, 96) X(SceneLoad, 97) X(ManagedAttributeManager, 98) X(iOSReplayKit, 99) \
    X(NativeArray, 100) X(ScreenCapture, 101) X(Camera, 102) X(Test, 103) X(EditorGui, 104) \
    X(Bootstrap, 126) X(AssetReference, 142) X(CachingManager, 143)

enum MemLabelIdentifier : int32_t
{
#define FENRA_DECLARE_LABEL_ID(name, id) kMem##name##Id = id,
    // The entry X(Default, 6) becomes kMemDefaultId = 6 here. Two entries with the same id would
    // still compile, and the later one would give the name.
    FENRA_BUILTIN_MEMORY_LABELS(FENRA_DECLARE_LABEL_ID)
#undef FENRA_DECLARE_LABEL_ID
    kMemLabelCount = 144,
    // Custom ids begin right where the built-in range ends; 144 + 512 = 656, so 655 is the last
    // one.
    kMemFirstCustomLabelId = 144,
    kMemCustomLabelCount = 512,
};

struct MemLabelId
{
    int32_t identifier;

    constexpr bool operator==(const MemLabelId& other) const { return identifier == other.identifier; }
    constexpr bool operator!=(const MemLabelId& other) const { return identifier != other.identifier; }
};

#define FENRA_DECLARE_LABEL(name, id) inline constexpr MemLabelId kMem##name{id};
// The same entry X(Default, 6) becomes the constant kMemDefault{6}, the form in which callers pass
// a label.
FENRA_BUILTIN_MEMORY_LABELS(FENRA_DECLARE_LABEL)
#undef FENRA_DECLARE_LABEL

inline constexpr bool IsTemporaryLabel(MemLabelId label)
{
    // Relies on the temporary labels being adjacent in the list: ids 0 and 4 pass, while 5 and
    // negative ids do not. A temporary label added outside that range would be treated as a
    // regular one.
    return label.identifier >= kMemTempLabelsId && label.identifier <= kMemTempBackgroundJobAllocId;
}

// The label's name: "Custom" above 143, "Reserved" for the built-in ids
// that have no use in this system.
const char* GetMemLabelName(MemLabelId label);
