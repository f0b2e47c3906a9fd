// The particle editor's record of what is saved: each emitter's form when it was opened, made or
// saved, against which an edit shows.
#include <iostream>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/ECS.h"
#include "editor/ImGuiPannel.h"
#include "editor/ParticleEditorPannel.h"
#include "particles/ParticleComponent.h"
#include "particles/ParticleEmitter.h"
#include "particles/ParticleSettings.h"

namespace {

const char* const kParticleFolder = "./Data/ParticleBehaviours/";

} // namespace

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
    for (const ParticleComponent* component : emitter->Components()) {
        if (component->Name() != ParticleSettings::TypeName())
            continue;
        rapidjson::StringBuffer sprite;
        std::string spritePath;
        if (static_cast<const ParticleSettings*>(component)->SpriteText(sprite, spritePath))
            form += spritePath + std::string(sprite.GetString(), sprite.GetSize());
        break;
    }
    return form;
}

void ParticleEditorPannel::MarkSaved(unsigned entity) { mSavedForms[entity] = SavedForm(entity); }

std::vector<std::string> ParticleEditorPannel::UnsavedFiles() const {
    std::vector<std::string> unsaved;
    for (const auto& [entity, saved] : mSavedForms) {
        const std::string form = SavedForm(entity);
        if (!form.empty() && form != saved)
            unsaved.push_back(kParticleFolder + PreviewECS->EManager().NameOf(entity) + ".json");
    }
    return unsaved;
}

bool ParticleEditorPannel::SaveEmitter(unsigned entity) {
    auto* emitters = PreviewECS != nullptr ? PreviewECS->FindComponentManager<ParticleEmitter>() : nullptr;
    const ParticleEmitter* emitter = emitters != nullptr ? emitters->Find(entity) : nullptr;
    if (emitter == nullptr)
        return false;
    // The emitter checks the names and refuses to write over a file that does not load.
    std::string report;
    if (emitter->SaveParticleFile(PreviewECS->EManager().NameOf(entity), &report)) {
        MarkSaved(entity);
        return true;
    }
    if (PanelHost != nullptr)
        PanelHost->ConsoleLine(report);
    return false;
}

std::vector<std::string> ParticleEditorPannel::SaveEdited() {
    std::vector<std::string> failed;
    for (const auto& [entity, saved] : std::map<unsigned, std::string>(mSavedForms)) {
        const std::string form = SavedForm(entity);
        if (form.empty() || form == saved)
            continue;
        if (!SaveEmitter(entity))
            failed.push_back(kParticleFolder + PreviewECS->EManager().NameOf(entity) + ".json");
    }
    return failed;
}
