#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ComponentViewsFixture.h"
#include "core/MessageBox.h"
#include "ecs/Entity.h"
#include "scene/QWComponentFactory.h"

namespace {

using viewtest::ComponentViewsTest;

// Every registered type that has a view, made through the component factory as the editor's "Add
// Component" makes it, on the selected entity, and the "Components" window drawn over it: every view
// draws, nothing throws, nothing is recorded and no message box opens.
TEST_F(ComponentViewsTest, EveryViewDrawsOnceForAnEntityCarryingEveryTypeWithAView) {
    std::vector<std::string> viewed;
    for (const std::string& type : factory.GetNames()) {
        if (ComponentViews::ViewFor(type) == nullptr)
            continue;
        Entity handle(entity, store);
        factory.Create(type, handle);
        store->EManager().Add(entity, type);
        viewed.push_back(type);
    }
    // Both groups of views are there: the body's (a transform) and the media's (a sprite).
    ASSERT_NE(std::find(viewed.begin(), viewed.end(), "Transform"), viewed.end());
    ASSERT_NE(std::find(viewed.begin(), viewed.end(), "Sprite"), viewed.end());

    Frame();
    Frame();
    for (const std::string& type : viewed)
        EXPECT_TRUE(Drawn(Id(type, {}))) << type << " has no header";
    EXPECT_TRUE(ChangeLog::UndoStack().empty());
    EXPECT_TRUE(QWMessageBoxRecord().empty());

    // The first widget of each media view, each in its own header's scope and at a place of its own.
    const std::pair<const char*, const char*> widgets[] = {
        {"Sprite", "##alpha"},
        {"Sprite", "##shadow"},
        {"Animator", "Drop Animations File##animationsFile"},
        {"Animator", "##Sheet"},
        {"Button", " "},
        {"Button", "  "},
        {"Button", "   "},
        {"LightSource", "##PointLight"},
        {"LightSource", "Point##PointLightButton"},
        {"Audio", "##GOName"},
        {"Audio", "##playOn"},
        {"ParticleEmitter", "##EmitterName"},
        {"StatBar", "NewBar"},
        {"TextManager", "##managedText"},
        {"TextManager", "##offsetTextx"},
    };
    std::vector<ImRect> rects;
    for (const auto& [type, label] : widgets) {
        const ImRect rect = Rect(Id(type, {label}));
        EXPECT_GT(rect.GetArea(), 0.0f) << type << " " << label;
        for (const ImRect& other : rects)
            EXPECT_FALSE(other.Min.x == rect.Min.x && other.Min.y == rect.Min.y) << type << " " << label;
        rects.push_back(rect);
    }
}

} // namespace
