/*
 * Turns an entity into the JSON text of an object file and an object file back into an entity.
 * Text, Write and Compose share Build, which walks the entity's type list and lets the component
 * factory write each known type. WriteEdit sets such a composition against an earlier one and
 * carries the difference into the file as it was read; Replace gets the earlier one by building
 * the file's own entity in a separate store. Reading runs from bytes to UTF-8 to a document.
 * Failures come back as false, Saved::Failed or id 0, and callers must test them before using the
 * result.
 */
#include "editor/ObjectFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include <rapidjson/encodedstream.h>
#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>

#include "core/ContentName.h"
#include "core/JsonForm.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "ecs/Entity.h"
#include "ecs/Transform.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/Scene.h"

namespace ObjectFile {

// The name goes into the path as given, so a name that comes from outside is put through
// ContentName::Accept first, as CreateObjectFromFile does.
std::string PathOf(const std::string& name) { return Entity::ObjectsFolder() + name + ".json"; }

namespace {

// The bytes as UTF-8, decoded in the encoding the stream detects. False on a sequence that does not
// decode.
bool ToUtf8(const std::string& bytes, rapidjson::StringBuffer& utf8) {
    rapidjson::MemoryStream memory(bytes.data(), bytes.size());
    // The constructor looks at the first bytes to choose the encoding and steps over a byte-order
    // mark, so the mark does not reach the parser as text.
    rapidjson::AutoUTFInputStream<unsigned, rapidjson::MemoryStream> in(memory);
    // Peek gives '\0' at the end of the memory, so that character is the end mark here. An empty
    // file gives empty text and true; refusing it is left to the parser.
    while (in.Peek() != '\0')
        if (!rapidjson::Transcoder<rapidjson::AutoUTF<unsigned>, rapidjson::UTF8<>>::Transcode(in, utf8))
            return false;
    return true;
}

// The file's text as UTF-8; false, with the reason, when it cannot be opened or decoded.
bool ReadUtf8(const std::string& path, rapidjson::StringBuffer& utf8, Report& report) {
    // Tested before the file is opened, so a path that leads out of Data is not even read.
    if (Report out; !ContentName::StaysInData(path, out))
        return report.Keep(out.Text() + "; nothing is read there");
    // Binary mode keeps the bytes as stored; newline translation would break the two-byte and
    // four-byte units of UTF-16 and UTF-32.
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return report.Keep("Unable to open " + path);
    std::stringstream bytes;
    bytes << file.rdbuf();
    if (!ToUtf8(bytes.str(), utf8))
        return report.Keep("Unable to parse " + path + ": the text does not decode in its encoding");
    return true;
}

} // namespace

bool Read(const std::string& path, rapidjson::Document& doc, Report& report) {
    // Cleared first, so that a document the caller uses again does not keep its old content when
    // opening or decoding fails.
    doc.SetNull();
    rapidjson::StringBuffer utf8;
    if (Report problem; !ReadUtf8(path, utf8, problem))
        return report.Fail(problem.Text());
    return JsonHelper::ParseContent(doc, std::string_view(utf8.GetString(), utf8.GetSize()), path, report);
}

namespace {

// The object text of the entity into `buffer`: every component in full. False, with the reason, when
// it cannot be made.
bool Build(ECS& store, unsigned id, const rapidjson::Value* keptChildren, rapidjson::StringBuffer& buffer,
           Report& report) {
    QWComponentFactory* factory = QWEngine::Instance().Get<QWComponentFactory>();
    if (factory == nullptr)
        return report.Keep("no component factory");
    PrettyWriter json(buffer);
    // A component's writer may throw. The exception becomes a reason here, and the half-written
    // buffer must not be used: the callers drop it when they get false.
    try {
        json.StartObject();
        json.Key("components");
        json.StartArray();
        // The live store and no archetype store, archetype entity 0: every component in full.
        Writer writer{&store, nullptr};
        for (const std::string& type : store.EManager().Components(id)) {
            // The kept element takes the place of the Children component at the same position, so
            // the order of the array stays that of the type list. A type the factory does not know
            // is left out without an error.
            if (keptChildren != nullptr && type == "Children")
                keptChildren->Accept(json);
            else if (factory->Has(type))
                factory->write(type, &writer, json, id, 0);
        }
        json.EndArray();
        json.EndObject();
    } catch (const std::exception& error) {
        return report.Keep(error.what());
    }
    // The text counts as complete once its root object is closed; a component that left a level
    // open would otherwise end up in a file.
    if (!json.IsComplete())
        return report.Keep("the text is incomplete");
    return true;
}

// The same, with one line naming the file when it cannot be made.
bool ComposeText(ECS& store, unsigned id, const std::string& path, rapidjson::StringBuffer& buffer,
                 const rapidjson::Value* keptChildren, Report& report) {
    Report reason;
    // Build gives the bare reason, which Text hands on as it is; here the path is added for the
    // callers that deal with a file.
    if (Build(store, id, keptChildren, buffer, reason))
        return true;
    return report.Fail("Object not saved: " + path + ": " + reason.Text());
}

// A collider that the file sizes relative to its transform ("ScaleX", "ScaleY") and whose size the
// edit changed (written as "Width", "Height") keeps the relative form: the new size over the
// transform's scale.
void KeepCollidersRelative(rapidjson::Value& out, ECS& store, unsigned id) {
    auto* transforms = store.FindComponentManager<Transform>();
    const Transform* transform = transforms != nullptr ? transforms->Find(id) : nullptr;
    rapidjson::Value* list = out.IsObject() && out.HasMember("components") ? &out["components"] : nullptr;
    // Without a transform there is no scale to divide by, and the absolute sizes stay in the
    // document.
    if (transform == nullptr || list == nullptr || !list->IsArray())
        return;
    const vector2D scale = transform->GetScale();
    for (rapidjson::Value& component : list->GetArray()) {
        if (JsonHelper::GetString(component, "type") != "Collider")
            continue;
        const std::pair<const char*, const char*> keys[] = {{"Width", "ScaleX"}, {"Height", "ScaleY"}};
        const float sides[] = {scale.x, scale.y};
        for (int i = 0; i < 2; ++i) {
            const auto [absolute, relative] = keys[i];
            // Both keys must be there: the relative one comes from the file, the absolute one from
            // the edit. With ScaleX 0.5 in the file, a transform scale of 100 and an edited Width
            // of 80, ScaleX becomes 80 / 100 = 0.8 and Width goes. A scale of 0 has no quotient,
            // so Width stays.
            if (!JsonHelper::IsNumber(component, absolute) || !JsonHelper::IsNumber(component, relative) ||
                sides[i] == 0.0f)
                continue;
            component[relative].SetDouble(component[absolute].GetDouble() / static_cast<double>(sides[i]));
            component.RemoveMember(absolute);
        }
    }
}

} // namespace

bool Text(ECS& store, unsigned id, const rapidjson::Value* keptChildren, std::string& text, Report& report) {
    rapidjson::StringBuffer buffer;
    if (!Build(store, id, keptChildren, buffer, report))
        return false;
    // Assigned only after Build succeeded, so on failure the caller's text is unchanged.
    text.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

bool Write(ECS& store, unsigned id, const std::string& path, const rapidjson::Value* keptChildren, Report& report) {
    rapidjson::StringBuffer buffer;
    // The whole text is made before the disk is touched; an entity that cannot be written leaves
    // the file alone.
    if (!ComposeText(store, id, path, buffer, keptChildren, report))
        return false;
    Report written;
    if (!SaveFile::WriteJson(path, buffer, true, written))
        return report.Fail("Object not saved: could not write " + path + ": " + written.Text());
    return true;
}

bool WriteOverLink(ECS& store, unsigned id, const std::string& path, Report& report) {
    std::error_code ec;
    // Read before the link is removed, since afterwards nothing else records where it led. The
    // target is kept as the link stored it, so a relative link is put back relative.
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec || !std::filesystem::remove(path, ec))
        return report.Fail("Object not saved: cannot remove the link " + path + ": " + ec.message());
    // With the link gone the path names a plain file, which Write can create.
    if (Write(store, id, path, nullptr, report))
        return true;
    std::filesystem::create_symlink(target, path, ec);
    if (ec)
        report.Fail("Object: the link " + path + " could not be put back: " + ec.message());
    // False even when the link is back in place: the entity was not saved.
    return false;
}

bool Compose(ECS& store, unsigned id, const std::string& path, rapidjson::Document& doc,
             const rapidjson::Value* keptChildren, Report& report) {
    rapidjson::StringBuffer buffer;
    if (!ComposeText(store, id, path, buffer, keptChildren, report))
        return false;
    Report problem;
    // The document is parsed from the same text Write would save, so two compositions are compared
    // in the form a file would give them.
    if (!JsonHelper::ParseText(doc, std::string_view(buffer.GetString(), buffer.GetSize()), problem))
        return report.Fail("Object not saved: " + path + ": " + problem.Text());
    return true;
}

Saved WriteEdit(ECS& store, unsigned id, const std::string& path, rapidjson::Document& file, rapidjson::Document& base,
                const rapidjson::Value* keptChildren, Report& report) {
    rapidjson::Document now;
    if (!Compose(store, id, path, now, keptChildren, report))
        return Saved::Failed;
    rapidjson::Document out;
    // Three documents meet here: what the file says, what it meant when read, and what the entity
    // means now. A value that is equal in the last two is no change, even when the file does not
    // list it.
    if (JsonForm::Merge(file, base, now, out, out.GetAllocator()))
        return Saved::Unchanged;
    // Must come after the merge, which brings the edited Width or Height in beside the file's
    // ScaleX or ScaleY, and before the patch writes the result out.
    KeepCollidersRelative(out, store, id);
    // Written over the file's own text, so that only what changed reads differently.
    rapidjson::StringBuffer original, buffer;
    Report unread;
    // Decoding may have failed halfway; the part already in the buffer must not serve as the text
    // to patch.
    if (!ReadUtf8(path, original, unread))
        original.Clear();
    const bool complete =
        JsonForm::Patch(std::string_view(original.GetString(), original.GetSize()), out, buffer, false);
    Report written;
    if (!SaveFile::WriteJson(path, buffer, complete, written)) {
        report.Fail("Object not saved: could not write " + path + ": " + written.Text());
        return Saved::Failed;
    }
    // Swapped only after the write succeeded. After a failure both documents still describe the
    // last saved state, so the next attempt finds the same changes again.
    file.Swap(out);
    base.Swap(now);
    return Saved::Written;
}

unsigned ReadEntity(ECS& store, const std::string& name, rapidjson::Value& components) {
    Entity entity = QWEntityFactory::Create(&store, name);
    store.Read(&entity, components);
    // Records the name for the id that Create gave. The id is returned as a plain number and means
    // something only in this store.
    store.EManager().Add(entity.ID(), name, std::string_view());
    return entity.ID();
}

Saved Replace(ECS& store, unsigned id, const std::string& path, const std::string& name, Report& report) {
    rapidjson::Document file;
    // A file that does not read is no fault of the save: it is written anew.
    if (Report unread; !Read(path, file, unread) || !file.IsObject() || !JsonHelper::IsArray(file, "components")) {
        Log::Line() << "Save As Archetype: " << path << " does not read as an object file; it is written anew";
        return Write(store, id, path, nullptr, report) ? Saved::Written : Saved::Failed;
    }
    // What the file means as the program reads it: its entity, built apart from every layer.
    rapidjson::Document components;
    // ReadEntity takes the array by non-const reference, so it gets a copy; `file` must stay as
    // read for the merge below.
    components.CopyFrom(file["components"], components.GetAllocator());
    ECS apart;
    const unsigned read = ReadEntity(apart, name, components);
    rapidjson::Document base;
    // Composing the file's entity fills in what the file leaves unsaid. The base then differs from
    // the entity to be saved only where the two really differ in value.
    if (!Compose(apart, read, path, base, nullptr, report))
        return Saved::Failed;
    return WriteEdit(store, id, path, file, base, nullptr, report);
}

unsigned CreateObjectFromFile(const std::string& name, ECS* ecs) {
    if (Report refused; ecs == nullptr || !ContentName::Accept(name, "object file", "", refused))
        return 0;
    Scene* layer = Scene::Of(ecs);
    // The layer supplies the archetype store used below, and the store must be the layer's own:
    // one that Scene::Of links to a layer without being its GetECS is refused.
    if (layer == nullptr || layer->GetECS() != ecs) {
        Log::Line() << "Object " << ContentName::Shown(name) << " not created: the store belongs to no layer";
        return 0;
    }
    rapidjson::Document doc;
    if (Report unread; !Read(PathOf(name), doc, unread))
        return 0;
    if (!doc.IsObject()) {
        Log::Line() << "Object " << ContentName::Shown(name) << " not created: " << ContentName::Shown(PathOf(name))
                    << " holds no object";
        return 0;
    }
    // An instance of the archetype, as the layers hold them: it follows later edits of the file.
    rapidjson::Document instance;
    instance.SetObject();
    // A file Tree.json whose "name" is "Oak" gives an entity named "Oak" linked to archetype
    // "Tree". The instance carries no components of its own; ReadObject gets the archetype store
    // and the name to find them.
    const std::string shown = JsonHelper::IsString(doc, "name") ? JsonHelper::GetString(doc, "name") : name;
    instance.AddMember("name", rapidjson::Value(shown.c_str(), instance.GetAllocator()), instance.GetAllocator());
    instance.AddMember("archetype", rapidjson::Value(name.c_str(), instance.GetAllocator()), instance.GetAllocator());
    return Scene::ReadObject(instance, ecs, layer->GetArchetypeECS(), name);
}

} // namespace ObjectFile
