/*
 * Makes clips for the animation tests, fills curves from key lists, and writes and reads the
 * stored form of a clip. StartAnimationClasses has to run before MakeClip, which produces its
 * object from the class records. StoreClip makes the type tree and the bytes in two passes over
 * the same clip, and StreamReadClip reads those bytes back. Both sides need the same options,
 * since an option can leave fields out of the stream.
 */
#include "Runtime/Animation/Tests/AnimationClipTestSupport.h"

#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"

namespace animation_test
{
void StartAnimationClasses()
{
    static bool s_Registered = false;
    if (!s_Registered)
    {
        s_Registered = true;
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
    }
    // Runs on every call, unlike the registration above, so a test that set its own message
    // handlers can call this function again at its end.
    GetEngineMessageHandler().Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
}

AnimationClip* MakeClip()
{
    return static_cast<AnimationClip*>(Object::ProduceObject(AnimationClip::s_ClassTypeRecord,
                                                             &AnimationClip::s_ClassTypeRecord, 0, kMemBaseObject,
                                                             kCreateObjectDefault));
}

void DestroyClip(AnimationClip* clip)
{
    DestroyObjectImmediate(clip, false);
}

template<typename Curve, typename KeyList>
Curve MakeCurve(const char* path, KeyList keys)
{
    Curve curve;
    curve.path = path;
    for (const auto& key : keys)
        curve.curve.AddKey(key);
    return curve;
}

QuaternionCurve RotationCurve(const char* path, std::initializer_list<KeyframeTpl<Quaternionf>> keys)
{
    return MakeCurve<QuaternionCurve>(path, keys);
}

Vector3Curve VectorCurve(const char* path, std::initializer_list<KeyframeTpl<Vector3f>> keys)
{
    return MakeCurve<Vector3Curve>(path, keys);
}

FloatCurve PropertyCurve(const char* attribute, std::initializer_list<Keyframe> keys)
{
    FloatCurve curve;
    curve.attribute = attribute;
    for (const Keyframe& key : keys)
        curve.curve.AddKey(key);
    return curve;
}

StoredForm StoreClip(AnimationClip& clip, uint32_t options)
{
    StoredForm stored;
    TypeTreeBuildTransfer build(stored.tree, options);
    build.BeginTransfer("Base", "AnimationClip", &clip, 0);
    clip.TransferTypeTree(build);
    build.EndTransfer();
    MemoryCacheWriter sink(stored.bytes);
    StreamWriteTransfer write(options);
    write.GetCachedWriter().InitWrite(sink);
    clip.TransferStreamWrite(write);
    EXPECT_TRUE(write.GetCachedWriter().CompleteWriting());
    return stored;
}

void StreamReadClip(const StoredForm& stored, AnimationClip& clip, uint32_t options)
{
    MemoryCacheReader source(stored.bytes);
    StreamReadTransfer read(options, kMemTest);
    read.GetCachedReader().InitRead(source, 0, stored.bytes.size());
    clip.TransferStreamRead(read);
    // The read has to end exactly at the last byte: a field that is written but not read, or read
    // but not written, moves the end and fails here.
    EXPECT_EQ(read.GetCachedReader().End(), stored.bytes.size());
}
}
