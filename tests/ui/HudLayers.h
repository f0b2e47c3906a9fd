#pragma once
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/StoreTest.h"

namespace hudtest {

// A new active layer at the end of the scene manager's list, flagged main game or not.
inline Scene* AddLayer(QWSceneManager& scenes, const std::string& name, bool mainGame) {
    auto* layer = new Scene();
    layer->AddName(name);
    layer->mActive = true;
    layer->mMainGame = mainGame;
    scenes.AddScene(layer);
    return layer;
}

// A named entity of the layer, listed live and active, as a layer file lists it.
inline unsigned AddEntity(Scene* layer, const std::string& name) {
    ECS& store = *layer->GetECS();
    const unsigned id = store.EManager().Create();
    store.EManager().Add(id, name, "");
    return id;
}

// Adds a T to the entity and reads it from the JSON text.
template <class T>
T& AddComponent(Scene* layer, unsigned id, const std::string& json = "{}") {
    rapidjson::Document doc;
    EXPECT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
    return qwtest::AddFromJson<T>(*layer->GetECS(), id, json);
}

} // namespace hudtest
