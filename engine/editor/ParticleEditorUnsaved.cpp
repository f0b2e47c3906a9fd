// The particle editor's record of what is saved: each emitter's form when it was opened, made or
// saved, against which an edit shows.
#include <fstream>
#include <iostream>
#include <iterator>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/ContentName.h"
#include "core/Log.h"
#include "platform/MessageBox.h"
#include "core/Report.h"
#include "ecs/ECS.h"
#include "editor/ImGuiPannel.h"
#include "editor/ParticleEditorPannel.h"
#include "particles/ParticleComponent.h"
#include "particles/ParticleEmitter.h"
#include "particles/ParticleSettings.h"

namespace {

// The trailing slash is needed, as paths are made by plain joining: "Sparks" gives
// "./Data/ParticleBehaviours/Sparks.json".
const char* const kParticleFolder = "./Data/ParticleBehaviours/";

} // namespace

// Builds a text that is only compared, not read back: a JSON array with the name first and then
// one object per component, followed by the sprite's path and text. A form for a live emitter
// holds at least the array, so callers can take an empty string to mean that there is no emitter.
std::string ParticleEditorPannel::SavedForm(unsigned entity) const {
    auto* emitters = PreviewECS != nullptr ? PreviewECS->FindComponentManager<ParticleEmitter>() : nullptr;
    const ParticleEmitter* emitter = emitters != nullptr ? emitters->Find(entity) : nullptr;
    if (emitter == nullptr || PreviewECS->EntityIsDestroyed(entity))
        return std::string();
    rapidjson::StringBuffer buffer;
    ParticleComponent::Writer json(buffer);
    json.StartArray();
    json.String(PreviewECS->EManager().NameOf(entity).c_str());
    for (const ParticleComponent* component : emitter->Components()) {
        json.StartObject();
        component->Write(json);
        json.EndObject();
    }
    json.EndArray();
    std::string form(buffer.GetString(), buffer.GetSize());
    // Sprite settings are not part of the array above, so an edit to them alone would go unnoticed
    // without this. The type name is checked before the static_cast, and only the first settings
    // component counts.
    for (const ParticleComponent* component : emitter->Components()) {
        if (component->Name() != ParticleSettings::TypeName())
            continue;
        rapidjson::StringBuffer sprite;
        std::string spritePath;
        if (Report refused; static_cast<const ParticleSettings*>(component)->SpriteText(sprite, spritePath, refused))
            form += spritePath + std::string(sprite.GetString(), sprite.GetSize());
        break;
    }
    return form;
}

// Records the form and the current name together. The entity must exist in the preview store.
void ParticleEditorPannel::MarkSaved(unsigned entity) {
    mSavedForms[entity] = SavedForm(entity);
    mFileNames[entity] = PreviewECS->EManager().NameOf(entity);
}

std::vector<std::string> ParticleEditorPannel::UnsavedFiles() const {
    std::vector<std::string> unsaved;
    for (const auto& [entity, saved] : mSavedForms) {
        const std::string form = SavedForm(entity);
        // Texts are compared instead of keeping a changed flag, so undoing an edit by hand makes
        // the emitter count as saved again. The path uses the present name: an emitter opened from
        // Sparks and renamed Smoke is listed as Smoke.json.
        if (!form.empty() && form != saved)
            unsaved.push_back(kParticleFolder + PreviewECS->EManager().NameOf(entity) + ".json");
    }
    return unsaved;
}

bool ParticleEditorPannel::SaveEmitter(unsigned entity, bool ask) {
    auto* emitters = PreviewECS != nullptr ? PreviewECS->FindComponentManager<ParticleEmitter>() : nullptr;
    if (emitters == nullptr || emitters->Find(entity) == nullptr)
        return false;
    const std::string name = PreviewECS->EManager().NameOf(entity);
    const std::string path = kParticleFolder + name + ".json";
    // A file that does not read as JSON is never replaced; the emitter's save says so.
    Report out;
    std::ifstream in;
    // A refused path is not opened. The text is then empty, which does not parse, so the case goes
    // on to WriteEmitter.
    if (ContentName::StaysInData(path, out))
        in.open(path, std::ios::binary);
    const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    rapidjson::Document onDisk;
    // An emitter opened from Sparks and renamed Smoke is stopped here if a readable Smoke.json
    // exists. Saved as Sparks again, or under a name with no file yet, it is written at once.
    const bool anotherEffect = in && mFileNames[entity] != name && !onDisk.Parse(text.c_str()).HasParseError();
    if (!anotherEffect)
        return WriteEmitter(entity);
    // The file is another effect's: whatever uses that effect would take this one's settings.
    if (!ask) {
        const std::string line = "Particle editor: " + ContentName::Shown(name) +
                                 " not saved: " + ContentName::Shown(path) +
                                 " is the file of another effect; save it alone to be asked about replacing it";
        Log::Line() << line;
        if (PanelHost != nullptr)
            PanelHost->ConsoleLine(line);
        return false;
    }
    QWQuestionBox(kReplaceCaption,
                  "The particle effect " + path + " exists; everything that uses " + name +
                      " takes its settings from that file.\nReplace it with this emitter as it is now?",
                  {"Replace", "Cancel"}, [this, entity, name](int answer) {
                      // Answer 0 is "Replace". The emitter may have been deleted or renamed since
                      // the question was put, and the consent covers only the file named in it, so
                      // both are checked again.
                      if (answer != 0 || PreviewECS == nullptr || PreviewECS->EntityIsDestroyed(entity) ||
                          PreviewECS->EManager().NameOf(entity) != name)
                          return;
                      WriteEmitter(entity);
                  });
    return false;
}

bool ParticleEditorPannel::WriteEmitter(unsigned entity) {
    auto* emitters = PreviewECS != nullptr ? PreviewECS->FindComponentManager<ParticleEmitter>() : nullptr;
    const ParticleEmitter* emitter = emitters != nullptr ? emitters->Find(entity) : nullptr;
    if (emitter == nullptr)
        return false;
    // The emitter checks the names and refuses to write over a file that does not load.
    Report report;
    if (emitter->SaveParticleFile(PreviewECS->EManager().NameOf(entity), report)) {
        // From here on the file counts as this emitter's own, so saving again under the same name
        // raises no question. After a failure the old records stay and the emitter still counts as
        // edited.
        MarkSaved(entity);
        return true;
    }
    if (PanelHost != nullptr)
        PanelHost->ConsoleLine(report.Text());
    return false;
}

std::vector<std::string> ParticleEditorPannel::SaveEdited() {
    std::vector<std::string> failed;
    // Goes over a copy, because each successful save changes mSavedForms through MarkSaved.
    for (const auto& [entity, saved] : std::map<unsigned, std::string>(mSavedForms)) {
        const std::string form = SavedForm(entity);
        if (form.empty() || form == saved)
            continue;
        // Passing false keeps a batch save from raising a question per emitter; those that would
        // need one end up in the returned list.
        if (!SaveEmitter(entity, false))
            failed.push_back(kParticleFolder + PreviewECS->EManager().NameOf(entity) + ".json");
    }
    return failed;
}
