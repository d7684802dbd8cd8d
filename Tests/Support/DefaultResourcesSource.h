#pragma once

// The content's default resources document without its scripted objects
// (the GUI skin and its script), for tests and benchmarks that build it
// without a managed runtime: those objects' fields are built through their
// managed classes.

#include <fstream>
#include <iterator>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

inline std::string DefaultResourcesWithoutScriptedObjects(const std::string& contentFolder)
{
    std::ifstream in(contentFolder + "/fenra default resources.json", std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document.Parse(source.c_str());
    if (!document.IsObject() || !document.HasMember("objects") || !document["objects"].IsArray())
        return source;
    rapidjson::Value& objects = document["objects"];
    for (rapidjson::Value::ValueIterator it = objects.Begin(); it != objects.End();)
    {
        const std::string klass = (*it)["class"].GetString();
        it = klass == "ScriptBehaviour" || klass == "ScriptAsset" ? objects.Erase(it) : it + 1;
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    return text.GetString();
}
