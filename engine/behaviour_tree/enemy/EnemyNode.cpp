/*
 * Gives enemy nodes their parameter readers and their small actions on the entity that runs the
 * tree. The readers change a value only after checking the JSON. The actions look their component
 * up by type on each call and keep no pointer to it. EnemyDecorator and RestartLeaf build on the
 * same context: one fetches the enemy, the other ties a node to the restart event between Init and
 * Shutdown.
 */
#include "behaviour_tree/enemy/EnemyNode.h"

#include <iostream>

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/JsonHelper.h"
#include "ecs/Tag.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Sprite.h"
#include "ui/TextManager.h"
#include "world/Physics.h"

namespace EnemyNode {

namespace {

// The key is present; when it is not of the wanted type, one line says so and false is returned.
bool Readable(const Branch& node, const char* key, bool rightType, const char* wanted) {
    if (rightType)
        return true;
    std::cout << "Behaviour tree: " << node.GetName() << " \"" << key << "\" is not " << wanted << "; it is ignored"
              << std::endl;
    return false;
}

} // namespace

void ReadFloat(const Branch& node, const rapidjson::Value& object, const char* key, float& value) {
    // The type is checked only for a present key, so an absent one stays silent. With 2.5 in
    // `value`, the JSON string "3" prints the line and leaves 2.5.
    if (JsonHelper::Has(object, key) && Readable(node, key, JsonHelper::IsNumber(object, key), "a number"))
        value = JsonHelper::GetFloat(object, key, value);
}

void ReadInt(const Branch& node, const rapidjson::Value& object, const char* key, int& value) {
    if (JsonHelper::Has(object, key) && Readable(node, key, JsonHelper::IsNumber(object, key), "a number"))
        value = JsonHelper::GetInt(object, key, value);
}

void ReadString(const Branch& node, const rapidjson::Value& object, const char* key, std::string& value) {
    if (JsonHelper::Has(object, key) && Readable(node, key, JsonHelper::IsString(object, key), "a string"))
        value = JsonHelper::GetString(object, key, value);
}

void ReadLiteralTrue(const rapidjson::Value& object, const char* key, bool& value) {
    // Any present value but true gives false, without a message: 1 and "true" both switch the flag
    // off.
    if (const rapidjson::Value* found = JsonHelper::Find(object, key))
        value = found->IsTrue();
}

void SetMarker(const Branch& node, std::string_view text) {
    if (TextManager* marker = BranchContext::ComponentOf<TextManager>(node))
        marker->UpdateText(text);
}

void StopHorizontally(const Branch& node) {
    if (Physics* body = BranchContext::ComponentOf<Physics>(node))
        body->Velocity().x = 0.0f;
}

bool HasTag(const Branch& node, std::string_view tag) {
    const Tag* tags = BranchContext::ComponentOf<Tag>(node);
    return tags != nullptr && tags->HasTag(tag);
}

void Tint(const Branch& node, const glm::vec4& colour) {
    if (Sprite* sprite = BranchContext::ComponentOf<Sprite>(node))
        sprite->SetTint(colour);
}

void PostOnAudio(const Branch& node, std::string_view event) {
    if (event.empty())
        return;
    if (Audio* audio = BranchContext::ComponentOf<Audio>(node))
        QWSound::PostEvent(event, audio->GO_ID());
}

void PostByName(std::string_view event) {
    if (!event.empty())
        QWSound::PostEvent(event, QWSound::UniversalGOID());
}

} // namespace EnemyNode

BehaviourEnemy* EnemyDecorator::Enemy() {
    BehaviourEnemy* enemy = BranchContext::UnitOf<BehaviourEnemy>(*this);
    if (enemy == nullptr)
        mMissing.Report(*this, "BehaviourEnemy unit");
    return enemy;
}

void RestartLeaf::Init() {
    Action<int>& restart = EventList::RestartMainGameEvent();
    // Matching on `this` as well as the name keeps another node's callback from counting as ours,
    // and a repeated Init from subscribing twice. Unsubscribe removes a single match, so a second
    // one would outlive Shutdown.
    if (!restart.HasCallback(RestartCallback(), this))
        restart.SubscribeMethod<&RestartLeaf::Restarted>(this, RestartCallback());
}

// Must run before the node is destroyed, because the event holds a raw pointer to it. Without a
// matching subscription this does nothing.
void RestartLeaf::Shutdown() { EventList::RestartMainGameEvent().Unsubscribe(RestartCallback(), this); }
