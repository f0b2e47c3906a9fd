#pragma once
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "support/LogCapture.h"

namespace menutest {

// The menu manager over the game's own Data folder, with the factories that reading layers needs.
struct ShippedWorld : MenuWorld {
    ShippedWorld() {
        components.Init();
        qwtest::LogCapture logCapture;
        entities.Init();
        logCapture.Take();
    }
    ~ShippedWorld() { scenes.Shutdown(); }

    void Load(const std::string& package) {
        scenes.SwitchScene(package, false, -1.0f);
        scenes.LoadScene("");
    }
    // The names of the active layers, in list order.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (Scene* layer : scenes.GetSceneList())
            if (layer->mActive)
                names.push_back(layer->GetName());
        return names;
    }

    qwtest::ScopedCwd source{qwtest::SourceDir()};
    QWComponentFactory& components = engine.Add<QWComponentFactory>();
    QWEntityFactory& entities = engine.Add<QWEntityFactory>();
};

} // namespace menutest
