#include <gtest/gtest.h>

#include "core/QWEngine.h"

namespace {
struct NamedModule : Module {
    static std::string_view Name() { return "Named"; }
    void Init() override {}
    void Update() override {}
    void Shutdown() override {}
};
} // namespace

TEST(EngineRegistry, EmptyRegistryFindsNothing) {
    QWEngine::ClearRegistryForTests();
    EXPECT_EQ(QWEngine::Instance().Get("System"), nullptr);
    EXPECT_EQ(QWEngine::Instance().Get<NamedModule>(), nullptr);
}
