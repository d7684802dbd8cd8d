/*
 * Turns JSON descriptions of engine objects into serialized files, and can write a whole content
 * folder out as a data folder with an optional archive. BuildDataFolder picks and orders the
 * documents and hands each to BuildSerializedFile, which has BuildObject make a live object, lay
 * the described fields over its defaults and keep the bytes in an EncodedObject. Scripts and scene
 * paths are remembered in process-wide tables, so documents that supply them must be built before
 * those that need them. References between files and shader variant checks are collected along the
 * way and settled at the end. Failures are logged where they are found and passed up as false or
 * null.
 */
#include "Tools/DataBuilder/DataBuilder.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DrawStateKeyGLES.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/ImageDecoders.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tools/DataBuilder/ContentEncoder.h"
#include "Tools/DataBuilder/ContentJson.h"
#include "Tools/DataBuilder/CsvTable.h"
#include "Tools/DataBuilder/InterfaceSources.h"
#include "Tools/DataBuilder/LightProbeCellBuilder.h"
#include "Tools/DataBuilder/LightmapBaker.h"
#include "Tools/DataBuilder/RealtimeGIPrecompute.h"
#include "Runtime/GI/LightProbes.h"
#include "Tools/DataBuilder/ManagedElementDefaults.h"
#include "Tools/DataBuilder/MeshGeometry.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderWriter.h"
#include "Tools/DataBuilder/SourceFiles.h"
#include "Tools/DataBuilder/SoundBankWriter.h"

namespace
{
// Compared with a path relative to the content folder, so it matches just the file at the top.
// OutputNameOf drops the last ".json", which makes the output "boot.config".
constexpr const char* kBootConfigSource = "boot.config.json";
// Shader sources, which content objects name ("shader"); no output files of their own.
constexpr const char* kShaderSourceFolder = "Shaders/";
// The UI kit's atlas and font sources, which content objects name ("atlas", "font"); no output files of their own.
constexpr const char* kInterfaceSourceFolder = "UI/";

// An object of the file: its type tree from the object, its stream the encoded bytes.
class EncodedObject : public SerializedFileWritable
{
public:
    // Takes over the object as well as its bytes: from here on the object is freed by the
    // destructor and by nobody else.
    EncodedObject(Object& object, dynamic_array<uint8_t>&& bytes) : m_Object(object), m_Bytes(std::move(bytes)) {}
    ~EncodedObject() override { DestroyAndFreeObject(&m_Object); }
    // A copy would hold the same object, and the second destructor would free it again.
    EncodedObject(const EncodedObject&) = delete;
    EncodedObject& operator=(const EncodedObject&) = delete;

    // The reference is good for as long as this wrapper lives. The bake and the class table reach
    // the live object through it after BuildObject has returned.
    Object& GetObject() const { return m_Object; }
    // The stored form written again from the object, after a step of the
    // build changed it (only for objects without references).
    void WriteAgainFromObject()
    {
        // The new form replaces the old one, which must not stay in front of it. References would
        // be lost here: the encoded bytes hold them as file and path identifiers, while this pass
        // writes what the live object holds.
        m_Bytes.clear();
        MemoryCacheWriter sink(m_Bytes);
        StreamWriteTransfer write;
        write.GetCachedWriter().InitWrite(sink);
        m_Object.TransferStreamWrite(write);
        // Finishes the cached write while the sink and m_Bytes are still in place.
        // TransferStreamWrite below then hands out the new bytes.
        write.GetCachedWriter().CompleteWriting();
    }
    // WritableObject is a short-lived view over the live object, made for the one call. Class and
    // type tree come from the object, while the data comes from m_Bytes, so the two have to
    // describe the same layout.
    int32_t GetPersistentClassID() const override { return WritableObject(m_Object).GetPersistentClassID(); }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override { WritableObject(m_Object).TransferTypeTree(transfer); }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override
    {
        // The stored bytes go out untouched. Writing the object itself would lose what only the
        // bytes hold, such as a script behaviour's fields, which are not read back into the
        // object.
        transfer.GetCachedWriter().Write(m_Bytes.data(), m_Bytes.size());
    }

private:
    Object& m_Object;
    dynamic_array<uint8_t> m_Bytes;
};

// Objects are made by the build's classes.
void RegisterBuildClasses()
{
    // Runs for each document and again when a script domain is opened, so both calls have to bear
    // repetition. The registry must be filled before any lookup by class name or ProduceObject.
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
}

// Callers log at the place where the reason is known and then return false or null. Code further
// up passes most failures on without a second message.
void ReportBuildError(const core::string& message)
{
    ErrorString(message.c_str());
}

bool Parse(const char* sourceName, const char* json, rapidjson::Document& document)
{
    // ParseContentJson reports in a std::string while the log takes a core::string, so the text is
    // joined here with the source's name, giving "name: line N: why".
    std::string error;
    // The length comes from strlen, so the text has to end with a null byte and is read up to the
    // first one.
    if (ParseContentJson(json, std::strlen(json), document, error))
        return true;
    ReportBuildError(FormatString("%s: %s", sourceName, error.c_str()));
    return false;
}

// The build settings' list of graphics APIs of a document that holds them
// becomes the given renderer list; other documents stay as they are.
bool ReplaceGraphicsAPIs(const char* sourceName, const std::vector<int32_t>& graphicsAPIs, std::string& json)
{
    rapidjson::Document document;
    // The text search spares most documents a parse. A text that does not parse is left as it is
    // and answered with true: BuildSerializedFile parses the same text next and stops the build
    // there.
    if (json.find("\"BuildSettings\"") == std::string::npos || !Parse(sourceName, json.c_str(), document))
        return true;
    // A document of the wrong shape is passed on unchanged, since BuildSerializedFile checks the
    // shape itself and words the message.
    if (!document.IsObject() || !document.HasMember("objects") || !document["objects"].IsArray())
        return true;
    bool replaced = false;
    for (rapidjson::Value& object : document["objects"].GetArray())
    {
        // The checks run from left to right, and each lookup depends on the one before it:
        // rapidjson's operator[] needs the member to exist, and GetString needs a string.
        if (!object.IsObject() || !object.HasMember("class") || !object["class"].IsString() ||
            std::strcmp(object["class"].GetString(), "BuildSettings") != 0 || !object.HasMember("fields") ||
            !object["fields"].IsObject())
            continue;
        // Made anew for each object, because AddMember moves the value into the document and
        // leaves this one null.
        rapidjson::Value list(rapidjson::kArrayType);
        for (const int32_t api : graphicsAPIs)
            list.PushBack(api, document.GetAllocator());
        rapidjson::Value& fields = object["fields"];
        // AddMember does not look for an existing key, so the old list is removed first. With both
        // in place the rewritten text would hold the key twice, and the next parse refuses that.
        // Removing a key that is absent does nothing.
        fields.RemoveMember("m_GraphicsAPIs");
        fields.AddMember("m_GraphicsAPIs", list, document.GetAllocator());
        replaced = true;
    }
    // Without a replacement the text keeps its own layout, so line numbers in later messages still
    // fit the source. The rewritten form below is a single line.
    if (!replaced)
        return true;
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    json.assign(text.GetString(), text.GetSize());
    return true;
}

// Managers made for a document enter the manager table as they are made; the
// table the builder runs with (its script domain first) comes back afterwards.
class ManagerTableKept
{
public:
    // The copy is taken at construction and put back by the destructor, so an early return
    // restores the table as well as a successful end does.
    ManagerTableKept() : m_Saved(GetGameManagerTable()) {}
    ~ManagerTableKept() { GetGameManagerTable() = m_Saved; }
    ManagerTableKept(const ManagerTableKept&) = delete;
    ManagerTableKept& operator=(const ManagerTableKept&) = delete;

private:
    ManagerTable m_Saved;
};

// The scripts built so far, by output file and local identifier: a script
// behaviour finds its script there, in its own document or in one built
// before it (the player loads scripts before the scenes that use them).
struct BuiltScript
{
    // The names are copies, because the ScriptAsset they come from is destroyed with its
    // document's objects while this entry stays for later documents.
    std::string className;
    std::string namespaceName;
    std::string assemblyName;
};
using ScriptKey = std::pair<std::string, int64_t>;
// The table outlives a single call, so a scene built by a later BuildSerializedFileFromJson finds
// scripts from an earlier one. The file half of the key is the output name: script 5 of "a.json"
// is stored as ("a", 5).
std::map<ScriptKey, BuiltScript>& BuiltScripts()
{
    static std::map<ScriptKey, BuiltScript> s_Scripts;
    return s_Scripts;
}

// The scenes of the last built BuildSettings, in build order: "level<N>" is scene N.
std::vector<std::string>& BuiltScenePaths()
{
    // Kept between documents, because the BuildSettings and the scenes that ask for their paths
    // may sit in different files.
    static std::vector<std::string> s_Scenes;
    return s_Scenes;
}

// Must run before the document's realtime GI step, which asks ScenePathOf for the scene's path.
void RememberScenePaths(const rapidjson::Value& descriptions)
{
    for (const rapidjson::Value& description : descriptions.GetArray())
    {
        if (!description.IsObject() || !description.HasMember("class") || !description["class"].IsString() ||
            std::strcmp(description["class"].GetString(), "BuildSettings") != 0)
            continue;
        // A null pointer stands for absent "fields", so one condition below covers a missing,
        // misshapen or sceneless entry. Such an entry leaves the remembered list as it was.
        const rapidjson::Value* fields = description.HasMember("fields") ? &description["fields"] : nullptr;
        if (fields == nullptr || !fields->IsObject() || !fields->HasMember("scenes") || !(*fields)["scenes"].IsArray())
            continue;
        // Cleared for each BuildSettings that has a scene list, so lists are not joined and the
        // last one stands.
        BuiltScenePaths().clear();
        // An entry that is no text still takes a place, as an empty path. Dropping it would shift
        // the scenes behind it: with [1, "B"], "B" must stay scene 1 to match "level1".
        for (const rapidjson::Value& scene : (*fields)["scenes"].GetArray())
            BuiltScenePaths().push_back(scene.IsString() ? scene.GetString() : "");
    }
}

// The build settings' path of the scene an output file holds ("level<N>"), or empty.
std::string ScenePathOf(const std::string& outputName)
{
    // "level" must be followed by digits and nothing else: "level12" goes on to index 12, while
    // "level", "level1a" and "mylevel1" give an empty path.
    if (outputName.rfind("level", 0) != 0 || outputName.size() == 5 ||
        outputName.find_first_not_of("0123456789", 5) != std::string::npos)
        return std::string();
    const size_t index = std::stoul(outputName.substr(5));
    // An index past the remembered list is no error and gives the same empty answer as a file that
    // is no scene. With two scenes, "level2" has none.
    return index < BuiltScenePaths().size() ? BuiltScenePaths()[index] : std::string();
}

// The scene folder a document sits in at its top ("Game/level0.json"), or empty.
std::string SceneFolderOf(const std::string& relative)
{
    for (const char* folder : {kGameSceneFolder, kDefaultSceneFolder})
    {
        // The slash belongs to the prefix, so a folder whose name merely begins the same way does
        // not match.
        const std::string prefix = std::string(folder) + "/";
        // The document must lie directly in the folder, as no further slash may follow the prefix.
        // "Game/level0.json" gives "Game", while "Game/extra/level0.json" gives an empty text and
        // counts as an ordinary document with its folders kept.
        if (relative.size() > prefix.size() && relative.compare(0, prefix.size(), prefix) == 0 &&
            relative.find('/', prefix.size()) == std::string::npos)
            return folder;
    }
    return std::string();
}

// The output file a source writes: its name without ".json", and a scene folder's document at the data root.
std::string OutputNameOf(const char* sourceName)
{
    // For example "Game/level0.json" becomes "level0", "boot.config.json" becomes "boot.config",
    // and "Other/a.json" becomes "Other/a". Scripts, cross-file references and the output paths
    // all use this name as their key.
    std::string name(sourceName);
    // The length must exceed the suffix, so a file named just ".json" keeps its name instead of
    // ending up empty.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
        name.resize(name.size() - 5);
    // The folder is looked up from the full source name and cut together with its slash, so both
    // versions of a scene get the same output name.
    if (const std::string folder = SceneFolderOf(sourceName); !folder.empty())
        name.erase(0, folder.size() + 1);
    return name;
}

// Whether a value nests more than `limit` arrays or objects deep, walked without recursion.
bool NestsDeeperThan(const rapidjson::Value& value, size_t limit)
{
    // Each entry carries its own depth, so the order of visits does not matter. In {"a":[1]} the
    // object is at 0, the array at 1 and the number at 2: a limit of 2 passes and a limit of 1 is
    // exceeded.
    std::vector<std::pair<const rapidjson::Value*, size_t>> pending{{&value, 0}};
    while (!pending.empty())
    {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        // Checked before the children are added, so the walk stops at the first value that lies
        // too deep.
        if (depth > limit)
            return true;
        if (current->IsArray())
            for (const rapidjson::Value& element : current->GetArray())
                pending.emplace_back(&element, depth + 1);
        else if (current->IsObject())
            for (const auto& member : current->GetObject())
                pending.emplace_back(&member.value, depth + 1);
    }
    return false;
}

// Follows the base records from the class itself upwards, so ScriptBehaviour and classes derived
// from it both answer true. Records are compared by address, as each class has its one static
// record.
bool IsScriptBehaviourClass(const ClassTypeRecord& type)
{
    for (const ClassTypeRecord* base = &type; base != nullptr; base = base->base)
        if (base == &ScriptBehaviour::s_ClassTypeRecord)
            return true;
    return false;
}

// A script behaviour takes the class of its script, so that its type tree and
// defaults hold the managed fields of the class.
bool AssignScript(ScriptBehaviour& behaviour, const rapidjson::Value& fields, const std::string& file,
                  const std::vector<std::string>& externals, core::string& error)
{
    // Null when the fields are no object or name no script. The lookup is needed here, ahead of
    // the encoding, because the script decides which fields exist.
    const rapidjson::Value* script = fields.IsObject() && fields.HasMember("m_Script") ? &fields["m_Script"] : nullptr;
    if (script == nullptr || !script->IsObject() || !script->HasMember("fileID") || !(*script)["fileID"].IsInt() ||
        !script->HasMember("pathID") || !(*script)["pathID"].IsInt64())
    {
        error = "field \"m_Script\": a script behaviour names its ScriptAsset ({\"fileID\", \"pathID\"})";
        return false;
    }
    // In a reference, file 0 is the document itself and file N is the external at index N - 1.
    // With externals ["a", "b"], fileID 2 means "b".
    const int fileID = (*script)["fileID"].GetInt();
    const int64_t pathID = (*script)["pathID"].GetInt64();
    if (fileID < 0 || static_cast<size_t>(fileID) > externals.size())
        return true; // the reference check of the fields reports it
    // `file` is the output name, which is also what the table is keyed by. An external therefore
    // has to be spelled like the output name of the document that holds the script.
    const std::string& scriptFile = fileID == 0 ? file : externals[static_cast<size_t>(fileID) - 1];
    // Only scripts built already are found. Within a document the two passes of
    // BuildSerializedFile see to that; between documents it is the order of the builds.
    const auto found = BuiltScripts().find(ScriptKey(scriptFile, pathID));
    if (found == BuiltScripts().end())
    {
        error = FormatString("field \"m_Script\": object %lld of \"%s\" is no ScriptAsset built before this object",
                             static_cast<long long>(pathID), scriptFile.c_str());
        return false;
    }
    const BuiltScript& built = found->second;
    // Used in messages alone: the lookup below takes namespace and class name apart. A class
    // without a namespace gets no leading dot.
    const std::string fullName = built.namespaceName.empty() ? built.className
                                                             : built.namespaceName + "." + built.className;
    ScriptingClassPtr klass =
        FindScriptingClass(built.assemblyName.c_str(), built.namespaceName.c_str(), built.className.c_str());
    if (klass == nullptr)
    {
        error = FormatString("field \"m_Script\": the script class %s of %s is not registered", fullName.c_str(),
                             built.assemblyName.c_str());
        return false;
    }
    // Setting the class is expected to give the behaviour its managed instance, and the check
    // after it catches a class for which none was made. Without an instance there would be no
    // managed fields to describe or write.
    behaviour.SetScriptFromClass(klass);
    if (behaviour.GetInstance() == nullptr)
    {
        error = FormatString("field \"m_Script\": the script class %s makes no behaviour", fullName.c_str());
        return false;
    }
    return true;
}

// A PNG file of the content folder into the texture: RGBA32, rows bottom-up, with its mips.
bool LoadPngTexture(const char* contentFolder, const char* pngSource, Texture2D& texture, core::string& error)
{
    // Reading through stream buffer iterators leaves the stream's state alone, so `in` tells
    // whether the file could be opened. An empty file that opens gets past the check below and is
    // left to the decoder.
    std::ifstream in(std::filesystem::path(contentFolder) / pngSource, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && bytes.empty())
    {
        error = FormatString("%s: cannot be read", pngSource);
        return false;
    }
    // The stream points into `bytes` without owning them, so `bytes` must stay unchanged until the
    // decoding is done.
    ImageDecoderMemoryStream stream{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    PngDecoder png;
    png.SetReader(&stream, &ImageDecoderMemoryStream::Read);
    // Refused from the header, before the pixels take their memory.
    if (!png.HasError() && (png.GetWidth() > uint32_t(kMaxTextureSide) || png.GetHeight() > uint32_t(kMaxTextureSide)))
    {
        error = FormatString("%s: %u x %u pixels, more than a texture's largest side of %d", pngSource,
                             png.GetWidth(), png.GetHeight(), kMaxTextureSide);
        return false;
    }
    // Filled by GetImageReference below with the place of mip level 0, so the decoder writes
    // straight into the texture's own memory.
    ImageReference view;
    // The mip chain follows the player's devices (OpenGL ES 3 and Metal), which take textures of any side:
    // without a device of its own the build would count the chain of the sides rounded up to powers of two,
    // which the player refuses for a side that is not one.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are shared by the whole process, so the value found here is put back right
    // after InitTexture, before its result is looked at. Failure and success thus leave the same
    // state behind.
    const int32_t buildNPOTSupport = caps.npotSupport;
    caps.npotSupport = 2;
    // A header error skips InitTexture, since width and height mean nothing then. The pixels are
    // not filled at creation because Decode writes them.
    const bool made = !png.HasError() &&
                      texture.InitTexture(int(png.GetWidth()), int(png.GetHeight()), kTexFormatRGBA32,
                                          Texture2D::kMipMaps | Texture2D::kDontFillPixels, 1, -1, 0, kTexDim2D);
    caps.npotSupport = buildNPOTSupport;
    // The image data is asked for only when the texture was made, as the left side decides first.
    if (!made || !texture.GetUnsharedImageData()->GetImageReference(view, 0, 0))
    {
        error = FormatString("%s: not a PNG image", pngSource);
        return false;
    }
    png.Decode(view.GetImageData(), view.GetRowBytes(), true, kTexFormatRGBA32);
    // The second look at the decoder's error is for the pixel data: a file can have a sound header
    // and still break off in the rows.
    if (png.HasError())
    {
        error = FormatString("%s: damaged PNG data", pngSource);
        return false;
    }
    // Must follow the decoding, because the smaller levels are computed from the pixels of level
    // 0.
    texture.RebuildMipMap();
    return true;
}

// The object's defaults, the encoded fields read back into it; null (logged) on an error.
// The text naming an object in messages: "level0.json: Transform 2".
core::string ObjectInMessages(const char* sourceName, const rapidjson::Value& description)
{
    // Reads "class" and "id" without checks, so it may be called only for descriptions that passed
    // HasClassAndIdentifier.
    return FormatString("%s: %s %lld", sourceName, description["class"].GetString(),
                        static_cast<long long>(description["id"].GetInt64()));
}

// A sprite's rectangle lies inside its texture: no negative corner or size.
bool HasNegativeRectangle(const Sprite& sprite)
{
    // Looks at signs alone, so a corner at 0 and a size of 0 pass.
    const Rectf& rect = sprite.GetRect();
    return rect.x < 0.0f || rect.y < 0.0f || rect.width < 0.0f || rect.height < 0.0f;
}

// Returns null after logging, with the half-made object already destroyed; on success the result
// owns the object. The order is fixed: sources that fill the object, the script's class, the type
// tree, the fields, then steps that need the fields, such as a sprite's mesh. `references`
// receives the references met while encoding and is checked by the caller, when their targets are
// known.
std::unique_ptr<EncodedObject> BuildObject(const char* sourceName, const rapidjson::Value& description,
                                           const std::vector<std::string>& externals, const char* contentFolder,
                                           ShaderVariantChecks& checks, std::vector<ContentReference>& references)
{
    const char* className = description["class"].GetString();
    const int64_t localIdentifier = description["id"].GetInt64();
    const core::string where = ObjectInMessages(sourceName, description);
    // Refuses misspelt keys, and also ties each source key to its class. The casts further down
    // rely on this: "png" gets through just for a Texture2D and "geometry" just for a Mesh.
    // "generate" is open to every class here, so its own step checks the class.
    for (auto member = description.MemberBegin(); member != description.MemberEnd(); ++member)
    {
        const char* name = member->name.GetString();
        if (std::strcmp(name, "class") != 0 && std::strcmp(name, "id") != 0 && std::strcmp(name, "fields") != 0 &&
            std::strcmp(name, "generate") != 0 &&
            (std::strcmp(name, "shader") != 0 || std::strcmp(className, "Shader") != 0) &&
            ((std::strcmp(name, "png") != 0 && std::strcmp(name, "bake") != 0) ||
             std::strcmp(className, "Texture2D") != 0) &&
            ((std::strcmp(name, "lightmapUVs") != 0 && std::strcmp(name, "geometry") != 0) ||
             std::strcmp(className, "Mesh") != 0) &&
            (std::strcmp(name, "text") != 0 || std::strcmp(className, "TextAsset") != 0) &&
            (std::strcmp(name, "graph") != 0 || std::strcmp(className, "SubstanceArchive") != 0) &&
            (std::strcmp(name, "fontFile") != 0 || std::strcmp(className, "Font") != 0) &&
            ((std::strcmp(name, "atlas") != 0 && std::strcmp(name, "font") != 0) ||
             (std::strcmp(className, "Texture2D") != 0 && std::strcmp(className, "ScriptBehaviour") != 0 &&
              (std::strcmp(name, "atlas") != 0 || std::strcmp(className, "Sprite") != 0))) &&
            (std::strcmp(name, "sprite") != 0 || std::strcmp(className, "Sprite") != 0))
        {
            ReportBuildError(FormatString("%s: unknown key \"%s\"", where.c_str(), name));
            return nullptr;
        }
    }
    // An abstract class or one without a factory is registered too but cannot be made, so finding
    // the name is not enough.
    const ClassTypeRecord* type = GetClassTypeRegistry().FindByName(className);
    if (type == nullptr || type->factory == nullptr || type->isAbstract)
    {
        ReportBuildError(FormatString("%s: no class of that name can be made", where.c_str()));
        return nullptr;
    }
    // From here until the EncodedObject is made at the end, the object has no owner, so each
    // failing path has to destroy it before it returns.
    Object* object = Object::ProduceObject(*type, type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        ReportBuildError(FormatString("%s: the class registry made no object", where.c_str()));
        return nullptr;
    }
    // Fields that the description does not name keep the values set here, since the fields are
    // laid over the object's current state.
    object->ResetToDefaults();
    // A sprite's mesh follows its fields, so it is made once they are read (below).
    const bool isSprite = object->IsDerivedFrom(Sprite::s_ClassTypeRecord);
    // So do light probes' cells, from their positions.
    const bool isLightProbes = object->IsDerivedFrom(LightProbes::s_ClassTypeRecord);
    if (description.HasMember("generate") && !isSprite && !isLightProbes)
    {
        const rapidjson::Value& generate = description["generate"];
        // The class is checked before the cast, because the key check lets "generate" through for
        // any class. On an Animator, for example, the step stops here with a message.
        if (!generate.IsString() || !object->IsDerivedFrom(Mesh::s_ClassTypeRecord) ||
            !GeneratePrimitiveMesh(generate.GetString(), static_cast<Mesh&>(*object)))
        {
            ReportBuildError(FormatString("%s: \"generate\" names no mesh generator", where.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
    }

    if (description.HasMember("geometry"))
    {
        // Tells the two failures apart: beside "generate" the geometry is not built at all and the
        // reason stays empty, which selects the message about the two keys.
        core::string reason;
        if (description.HasMember("generate") ||
            !BuildMeshGeometry(description["geometry"], static_cast<Mesh&>(*object), reason))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(),
                                          reason.empty() ? "\"geometry\" and \"generate\" exclude each other" : reason.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
    }

    if (description.HasMember("lightmapUVs"))
    {
        const rapidjson::Value& lightmapUVs = description["lightmapUVs"];
        // Asking for "generate" also rules out "geometry", as the two exclude each other. The mesh
        // therefore already has its generated UVs when they are copied.
        if (!lightmapUVs.IsBool() || !description.HasMember("generate"))
        {
            ReportBuildError(FormatString("%s: \"lightmapUVs\" is true or false, beside \"generate\"", where.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
        // False is accepted and leaves the mesh without the copy, just as if the key were absent.
        if (lightmapUVs.GetBool())
            CopyUVsToLightmapUVs(static_cast<Mesh&>(*object));
    }

    if (description.HasMember("bake"))
    {
        core::string reason;
        // Comes before the type tree and the encoding, so both see the prepared texture. The bake
        // itself waits for BakeLightmapsOfDocument, which needs the objects of the whole document.
        if (!PrepareBakedLightmap(description["bake"], static_cast<Texture2D&>(*object), reason))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(), reason.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
    }

    if (description.HasMember("png"))
    {
        const rapidjson::Value& png = description["png"];
        core::string reason;
        // The checks stand in the order in which the message below picks its text: wrong type, no
        // content folder, then the loader's own reason. A new check has to be added in both
        // places.
        if (!png.IsString() || contentFolder == nullptr ||
            !LoadPngTexture(contentFolder, png.GetString(), static_cast<Texture2D&>(*object), reason))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(),
                                          !png.IsString()             ? "\"png\" names the image file"
                                          : contentFolder == nullptr ? "a texture is built only from a content folder"
                                                                     : reason.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
    }

    // A dynamic font's file: its bytes become the font's data.
    if (description.HasMember("fontFile"))
    {
        const rapidjson::Value& fontFile = description["fontFile"];
        std::string bytes;
        // The file is found by FindFontFile and not under the content folder, so this source works
        // without one too. An empty path stands both for a value that is no text and for a font
        // that was not found.
        const std::filesystem::path path = fontFile.IsString() ? FindFontFile(fontFile.GetString()) : std::filesystem::path();
        if (path.empty() || !ReadSourceFile(path, bytes))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(),
                                          !fontFile.IsString() ? "\"fontFile\" names the font file"
                                                               : "the font file cannot be read"));
            DestroyAndFreeObject(object);
            return nullptr;
        }
        // `bytes` ends with this block, and the pointer is handed over as raw bytes with their
        // length, so null bytes inside the font do not end it.
        static_cast<TextRendering::Font&>(*object).SetFontData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                                bytes.size());
    }

    // An atlas or font source: the texture's pixels, or the asset's generated fields beside its own.
    // A sprite of an atlas takes its rectangle from the packed atlas (below); the atlas's texture carries it.
    const bool isAtlasSprite = isSprite && (description.HasMember("atlas") || description.HasMember("sprite"));
    const bool isAtlas = description.HasMember("atlas") && !isAtlasSprite;
    const rapidjson::Value* interfaceSource = isAtlas ? &description["atlas"]
                                              : description.HasMember("font") ? &description["font"]
                                                                              : nullptr;
    // Reads Font also when the description has neither key. The value is used just where
    // interfaceSource is not null.
    const InterfaceSourceKind interfaceKind = isAtlas ? InterfaceSourceKind::Atlas : InterfaceSourceKind::Font;
    // Only an atlas or font asset's fields are copied, and only when they nest shallowly: the copy recurses.
    constexpr size_t kMostInterfaceFieldNesting = 64;
    // Begins as an empty object, so a description without "fields" still gives generated fields a
    // place to go. It replaces the description's own fields for atlas, font, text and atlas sprite
    // sources.
    rapidjson::Document withGenerated(rapidjson::kObjectType);
    // A text asset's text from a file of the content folder: its "m_Script" beside its own fields.
    const rapidjson::Value* textSource = description.HasMember("text") ? &description["text"] : nullptr;
    if (textSource != nullptr)
    {
        std::string text;
        if (!textSource->IsString() || contentFolder == nullptr ||
            !ReadSourceFile(std::filesystem::path(contentFolder) / textSource->GetString(), text))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(),
                                          !textSource->IsString()     ? "\"text\" names the text file"
                                          : contentFolder == nullptr ? "a text asset is built only from a content folder"
                                                                     : "the text file cannot be read"));
            DestroyAndFreeObject(object);
            return nullptr;
        }
        std::string tableError;
        // A table is checked while the file's name is still at hand. Other text files go in as
        // they are, whatever they hold.
        if (IsCsvTableFile(textSource->GetString()) && !CheckCsvTable(text, tableError))
        {
            ReportBuildError(FormatString("%s: %s: %s", where.c_str(), textSource->GetString(), tableError.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
        // A deep copy, because the description is const and is read again by later steps, such as
        // the lightmap bake. The generated member must not show up in it.
        if (description.HasMember("fields"))
            withGenerated.CopyFrom(description["fields"], withGenerated.GetAllocator());
        if (!withGenerated.IsObject())
            withGenerated.SetObject();
        // The file's text takes the place of an "m_Script" among the fields. Removing comes first
        // because AddMember would put a second member of that name beside the old one.
        withGenerated.RemoveMember("m_Script");
        // The allocator argument makes the value copy the text, which is needed since `text` ends
        // with this block. The length is given, so null bytes inside the text are kept.
        withGenerated.AddMember("m_Script", rapidjson::Value(text.c_str(), text.size(), withGenerated.GetAllocator()),
                                withGenerated.GetAllocator());
    }
    if (interfaceSource != nullptr && description.HasMember("fields"))
    {
        // Must come before the copy, as CopyFrom recurses once for each level and this check does
        // not.
        if (NestsDeeperThan(description["fields"], kMostInterfaceFieldNesting))
        {
            ReportBuildError(FormatString("%s: the fields of an atlas or font nest more than %zu levels deep",
                                          where.c_str(), kMostInterfaceFieldNesting));
            DestroyAndFreeObject(object);
            return nullptr;
        }
        withGenerated.CopyFrom(description["fields"], withGenerated.GetAllocator());
    }
    core::string error;
    if (interfaceSource != nullptr)
    {
        // Decides between two uses of the same source: a texture gets its pixels, and any other
        // object gets generated fields added to withGenerated. The texture's own fields are
        // encoded from withGenerated as well.
        const bool isTexture = object->IsDerivedFrom(Texture2D::s_ClassTypeRecord);
        if (!interfaceSource->IsString() || contentFolder == nullptr || !withGenerated.IsObject() ||
            !(isTexture ? FillInterfaceTexture(contentFolder, interfaceKind, interfaceSource->GetString(),
                                               static_cast<Texture2D&>(*object), error)
                        : AddInterfaceFields(contentFolder, interfaceKind, interfaceSource->GetString(), withGenerated,
                                             error)))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(),
                                          !interfaceSource->IsString() ? "an atlas or font names its source file"
                                          : contentFolder == nullptr
                                              ? "an atlas or font is built only from a content folder"
                                              : error.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
    }
    if (isAtlasSprite)
    {
        const rapidjson::Value* atlas = description.HasMember("atlas") ? &description["atlas"] : nullptr;
        const rapidjson::Value* spriteName = description.HasMember("sprite") ? &description["sprite"] : nullptr;
        // Both keys must be there and be texts. The result also guards the GetString calls below,
        // which run just when it is true.
        const bool named = atlas != nullptr && atlas->IsString() && spriteName != nullptr && spriteName->IsString();
        if (description.HasMember("fields"))
            withGenerated.CopyFrom(description["fields"], withGenerated.GetAllocator());
        if (!withGenerated.IsObject())
            withGenerated.SetObject();
        // The rectangle is added to the copied fields and is not set on the sprite, so it takes
        // the same way through encoding and read-back as a rectangle written by hand.
        if (!named || contentFolder == nullptr ||
            !AddAtlasSpriteRectangle(contentFolder, atlas->GetString(), spriteName->GetString(), withGenerated, error))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(),
                                          !named
                                              ? "a sprite of an atlas names the atlas's source and its \"sprite\""
                                          : contentFolder == nullptr ? "an atlas is built only from a content folder"
                                                                     : error.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
    }
    // A procedural package's graphs from a JSON file of the content folder, checked as the engine parses them.
    if (description.HasMember("graph"))
    {
        const rapidjson::Value& graphSource = description["graph"];
        std::string text;
        prockit::Package package;
        std::string graphError;
        // Kept apart from the parse so that the message can tell a file that cannot be read from
        // one that does not parse.
        const bool read = graphSource.IsString() && contentFolder != nullptr &&
                          ReadSourceFile(std::filesystem::path(contentFolder) / graphSource.GetString(), text);
        // The parse is a check and nothing more: `package` is dropped at the end of the block, and
        // the file's own text becomes the package bytes.
        if (!read || !prockit::ParsePackage(text.data(), text.size(), package, graphError))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(),
                                          !graphSource.IsString()     ? "\"graph\" names the graph file"
                                          : contentFolder == nullptr ? "a package is built only from a content folder"
                                          : !read                    ? "the graph file cannot be read"
                                                                     : graphError.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
        dynamic_array<uint8_t>& packageBytes = static_cast<SubstanceArchive&>(*object).GetPackageBytes();
        packageBytes.assign(reinterpret_cast<const uint8_t*>(text.data()),
                            reinterpret_cast<const uint8_t*>(text.data()) + text.size());
    }
    // `fields` below is a reference and encodeFields captures it, so this empty object and
    // withGenerated must live to the end of the function.
    const rapidjson::Value empty(rapidjson::kObjectType);
    const rapidjson::Value& fields = interfaceSource != nullptr || textSource != nullptr || isAtlasSprite ? withGenerated
                                     : description.HasMember("fields") ? description["fields"]
                                                                       : empty;
    const bool isScript = IsScriptBehaviourClass(*type);
    // Has to come before the type tree is built: the tree of a script behaviour includes the
    // managed fields, which are known once its class is set.
    if (isScript &&
        !AssignScript(static_cast<ScriptBehaviour&>(*object), fields, OutputNameOf(sourceName), externals, error))
    {
        ReportBuildError(FormatString("%s: %s", where.c_str(), error.c_str()));
        DestroyAndFreeObject(object);
        return nullptr;
    }

    // Describes the object as it is after the generators and the script assignment. Both runs of
    // encodeFields use this one tree.
    TypeTree tree(kMemTypeTree);
    {
        TypeTreeBuildTransfer build(tree);
        WritableObject(*object).TransferTypeTree(build);
    }
    // The fields over the object's current values, read back into it.
    dynamic_array<uint8_t> bytes(kMemSerialization);
    // Writes the object's current values as defaults, lays the described fields over them and
    // reads the result back into the object. It can run twice: after a generator has changed the
    // object, the second run takes the new state as its defaults, so generated data reaches the
    // bytes while named fields still win.
    auto encodeFields = [&]() -> bool {
        dynamic_array<uint8_t> defaults(kMemTempAlloc);
        {
            MemoryCacheWriter sink(defaults);
            StreamWriteTransfer write;
            write.GetCachedWriter().InitWrite(sink);
            object->TransferStreamWrite(write);
            write.GetCachedWriter().CompleteWriting();
        }
        // Needed for the second run. Old bytes must not stay in front of the new ones, and each
        // reference would otherwise be listed, and later checked, twice.
        bytes.clear();
        references.clear();
        // A script's new array elements of its serializable classes start from the classes' defaults.
        ElementDefaults elementDefaults;
        if (isScript)
            elementDefaults = [klass = static_cast<ScriptBehaviour&>(*object).GetScriptClass()](
                                  const core::string& arrayPath, dynamic_array<uint8_t>& elementBytes) {
                return WriteManagedElementDefaults(klass, arrayPath, elementBytes);
            };
        // The number of externals goes along so that file identifiers can be held against it: with
        // two externals, 0 to 2 are the files a field can mean.
        if (!EncodeContentFields(tree, defaults, fields, static_cast<int32_t>(externals.size()), bytes, references,
                                 error, elementDefaults))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(), error.c_str()));
            return false;
        }
        // A script behaviour is not read back: the stream names its script by
        // file identifier, which only a load resolves, and without the script
        // the managed fields would not be read.
        if (isScript)
            return true;
        MemoryCacheReader source(bytes);
        StreamReadTransfer read(kNoTransferInstructionFlags, kMemTempAlloc);
        read.GetCachedReader().InitRead(source, 0, bytes.size());
        object->TransferStreamRead(read);
        // The reader must stop exactly at the end of what was written. Any other position means
        // that writing and reading disagree about the layout, and the object would then hold
        // shifted values.
        if (read.GetCachedReader().End() != bytes.size())
        {
            ReportBuildError(FormatString("%s: the object did not read back the fields it was given", where.c_str()));
            return false;
        }
        return true;
    };
    if (!encodeFields())
    {
        DestroyAndFreeObject(object);
        return nullptr;
    }
    // Checked after the read-back, so the rectangle is seen no matter whether it came from the
    // fields or from the atlas, and before a mesh is built from it.
    if (isSprite && HasNegativeRectangle(static_cast<const Sprite&>(*object)))
    {
        ReportBuildError(FormatString("%s: field \"m_Rect\": a sprite's rectangle has a negative corner or size",
                                      where.c_str()));
        DestroyAndFreeObject(object);
        return nullptr;
    }
    // A sprite's mesh follows its fields; the fields are then encoded again
    // over the generated mesh, which they do not name.
    if (description.HasMember("generate") && isSprite)
    {
        const rapidjson::Value& generate = description["generate"];
        // A tight mesh follows the sprite's picture in its atlas.
        SpritePicture picture;
        core::string pictureError;
        // No picture is no error at this point: GenerateSpriteMesh gets null and decides whether
        // the named generator can do without one. That is why pictureError is not reported.
        const bool pictured = contentFolder != nullptr && description.HasMember("atlas") &&
                              description.HasMember("sprite") && description["atlas"].IsString() &&
                              description["sprite"].IsString() &&
                              FindAtlasSpritePicture(contentFolder, description["atlas"].GetString(),
                                                     description["sprite"].GetString(), picture, pictureError);
        if (!generate.IsString() ||
            !GenerateSpriteMesh(generate.GetString(), static_cast<Sprite&>(*object), pictured ? &picture : nullptr))
        {
            ReportBuildError(FormatString("%s: \"generate\" names no sprite mesh generator, the sprite has no "
                                          "pixels per unit, or a tight mesh has no picture of an atlas to follow",
                                          where.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
        // The first run put the rectangle and the other fields into the object, the generator then
        // built the mesh from them, and this run writes both out together.
        if (!encodeFields())
        {
            DestroyAndFreeObject(object);
            return nullptr;
        }
    }
    if (description.HasMember("generate") && isLightProbes)
    {
        const rapidjson::Value& generate = description["generate"];
        // Serves when the generator's name is wrong. BuildLightProbeCells takes it by reference
        // and can replace it with its own reason.
        core::string reason = "\"generate\" names no light probe generator (\"cells\")";
        // The positions are already in the object from the first encodeFields. The cells are built
        // from them, and the closing encodeFields brings the cells into the bytes.
        if (!generate.IsString() || std::strcmp(generate.GetString(), "cells") != 0 ||
            !BuildLightProbeCells(static_cast<LightProbes&>(*object), reason) || !encodeFields())
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(), reason.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
    }
    if (description.HasMember("shader"))
    {
        const rapidjson::Value& shaderSource = description["shader"];
        // Set before the source is processed, so that a variant check that fails at the end of the
        // build can still name this object.
        checks.SetOwner(where);
        // Gets the encoded bytes as well as the object, so it has to follow encodeFields: another
        // run after it would clear what it wrote.
        if (!shaderSource.IsString() || contentFolder == nullptr ||
            !WriteShaderFromSource(contentFolder, shaderSource.GetString(), static_cast<Shader&>(*object), checks,
                                   bytes, error))
        {
            ReportBuildError(FormatString("%s: %s", where.c_str(),
                                          !shaderSource.IsString() ? "\"shader\" names the shader's source file"
                                          : contentFolder == nullptr ? "a shader is built only from a content folder"
                                                                     : error.c_str()));
            DestroyAndFreeObject(object);
            return nullptr;
        }
    }
    if (object->IsDerivedFrom(ScriptAsset::s_ClassTypeRecord))
    {
        const auto& asset = static_cast<const ScriptAsset&>(*object);
        // The names come from the object, which has them since the read-back. No later step in
        // this function can fail, so a script enters the table just when it was built. Assignment
        // replaces an older entry with the same key.
        BuiltScripts()[ScriptKey(OutputNameOf(sourceName), localIdentifier)] =
            BuiltScript{asset.GetScriptClassName().c_str(), asset.GetNamespace().c_str(), asset.GetAssemblyName().c_str()};
    }
    // Ownership passes to the EncodedObject, whose destructor takes over the freeing that the
    // paths above do by hand.
    return std::make_unique<EncodedObject>(*object, std::move(bytes));
}

bool HasClassAndIdentifier(const rapidjson::Value& description)
{
    return description.IsObject() && description.HasMember("class") && description["class"].IsString() &&
           description.HasMember("id") && description["id"].IsInt64();
}

bool WriteBytes(const std::filesystem::path& path, const void* data, size_t size)
{
    std::error_code ignored;
    // The error is dropped on purpose: if the folder is missing afterwards, the file does not open
    // and the stream's state reports it. A folder that exists already is no error.
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}
// The objects of a built file by local identifier, with their classes.
// An object's class, and its script's class when it is a script behaviour with one.
struct ObjectClass
{
    // Both pointers name classes and not objects, so an entry stays usable after the document's
    // objects are destroyed at the end of its build. `script` is null for objects that are no
    // script behaviours.
    const ClassTypeRecord* type = nullptr;
    ScriptingClassPtr script = nullptr;
};
using ObjectClasses = std::map<int64_t, ObjectClass>;

// A reference into another file of the folder, checked once every file is built.
struct CrossFileReference
{
    // The name of the object holding the reference is stored as text, because its document is gone
    // when the check runs.
    core::string where;
    ContentReference reference;
    std::string file;
};

// What a folder's build knows for its reference checks: the objects of each
// file built so far (by output name), the externals each source names and
// the references into them.
struct FolderReferences
{
    std::map<std::string, ObjectClasses> files;
    std::vector<std::pair<std::string, std::string>> externals;  // (source, external)
    std::vector<CrossFileReference> pending;
};

// The output file an external names: the built-in resources are registered
// as "Library/<file>" and ship as <file> of the folder.
std::string OutputNameOfExternal(const std::string& external)
{
    const std::string builtin = BuiltinResourceManager::kResourcePath;
    // The comparison ignores upper and lower case, and the answer then uses the builder's own
    // spelling without the part up to the first slash. Other names come back unchanged and have to
    // match an output name exactly.
    if (strcasecmp(external.c_str(), builtin.c_str()) == 0)
        return builtin.substr(builtin.find('/') + 1);
    return external;
}

// False (logged) when the referenced object is missing from its file or is
// not of the class the field holds.
bool CheckReference(const core::string& where, const ContentReference& reference, const std::string& fileName,
                    const ObjectClasses& objects)
{
    // An empty name means the document being built, which words the messages as "this file"
    // instead of a quoted name.
    const std::string file = fileName.empty() ? std::string("this file") : "\"" + fileName + "\"";
    const auto found = objects.find(reference.pathID);
    if (found == objects.end())
    {
        ReportBuildError(FormatString("%s: field \"%s\": %s has no object %lld", where.c_str(), reference.path.c_str(),
                                      file.c_str(), static_cast<long long>(reference.pathID)));
        return false;
    }
    // A script's field names its class after a "$" ("PPtr<$Biome>"); an engine class is the native one.
    const bool scriptField = !reference.className.empty() && reference.className[0] == '$';
    const core::string expectedName = scriptField ? reference.className.substr(1) : reference.className;
    const ObjectClass& target = found->second;
    // A script field can hold an engine class too, so the name without its "$" is looked up among
    // the engine classes first. "$Texture2D" finds one and is checked natively; "$Biome" finds
    // none and goes on to the script check.
    const ClassTypeRecord* expected = GetClassTypeRegistry().FindByName(expectedName.c_str());
    // A derived class is accepted, so a field for a base class may point at any object below it.
    if (expected != nullptr && target.type != nullptr && !target.type->IsDerivedFrom(*expected))
    {
        ReportBuildError(FormatString("%s: field \"%s\": object %lld of %s is a %s, not a %s", where.c_str(),
                                      reference.path.c_str(), static_cast<long long>(reference.pathID), file.c_str(),
                                      target.type->className, expected->className));
        return false;
    }
    // Ends the check in three cases: the engine class matched above, a name without "$" is unknown
    // to the registry and cannot be judged, or no name follows the "$".
    if (expected != nullptr || !scriptField || expectedName.empty())
        return true;
    // A script class: the object's script is that class or derives from it.
    for (ScriptingClassPtr klass = target.script; klass != nullptr; klass = ScriptingClassGetParent(klass))
        if (expectedName == ScriptingClassGetName(klass))
            return true;
    // For the message: the script's class says more than the engine class that all script
    // behaviours share, so it comes first where there is one.
    const char* actual = target.script != nullptr ? ScriptingClassGetName(target.script)
                         : target.type != nullptr ? target.type->className
                                                  : "object of no known class";
    ReportBuildError(FormatString("%s: field \"%s\": object %lld of %s is a %s, not a %s", where.c_str(),
                                  reference.path.c_str(), static_cast<long long>(reference.pathID), file.c_str(), actual,
                                  expectedName.c_str()));
    return false;
}

// False (logged) when a Transform of the document is its own ancestor through "m_Father" references of the file.
bool CheckFatherLoops(const char* sourceName, const rapidjson::Value& descriptions)
{
    // Holds child to father by local identifier, and only for fathers in the same file. A
    // Transform without such a father has no entry, which is what ends a walk.
    std::map<int64_t, int64_t> fathers;
    std::map<int64_t, const rapidjson::Value*> transforms;
    for (const rapidjson::Value& description : descriptions.GetArray())
    {
        const ClassTypeRecord* type = GetClassTypeRegistry().FindByName(description["class"].GetString());
        if (type == nullptr || !type->IsDerivedFrom(Transform::s_ClassTypeRecord) || !description.HasMember("fields"))
            continue;
        // FindMember needs an object here. The check runs after all objects of the document were
        // built from these same fields.
        const rapidjson::Value& fields = description["fields"];
        const auto father = fields.FindMember("m_Father");
        if (father == fields.MemberEnd() || !father->value.IsObject())
            continue;
        const auto fileID = father->value.FindMember("fileID");
        const auto pathID = father->value.FindMember("pathID");
        // A father in another file is left out, as this map cannot follow it further.
        if (fileID == father->value.MemberEnd() || !fileID->value.IsInt() || fileID->value.GetInt() != 0 ||
            pathID == father->value.MemberEnd() || !pathID->value.IsInt64())
            continue;
        fathers[description["id"].GetInt64()] = pathID->value.GetInt64();
        transforms[description["id"].GetInt64()] = &description;
    }
    for (const auto& [start, unused] : fathers)
    {
        // Walks at most as many fathers as there are: one step more is a loop.
        int64_t at = start;
        // The bound is for a walk that runs into a loop its start is not part of. With 1→2, 2→3
        // and 3→2, the walk from 1 circles until its fourth step passes the three entries and
        // stops without a message; the walk from 2 then returns to 2 and reports it.
        size_t steps = 0;
        for (auto next = fathers.find(at); next != fathers.end() && steps <= fathers.size(); next = fathers.find(at))
        {
            at = next->second;
            ++steps;
            // Tested after each step and not before the first, so that a start is not taken for
            // its own ancestor at once. A Transform that names itself as father is caught at step
            // one.
            if (at == start)
            {
                ReportBuildError(FormatString("%s: field \"m_Father\": the Transform is its own ancestor",
                                              ObjectInMessages(sourceName, *transforms[start]).c_str()));
                return false;
            }
        }
    }
    return true;
}

// Runs the shader variant checks that the build deferred to its end.
bool RunShaderChecks(ShaderVariantChecks& checks)
{
    core::string error;
    // Run after everything is built, so one pass covers the shaders of all documents that shared
    // this collection.
    if (checks.Run(error))
        return true;
    ReportBuildError(error);
    return false;
}

// The document's lightmaps baked from its built objects; the baked textures' stored forms follow.
bool BakeLightmapsOfDocument(const char* sourceName, const rapidjson::Value& descriptions,
                             const std::vector<std::unique_ptr<EncodedObject>>& objects)
{
    // Pairs each description with its live object by index, which works because `objects` has one
    // entry per description in the same order. The pointers are borrowed and have to hold just for
    // this call.
    std::map<int64_t, BakeSceneObject> scene;
    std::map<int64_t, size_t> positions;
    for (rapidjson::SizeType i = 0; i < descriptions.Size(); ++i)
    {
        scene[descriptions[i]["id"].GetInt64()] = BakeSceneObject{&descriptions[i], &objects[i]->GetObject()};
        positions[descriptions[i]["id"].GetInt64()] = i;
    }
    std::map<int64_t, bool> changed;
    core::string error;
    if (!BakeSceneLightmaps(scene, changed, error))
    {
        ReportBuildError(FormatString("%s: %s", sourceName, error.c_str()));
        return false;
    }
    // The bake changed the live textures, while the file is written from the stored bytes. Without
    // this step the file would hold the textures as they were before the bake.
    for (const auto& [id, unused] : changed)
        objects[positions[id]]->WriteAgainFromObject();
    return true;
}

// The document's realtime GI data, precomputed from its meshes (built here for it) into data files.
bool PrecomputeRealtimeGIOfDocument(const char* sourceName, rapidjson::Document& document,
                                    const std::vector<std::string>& externalFiles, const char* contentFolder,
                                    ShaderVariantChecks& checks, std::vector<BuiltDataFile>* dataFiles)
{
    // Owns the meshes whose plain pointers buildMesh gives out, so they stay alive until this
    // function returns. The vector may grow meanwhile, since it moves the unique pointers and not
    // the meshes.
    std::vector<std::unique_ptr<EncodedObject>> meshes;
    auto buildMesh = [&](int64_t id) -> const Mesh* {
        for (const rapidjson::Value& description : document["objects"].GetArray())
        {
            // Both must match: an identifier that belongs to an object of another class gives
            // null, like one that is not there.
            if (description["id"].GetInt64() != id || std::strcmp(description["class"].GetString(), "Mesh") != 0)
                continue;
            // Dropped on purpose: the document's main pass builds the same mesh again and collects
            // its references for the check.
            std::vector<ContentReference> references;
            meshes.push_back(BuildObject(sourceName, description, externalFiles, contentFolder, checks, references));
            return meshes.back() != nullptr ? static_cast<const Mesh*>(&meshes.back()->GetObject()) : nullptr;
        }
        return nullptr;
    };
    std::vector<BuiltDataFile> files;
    std::string error;
    // The scene path comes from the remembered build settings and is empty for a document that is
    // no numbered level or lies past their list.
    if (!PrecomputeRealtimeGI(document, buildMesh, ScenePathOf(OutputNameOf(sourceName)), files, error))
    {
        ReportBuildError(FormatString("%s: %s", sourceName, error.c_str()));
        return false;
    }
    // A caller without a place for data files can still build documents that produce none. One
    // that does produce some is refused, as its scene would refer to files nobody writes.
    if (!files.empty() && dataFiles == nullptr)
    {
        ReportBuildError(FormatString("%s: realtime GI data is built only with its data folder", sourceName));
        return false;
    }
    // Appended, because in a folder's build all documents share one list.
    if (dataFiles != nullptr)
        dataFiles->insert(dataFiles->end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    return true;
}

// The serialized file of a document; its shaders' variants are added to
// checks. References into this file are checked here; with a folder, those
// into its externals are left there for the folder's end.
bool BuildSerializedFile(const char* sourceName, const char* json, dynamic_array<uint8_t>& file,
                         const char* contentFolder, ShaderVariantChecks& checks, FolderReferences* folder,
                         std::vector<BuiltDataFile>* dataFiles)
{
    // Objects are made just after the whole document has been checked for shape, keys, classes and
    // identifiers. Then follow the objects, the checks on their references, the bake and the
    // writing, each of which relies on the step before it.
    RegisterBuildClasses();
    rapidjson::Document document;
    if (!Parse(sourceName, json, document))
        return false;
    if (!document.IsObject() || !document.HasMember("objects") || !document["objects"].IsArray())
    {
        ReportBuildError(FormatString("%s: expected an object with an \"objects\" array", sourceName));
        return false;
    }
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member)
    {
        const char* name = member->name.GetString();
        // A misspelt "externals" would otherwise pass unnoticed, and references would then point
        // at files that the output does not list.
        if (std::strcmp(name, "objects") != 0 && std::strcmp(name, "externals") != 0)
        {
            ReportBuildError(FormatString("%s: unknown key \"%s\"", sourceName, name));
            return false;
        }
    }
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    std::vector<std::string> externalFiles;
    if (document.HasMember("externals"))
    {
        const rapidjson::Value& externals = document["externals"];
        if (!externals.IsArray())
        {
            ReportBuildError(FormatString("%s: \"externals\" must be an array of file names", sourceName));
            return false;
        }
        for (const rapidjson::Value& external : externals.GetArray())
        {
            if (!external.IsString())
            {
                ReportBuildError(FormatString("%s: \"externals\" must be an array of file names", sourceName));
                return false;
            }
            // The writer's list and externalFiles grow together. Their order gives the file
            // identifiers, so external N - 1 has to be the same file in both.
            writer.AddExternalReference(external.GetString());
            externalFiles.emplace_back(external.GetString());
        }
    }
    // Can change the document, so it runs before anything is built from it. It also comes ahead of
    // the class and identifier check, so it cannot count on that check.
    MarkBakedLights(document["objects"], document.GetAllocator());
    for (const rapidjson::Value& description : document["objects"].GetArray())
    {
        if (!HasClassAndIdentifier(description))
        {
            ReportBuildError(FormatString("%s: every object needs a \"class\" name and an integer \"id\"", sourceName));
            return false;
        }
    }
    // Comes before the realtime GI step so that a document holding both the build settings and a
    // scene finds its own path.
    RememberScenePaths(document["objects"]);
    if (!PrecomputeRealtimeGIOfDocument(sourceName, document, externalFiles, contentFolder, checks, dataFiles))
        return false;
    // Taken after the last step that receives the document for changing. From here on the
    // descriptions are just read, and their indices line up with `objects` and `references`.
    const auto& descriptions = document["objects"].GetArray();
    // A rebuilt document replaces its scripts; script behaviours come second,
    // after the scripts of their own document.
    const std::string outputName = OutputNameOf(sourceName);
    // Entries of other files stay. Without the removal, a script deleted from the document would
    // still be found by behaviours after a rebuild in the same process.
    std::erase_if(BuiltScripts(), [&](const auto& entry) { return entry.first.first == outputName; });
    // Declared before the objects, so it is destroyed after them: the table is put back once they
    // are gone, and any change their destruction makes to it is overwritten too.
    const ManagerTableKept managers;
    // Sized up front and filled by index, so the file keeps the document's order although scripts
    // behaviours are built in a second pass.
    std::vector<std::unique_ptr<EncodedObject>> objects(descriptions.Size());
    std::vector<std::vector<ContentReference>> references(descriptions.Size());
    ObjectClasses classes;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (rapidjson::SizeType i = 0; i < descriptions.Size(); ++i)
        {
            const ClassTypeRecord* type = GetClassTypeRegistry().FindByName(descriptions[i]["class"].GetString());
            // Pass 0 takes all that is no script behaviour and pass 1 takes the rest. An unknown
            // class has no record and falls into pass 0, where BuildObject reports it.
            if ((type != nullptr && IsScriptBehaviourClass(*type)) != (pass == 1))
                continue;
            objects[i] = BuildObject(sourceName, descriptions[i], externalFiles, contentFolder, checks, references[i]);
            if (objects[i] == nullptr)
                return false;
            ObjectClass& built = classes[descriptions[i]["id"].GetInt64()];
            built.type = type;
            // Read from the live object, which had its class set by AssignScript, so that
            // references to it can be checked against script classes.
            if (type != nullptr && IsScriptBehaviourClass(*type))
                built.script = static_cast<ScriptBehaviour&>(objects[i]->GetObject()).GetScriptClass();
        }
    }
    // Waits for both passes, because an object may refer to one that stands later in the document
    // or is built in the second pass.
    for (rapidjson::SizeType i = 0; i < descriptions.Size(); ++i)
    {
        const core::string where = ObjectInMessages(sourceName, descriptions[i]);
        for (const ContentReference& reference : references[i])
        {
            if (reference.fileID == 0 && !CheckReference(where, reference, std::string(), classes))
                return false;
            // Identifier 1 means the first external, hence the subtraction. Without a folder there
            // are no other files to look into, and such references are left unchecked.
            if (reference.fileID != 0 && folder != nullptr)
                folder->pending.push_back(
                    CrossFileReference{where, reference, externalFiles[static_cast<size_t>(reference.fileID) - 1]});
        }
    }
    if (!CheckFatherLoops(sourceName, document["objects"]))
        return false;
    // Works on the finished objects and has to come before the writer runs, as it rewrites the
    // bytes of baked textures.
    if (!BakeLightmapsOfDocument(sourceName, document["objects"], objects))
        return false;
    if (folder != nullptr)
    {
        // Moved just after the checks above have used it. A document with no objects gets an entry
        // too, so other files may still name it as an external.
        folder->files[outputName] = std::move(classes);
        for (const std::string& external : externalFiles)
            folder->externals.emplace_back(sourceName, external);
    }
    // The objects are passed by reference and have to outlive the Write call below.
    for (rapidjson::SizeType i = 0; i < descriptions.Size(); ++i)
        writer.AddObject(descriptions[i]["id"].GetInt64(), *objects[i]);
    if (!writer.Write(file))
    {
        ReportBuildError(FormatString("%s: the serialized file could not be written", sourceName));
        return false;
    }
    return true;
}
} // namespace

// To be called before documents with script behaviours are built, since AssignScript looks its
// classes up among the registered ones. Nothing here destroys the domain; the caller gets the
// plain pointer.
ScriptDomainManager* OpenBuildScriptDomain(std::span<const char* const> assemblyFileNames)
{
    RegisterBuildClasses();
    // The managed serializer reads and writes GUI styles (the skins') through
    // the immediate-mode GUI module, which a build outside the player starts
    // here when the domain holds its assembly (the player's start finds it
    // running; its clean-up ends it).
    for (const char* name : assemblyFileNames)
        if (std::strcmp(name, "FenraEngine.IMGUIModule.dll") == 0)
            IMGUIModule::Initialize();
    auto* domain = static_cast<ScriptDomainManager*>(Object::ProduceObject(
        ScriptDomainManager::s_ClassTypeRecord, &ScriptDomainManager::s_ClassTypeRecord, 0, kMemBaseObject,
        kCreateObjectDefault));
    // The names are in place before the domain is awakened, so it wakes up with its complete list.
    for (const char* name : assemblyFileNames)
        domain->EditAssemblyNames().push_back(core::string(name));
    domain->AwakeAfterLoad(kAwakeAfterCreation);
    return domain;
}

// Builds one document on its own. References into other files are not checked here, as no folder
// is passed along. Scripts have to be built by an earlier call in the same process.
bool BuildSerializedFileFromJson(const char* sourceName, const char* json, dynamic_array<uint8_t>& file,
                                 const char* contentFolder, const char* dataFolder)
{
    ShaderVariantChecks checks;
    std::vector<BuiltDataFile> dataFiles;
    // The shader checks run once the file is built, and data files are written after both have
    // succeeded, so a failed build writes none of them.
    if (!BuildSerializedFile(sourceName, json, file, contentFolder, checks, nullptr,
                             dataFolder != nullptr ? &dataFiles : nullptr) ||
        !RunShaderChecks(checks))
        return false;
    // The list can hold entries just when dataFolder is given: without one, BuildSerializedFile
    // gets no list and refuses a document that would need it.
    for (const BuiltDataFile& data : dataFiles)
        if (!WriteBytes(std::filesystem::path(dataFolder) / data.path, data.bytes.data(), data.bytes.size()))
        {
            ReportBuildError(FormatString("%s: cannot be written to %s", data.path.c_str(), dataFolder));
            return false;
        }
    return true;
}

// Writes one line per key in the document's order. {"a": null, "b": "1"} becomes "a" and "b=1",
// each ended by a line feed.
bool BuildBootConfigFromJson(const char* sourceName, const char* json, core::string& text)
{
    rapidjson::Document document;
    if (!Parse(sourceName, json, document))
        return false;
    if (!document.IsObject())
    {
        ReportBuildError(FormatString("%s: expected an object of keys", sourceName));
        return false;
    }
    text.clear();
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member)
    {
        const char* key = member->name.GetString();
        // Null stands for a key without a value. An empty text is something else and writes the
        // key with its equals sign.
        if (member->value.IsNull())
        {
            text += FormatString("%s\n", key);
        }
        else if (member->value.IsString())
        {
            text += FormatString("%s=%s\n", key, member->value.GetString());
        }
        else
        {
            // Numbers and true or false are refused too: a value of 1 has to be written as "1".
            ReportBuildError(FormatString("%s: key \"%s\": expected a text value or null", sourceName, key));
            return false;
        }
    }
    return true;
}

// Runs in stages: choose the sources, build and write them in order, write the collected data
// files, copy the draw state list, then settle what spans several files, and pack last. Files are
// written as they are built, so a failure leaves those written before it in the output folder.
bool BuildDataFolder(const char* contentFolder, const char* outputFolder, bool packArchive, const char* sceneFolder,
                     const std::vector<int32_t>& graphicsAPIs)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    // By output name: a document of the scene folder takes the place of the root's of the same name.
    std::map<std::string, fs::path> chosen;
    // Held back until the walk is over, because a directory is listed in no set order and the
    // scene folder's documents have to win in any case.
    std::vector<fs::path> sceneSources;
    for (fs::recursive_directory_iterator it(contentFolder, failure), end; !failure && it != end; it.increment(failure))
    {
        // The generic form uses forward slashes on every platform, which the prefix comparisons
        // here and in SceneFolderOf need.
        const std::string relative = fs::relative(it->path(), contentFolder).generic_string();
        if (!it->is_regular_file() || it->path().extension() != ".json" || relative.rfind(kShaderSourceFolder, 0) == 0 ||
            relative.rfind(kInterfaceSourceFolder, 0) == 0)
            continue;
        const std::string folder = SceneFolderOf(relative);
        // Documents of the scene folder that was not asked for fall through both branches and are
        // left out of the build.
        if (folder.empty())
            chosen.emplace(OutputNameOf(relative.c_str()), it->path());
        else if (folder == sceneFolder)
            sceneSources.push_back(it->path());
    }
    if (failure)
    {
        ReportBuildError(FormatString("%s: the content folder cannot be read", contentFolder));
        return false;
    }
    // Assignment replaces an entry of the root. With "Game" as the scene folder,
    // "Game/level0.json" takes the place of "level0.json", as both give the output "level0".
    for (const fs::path& source : sceneSources)
        chosen[OutputNameOf(fs::relative(source, contentFolder).generic_string().c_str())] = source;
    std::vector<fs::path> sources;
    for (const auto& [output, source] : chosen)
        sources.push_back(source);
    // Makes the build order the same on every run. The order matters: a document whose behaviours
    // use scripts of another document has to come after it.
    std::sort(sources.begin(), sources.end());
    // The global managers first: their build settings name the scenes whose GI data a scene's build places.
    std::stable_partition(sources.begin(), sources.end(), [&](const fs::path& source) {
        // Matched by output name, so a scene folder's own version is moved to the front as well.
        // The partition is a stable one and keeps the rest sorted.
        return OutputNameOf(fs::relative(source, contentFolder).generic_string().c_str()) == "globalgamemanagers";
    });

    // The shaders of every file are checked together once all are built, and so are the references between files.
    ShaderVariantChecks shaderChecks;
    // Filled by every document of the loop and read after it, because a document may name one that
    // is built later.
    FolderReferences references;
    BuiltSoundFiles soundFiles;
    std::vector<BuiltDataFile> dataFiles;
    ArchiveStorageWriter archive;
    for (const fs::path& source : sources)
    {
        const std::string relative = fs::relative(source, contentFolder).generic_string();
        const std::string output = OutputNameOf(relative.c_str());
        std::string json;
        if (!ReadSourceFile(source, json))
        {
            ReportBuildError(FormatString("%s: cannot be read", relative.c_str()));
            return false;
        }
        // A sound bank source can give several output files with paths of their own, so it is
        // written here and skips the one-document-one-file path below.
        if (IsSoundBankSource(relative))
        {
            std::vector<BuiltSoundFile> files;
            std::string error;
            // soundFiles is shared by all banks of this build, while `files` holds what this bank
            // has to write.
            if (!BuildSoundBank(source, soundFiles, files, error))
            {
                ReportBuildError(FormatString("%s: %s", relative.c_str(), error.c_str()));
                return false;
            }
            for (const BuiltSoundFile& file : files)
            {
                if (!WriteBytes(fs::path(outputFolder) / file.path, file.bytes.data(), file.bytes.size()))
                {
                    ReportBuildError(FormatString("%s: cannot be written to %s", file.path.c_str(), outputFolder));
                    return false;
                }
                if (packArchive)
                    archive.AddFile(file.path.c_str(), file.bytes.data(), file.bytes.size());
            }
            continue;
        }
        // An empty list means that the documents keep their own graphics APIs. The change is made
        // in the text before the build, so the sources on disk stay as they are.
        if (!graphicsAPIs.empty() && !ReplaceGraphicsAPIs(relative.c_str(), graphicsAPIs, json))
            return false;
        dynamic_array<uint8_t> bytes(kMemSerialization);
        // The one JSON document that becomes plain text instead of a serialized file. It enters no
        // class table, so other documents cannot name it as an external.
        if (relative == kBootConfigSource)
        {
            core::string text;
            if (!BuildBootConfigFromJson(relative.c_str(), json.c_str(), text))
                return false;
            bytes.assign(reinterpret_cast<const uint8_t*>(text.data()),
                         reinterpret_cast<const uint8_t*>(text.data()) + text.size());
        }
        else if (!BuildSerializedFile(relative.c_str(), json.c_str(), bytes, contentFolder, shaderChecks, &references,
                                      &dataFiles))
        {
            return false;
        }
        // The output name may hold folders, as in "Other/a"; WriteBytes creates them.
        if (!WriteBytes(fs::path(outputFolder) / output, bytes.data(), bytes.size()))
        {
            ReportBuildError(FormatString("%s: cannot be written to %s", output.c_str(), outputFolder));
            return false;
        }
        // The boot configuration is read before any archive is mounted.
        if (packArchive && relative != kBootConfigSource)
            archive.AddFile(output.c_str(), bytes.data(), bytes.size());
    }
    // Written after the loop because the list gathers the data of all documents. Each path is
    // relative to the output folder.
    for (const BuiltDataFile& file : dataFiles)
    {
        if (!WriteBytes(fs::path(outputFolder) / file.path, file.bytes.data(), file.bytes.size()))
        {
            ReportBuildError(FormatString("%s: cannot be written to %s", file.path.c_str(), outputFolder));
            return false;
        }
        if (packArchive)
            archive.AddFile(file.path.c_str(), file.bytes.data(), file.bytes.size());
    }
    // The scene folder's draw state list, as it is: the OpenGL ES device's start-up warm-up reads it.
    const fs::path drawStates = fs::path(contentFolder) / sceneFolder / kDrawStateListFileName;
    std::string drawStateList;
    // The list is optional: when it is missing, nothing is copied and the build goes on. The error
    // code keeps a missing path from raising an exception.
    if (fs::is_regular_file(drawStates, failure))
    {
        if (!ReadSourceFile(drawStates, drawStateList) ||
            !WriteBytes(fs::path(outputFolder) / kDrawStateListFileName, drawStateList.data(), drawStateList.size()))
        {
            ReportBuildError(FormatString("%s: cannot be copied to %s", drawStates.string().c_str(), outputFolder));
            return false;
        }
        if (packArchive)
            archive.AddFile(kDrawStateListFileName, drawStateList.data(), drawStateList.size());
    }
    for (const auto& [source, external] : references.externals)
    {
        // Checked even if no field uses the external, since the written file lists it either way.
        if (references.files.count(OutputNameOfExternal(external)) == 0)
        {
            ReportBuildError(FormatString("%s: the external \"%s\" is no file of this data folder", source.c_str(),
                                          external.c_str()));
            return false;
        }
    }
    for (const CrossFileReference& pending : references.pending)
    {
        // The lookup cannot add an empty entry: the file is one of its document's externals, and
        // the loop above has just found an entry for each of those.
        if (!CheckReference(pending.where, pending.reference, pending.file,
                            references.files[OutputNameOfExternal(pending.file)]))
            return false;
    }
    // Comes before the packing, so a shader that fails leaves no new archive behind, though the
    // loose files are already written.
    if (!RunShaderChecks(shaderChecks))
        return false;
    if (packArchive)
    {
        // The archive lies beside the loose files, which are not removed.
        const std::string path = (fs::path(outputFolder) / kPlayerDataArchiveName).string();
        if (!archive.WriteToFile(ArchiveWriterSettings(), path.c_str()))
        {
            ReportBuildError(FormatString("%s: the archive could not be written", path.c_str()));
            return false;
        }
    }
    return true;
}

// Packs a data folder that exists already, without building anything. The loose files stay where
// they are.
bool PackDataFolder(const char* folder)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    std::vector<fs::path> files;
    // The whole list is made before the archive is written, so the new archive cannot turn up in
    // its own walk. Folders are skipped, as their names survive in the files' relative paths.
    for (fs::recursive_directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure))
        if (it->is_regular_file())
            files.push_back(it->path());
    if (failure)
    {
        ReportBuildError(FormatString("%s: the data folder cannot be read", folder));
        return false;
    }
    // A directory is listed in no set order, so sorting gives the archive the same file order on
    // every run.
    std::sort(files.begin(), files.end());
    ArchiveStorageWriter archive;
    std::vector<std::string> contents;
    // With room for every file the vector does not grow while it is filled, so the strings stay in
    // place and the pointers passed to AddFile remain good until the archive is written.
    contents.reserve(files.size());
    for (const fs::path& file : files)
    {
        // Names in the archive are relative to the folder with forward slashes. The check below
        // also leaves out an archive from an earlier run, which would otherwise be packed into the
        // new one.
        const std::string relative = fs::relative(file, folder).generic_string();
        // The boot configuration is read before any archive is mounted.
        if (relative == "boot.config" || relative == kPlayerDataArchiveName)
            continue;
        contents.emplace_back();
        if (!ReadSourceFile(file, contents.back()))
        {
            ReportBuildError(FormatString("%s: cannot be read", file.string().c_str()));
            return false;
        }
        archive.AddFile(relative.c_str(), contents.back().data(), contents.back().size());
    }
    const std::string path = (fs::path(folder) / kPlayerDataArchiveName).string();
    if (!archive.WriteToFile(ArchiveWriterSettings(), path.c_str()))
    {
        ReportBuildError(FormatString("%s: the archive could not be written", path.c_str()));
        return false;
    }
    return true;
}
