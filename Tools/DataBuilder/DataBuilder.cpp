#include "Tools/DataBuilder/DataBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/error/en.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tools/DataBuilder/ContentEncoder.h"

namespace
{
constexpr const char* kBootConfigSource = "boot.config.json";

// An object of the file: its type tree from the object, its stream the encoded bytes.
class EncodedObject : public SerializedFileWritable
{
public:
    EncodedObject(Object& object, dynamic_array<uint8_t>&& bytes) : m_Object(object), m_Bytes(std::move(bytes)) {}
    ~EncodedObject() override { DestroyAndFreeObject(&m_Object); }
    EncodedObject(const EncodedObject&) = delete;
    EncodedObject& operator=(const EncodedObject&) = delete;

    int32_t GetPersistentClassID() const override { return WritableObject(m_Object).GetPersistentClassID(); }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override { WritableObject(m_Object).TransferTypeTree(transfer); }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override
    {
        transfer.GetCachedWriter().Write(m_Bytes.data(), m_Bytes.size());
    }

private:
    Object& m_Object;
    dynamic_array<uint8_t> m_Bytes;
};

// Objects are made by the build's classes.
void RegisterBuildClasses()
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
}

void ReportBuildError(const core::string& message)
{
    ErrorString(message.c_str());
}

bool Parse(const char* sourceName, const char* json, rapidjson::Document& document)
{
    document.Parse(json);
    if (document.HasParseError())
    {
        ReportBuildError(FormatString("%s: JSON error at offset %zu: %s", sourceName, document.GetErrorOffset(),
                                      rapidjson::GetParseError_En(document.GetParseError())));
        return false;
    }
    return true;
}

// The object's defaults, the encoded fields read back into it; null (logged) on an error.
std::unique_ptr<EncodedObject> BuildObject(const char* sourceName, const rapidjson::Value& description,
                                           int64_t& localIdentifier)
{
    const char* className = nullptr;
    if (!description.IsObject() || !description.HasMember("class") || !description["class"].IsString() ||
        !description.HasMember("id") || !description["id"].IsInt64())
    {
        ReportBuildError(FormatString("%s: every object needs a \"class\" name and an integer \"id\"", sourceName));
        return nullptr;
    }
    className = description["class"].GetString();
    localIdentifier = description["id"].GetInt64();
    const core::string where = FormatString("%s: %s %lld", sourceName, className, static_cast<long long>(localIdentifier));
    for (auto member = description.MemberBegin(); member != description.MemberEnd(); ++member)
    {
        const char* name = member->name.GetString();
        if (std::strcmp(name, "class") != 0 && std::strcmp(name, "id") != 0 && std::strcmp(name, "fields") != 0)
        {
            ReportBuildError(FormatString("%s: unknown key \"%s\"", where.c_str(), name));
            return nullptr;
        }
    }
    const ClassTypeRecord* type = GetClassTypeRegistry().FindByName(className);
    if (type == nullptr || type->factory == nullptr || type->isAbstract)
    {
        ReportBuildError(FormatString("%s: no class of that name can be made", where.c_str()));
        return nullptr;
    }
    Object* object = Object::ProduceObject(*type, type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        ReportBuildError(FormatString("%s: the class registry made no object", where.c_str()));
        return nullptr;
    }
    object->ResetToDefaults();

    TypeTree tree(kMemTypeTree);
    {
        TypeTreeBuildTransfer build(tree);
        WritableObject(*object).TransferTypeTree(build);
    }
    dynamic_array<uint8_t> defaults(kMemTempAlloc);
    {
        MemoryCacheWriter sink(defaults);
        StreamWriteTransfer write;
        write.GetCachedWriter().InitWrite(sink);
        object->TransferStreamWrite(write);
        write.GetCachedWriter().CompleteWriting();
    }

    const rapidjson::Value empty(rapidjson::kObjectType);
    const rapidjson::Value& fields = description.HasMember("fields") ? description["fields"] : empty;
    dynamic_array<uint8_t> bytes(kMemSerialization);
    core::string error;
    if (!EncodeContentFields(tree, defaults, fields, bytes, error))
    {
        ReportBuildError(FormatString("%s: %s", where.c_str(), error.c_str()));
        DestroyAndFreeObject(object);
        return nullptr;
    }

    MemoryCacheReader source(bytes);
    StreamReadTransfer read(kNoTransferInstructionFlags, kMemTempAlloc);
    read.GetCachedReader().InitRead(source, 0, bytes.size());
    object->TransferStreamRead(read);
    if (read.GetCachedReader().End() != bytes.size())
    {
        ReportBuildError(FormatString("%s: the object did not read back the fields it was given", where.c_str()));
        DestroyAndFreeObject(object);
        return nullptr;
    }
    return std::make_unique<EncodedObject>(*object, std::move(bytes));
}

bool ReadText(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteBytes(const std::filesystem::path& path, const void* data, size_t size)
{
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}
} // namespace

bool BuildSerializedFileFromJson(const char* sourceName, const char* json, dynamic_array<uint8_t>& file)
{
    RegisterBuildClasses();
    rapidjson::Document document;
    if (!Parse(sourceName, json, document))
        return false;
    if (!document.IsObject() || !document.HasMember("objects") || !document["objects"].IsArray())
    {
        ReportBuildError(FormatString("%s: expected an object with an \"objects\" array", sourceName));
        return false;
    }
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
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
            writer.AddExternalReference(external.GetString());
        }
    }
    std::vector<std::unique_ptr<EncodedObject>> objects;
    for (const rapidjson::Value& description : document["objects"].GetArray())
    {
        int64_t localIdentifier = 0;
        std::unique_ptr<EncodedObject> object = BuildObject(sourceName, description, localIdentifier);
        if (object == nullptr)
            return false;
        writer.AddObject(localIdentifier, *object);
        objects.push_back(std::move(object));
    }
    if (!writer.Write(file))
    {
        ReportBuildError(FormatString("%s: the serialized file could not be written", sourceName));
        return false;
    }
    return true;
}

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
            ReportBuildError(FormatString("%s: key \"%s\": expected a text value or null", sourceName, key));
            return false;
        }
    }
    return true;
}

bool BuildDataFolder(const char* contentFolder, const char* outputFolder, bool packArchive)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    std::vector<fs::path> sources;
    for (fs::recursive_directory_iterator it(contentFolder, failure), end; !failure && it != end; it.increment(failure))
    {
        if (it->is_regular_file() && it->path().extension() == ".json")
            sources.push_back(it->path());
    }
    if (failure)
    {
        ReportBuildError(FormatString("%s: the content folder cannot be read", contentFolder));
        return false;
    }
    std::sort(sources.begin(), sources.end());

    ArchiveStorageWriter archive;
    for (const fs::path& source : sources)
    {
        const std::string relative = fs::relative(source, contentFolder).generic_string();
        const std::string output = relative.substr(0, relative.size() - 5);
        std::string json;
        if (!ReadText(source, json))
        {
            ReportBuildError(FormatString("%s: cannot be read", relative.c_str()));
            return false;
        }
        dynamic_array<uint8_t> bytes(kMemSerialization);
        if (relative == kBootConfigSource)
        {
            core::string text;
            if (!BuildBootConfigFromJson(relative.c_str(), json.c_str(), text))
                return false;
            bytes.assign(reinterpret_cast<const uint8_t*>(text.data()),
                         reinterpret_cast<const uint8_t*>(text.data()) + text.size());
        }
        else if (!BuildSerializedFileFromJson(relative.c_str(), json.c_str(), bytes))
        {
            return false;
        }
        if (!WriteBytes(fs::path(outputFolder) / output, bytes.data(), bytes.size()))
        {
            ReportBuildError(FormatString("%s: cannot be written to %s", output.c_str(), outputFolder));
            return false;
        }
        // The boot configuration is read before any archive is mounted.
        if (packArchive && relative != kBootConfigSource)
            archive.AddFile(output.c_str(), bytes.data(), bytes.size());
    }
    if (packArchive)
    {
        const std::string path = (fs::path(outputFolder) / kPlayerDataArchiveName).string();
        if (!archive.WriteToFile(ArchiveWriterSettings(), path.c_str()))
        {
            ReportBuildError(FormatString("%s: the archive could not be written", path.c_str()));
            return false;
        }
    }
    return true;
}
