// Writes the seed folders of the fuzz targets with the engine's own writers:
// serialized files (with and without type trees, with external references)
// and archives of each block layout holding them, polygons of the polygon
// generators, managed objects in their stream and JSON forms, a preferences
// file, the stored vertex data of a one-stream and a two-stream layout,
// crunch containers of each native block format, compressed blocks for
// the decoders, content documents and the scene the data builder makes of
// them, boot configurations, argument lists, bundle information files,
// cached items' information files, GLSL texts, input scripts, sound banks
// and their WAVE files, cloud replicas, Game Center stores, quick-action
// files and localization tables; the game's own level's objects of one
// class as files of their own (each with the objects it reaches);
// small test movies with and without sound, and procedural packages.
//
//     FuzzSeeds <corpus folder> <target>...
// fills <corpus folder>/<target> for each target named, and fails for a
// target it has no seeds for.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <jpeglib.h>

#include "Kits/CloudStore/KeyValueStore.h"
#include "Platform/Crunch/CrunchKit.h"
#include "Platform/GameKit/GameKitStore.h"
#include "Platform/PeerTransport/RakPeer.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefsFile.h"
#include "Runtime/2D/Geometry/Polygon2D.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Director/Core/Tests/HumanAvatarScene.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/Files/CachingManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Serialization/JsonUtility.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Shaders/Runtime/ProgramBlob.h"
#include "Runtime/Shaders/Runtime/ProgramBlobWriter.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Utilities/JsonParse.h"
#include "Tests/Support/ManagedSerializationClasses.h"
#include "Tests/Support/OggFileWriter.h"
#include "Tests/Support/ShaderStreamForms.h"
#include "Tests/Support/TestMovie.h"
#include "Tests/Support/WaveFileWriter.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/MetalShaderSource.h"
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/GIDataFileKinds.h"

namespace
{
namespace fs = std::filesystem;
using namespace managed_test;

// Turns target names from the command line into folders of seed files, one writer function for
// each kind of input. The entry point starts the runtime, registers the classes, builds the
// serialized files that several targets share, and then picks a writer by name. A writer makes its
// bytes in memory, often with selector bytes in front that the target reads first, and hands them
// to the small file-writing helper. Success travels back as a bool through each layer and ends up
// in the exit code. Engine objects can be made only between the runtime's start and its cleanup.
bool WriteSeed(const fs::path& path, const void* bytes, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // A short write counts as a failure. Zero bytes are a valid seed: fwrite then answers 0, which
    // equals the size, and an empty file is left.
    bool written = std::fwrite(bytes, 1, size, file) == size;
    // The close comes first in the condition so that the handle is released even after a short
    // write. Its result matters too, because buffered bytes may reach the disk only here and a
    // full disk would show up at this point.
    return std::fclose(file) == 0 && written;
}

// Takes a container with data() and size(), and uses size() as the number of bytes, so the
// elements must be one byte wide. A plain character pointer has neither method, which is why the
// text constants below are wrapped in std::string before they are passed.
template<typename Bytes>
bool WriteSeed(const fs::path& path, const Bytes& bytes)
{
    return WriteSeed(path, bytes.data(), bytes.size());
}

// Serialized files -----------------------------------------------------------

// Classes whose default objects make up the serialized-file seeds.
constexpr const char* kSeedClasses[] = {"GameObject",   "Transform",  "RectTransform", "TimeManager",
                                        "InputManager", "TagManager", "BuildSettings", "PreloadData"};

// One way to write the same set of objects: the seed's file name, whether type trees go into the
// file, and whether it lists external files.
struct SerializedSeed
{
    const char* name;
    SerializedFileWriter::TypeTreeMode mode;
    bool externals;
};
// The objects are the same in the three files, so a difference between two seeds comes from the
// type trees or the external references and not from the content.
constexpr SerializedSeed kSerializedSeeds[] = {
    {"types.serialized", SerializedFileWriter::kWriteTypeTrees, false},
    {"plain.serialized", SerializedFileWriter::kWithoutTypeTrees, false},
    {"externals.serialized", SerializedFileWriter::kWriteTypeTrees, true},
};

// A finished file kept in memory. The name serves twice: as the seed's file name in a target's
// folder, and behind "data/" as the path inside the archive seeds.
struct NamedBytes
{
    std::string name;
    dynamic_array<uint8_t> bytes{kMemSerialization};
};

// The serialized-file seeds, written once for both targets that use them.
bool MakeSerializedFiles(std::vector<NamedBytes>& files)
{
    std::vector<Object*> objects;
    bool ok = true;
    for (const char* className : kSeedClasses)
    {
        // A class name the registry does not know gives a null record and so a null object. That
        // class is reported and left out, the remaining ones are still written, and the result
        // turns false.
        const ClassTypeRecord* record = GetClassTypeRegistry().FindByName(className);
        Object* object = record != nullptr ? Object::ProduceObject(*record, record, 0, kMemBaseObject, kCreateObjectDefault)
                                           : nullptr;
        if (object == nullptr)
        {
            std::fprintf(stderr, "FuzzSeeds: no object of class %s\n", className);
            ok = false;
            continue;
        }
        object->ResetToDefaults();
        objects.push_back(object);
    }
    // The writables are made from references to the objects, in a second pass after the list of
    // objects is complete. Both lists stay unchanged while the three files are written.
    std::vector<WritableObject> writables;
    for (Object* object : objects)
        writables.emplace_back(*object);
    for (const SerializedSeed& seed : kSerializedSeeds)
    {
        SerializedFileWriter writer(seed.mode);
        // The ids are the positions in the list plus one, so GameObject gets 1 and PreloadData
        // gets 8 when no class was skipped. Id 0 stays free because a reference with path id 0
        // means no object.
        for (size_t i = 0; i < writables.size(); ++i)
            writer.AddObject(static_cast<int64_t>(i + 1), writables[i]);
        if (seed.externals)
        {
            writer.AddExternalReference("library/default resources");
            writer.AddExternalReference("sharedassets0.assets");
        }
        // The reference points into the vector and would dangle once another element is added, so
        // it is used only within this round of the loop.
        NamedBytes& file = files.emplace_back();
        file.name = seed.name;
        // The write stands left of the && so that it still runs when an earlier file has failed.
        // The other way round, one failure would silently skip the files after it.
        ok = writer.Write(file.bytes) && ok;
    }
    // The objects go last, because the writables handed to each writer were made from them.
    for (Object* object : objects)
        DestroyObjectImmediate(object, true);
    return ok;
}

bool WriteSerializedFileSeeds(const fs::path& folder, const std::vector<NamedBytes>& files)
{
    bool ok = true;
    // Like most loops here, this one tries each seed even after a failure and remembers the
    // failure in the result, so one bad seed does not cost the rest of the folder.
    for (const NamedBytes& file : files)
        ok = WriteSeed(folder / file.name, file.bytes) && ok;
    return ok;
}

// One archive layout to write, as a file name and the writer settings that give it.
struct ArchiveSeed
{
    const char* name;
    ArchiveWriterSettings settings;
};
// Settings that an entry does not name keep their defaults. The block size of 4096 bytes in the
// LZ4 entry makes the writer cut content longer than that into several blocks, and the two LZMA
// entries differ in where the block information goes and in how the blocks are laid out.
const ArchiveSeed kArchiveSeeds[] = {
    {"stored.archive", {.blockCompression = kCompressionNone, .blockInfoCompression = kCompressionNone}},
    {"lz4.archive", {.blockCompression = kCompressionLz4, .blockSize = 4096}},
    {"lzma-at-end.archive", {.blockCompression = kCompressionLzma, .blockInfoAtEnd = true}},
    {"streamed.archive", {.blockCompression = kCompressionLzma, .streamedBlocks = true}},
};

// The files are added to one writer once, and that writer is then run with each group of settings.
// The four seeds therefore hold the same files and differ in their layout alone. The header target
// and the mounted file system target share these seeds.
bool WriteArchiveHeaderSeeds(const fs::path& folder, const std::vector<NamedBytes>& files)
{
    ArchiveStorageWriter archive;
    for (const NamedBytes& file : files)
        archive.AddFile(("data/" + file.name).c_str(), file.bytes.data(), file.bytes.size());
    bool ok = true;
    for (const ArchiveSeed& seed : kArchiveSeeds)
    {
        dynamic_array<uint8_t> bytes(kMemFile);
        // An archive that could not be made is not written to disk, since the && stops before
        // WriteSeed, but the next layout is still tried.
        ok = archive.Write(seed.settings, bytes) && WriteSeed(folder / seed.name, bytes) && ok;
    }
    return ok;
}

// Polygons -------------------------------------------------------------------

// The tessellator target's input: winding rule, element type and polygon
// size, then per contour a count byte and its points as two 16-bit values
// (x doubled, since its lowest bit picks a fine scale; y below 64).
struct TessellatorSeed
{
    const char* name;
    uint8_t windingRule;
    uint8_t elementType;
    int sides[3];  // regular polygons in one input; 4 is the unit square
};
constexpr TessellatorSeed kTessellatorSeeds[] = {
    {"square", 0, 0, {4, 0, 0}},
    {"hexagon-in-square", 0, 1, {4, 6, 0}},
    {"overlapping-stars", 2, 2, {5, 7, 3}},
    {"many-sides", 1, 0, {30, 0, 0}},
};

// Appends one contour in the form the target reads: a count byte, then four bytes per point. The
// count must fit one byte, so a path of more than 255 points would be recorded with a wrapped
// count. The largest polygon in the seeds has 30 sides.
void AppendContour(std::vector<uint8_t>& input, const Polygon2DPath& path)
{
    input.push_back(static_cast<uint8_t>(path.size()));
    for (const Vector2f& point : path)
    {
        // The fraction is cut off before the doubling, which keeps the lowest bit clear. An x of
        // 35.7 becomes 35 and then 70. Doubling first would give 71, and its set low bit would
        // switch the target to the fine scale.
        const int16_t x = static_cast<int16_t>(static_cast<int>(point.x) * 2);
        const int16_t y = static_cast<int16_t>(point.y);
        uint8_t bytes[4];
        // The two values are copied in the byte order of the machine that writes the seeds, x
        // first and y second.
        std::memcpy(bytes, &x, 2);
        std::memcpy(bytes + 2, &y, 2);
        input.insert(input.end(), bytes, bytes + 4);
    }
}

bool WriteTessellatorSeeds(const fs::path& folder)
{
    bool ok = true;
    for (const TessellatorSeed& seed : kTessellatorSeeds)
    {
        // Three header bytes come before the contours: the winding rule, the element type and the
        // polygon size, which is 0 in each of these seeds.
        std::vector<uint8_t> input = {seed.windingRule, seed.elementType, 0};
        // A side count of 0 ends the list early, so {4, 6, 0} gives a square and a hexagon in one
        // input, and {30, 0, 0} gives a single contour.
        for (int index = 0; index < 3 && seed.sides[index] > 0; ++index)
        {
            Polygon2D polygon;
            // The sizes are 28, 20 and 12 for the first, second and third shape. They share the
            // centre (32, 32), so later shapes lie around the same point as the first but smaller,
            // which produces nested or overlapping contours.
            const float size = 28.0f - 8.0f * index;
            if (seed.sides[index] == 4)
            {
                // The unit square is made without a size or a centre, so its points are scaled and
                // moved by hand to match what the regular polygons get as arguments.
                polygon.SetUnitSquare();
                for (Vector2f& point : polygon.GetPath(0))
                    point = Vector2f(32.0f + point.x * size, 32.0f + point.y * size);
            }
            else
                polygon.GenerateRegularPolygon(seed.sides[index], Vector2f(size, size), Vector2f(32.0f, 32.0f));
            AppendContour(input, polygon.GetPath(0));
        }
        ok = WriteSeed(folder / seed.name, input.data(), input.size()) && ok;
    }
    return ok;
}

// Managed objects ------------------------------------------------------------

template<typename T>
T* NewGameObject(const char* className)
{
    // The cast is not checked when it runs, so the class name must be the one that belongs to T. A
    // mismatch would compile and then write fields at the wrong places.
    return static_cast<T*>(ScriptingObjectCreateAndConstructLogged(GameClass(className)));
}

// The classes that the managed read targets read, with a value in most fields.
Collections* MakeCollections()
{
    // The object covers the container forms: arrays and lists, of plain values, strings, structs,
    // nested objects and curves. Some entries are deliberately given values and others are left as
    // the new array holds them, so both forms reach the stream.
    auto* object = NewGameObject<Collections>("Collections");
    object->m_Ints = orrery::ArrayOf<int32_t>::New(3);
    // Gives -1, 999 and 1999, so the array holds a negative number as well as positive ones of
    // more than one byte.
    for (int32_t i = 0; i < 3; ++i)
        (*object->m_Ints)[i] = i * 1000 - 1;
    object->m_Bytes = orrery::ArrayOf<uint8_t>::New(2);
    (*object->m_Bytes)[1] = 0xff;
    object->m_List = orrery::List<int32_t>::New();
    object->m_List->Add(7);
    object->m_List->Add(-7);
    // One string with text and one of length zero, which has a length in the stream but no
    // characters after it.
    object->m_Names = orrery::ArrayOf<orrery::String*>::New(2);
    (*object->m_Names)[0] = orrery::String::New("first");
    (*object->m_Names)[1] = orrery::String::New("");
    object->m_Points = orrery::ArrayOf<Point>::New(2);
    (*object->m_Points)[1] = Point{3, -4};
    // Only the first of the two entries gets an object. The second is not assigned here, so the
    // writer also meets an array entry without an object of its own.
    object->m_Items = orrery::ArrayOf<Item*>::New(2);
    (*object->m_Items)[0] = NewGameObject<Item>("Item");
    (*object->m_Items)[0]->m_Label = orrery::String::New("label");
    object->m_ItemList = orrery::List<Item*>::New();
    object->m_ItemList->Add(NewGameObject<Item>("Item"));
    object->m_Curves = orrery::ArrayOf<AnimationCurveObject*>::New(1);
    (*object->m_Curves)[0] = static_cast<AnimationCurveObject*>(
        ScriptingObjectCreateAndConstructLogged(orrery::ClassOf<AnimationCurveObject>()));
    (*object->m_Curves)[0]->Curve()->AddKey(Keyframe(0.5f, 2.0f));
    return object;
}

// Fills one field of each plain type. Several values sit beyond a narrower or signed type, so a
// reader that used the wrong width would give a different number back.
Scalars* MakeScalars()
{
    auto* object = NewGameObject<Scalars>("Scalars");
    object->m_Flag = true;
    object->m_Count = -12;
    // 200 is above 127, the largest signed byte. In the same way -300 does not fit one byte, and
    // the 60000 below is above 32767, the largest signed 16-bit value.
    object->m_Byte = 200;
    object->m_Short = -300;
    // A letter outside ASCII. It is one 16-bit unit here but takes two bytes in UTF-8, so its text
    // form is longer than one byte.
    object->m_Letter = u'\u00e9';
    object->m_Unsigned16 = 60000;
    // Minus 2 to the power of 40 needs more than 32 bits, so it would be lost in a reader that
    // went through a 32-bit integer.
    object->m_Long = -(int64_t(1) << 40);
    object->m_Double = 2.5;
    object->m_Single = -0.25f;
    object->m_Name = orrery::String::New("scalars");
    object->m_Position = Vector3{1, 2, 3};
    object->m_Tint = Color32{1, 2, 3, 4};
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so with the other elements at
    // zero this is the identity.
    object->m_Matrix.m[0] = object->m_Matrix.m[5] = object->m_Matrix.m[10] = object->m_Matrix.m[15] = 1;
    object->m_Mode = Mode::Busy;
    object->m_Curve = static_cast<AnimationCurveObject*>(
        ScriptingObjectCreateAndConstructLogged(orrery::ClassOf<AnimationCurveObject>()));
    return object;
}

// Holds types that the other two objects do not set, such as a rectangle, a layer mask, and arrays
// of characters, flags and vectors. It is used for the JSON seeds only.
Extras* MakeExtras()
{
    auto* object = NewGameObject<Extras>("Extras");
    object->m_Area = Rect{1, 2, 30, 40};
    // 0x81 sets bits 0 and 7, the lowest and the highest bit of the first byte.
    object->m_Layers = LayerMask{0x81};
    object->m_Letters = orrery::ArrayOf<char16_t>::New(2);
    (*object->m_Letters)[0] = u'a';
    object->m_Switches = orrery::ArrayOf<bool>::New(2);
    (*object->m_Switches)[1] = true;
    object->m_Path = orrery::ArrayOf<Vector3>::New(1);
    (*object->m_Path)[0] = Vector3{-1, 0, 1};
    return object;
}

bool WriteManagedStreamReadSeeds(const fs::path& folder)
{
    return WriteSeed(folder / "collections", WriteManaged(MakeCollections())) &&
           WriteSeed(folder / "scalars", WriteManaged(MakeScalars()));
}

bool WriteJsonReadSeeds(const fs::path& folder)
{
    // Pairs a managed object with the file name and the text style it is written in.
    struct JsonSeed
    {
        const char* name;
        orrery::Object* object;
        bool pretty;
    };
    // The three objects are made while the array is filled, before the first one is turned into
    // text. One of them is written indented and two compactly, so the reader gets seeds with and
    // without white space between the tokens.
    const JsonSeed seeds[] = {{"collections.json", MakeCollections(), false},
                              {"scalars.json", MakeScalars(), true},
                              {"extras.json", MakeExtras(), false}};
    bool ok = true;
    for (const JsonSeed& seed : seeds)
    {
        core::string text;
        SerializeManagedObjectToJson(seed.object, text, seed.pretty, 0);
        // An empty text is treated as a failed conversion and is not written, since an empty seed
        // would tell the target nothing about the object.
        ok = !text.empty() && WriteSeed(folder / seed.name, text.c_str(), text.size()) && ok;
    }
    return ok;
}

// Preferences ----------------------------------------------------------------

bool WritePlayerPrefsFileSeeds(const fs::path& folder)
{
    PlayerPrefsTable table;
    PlayerPrefsValue number;
    // The type code says which member holds the value: 'q' goes with the integer, 'f' with the
    // real number, and the string type with the text. Code and member must be set together.
    number.type = 'q';
    number.integer = -3;
    table.insert("score", number);
    PlayerPrefsValue real;
    real.type = 'f';
    real.real = 0.5;
    table.insert("volume", real);
    PlayerPrefsValue text;
    text.type = kPlayerPrefsStringType;
    text.writtenByStore = false;
    // The line break and the quotation marks force the writer to escape them, so the seed contains
    // escaped characters for the parser to undo.
    text.text = "en\nline \"two\"";
    table.insert("language", text);
    const core::string written = WritePlayerPrefsText(table);
    return WriteSeed(folder / "prefs", written.c_str(), written.size());
}

// Vertex data and textures --------------------------------------------------

// The stream form of vertex data with position, normal, colour and texture coordinates.
bool WriteVertexDataSeed(const fs::path& path, const VertexStreamsLayout& streams)
{
    VertexData data;
    // Three vertices with the channel mask 0x0F, whose four set bits are the four channels named
    // above. The streams argument decides whether they share one stream or are split over two.
    data.Resize(3, 0x0F, 0, streams, kDefaultVertexChannelFormats);
    // A repeating pattern fills the vertex data: 0, 13, 26 and so on up to 247, then 4, as the
    // value wraps at 256. Neighbouring bytes differ, so data read from a shifted position shows up
    // as different values.
    for (uint64_t i = 0; i < data.GetDataSize(); ++i)
        data.GetData()[i] = uint8_t(i * 13);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    data.Transfer(write);
    // CompleteWriting finishes the cached writer and must come before the bytes are read, which
    // the left-to-right order of && ensures. Without it the end of the data could still be in the
    // cache and missing from the seed.
    return write.GetCachedWriter().CompleteWriting() && WriteSeed(path, bytes);
}

bool WriteVertexDataSeeds(const fs::path& folder)
{
    return WriteVertexDataSeed(folder / "one-stream", kVertexStreamsDefault) &&
           WriteVertexDataSeed(folder / "two-streams", kVertexStreamsSplit);
}

// The stream forms of a quad mesh: raw, and compressed at level 2 with bone weights.
bool WriteMeshSeed(const fs::path& path, uint8_t compression)
{
    // The mesh is allocated directly here, so this function owns it and has to give it back at its
    // end, with the same memory label.
    Mesh* mesh = FENRA_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal between corners 0 and 2 and make up the
    // quad.
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    // The weights of each vertex add up to 1: a single bone, two bones at a half, four bones at a
    // quarter, and a single bone again but with index 1. This gives the compressed form both even
    // and uneven weights to pack.
    const BoneWeights4 weights[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                     {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                     {{0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 2, 3}},
                                     {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUV(0, uvs, 2, 4);
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles, 0);
    // Bone weights go in only with compression, so the raw seed is an unskinned mesh and the other
    // one exercises compressed weights and bone indices as well.
    if (compression != 0)
        mesh->SetBoneWeights(weights, 4);
    mesh->SetMeshCompression(compression);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    mesh->TransferStreamWrite(write);
    // The result is kept in a variable instead of being returned at once, so that the mesh is
    // cleaned up and deleted after a failed write too.
    const bool ok = write.GetCachedWriter().CompleteWriting() && WriteSeed(path, bytes);
    mesh->CleanupBeforeDestroy();
    FENRA_DELETE(mesh, kMemBaseObject);
    return ok;
}

bool WriteMeshSeeds(const fs::path& folder)
{
    return WriteMeshSeed(folder / "raw-quad", 0) && WriteMeshSeed(folder / "compressed-skinned-quad", 2);
}

// The stream form of a tagged quad sprite with a physics shape.
bool WriteSpriteSeeds(const fs::path& folder)
{
    Sprite* sprite = FENRA_NEW(Sprite, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    sprite->SetName("quad");
    sprite->SetRect(Rectf(0, 0, 20, 10));
    sprite->SetPivot(Vector2f(0.5f, 0.5f));
    sprite->GetAtlasTags().push_back(core::string("ui"));
    // The physics shape is one outline of three points, a triangle around the origin.
    dynamic_array<Vector2f> path(kMemBaseObject);
    path.push_back(Vector2f(-0.1f, -0.05f));
    path.push_back(Vector2f(0.1f, -0.05f));
    path.push_back(Vector2f(0.0f, 0.05f));
    sprite->GetPhysicsShape().push_back(path);
    // The shared mesh data is acquired for writing and has to be released once it is filled, which
    // happens before the sprite is written.
    SharedMeshData* data = sprite->GetRenderData().AcquireWritableSharedMeshData();
    data->ResizeVertices(4);
    // Room for the six indices must exist before the copy below, which writes 12 bytes (six 16-bit
    // values) straight into the index buffer without a check of its own.
    data->ResizeIndices(6);
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    std::memcpy(data->indexBuffer.data(), indices, sizeof(indices));
    // One sub-mesh covers the whole quad. Its two counts must agree with the four vertices and six
    // indices reserved above.
    data->subMeshes.resize_fill(1);
    data->subMeshes[0].indexCount = 6;
    data->subMeshes[0].vertexCount = 4;
    data->Release();
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    sprite->TransferStreamWrite(write);
    const bool ok = write.GetCachedWriter().CompleteWriting() && WriteSeed(folder / "quad", bytes);
    sprite->CleanupBeforeDestroy();
    FENRA_DELETE(sprite, kMemBaseObject);
    return ok;
}

// The stream forms of 2D textures: mipmapped RGBA32, a 6 x 6 ETC2 image
// (scaled and padded at upload) and an NPOT RGB24 one.
bool WriteTexture2DSeed(const fs::path& path, int width, int height, TextureFormat format, bool mips)
{
    Texture2D* texture = FENRA_NEW(Texture2D, kMemTexture)(kMemTexture, kCreateObjectDefault);
    // The pixels are whatever the texture's initialisation leaves, since the reader is interested
    // in sizes, format and mip count. The mip flag is passed only when the seed asks for mips.
    bool ok = texture->InitTexture(width, height, format, mips ? uint32_t(Texture2D::kMipMaps) : 0u, 1, -1, 0, 2);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    texture->TransferStreamWrite(write);
    // When the initialisation fails, nothing is written, but control still reaches the cleanup
    // below, so the texture is freed on both paths.
    ok = ok && write.GetCachedWriter().CompleteWriting() && WriteSeed(path, bytes);
    texture->CleanupBeforeDestroy();
    FENRA_DELETE(texture, kMemTexture);
    return ok;
}

bool WriteTexture2DSeeds(const fs::path& folder)
{
    // An 8 x 4 texture has the mip sizes 8 x 4, 4 x 2, 2 x 1 and 1 x 1. ETC2 stores 4 x 4 blocks,
    // so the 6 x 6 image needs 2 x 2 blocks whose outer parts lie beyond the image.
    return WriteTexture2DSeed(folder / "rgba32-mips", 8, 4, kTexFormatRGBA32, true) &&
           WriteTexture2DSeed(folder / "etc2-6x6", 6, 6, kTexFormatETC2_RGBA8, false) &&
           WriteTexture2DSeed(folder / "rgb24-npot", 5, 3, kTexFormatRGB24, true);
}

// Image files: PNG written by the engine (RGB and RGBA), JPEG by libjpeg.
std::vector<uint8_t> JpegSeed(int width, int height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before the compressor is created, because creating it
    // can already report an error. The standard one ends the process on a fatal error, so there is
    // no error return to check below.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed. The caller owns that memory and frees it at the end of this function.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so it must be set before this call.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    // Writing a row advances next_scanline, which is what ends this loop. The same counter shifts
    // the pattern by 3 from one row to the next.
    while (info.next_scanline < info.image_height)
    {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(i * 5 + info.next_scanline * 3);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    // Finishing flushes the last data and stores the final address and size in the two variables.
    // Copying the bytes before this call could read an old buffer or too small a size.
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

bool WriteImageFileSeeds(const fs::path& folder)
{
    bool ok = true;
    for (TextureFormat format : {kTexFormatRGB24, kTexFormatRGBA32})
    {
        const int width = 6, height = 5;
        // The rows are packed without padding: six pixels take 18 bytes in RGB24 and 24 bytes in
        // RGBA32, so the five rows of the RGB image come to 90 bytes.
        const int rowBytes = width * TextureFormatPixelBytes(format);
        std::vector<uint8_t> pixels(size_t(rowBytes) * height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 37 + 11);
        ImageOutputBuffer png(kMemTempJobAlloc);
        ok = WritePNG(pixels.data(), width, height, rowBytes, format, png) &&
             WriteSeed(folder / (format == kTexFormatRGB24 ? "rgb.png" : "rgba.png"), png.GetBytes().data(),
                       png.GetBytes().size()) &&
             ok;
    }
    // The JPEG is written even when a PNG has failed. The PNG texture target of the data builder
    // shares this folder content, so there the JPEG serves as a file of the wrong kind.
    return WriteSeed(folder / "rgb.jpg", JpegSeed(16, 9)) && ok;
}

// Crunch containers; the decrunch target's first two bytes select the
// caller's arguments (1 takes them from the container's record).
bool WriteDecrunchTextureSeeds(const fs::path& folder)
{
    // The arguments of one container to pack. Width and height are both taken from the single
    // side, as cube faces must be square.
    struct CrunchSeed
    {
        const char* name;
        uint32_t format, bytesPerBlock, side, levels, faces;
    };
    // The level counts fit the sides: 16 has the five levels 16, 8, 4, 2 and 1, and 8 has four.
    // The last entry stops after two levels, so its chain is incomplete. The second one has six
    // faces, as a cube map needs.
    const CrunchSeed crunchSeeds[] = {
        {"dxt1.crn", 0, 8, 16, 5, 1}, {"etc-cube.crn", 10, 8, 8, 4, 6}, {"etc2a.crn", 12, 16, 32, 2, 1}};
    bool ok = true;
    for (const CrunchSeed& seed : crunchSeeds)
    {
        CrunchTextureInfo info;
        info.width = info.height = seed.side;
        info.levels = seed.levels;
        info.faces = seed.faces;
        info.bytesPerBlock = seed.bytesPerBlock;
        info.userData0 = 1;
        info.format = seed.format;
        // The buffer has room for a block per pixel, far more than the level chain uses. For the
        // first entry that is 2048 bytes, while its 16 + 4 + 1 + 1 + 1 blocks of 8 bytes take 184.
        std::vector<uint8_t> native(size_t(seed.side) * seed.side * seed.faces * seed.bytesPerBlock);
        for (size_t i = 0; i < native.size(); ++i)
            native[i] = uint8_t(i * 131 + i / 7);
        // The 1 sets one of the two low bits that make the target take sides, levels and faces
        // from the container's record. The second byte is then not used for sizes. Without this
        // prefix the target would eat the first two bytes of the container.
        std::vector<uint8_t> bytes = {1, 0};
        const std::vector<uint8_t> container = CrunchPackTexture(info, native.data(), native.size());
        bytes.insert(bytes.end(), container.begin(), container.end());
        ok = !container.empty() && WriteSeed(folder / seed.name, bytes) && ok;
    }
    return ok;
}

// Shaders --------------------------------------------------------------------

// A parsed shader form with a property, a sub-shader, a pass with tags, a
// named state value and a program with parameters and keywords.
void FillShader(SerializedShader& shader)
{
    shader.m_Name = "Seed/Shader";
    shader.m_FallbackName = "Diffuse";
    shader.m_Dependencies.push_back({"BaseMapShader", "Seed/Base"});
    SerializedProperty& property = shader.m_PropInfo.m_Props.emplace_back();
    property.m_Name = "_MainTex";
    property.m_Attributes.push_back(core::string("NoScaleOffset"));
    property.m_Type = kSerializedPropertyTexture;
    property.m_DefTexture.m_DefaultName = "white";

    SerializedSubShader& subShader = shader.m_SubShaders.emplace_back();
    // Tag names and values are stored as registered ids and not as text, so the runtime's
    // registries must exist before this function is called.
    subShader.m_Tags.tags[TagNameRegistry::Register("RenderType")] = TagNameRegistry::Register("Opaque");
    SerializedPass& pass = subShader.m_Passes.emplace_back();
    pass.m_State.m_Name = "FORWARD";
    // The depth-write state refers to a material property by name id instead of holding only a
    // fixed number, which puts the named form of a state value into the seed.
    pass.m_State.zWrite.name.index = FastPropertyName::GetID("_ZWrite");
    pass.m_State.m_Tags.tags[gTagLightMode] = gTagVertex;
    // Bit 1 of the mask announces the program stored at index 1 on the next line. The two numbers
    // belong together and must be changed together.
    pass.m_ProgramMask = 1u << 1;
    // The program blob seeds fetch this very sub-program by its position: first sub-shader, first
    // pass, program 1, first sub-program. Moving it here means changing that path too.
    SerializedSubProgram& program = pass.m_Programs[1].m_SubPrograms.emplace_back();
    program.m_Channels.m_Channels.push_back({0, 12});
    program.m_KeywordSet.Enable(kKeywordSpot);
    program.m_VectorParams.push_back({.m_Name = "_Color", .m_Dim = 4});
    program.m_TextureParams.push_back({.m_Name = "_MainTex", .m_Dim = 2});
    ConstantBuffer& buffer = program.m_ConstantBuffers.emplace_back();
    buffer.m_Name = "PerDraw";
    buffer.m_StructParams.emplace_back().m_VectorMembers.push_back({.m_Name = "position", .m_Dim = 3});
    // The binding finds its constant buffer by name, so it repeats "PerDraw" from the buffer
    // filled just above.
    program.m_ConstantBufferBindings.push_back({.m_Name = "PerDraw", .m_Index = 1});
}

bool WriteSerializedShaderSeed(const fs::path& path, SerializedShader& shader)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(sink);
    shader.TransferStreamWrite(transfer);
    // Finishes the cached writer before the bytes are used, as in the other stream seeds.
    return transfer.GetCachedWriter().CompleteWriting() && WriteSeed(path, bytes);
}

bool WriteSerializedShaderSeeds(const fs::path& folder)
{
    // The empty shader gives the reader the shortest valid form, with zero-length lists
    // throughout, beside the filled one.
    SerializedShader empty;
    SerializedShader filled;
    FillShader(filled);
    return WriteSerializedShaderSeed(folder / "empty.shader", empty) &&
           WriteSerializedShaderSeed(folder / "filled.shader", filled);
}

// The seed shader's program as blobs of the oldest version read, the first
// with structs and the first with multisampled textures.
bool WriteProgramBlobSeeds(const fs::path& folder)
{
    SerializedShader shader;
    FillShader(shader);
    // This is a reference into the local shader, which therefore has to live until the last blob
    // is written.
    const SerializedSubProgram& program = shader.m_SubShaders[0].m_Passes[0].m_Programs[1].m_SubPrograms[0];
    bool ok = true;
    // The same program is written in three versions, each one above the named constant. The number
    // also goes into the file name, so the seeds do not overwrite one another.
    for (uint32_t version : {kProgramBlobMinimumVersion + 1, kProgramBlobStructsVersion + 1,
                             kProgramBlobMultisampleVersion + 1})
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteProgramBlob(program, version, bytes);
        ok = WriteSeed(folder / ("blob" + std::to_string(version)), bytes) && ok;
    }
    return ok;
}

// Shader objects: no program data, then two platforms of two and one blobs.
bool WriteShaderAssetSeeds(const fs::path& folder)
{
    SerializedShader empty;
    SerializedShader filled;
    FillShader(filled);
    // The first platform has two blobs, of 5 and 300 bytes, and the second has one of 2 bytes. The
    // reader thus meets several entries per platform and blobs of very different lengths.
    const std::vector<ShaderPlatformProgramData> platforms = {
        {9, MakeShaderProgramData({{1, 2, 3, 4, 5}, std::vector<uint8_t>(300, 7)})},
        {14, MakeShaderProgramData({{9, 9}})},
    };
    return WriteSeed(folder / "empty.shader", WriteShaderStream("Empty", empty, {})) &&
           WriteSeed(folder / "blobs.shader", WriteShaderStream("Seed", filled, platforms));
}

// Decoder inputs: format index, sides, pitch and row padding, then blocks.
bool WriteTextureDecoderSeeds(const fs::path& folder)
{
    bool ok = true;
    for (uint8_t formatIndex = 0; formatIndex < 30; ++formatIndex)
    {
        // Six header bytes, of which only the format index changes from seed to seed.
        std::vector<uint8_t> bytes = {formatIndex, 15, 15, 0, 0, 3};
        // 256 bytes of block data follow. Because 37 is odd, i * 37 takes each byte value exactly
        // once over the 256 steps, and the format index only shifts where the sequence starts.
        for (int i = 0; i < 16 * 16; ++i)
            bytes.push_back(uint8_t(i * 37 + formatIndex));
        ok = WriteSeed(folder / ("format" + std::to_string(formatIndex)), bytes) && ok;
    }
    return ok;
}

// Procedural packages ----------------------------------------------------------

constexpr const char* kProceduralPackageSeed = R"({"graphs": [{"name": "Rock",
  "inputs": [{"name": "grain", "uid": 1, "type": 0, "default": [0.5], "minimum": 0, "maximum": 1},
             {"name": "pattern", "uid": 2, "type": 5}],
  "nodes": [{"id": "n", "kind": "noise", "scale": 8, "octaves": 3, "seed": 7},
            {"id": "g", "kind": "gradient", "from": [0, 0, 0, 1], "to": [1, 0.5, 0, 1], "direction": "vertical"},
            {"id": "b", "kind": "blend", "a": "n", "b": "g", "mode": "multiply", "opacity": "grain"},
            {"id": "l", "kind": "levels", "source": "b", "low": 0.2, "high": 0.9, "gamma": 1.2},
            {"id": "r", "kind": "blur", "source": "l", "radius": 2},
            {"id": "h", "kind": "normal", "source": "r", "strength": 4},
            {"id": "i", "kind": "image", "input": "pattern"}],
  "outputs": [{"name": "diffuse", "uid": 10, "usage": 1, "node": "b"},
              {"name": "normal", "uid": 11, "usage": 2, "node": "h"},
              {"name": "pattern", "uid": 12, "node": "i"}]}]})";

// The game's level ------------------------------------------------------------

std::string GameLevelText()
{
    // A level file that cannot be opened gives an empty string here. The caller then finds no JSON
    // object in it and fails its target.
    std::ifstream file(FENRA_CONTENT_DIR "/Game/level1.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The files a level writes beside itself (its realtime GI data) go to a scratch folder.
bool BuildGameLevelFile(const char* name, const std::string& text, dynamic_array<uint8_t>& file)
{
    // The scratch folder has one fixed name and is removed after each build, so side files of one
    // seed do not stay for the next. The built level itself is in memory and is not affected by
    // the removal.
    const fs::path scratch = fs::temp_directory_path() / "fenra-fuzz-seed-data";
    fs::create_directories(scratch);
    const bool built = BuildSerializedFileFromJson(name, text.c_str(), file, FENRA_CONTENT_DIR, scratch.c_str());
    fs::remove_all(scratch);
    return built;
}

// The id a reference into the level itself names, or 0 for any other value.
int64_t LevelReference(const rapidjson::Value& value)
{
    // FindMember may be called only on an object, so other kinds of value are turned away first.
    if (!value.IsObject())
        return 0;
    const auto file = value.FindMember("fileID");
    const auto path = value.FindMember("pathID");
    // Both members must exist before their values are looked at. For example {"fileID": 0,
    // "pathID": 4} gives 4, while {"fileID": 1, "pathID": 3} points into another file and gives 0.
    // A null reference, with path id 0, gives 0 as well.
    return file != value.MemberEnd() && path != value.MemberEnd() && file->value.IsInt() && file->value.GetInt() == 0 &&
                   path->value.IsInt64()
               ? path->value.GetInt64()
               : 0;
}

// The ids of the level's objects that the value names (references into the level itself).
void CollectLevelReferences(const rapidjson::Value& value, std::vector<int64_t>& ids)
{
    if (value.IsObject())
    {
        // An id is added each time it is met, so the list can hold duplicates. The caller sorts
        // them out with its set of reached objects.
        if (const int64_t id = LevelReference(value); id != 0)
            ids.push_back(id);
        for (const auto& member : value.GetObject())
            CollectLevelReferences(member.value, ids);
    }
    else if (value.IsArray())
    {
        for (const rapidjson::Value& item : value.GetArray())
            CollectLevelReferences(item, ids);
    }
}

// References to objects left out of a seed: list entries naming one (a game
// object's component entry too) are removed, other references made null.
void DropReferencesOutside(rapidjson::Value& value, const std::set<int64_t>& kept)
{
    // Tells whether a value refers to a level object that is not kept. Null references and
    // references into other files have id 0 here and count as not outside, so they stay as they
    // are.
    const auto outside = [&kept](const rapidjson::Value& item) {
        const rapidjson::Value* reference = &item;
        // A game object lists its components as {"component": {reference}}. The wrapper is opened
        // here so that the whole list entry can be judged, and removed, by the reference inside
        // it.
        if (item.IsObject() && item.MemberCount() == 1 && item.HasMember("component"))
            reference = &item["component"];
        const int64_t id = LevelReference(*reference);
        return id != 0 && kept.count(id) == 0;
    };
    if (value.IsArray())
    {
        // Erase answers the position of the entry that followed, so the iterator moves on only
        // when nothing was removed. The end is asked for again in each round because the array
        // shrinks.
        for (auto item = value.Begin(); item != value.End();)
            item = outside(*item) ? value.Erase(item) : item + 1;
        // The entries that stayed may hold references deeper inside, so they are searched in turn
        // after the removal.
        for (rapidjson::Value& item : value.GetArray())
            DropReferencesOutside(item, kept);
    }
    else if (value.IsObject())
    {
        if (outside(value))
        {
            // The file id of a plain reference found here is already 0, so setting the path id to
            // 0 as well makes it a null reference. The member itself stays, and the field keeps
            // its shape.
            value["pathID"].SetInt64(0);
            return;
        }
        for (auto& member : value.GetObject())
            DropReferencesOutside(member.value, kept);
    }
}

// Up to `most` of the level's objects of the class, each in a file of its own
// with the objects it reaches: through a Transform's father and children and
// to script behaviours (whose scripts the seed has not) it does not reach.
bool WriteGameLevelObjectSeeds(const fs::path& folder, const char* className, size_t most)
{
    const std::string text = GameLevelText();
    rapidjson::Document level;
    if (ParseJson(level, text.data(), text.size()).Failed() || !level.IsObject() || !level.HasMember("objects"))
        return false;
    const rapidjson::Value& objects = level["objects"];
    // The map points into the parsed level, which must stay unchanged from here on. Objects are
    // therefore copied before anything is removed from them.
    std::map<int64_t, const rapidjson::Value*> byID;
    for (const rapidjson::Value& object : objects.GetArray())
        if (object.IsObject() && object.HasMember("id") && object["id"].IsInt64())
            byID[object["id"].GetInt64()] = &object;
    size_t written = 0;
    for (const rapidjson::Value& object : objects.GetArray())
    {
        // Once enough seeds are written, the remaining objects are passed over. The class member
        // is checked for before its text is compared.
        if (written == most || !object.IsObject() || !object.HasMember("class") ||
            std::strcmp(object["class"].GetString(), className) != 0)
            continue;
        std::set<int64_t> reached;
        rapidjson::Document scratch;
        // A work list that starts with the object itself. Each round takes one id and adds the ids
        // that object refers to, until no new ones turn up.
        std::vector<int64_t> pending{object["id"].GetInt64()};
        while (!pending.empty())
        {
            const int64_t id = pending.back();
            pending.pop_back();
            const auto found = byID.find(id);
            // Passed over are ids without an object, script behaviours, and objects seen before.
            // The insertion comes last in the condition, so a skipped object is not recorded as
            // reached. The check for repeats is also what ends the loop, since a game object and
            // its components refer to each other.
            if (found == byID.end() || std::strcmp((*found->second)["class"].GetString(), "ScriptBehaviour") == 0 ||
                !reached.insert(id).second)
                continue;
            // The references are followed in a copy, from which a Transform's father and children
            // are taken out first. Otherwise a single object in the hierarchy would pull in its
            // relatives, and through them possibly the whole level.
            rapidjson::Value followed(*found->second, scratch.GetAllocator());
            if (followed.HasMember("fields"))
            {
                followed["fields"].RemoveMember("m_Father");
                followed["fields"].RemoveMember("m_Children");
            }
            CollectLevelReferences(followed, pending);
        }
        rapidjson::Document seed(rapidjson::kObjectType);
        // The list of external files is copied whole. A reference into another file names it by
        // number, so leaving entries out would shift the numbers and make the references point
        // elsewhere.
        seed.AddMember("externals", rapidjson::Value(level["externals"], seed.GetAllocator()), seed.GetAllocator());
        rapidjson::Value kept(rapidjson::kArrayType);
        for (int64_t id : reached)
        {
            // A deep copy made with the seed's own allocator, because the seed document must not
            // hold memory that belongs to the level.
            rapidjson::Value copy(*byID[id], seed.GetAllocator());
            // Works on the full copy, which still has its father and children. With Transforms 2
            // and 4 in the level and only 2 reached, the child entry for 4 is removed from the
            // list, and a father that was not reached becomes null.
            DropReferencesOutside(copy, reached);
            kept.PushBack(copy, seed.GetAllocator());
        }
        seed.AddMember("objects", kept, seed.GetAllocator());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        seed.Accept(writer);
        dynamic_array<uint8_t> file(kMemSerialization);
        const std::string name = std::string(className) + std::to_string(written);
        // The first object that cannot be built or written ends the whole target, unlike the loops
        // that carry on and only remember the failure.
        if (!BuildGameLevelFile((name + ".json").c_str(), buffer.GetString(), file) || !WriteSeed(folder / name, file))
            return false;
        ++written;
    }
    // A level without an object of the class counts as a failure, so a target is not left with an
    // empty folder unnoticed.
    return written != 0;
}

// Packets and cooking ---------------------------------------------------------

// The quad meshes of the Mesh target, each cooked as a triangle mesh with the
// default options and as a cleaned convex hull (first byte: options, bit 4 convex).
bool WriteMeshColliderCookingSeeds(const fs::path& folder)
{
    // The plain mesh seeds are written to a folder inside the target's own and read back from
    // there. It is removed at the end, so the corpus keeps only the files with the option byte in
    // front.
    const fs::path scratch = folder / "scratch";
    fs::create_directories(scratch);
    if (!WriteMeshSeeds(scratch))
        return false;
    bool ok = true;
    for (const auto& entry : fs::directory_iterator(scratch))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string mesh(std::istreambuf_iterator<char>(file), {});
        // 14 has bits 1, 2 and 3 set and bit 4 clear, which gives a triangle mesh. 0x10 | 4 sets
        // bit 4 for a convex hull and keeps bit 2. Two meshes with two option bytes each make four
        // seeds.
        for (const auto& [suffix, flags] : {std::pair<const char*, char>{"-triangles", 14}, {"-convex", 0x10 | 4}})
            ok = WriteSeed(folder / (entry.path().filename().string() + suffix), std::string(1, flags) + mesh) && ok;
    }
    fs::remove_all(scratch);
    return ok;
}

// A remote call packet as the peer writes one: an optional timestamp, the
// call's identifier, its name's length and name, its argument bits, the arguments.
std::string RpcPacket(const char* name, const BitStream& arguments, bool timestamped)
{
    std::string packet;
    // The timestamp is its identifier and eight bytes. The last two, 0x30 and 0x39, make 12345
    // when read with the high byte first.
    if (timestamped)
        packet += std::string{char(kIdTimestamp), 0, 0, 0, 0, 0, 0, 0x30, 0x39};
    packet += char(kIdRemoteProcedureCall);
    // The length is a single byte and no zero follows the name, so a name has to stay within 255
    // characters.
    packet += char(std::strlen(name));
    packet += name;
    // The argument length is given in bits, counted over whole bytes. Three bytes of arguments
    // give 24, which the loop below writes high byte first as 00 00 00 18.
    const uint32_t bits = arguments.GetNumberOfBytesUsed() * 8;
    for (int shift = 24; shift >= 0; shift -= 8)
        packet += char(bits >> shift);
    packet.append(reinterpret_cast<const char*>(arguments.GetData()), arguments.GetNumberOfBytesUsed());
    return packet;
}

// Copies the used bytes of the stream, including a last byte that is only partly filled.
std::string StreamBytes(const BitStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetNumberOfBytesUsed());
}

// Handshake messages as the peer's link sends them, each after its length byte: a request (guid, password
// length, password), the same request again, an acceptance (guid) and the two refusals.
bool WritePeerHandshakeSeeds(const fs::path& folder)
{
    const std::string guid(8, '\x07');
    // One type byte, eight guid bytes, the password length 4 and "fuzz" make 14 bytes, so the
    // framed message starts with the byte 14. The length in front of a password must match its
    // text.
    const std::string request = std::string(1, '\x01') + guid + char(4) + "fuzz";
    const std::string wrongPassword = std::string(1, '\x01') + guid + char(3) + "bad";
    // Puts the message's length in front as one byte. This is what lets one seed hold several
    // messages, such as the two refusals, which come out as the bytes 1, 3, 1, 4.
    const auto framed = [](const std::string& message) { return char(message.size()) + message; };
    return WriteSeed(folder / "request", framed(request)) &&
           WriteSeed(folder / "request-twice", framed(request) + framed(request)) &&
           WriteSeed(folder / "wrong-password", framed(wrongPassword)) &&
           WriteSeed(folder / "acceptance", framed(std::string(1, '\x02') + guid)) &&
           WriteSeed(folder / "refusals", framed("\x03") + framed("\x04"));
}

// What a client sends a server: its init, a request to remove calls, and the engine's remote calls.
bool WriteNetworkPacketsSeeds(const fs::path& folder)
{
    const NetworkViewID view{0, 7, NetworkViewID::kAllocatedKind};
    BitStream init;
    // The message's identifier goes in as the first byte, before the packed values. The removal
    // request below is built in the same way.
    const uint8_t initId = kNetworkClientInit;
    init.WriteBytes(&initId, 1);
    PackUInt32(1, init);
    BitStream removal;
    const uint8_t removalId = kNetworkRemoveRpcsRequest;
    removal.WriteBytes(&removalId, 1);
    PackUInt32(1, removal);
    PackViewID(view, removal);
    PackUInt32(~0u, removal);
    BitStream destroyed;
    PackViewID(view, destroyed);
    BitStream instantiated;
    // The stream holds no field names, so the order of these calls is the format: a number, four
    // words, one byte, seven floats, another number and the view id. A change of order here makes
    // a packet the receiver reads differently.
    PackUInt32(0, instantiated);
    for (uint32_t word : {1u, 2u, 3u, 4u})
        PackUInt32(word, instantiated);
    const uint8_t component = 0;
    instantiated.WriteBytes(&component, 1);
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        PackFloat(value, instantiated);
    PackUInt32(1, instantiated);
    PackViewID(view, instantiated);
    BitStream batch;
    PackInt32(3, batch);
    // The first two messages are sent as plain streams, the others as remote calls. The batch
    // request has an empty argument stream and so a bit count of 0, and the last two calls carry a
    // timestamp in front.
    return WriteSeed(folder / "client-init", StreamBytes(init)) &&
           WriteSeed(folder / "remove-rpcs", StreamBytes(removal)) &&
           WriteSeed(folder / "request-batch", RpcPacket(kRpcRequestViewIDBatch, BitStream(), false)) &&
           WriteSeed(folder / "receive-batch", RpcPacket(kRpcReceiveViewIDBatch, batch, false)) &&
           WriteSeed(folder / "destroy", RpcPacket(kRpcNetworkDestroy, destroyed, true)) &&
           WriteSeed(folder / "instantiate", RpcPacket(kRpcNetworkInstantiate, instantiated, true));
}

// The Metal programs the data builder writes for built-in shaders, each
// stage with the default remap key and with one that swaps two inputs.
bool WriteMetalProgramSeeds(const fs::path& folder)
{
    bool ok = true;
    for (const char* shader : {"Colored", "Font"})
    {
        std::ifstream file(fs::path(FENRA_CONTENT_DIR) / "Shaders" / (std::string(shader) + ".glsl"), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(file), {});
        MetalShaderVariant variant;
        core::string reason;
        // Without a Metal form there is nothing to write for this shader. The reason is printed
        // and the target ends here instead of going on with the next shader.
        if (!MakeMetalShaderVariant(text, variant, reason))
        {
            std::fprintf(stderr, "FuzzSeeds: no Metal form of %s: %s\n", shader, reason.c_str());
            return false;
        }
        // The stage number becomes the first byte of the seed and must agree with the entry point
        // it is paired with: 0 for vertex, 1 for fragment.
        for (const auto& [stage, entryPoint] : {std::pair<char, const char*>{0, "vertex"}, {1, "fragment"}})
        {
            const dynamic_array<uint8_t> code = MetalProgramCode(variant.source, entryPoint);
            for (const auto& [key, keyName] : {std::pair<uint64_t, const char*>{kDefaultRemapKey, "default"},
                                               {0x0123456701234576ull, "swapped"}})
            {
                std::string seed(1, stage);
                // The key follows as eight bytes, lowest first. The swapped key becomes 76 45 23
                // 01 67 45 23 01, with the exchanged pair in the first byte. Stage and key
                // together take nine bytes before the program code.
                for (int i = 0; i < 8; ++i)
                    seed += char(key >> (8 * i));
                seed.append(reinterpret_cast<const char*>(code.data()), code.size());
                ok = WriteSeed(folder / (std::string(shader) + "-" + entryPoint + "-" + keyName), seed) && ok;
            }
        }
    }
    return ok;
}

// The humanoid avatar of the animation tests, in a file of its own.
bool WriteAvatarFileSeeds(const fs::path& folder)
{
    const std::string avatar = human_avatar_scene::AvatarJson();
    // Puts an id into the avatar's JSON by cutting it after its first character, the opening
    // brace, so {"class": ...} becomes {"id": 1, "class": ...}. The avatar text must therefore
    // begin with the brace and have at least one member after it.
    const std::string text = R"({"objects": [)" + avatar.substr(0, 1) + R"("id": 1, )" + avatar.substr(1) + "]}";
    dynamic_array<uint8_t> file(kMemSerialization);
    return BuildGameLevelFile("avatar.json", text, file) && WriteSeed(folder / "humanoid", file);
}

// The game's own clips (two WAV files and an Ogg Vorbis loop) and a short FLAC tone.
bool WriteClipDecodingSeeds(const fs::path& folder)
{
    bool ok = true;
    for (const char* name : {"coin.wav", "chirp.wav", "board-loop.ogg"})
    {
        std::error_code error;
        // Overwriting is allowed so that a second run into the same corpus folder does not fail on
        // files that are already there.
        fs::copy_file(fs::path(FENRA_CONTENT_DIR) / "Game" / "Sounds" / name, folder / name,
                      fs::copy_options::overwrite_existing, error);
        ok = !error && ok;
    }
    // A sawtooth that climbs from -16000 to 15200 in steps of 800 and starts again after 40
    // samples. At 8000 samples a second this is a 200 Hz tone lasting a quarter of a second.
    std::vector<int16_t> tone(2000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t((i % 40) * 800 - 16000);
    return WriteSeed(folder / "tone.flac", FlacFileBytes(tone, 1, 8000)) && ok;
}

// Content and scenes ---------------------------------------------------------

// A scene's objects as the content folder writes them: a parent and a child
// game object, a camera and a mesh filter without a mesh.
constexpr const char* kSceneContent = R"({"objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Parent", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 2}}, {"component": {"fileID": 0, "pathID": 5}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1},
        "m_LocalPosition": {"x": 1, "y": 2, "z": 3}, "m_Children": [{"fileID": 0, "pathID": 4}]}},
    {"class": "GameObject", "id": 3, "fields": {"m_Name": "Child", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 4}}]}},
    {"class": "Transform", "id": 4, "fields": {"m_GameObject": {"fileID": 0, "pathID": 3},
        "m_Father": {"fileID": 0, "pathID": 2}}},
    {"class": "MeshFilter", "id": 5, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1}, "m_Mesh": null}}]})";
// The resource entry refers to file 1, the first name in the list of externals, so this document
// covers references that leave the file. The quality levels set different fields, which leaves
// others to their defaults.
constexpr const char* kSettingsContent = R"({"externals": ["sharedassets0.assets"], "objects": [
    {"class": "QualitySettings", "id": 1, "fields": {"m_CurrentQuality": 1,
        "m_QualitySettings": [{"name": "Fast", "lodBias": 0.5}, {"name": "Sharp", "antiAliasing": 4}]}},
    {"class": "ResourceManager", "id": 2, "fields": {"m_Container": [
        {"first": "boards/red", "second": {"fileID": 1, "pathID": 3}}]}},
    {"class": "PreloadData", "id": 3, "fields": {"m_Name": "Red", "m_Dependencies": ["level0"]}}]})";
// One key with a text value and one with null, the two forms a boot setting takes here.
constexpr const char* kBootContent = R"({"gfx-enable-gfx-jobs": "1", "headless": null})";

bool WriteSceneFileSeeds(const fs::path& folder, const std::vector<NamedBytes>& files)
{
    dynamic_array<uint8_t> scene(kMemSerialization);
    // The built scene is the seed with real object links, and the files of default objects are
    // added beside it. If the scene cannot be built, the others are not written either.
    return BuildSerializedFileFromJson("level0.json", kSceneContent, scene) && WriteSeed(folder / "level0", scene) &&
           WriteSerializedFileSeeds(folder, files);
}

bool WriteContentJsonSeeds(const fs::path& folder)
{
    return WriteSeed(folder / "level0.json", std::string(kSceneContent)) &&
           WriteSeed(folder / "settings.json", std::string(kSettingsContent)) &&
           WriteSeed(folder / "boot.config.json", std::string(kBootContent));
}

// Texts and arguments --------------------------------------------------------

bool WriteTextSeeds(const fs::path& folder, const std::vector<std::pair<const char*, std::string>>& seeds)
{
    // Writes a list of named texts as they are, zero bytes included, since the length comes from
    // the string and not from a terminator.
    bool ok = true;
    for (const auto& [name, text] : seeds)
        ok = WriteSeed(folder / name, text) && ok;
    return ok;
}

bool WriteBootConfigSeeds(const fs::path& folder)
{
    // The second text gathers the odd lines: an empty one, the same key twice, a line ending in a
    // carriage return and line feed, and a line with a value but no key.
    return WriteTextSeeds(folder, {{"player", "gfx-enable-gfx-jobs=1\nheadless\nwait-for-native-debugger=0\n"},
                                   {"repeated", "scripting-runtime-version=latest\n\nkey=a\nkey=b\r\n=empty\n"}});
}

// Arguments after the program, each ended by a zero byte.
bool WriteCommandLineSeeds(const fs::path& folder)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, which a plain literal would end at. The literals are
    // split before digits because "\03" would be read as one octal character. 4294967297 is 2 to
    // the power of 32 plus 1, so a 32-bit count that wrapped would take it for 1.
    return WriteTextSeeds(folder, {{"frames", "-frames\0" "3\0-capture-frames\0frames\0"s},
                                   {"repeated", "-frames\0" "2\0-frames\0" "4294967297\0-force-gfx-mt\0"s},
                                   {"values", "stray\0-batchmode\0-key\0value\0-capture-frames\0"s}});
}

bool WriteInfoTextSeeds(const fs::path& folder)
{
    // Holds a comment line, an empty line and a key given twice with different values, so the
    // reader has to settle which one counts.
    return WriteTextSeeds(folder, {{"Info.txt", "# keys of the bundle\nCFBundleShortVersionString=1.0\n\n"
                                                "FenraSelectedRenderingAPI=3\nFenraSelectedRenderingAPI=4\n"}});
}

// Written by the caching manager's own writer, in an item folder of the corpus.
bool WriteCachingInfoSeeds(const fs::path& folder)
{
    dynamic_array<core::string> files(kMemTempAlloc);
    files.push_back(core::string("data"));
    files.push_back(core::string("data.resS"));
    bool ok = true;
    // The first time lies beyond 2147483647, the largest signed 32-bit number, and the second is
    // close to zero, so both ends of the stored time are covered.
    for (const auto& [name, time] : {std::pair<const char*, int64_t>{"two-files", 4102444800}, {"old", 1}})
    {
        // The writer puts a file named "__info" into an item's folder. Each seed therefore gets a
        // folder of its own, and its file is then moved out under the seed's name.
        const fs::path item = folder / (std::string(name) + "-item");
        fs::create_directories(item);
        ok = WriteItemInfo(core::string(item.c_str()), files, time) && ok;
        std::error_code error;
        fs::rename(item / "__info", folder / name, error);
        fs::remove_all(item, error);
        ok = !error && ok;
    }
    return ok;
}

// The first byte picks the capabilities, the rest is the stage's text.
bool WriteGlslRewriteSeeds(const fs::path& folder)
{
    const std::string vertex = "#version 300 es\n#define VERTEX\nuniform sampler2D _MainTex;\nin vec4 in_POSITION0;\n"
                               "void main() { gl_Position = in_POSITION0 + textureLod(_MainTex, vec2(0.0), 0.0); }\n";
    const std::string fragment = "#version 300 es\n#extension GL_EXT_shader_framebuffer_fetch : enable\n"
                                 "// a comment\n/* and another */\nout lowp vec4 color;\n"
                                 "void main() { color = vec4(1.0); }\n";
    // The same vertex text is used with two capability bytes, 0x07 and 0x01, so the two seeds
    // differ in one byte and lead the rewriter down different paths for the same source. The
    // fragment text brings comments and an extension line to be handled.
    return WriteTextSeeds(folder, {{"vertex", std::string(1, '\x07') + vertex},
                                   {"vertex-without-textures", std::string(1, '\x01') + vertex},
                                   {"fragment", std::string(1, '\x0e') + fragment}});
}

// Platform and game files -----------------------------------------------------

bool WriteInputScriptSeeds(const fs::path& folder)
{
    // The lines cover the optional parts of the format: a comment, an empty line, a touch with
    // force and radius after its position, and controller values that are negative or fractional.
    return WriteTextSeeds(folder, {{"taps", "# a tap and a held press\n1 touch began 0 100 200\n3 touch ended 0 100 200\n"
                                            "4 touch moved 1 110 200 force 3 6 radius 5 1\n"},
                                   {"keys-and-controllers", "5 key down space\n6 key up space\n\n"
                                                            "7 controller 0 a 1\n8 controller 1 leftStickX -0.5\n"
                                                            "9 controller 0 pause 1\n"}});
}

// Taps into the played controls' input field, typed keys, a selection by drag, and the field left.
bool WriteInputFieldSeeds(const fs::path& folder)
{
    // The positions are meant for the place of the input field in the played controls. If that
    // layout moves, these seeds are still written without an error but no longer reach the field,
    // so the numbers have to follow it.
    return WriteTextSeeds(folder, {{"typing", "1 touch began 0 60 280\n2 touch ended 0 60 280\n3 key down a\n"
                                              "4 key up a\n5 key down backspace\n6 key up backspace\n"
                                              "7 key down return\n8 key up return\n"},
                                   {"selecting", "1 touch began 0 30 280\n2 touch moved 0 200 280\n"
                                                 "3 touch ended 0 200 280\n4 key down left\n5 key up left\n"
                                                 "6 key down escape\n7 key up escape\n"}});
}

// The game's first-run script, and taps, drags and keys on the played controls' immediate-mode ones.
bool WriteGUIEventsSeeds(const fs::path& folder)
{
    std::error_code error;
    fs::copy_file(fs::path(FENRA_CONTENT_DIR) / "Game" / "first-run.input", folder / "first-run.input",
                  fs::copy_options::overwrite_existing, error);
    // The texts are written only after the game's own script was copied. The touches belong to
    // places in the played controls, while the second text works them by keys and a controller
    // button.
    return !error && WriteTextSeeds(folder, {{"controls", "1 touch began 0 60 40\n2 touch ended 0 60 40\n"
                                                          "3 touch began 0 30 90\n4 touch moved 0 150 90\n"
                                                          "5 touch ended 0 150 90\n6 touch began 0 350 210\n"
                                                          "7 touch moved 0 250 300\n8 touch ended 0 250 300\n"},
                                             {"keys", "1 key down tab\n2 key up tab\n3 key down return\n"
                                                      "4 key up return\n5 controller 0 a 1\n6 controller 0 a 0\n"}});
}

// A bank of every action kind, its sound choices by switch and state, and a curve.
constexpr const char* kSoundBankSeed = R"({"sounds": {"Tone": {"file": "tone.wav", "loop": 1}, "Pair": {"file": "pair.wav"}},
  "parameters": {"Speed": 0.5},
  "events": {
    "Play_Tone": [{"action": "play", "sound": "Tone", "volume": 0.8, "fade": 0.5,
                   "curves": [{"parameter": "Speed", "property": "pitch", "points": [[0, 0.2], [1, 1]]}]}],
    "Play_Step": [{"action": "play", "switch": "Surface", "sounds": {"Sand": "Pair"}, "default": "Tone"}],
    "Play_Music": [{"action": "play", "state": "GameState", "sounds": {"Menu": "Pair"}}],
    "Stop_Tone": [{"action": "stop", "event": "Play_Tone", "fade": 0.2}],
    "Duck_Tone": [{"action": "setVolume", "event": "Play_Tone", "volume": 0.5},
                  {"action": "fade", "event": "Play_Tone", "volume": 1, "time": 2, "scope": "global"}]}})";

bool WriteWaveFileSeeds(const fs::path& folder)
{
    // The first file uses the helper's default layout with four samples. The second gives two
    // channels at 22050, so its six values are three pairs of left and right.
    return WriteSeed(folder / "mono.wav", WaveFileBytes({0, 1000, -1000, 30000})) &&
           WriteSeed(folder / "stereo.wav", WaveFileBytes({5, -5, 7, -7, 9, -9}, 2, 22050));
}

bool WriteCloudReplicaSeeds(const fs::path& folder)
{
    CloudStore::KeyValueStore::Replica replica;
    replica.cleared = 3;
    replica.values["coins"] = {120, 4, "ThisDevice"};
    // A key with a space in it and a negative number beyond 32 bits, so both the quoting of names
    // and the width of the values are tested. The second replica below has no values at all.
    replica.values["best distance"] = {-(int64_t(1) << 40), 9, "OtherDevice"};
    return WriteSeed(folder / "replica.json", CloudStore::WriteReplicaText(replica)) &&
           WriteSeed(folder / "empty.json", CloudStore::WriteReplicaText({}));
}

bool WriteGameCenterStoreSeeds(const fs::path& folder)
{
    GameKit::StoreData store;
    store.achievements.push_back({.identifier = "first.jump", .percentComplete = 40, .lastReportedDate = 1.7e9});
    // The score is 2 to the power of 40, too large for 32 bits. The achievement above and the
    // description below share one identifier, as a description is matched to its achievement by
    // that name, and the quoted title needs escaping.
    store.scores.push_back({.leaderboardIdentifier = "distance", .value = int64_t(1) << 40, .date = 1.7e9,
                            .playerID = "G:1"});
    store.achievementDescriptions.push_back({.identifier = "first.jump", .title = "First \"jump\"",
                                             .achievedDescription = "Done", .unachievedDescription = "Jump",
                                             .hidden = true, .maximumPoints = 10});
    return WriteSeed(folder / "store.json", GameKit::WriteStoreText(store));
}

// GI data files ---------------------------------------------------------------

// A scene whose realtime GI lights two quads facing each other and one light
// probe between them; the data builder's precompute writes each kind of file.
constexpr const char* kLitSceneSettings = R"({"objects": [{"class": "BuildSettings", "id": 11, "fields":
    {"scenes": ["Assets/Scenes/Lit.fenra"], "m_Version": "7.4.10f1"}}]})";
// The floor lies at z 0 and the ceiling at z 1, with the probe halfway at 0.5. The ceiling's
// rotation (0, 1, 0, 0) is a half turn about the y axis, which turns its front towards the floor.
// Both use the one generated quad, whose lightmap coordinates the precompute needs.
constexpr const char* kLitScene = R"({"objects": [
    {"class": "LightmapSettings", "id": 1, "realtimeGI": {"atlasSize": 16, "patchTexels": 4},
        "fields": {"m_LightProbes": {"fileID": 0, "pathID": 2}}},
    {"class": "LightProbes", "id": 2, "fields": {"m_Positions": [{"x": 0, "y": 0, "z": 0.5}]}},
    {"class": "Mesh", "id": 3, "generate": "Quad.fbx", "lightmapUVs": true},
    {"class": "GameObject", "id": 4, "fields": {"m_Name": "Floor",
        "m_Component": [{"component": {"fileID": 0, "pathID": 5}}, {"component": {"fileID": 0, "pathID": 6}},
                        {"component": {"fileID": 0, "pathID": 7}}]}},
    {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}}},
    {"class": "MeshFilter", "id": 6, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}, "m_Mesh": {"fileID": 0, "pathID": 3}}},
    {"class": "MeshRenderer", "id": 7, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}, "m_LightmapIndexDynamic": 0}},
    {"class": "GameObject", "id": 8, "fields": {"m_Name": "Ceiling",
        "m_Component": [{"component": {"fileID": 0, "pathID": 9}}, {"component": {"fileID": 0, "pathID": 10}},
                        {"component": {"fileID": 0, "pathID": 12}}]}},
    {"class": "Transform", "id": 9, "fields": {"m_GameObject": {"fileID": 0, "pathID": 8},
        "m_LocalPosition": {"x": 0, "y": 0, "z": 1}, "m_LocalRotation": {"x": 0, "y": 1, "z": 0, "w": 0}}},
    {"class": "MeshFilter", "id": 10, "fields": {"m_GameObject": {"fileID": 0, "pathID": 8}, "m_Mesh": {"fileID": 0, "pathID": 3}}},
    {"class": "MeshRenderer", "id": 12, "fields": {"m_GameObject": {"fileID": 0, "pathID": 8}, "m_LightmapIndexDynamic": 0}}]})";

// Each file the precompute writes, its kind's index first; fails unless every kind has one.
bool WriteGIDataFileSeeds(const fs::path& folder)
{
    const fs::path content = fs::temp_directory_path() / "fenra-fuzz-seed-gi-content";
    const fs::path built = fs::temp_directory_path() / "fenra-fuzz-seed-gi-data";
    fs::create_directories(content / kDefaultSceneFolder);
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file. The build below therefore finds both documents complete on disk.
    std::ofstream(content / "globalgamemanagers.json") << kLitSceneSettings;
    std::ofstream(content / kDefaultSceneFolder / "level0.json") << kLitScene;
    const bool builtData = BuildDataFolder(content.c_str(), built.c_str(), false, kDefaultSceneFolder);
    std::set<size_t> kinds;
    // Starting from the build's result means that after a failed build the inner loop does not run
    // and no seed is made from leftovers.
    bool ok = builtData;
    for (const auto& entry : fs::recursive_directory_iterator(built))
    {
        const std::string name = entry.path().filename().string();
        for (size_t kind = 0; kind < kGIDataFileKindCount && ok; ++kind)
        {
            const std::string extension = std::string(".") + kGIDataFileExtensions[kind];
            // The name must be longer than the extension and end in it, so a file that consists of
            // the extension alone does not match. The length check also keeps the subtraction from
            // wrapping below zero.
            if (name.size() <= extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            // The kind's position in the extension list becomes the first byte, so that the target
            // can tell which reader the rest is meant for. Reordering that list makes seeds
            // written earlier stand for other kinds.
            std::string bytes(1, char(kind));
            bytes.append(std::istreambuf_iterator<char>(file), {});
            ok = WriteSeed(folder / (std::string(kGIDataFileExtensions[kind]) + std::to_string(kinds.count(kind))), bytes);
            kinds.insert(kind);
        }
    }
    fs::remove_all(content);
    fs::remove_all(built);
    // The count is reported only when the build worked. After a failed build missing kinds are no
    // more than a consequence, and the message would point the wrong way.
    if (builtData && kinds.size() != kGIDataFileKindCount)
        std::fprintf(stderr, "FuzzSeeds: the lit scene's GI data has %zu of the %zu kinds\n", kinds.size(),
                     kGIDataFileKindCount);
    return ok && kinds.size() == kGIDataFileKindCount;
}

// A small movie with sound, and one whose width is off the scaler's block size, without.
bool WriteMovieReaderSeeds(const fs::path& folder)
{
    // The two files differ in width, 34 against 331, and in the last number, which is 8000 for the
    // movie with sound and 0 for the one without. The movie reader and both playing targets share
    // them.
    return WriteTestMovie(folder / "with-sound.mov", {34, 18, 30, 3, 8000}) &&
           WriteTestMovie(folder / "odd-width.mov", {331, 18, 30, 3, 0});
}

bool WriteQuickActionsSeeds(const fs::path& folder)
{
    // The three shortcuts each have a different set of optional members: an icon alone, an icon
    // with an image, and a subtitle without an icon.
    return WriteTextSeeds(folder, {{"launch.json", R"({"type": "fenra.play"})"},
                                   {"shortcuts.json", R"({"shortcuts":[{"type":"a","title":"A","icon":"28"},)"
                                                      R"({"type":"e","title":"E","icon":"-1","image":"Star"},)"
                                                      R"({"type":"h","title":"H","subtitle":"sub"}]})"}});
}

// Tables as the localization reads them: CSV with quoted cells, and key=value lines.
bool WriteTableSeeds(const fs::path& folder)
{
    // The quoted cell holds a comma, doubled quotation marks and a real line break, and reads as:
    // Hi, "you", then there on a new line. The last row has the two characters \n as text and an
    // extra empty cell, four against three headings. The second file adds a comment and a line
    // without an equals sign.
    return WriteTextSeeds(folder, {{"table.csv", "KEY,English,French\r\nhello,\"Hi, \"\"you\"\"\nthere\",Salut\r\n\r\n"
                                                 "bye,Bye\\nnow,\"Au revoir\",\n"},
                                   {"keys.txt", "// comment\ntitle = Sandboard\nhint=Tap\\nto start\nnothing\n"}});
}
}

// Exits with 0 when everything was written, 1 when a seed failed or a target is unknown, and 2 for
// a wrong call. The targets are independent, so a failure in one does not stop the ones after it.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: FuzzSeeds <corpus folder> <target>...\n");
        return 2;
    }
    // The runtime must be up before the class registry, the memory labels and the name registries
    // are used, which starts with the next statements.
    InitializeQuietRuntime();
    // Registers the engine's classes and the managed test classes.
    auto* domain = new ManagedSerializationDomain();
    // Comes after the domain has registered its classes and before the first object is turned into
    // JSON.
    BuildJsonTransferTables();
    std::vector<NamedBytes> serializedFiles;
    // Made once and before the loop, whichever targets are named. A failure here does not stop the
    // targets, but the exit code will be 1.
    bool ok = MakeSerializedFiles(serializedFiles);

    const fs::path root = argv[1];
    for (int i = 2; i < argc; ++i)
    {
        const std::string target = argv[i];
        const fs::path folder = root / target;
        // Does nothing when the folder is already there, so seeds can be written again into an
        // existing corpus. Files with other names in it are left alone.
        fs::create_directories(folder);
        bool written;
        // The names are tried in order. A name made of a registered class and "File", such as
        // CameraFile, gives up to four of that class's objects from the level. SceneFile,
        // AvatarFile and the like are tested before that rule. Those after it, such as WaveFile,
        // reach their own branch only while no class of that shorter name is registered.
        if (target == "SerializedFile")
            written = WriteSerializedFileSeeds(folder, serializedFiles);
        else if (target == "ArchiveHeader")
            written = WriteArchiveHeaderSeeds(folder, serializedFiles);
        else if (target == "Tessellator")
            written = WriteTessellatorSeeds(folder);
        else if (target == "ManagedStreamRead")
            written = WriteManagedStreamReadSeeds(folder);
        else if (target == "JsonRead")
            written = WriteJsonReadSeeds(folder);
        else if (target == "PlayerPrefsFile")
            written = WritePlayerPrefsFileSeeds(folder);
        else if (target == "VertexData")
            written = WriteVertexDataSeeds(folder);
        else if (target == "Mesh")
            written = WriteMeshSeeds(folder);
        else if (target == "Sprite")
            written = WriteSpriteSeeds(folder);
        else if (target == "DecrunchTexture")
            written = WriteDecrunchTextureSeeds(folder);
        else if (target == "TextureDecoder")
            written = WriteTextureDecoderSeeds(folder);
        else if (target == "SerializedShader")
            written = WriteSerializedShaderSeeds(folder);
        else if (target == "Texture2D")
            written = WriteTexture2DSeeds(folder);
        else if (target == "ImageFile")
            written = WriteImageFileSeeds(folder);
        else if (target == "ProgramBlob")
            written = WriteProgramBlobSeeds(folder);
        else if (target == "ShaderAsset")
            written = WriteShaderAssetSeeds(folder);
        else if (target == "SceneFile")
            written = WriteSceneFileSeeds(folder, serializedFiles);
        else if (target == "AvatarFile")
            written = WriteAvatarFileSeeds(folder);
        else if (target == "MeshColliderCooking")
            written = WriteMeshColliderCookingSeeds(folder);
        else if (target == "NetworkPackets")
            written = WriteNetworkPacketsSeeds(folder);
        else if (target == "PeerHandshake")
            written = WritePeerHandshakeSeeds(folder);
        else if (target == "MetalProgram")
            written = WriteMetalProgramSeeds(folder);
        else if (target == "ClipDecoding")
            written = WriteClipDecodingSeeds(folder);
        else if (target == "GUIEvents")
            written = WriteGUIEventsSeeds(folder);
        else if (target == "InputField")
            written = WriteInputFieldSeeds(folder);
        else if (target.size() > 4 && target.compare(target.size() - 4, 4, "File") == 0 &&
                 GetClassTypeRegistry().FindByName(target.substr(0, target.size() - 4).c_str()) != nullptr)
            written = WriteGameLevelObjectSeeds(folder, target.substr(0, target.size() - 4).c_str(), 4);
        else if (target == "ProceduralGraph")
            written = WriteSeed(folder / "rock.json", std::string(kProceduralPackageSeed));
        else if (target == "ArchiveFileSystem")
            written = WriteArchiveHeaderSeeds(folder, serializedFiles);
        else if (target == "BootConfig")
            written = WriteBootConfigSeeds(folder);
        else if (target == "CommandLine")
            written = WriteCommandLineSeeds(folder);
        else if (target == "InfoText")
            written = WriteInfoTextSeeds(folder);
        else if (target == "CachingInfo")
            written = WriteCachingInfoSeeds(folder);
        else if (target == "ContentJson")
            written = WriteContentJsonSeeds(folder);
        else if (target == "GlslRewrite")
            written = WriteGlslRewriteSeeds(folder);
        else if (target == "InputScript")
            written = WriteInputScriptSeeds(folder);
        else if (target == "SoundBank")
            written = WriteSeed(folder / "every-action.bank", std::string(kSoundBankSeed));
        else if (target == "WaveFile")
            written = WriteWaveFileSeeds(folder);
        else if (target == "CloudReplica")
            written = WriteCloudReplicaSeeds(folder);
        else if (target == "GameCenterStore")
            written = WriteGameCenterStoreSeeds(folder);
        else if (target == "QuickActions")
            written = WriteQuickActionsSeeds(folder);
        else if (target == "LocalizationCsv" || target == "BuilderCsv")
            written = WriteTableSeeds(folder);
        else if (target == "MovieReader" || target == "MoviePlayer" || target == "PlayedMovie")
            written = WriteMovieReaderSeeds(folder);
        else if (target == "GIDataFile")
            written = WriteGIDataFileSeeds(folder);
        else if (target == "BuilderPng")
            written = WriteImageFileSeeds(folder);
        else
        {
            // A target without a writer is an error and not an empty folder, so a newly added
            // target cannot go without seeds unnoticed. The loop goes on with the next name, as
            // the variable for the result has no value in this branch.
            std::fprintf(stderr, "FuzzSeeds: no seeds for the target %s; add its writer here\n", target.c_str());
            ok = false;
            continue;
        }
        if (!written)
            std::fprintf(stderr, "FuzzSeeds: the seeds of %s could not be written\n", target.c_str());
        ok = written && ok;
    }

    // The domain goes before the runtime it was created in, the reverse of the order at the start.
    delete domain;
    CleanupRuntime();
    return ok ? 0 : 1;
}
