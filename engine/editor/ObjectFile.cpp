#include "editor/ObjectFile.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include <rapidjson/encodedstream.h>
#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "ecs/Entity.h"
#include "scene/QWComponentFactory.h"
#include "scene/Scene.h"

namespace ObjectFile {

std::string PathOf(const std::string& name) { return Entity::ObjectsFolder() + name + ".json"; }

namespace {

// The bytes as UTF-8, decoded in the encoding the stream detects. False on a sequence that does not
// decode.
bool ToUtf8(const std::string& bytes, rapidjson::StringBuffer& utf8) {
    rapidjson::MemoryStream memory(bytes.data(), bytes.size());
    rapidjson::AutoUTFInputStream<unsigned, rapidjson::MemoryStream> in(memory);
    while (in.Peek() != '\0')
        if (!rapidjson::Transcoder<rapidjson::AutoUTF<unsigned>, rapidjson::UTF8<>>::Transcode(in, utf8))
            return false;
    return true;
}

} // namespace

bool Read(const std::string& path, rapidjson::Document& doc) {
    doc.SetNull();
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        std::cout << "Unable to open " << path << std::endl;
        return false;
    }
    std::stringstream bytes;
    bytes << file.rdbuf();
    rapidjson::StringBuffer utf8;
    if (!ToUtf8(bytes.str(), utf8)) {
        std::cout << "Unable to parse " << path << ": the text does not decode in its encoding" << std::endl;
        return false;
    }
    return JsonHelper::ParseContent(doc, std::string_view(utf8.GetString(), utf8.GetSize()), path);
}

namespace {

// The object text of the entity into `buffer`; false, with the reason, when it cannot be made.
bool Build(ECS& store, unsigned id, const rapidjson::Value* keptChildren, rapidjson::StringBuffer& buffer,
           std::string& reason) {
    QWComponentFactory* factory = QWEngine::Instance().Get<QWComponentFactory>();
    if (factory == nullptr) {
        reason = "no component factory";
        return false;
    }
    PrettyWriter json(buffer);
    try {
        json.StartObject();
        json.Key("components");
        json.StartArray();
        // The live store and no archetype store, archetype entity 0: every component in full.
        Writer writer{&store, nullptr};
        for (const std::string& type : store.EManager().Components(id)) {
            if (keptChildren != nullptr && type == "Children")
                keptChildren->Accept(json);
            else if (factory->Has(type))
                factory->write(type, &writer, json, id, 0);
        }
        json.EndArray();
        json.EndObject();
    } catch (const std::exception& error) {
        reason = error.what();
        return false;
    }
    if (!json.IsComplete()) {
        reason = "the text is incomplete";
        return false;
    }
    return true;
}

} // namespace

bool Text(ECS& store, unsigned id, const rapidjson::Value* keptChildren, std::string& text, std::string& reason) {
    rapidjson::StringBuffer buffer;
    if (!Build(store, id, keptChildren, buffer, reason))
        return false;
    text.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

bool Write(ECS& store, unsigned id, const std::string& path, const rapidjson::Value* keptChildren) {
    rapidjson::StringBuffer buffer;
    std::string reason;
    if (!Build(store, id, keptChildren, buffer, reason)) {
        std::cout << "Object not saved: " << path << ": " << reason << std::endl;
        return false;
    }
    if (!SaveFile::WriteJson(path, buffer, true, &reason)) {
        std::cout << "Object not saved: could not write " << path << ": " << reason << std::endl;
        return false;
    }
    return true;
}

unsigned CreateObjectFromFile(const std::string& name, ECS* ecs) {
    if (ecs == nullptr || !ContentName::Accept(name, "object file", ""))
        return 0;
    Scene* layer = ecs->ParentScene();
    if (layer == nullptr || layer->GetECS() != ecs) {
        std::cout << "Object " << name << " not created: the store belongs to no layer" << std::endl;
        return 0;
    }
    rapidjson::Document doc;
    if (!Read(PathOf(name), doc))
        return 0;
    if (!doc.IsObject()) {
        std::cout << "Object " << name << " not created: " << PathOf(name) << " holds no object" << std::endl;
        return 0;
    }
    return Scene::ReadObject(doc, ecs, layer->GetArchetypeECS(), name + " Archetype");
}

} // namespace ObjectFile
