/*
 * Starts a named cut-scene when a collider tagged "Player" touches the entity, then switches the
 * trigger collider off. StartCutscene is static and uses nothing of the entity, so other code can
 * call it with a name of its own.
 */
#include "game/cutscene/BehaviourCutsceneMachine.h"

#include "audio/QWSound.h"
#include "core/QWEngine.h"
#include "ecs/Tag.h"
#include "game/BehaviourSupport.h"
#include "game/QWCutsceneManager.h"
#include "game/barriers/TriggerArea.h"
#include "game/tutorial/BehaviourTutorial.h"

void BehaviourCutsceneMachine::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadString(*this, object, "CutsceneName", mCutsceneName);
}

void BehaviourCutsceneMachine::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, Name());
    BehaviourSupport::WriteString(writer, "CutsceneName", mCutsceneName);
    writer.EndObject();
}

void BehaviourCutsceneMachine::StartCutscene(std::string_view name) {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->ActivateCutscene(name);
    // The music event does not depend on the manager: it is posted even when there is none to
    // start the cut-scene.
    if (name == "Runeflare")
        QWSound::PostEvent("TO_BATTLE_BGM", QWSound::UniversalGOID());
}

void BehaviourCutsceneMachine::OnCollide(Collider* other) {
    if (other == nullptr || FindComponent<BehaviourTutorial>() != nullptr)
        return;
    auto* tag = other->FindComponent<Tag>();
    if (tag == nullptr || !tag->HasTag("Player"))
        return;
    StartCutscene(mCutsceneName);
    if (Collider* trigger = TriggerArea::Find(*this))
        trigger->IsActive() = false;
}
