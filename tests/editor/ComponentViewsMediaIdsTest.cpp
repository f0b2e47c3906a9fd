#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ComponentViewsFixture.h"
#include "platform/MessageBox.h"
#include "ecs/Entity.h"
#include "ecs/QWComponentFactory.h"

namespace {

using viewtest::ComponentViewsTest;

// Every registered type that has a view, made through the component factory on the selected entity:
// the widgets of the media views are each found by their own id in their header's scope, at a place
// of their own, with every other view drawn beside them, and no message box opens.
TEST_F(ComponentViewsTest, MediaWidgetsHaveIdsAndPlacesOfTheirOwnBesideEveryOtherView) {
    std::vector<std::string> viewed;
    for (const std::string& type : factory.GetNames()) {
        if (ComponentViews::ViewFor(type) == nullptr)
            continue;
        Entity handle(entity, store);
        factory.Create(type, handle);
        store->EManager().Add(entity, type);
        viewed.push_back(type);
    }
    ASSERT_NE(std::find(viewed.begin(), viewed.end(), "Transform"), viewed.end());
    ASSERT_NE(std::find(viewed.begin(), viewed.end(), "Sprite"), viewed.end());
    Frame();
    Frame();
    EXPECT_TRUE(QWMessageBoxRecord().empty());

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
