#include <gtest/gtest.h>

#include "core/QWEngine.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"

namespace {

// The first level's map builds the light polygons; when the engine ends, the navigation module
// frees them (nothing else would: the scene manager frees them only at the next scene load).
TEST(NavigationShutdown, TheEngineEndFreesThePolymapOfTheLastLevel) {
    qwtest::ShippedLevel run;
    const std::string loadOutput = run.Load("Level One");
    ASSERT_NE(run.Field(), nullptr) << loadOutput;
    ASSERT_NE(run.navigation.GetPolymap(), nullptr);
    qwtest::LogCapture logCapture;
    QWEngine::Instance().Shutdown();
    logCapture.Take();
    EXPECT_EQ(run.navigation.GetPolymap(), nullptr);
}

} // namespace
