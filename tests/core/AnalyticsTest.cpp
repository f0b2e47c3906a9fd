/*
 * Runs a module through three full life cycles and expects its store to stay empty and its value
 * zero, then checks that a copy owns its own store and that a move leaves the source empty.
 */
#include <gtest/gtest.h>

#include "core/QWPlayerAnalytics.h"

namespace {

TEST(QWPlayerAnalytics, StaysEmptyThroughItsPasses) {
    QWPlayerAnalytics analytics;
    EXPECT_EQ(QWPlayerAnalytics::Name(), "QWPlayerAnalytics");
    EXPECT_EQ(analytics.GetParent(), nullptr);
    for (int i = 0; i < 3; ++i) {
        analytics.Load();
        analytics.Init();
        analytics.Update();
        analytics.Shutdown();
    }
    EXPECT_TRUE(analytics.GetStore().empty());
    EXPECT_EQ(analytics.GetValue(), 0);
}

TEST(QWPlayerAnalytics, CopySharesNothingAndMoveEmptiesTheSource) {
    QWPlayerAnalytics analytics;
    analytics.GetStore()["level"].first["deaths"] = 3;
    QWPlayerAnalytics copy(analytics);
    EXPECT_EQ(copy.GetStore(), analytics.GetStore());
    // Writing 4 through the copy must leave the 3 in the original, which a shared map would not.
    copy.GetStore()["level"].first["deaths"] = 4;
    EXPECT_EQ(analytics.GetStore().at("level").first.at("deaths"), 3);
    QWPlayerAnalytics moved(std::move(copy));
    EXPECT_EQ(moved.GetStore().at("level").first.at("deaths"), 4);
    EXPECT_TRUE(copy.GetStore().empty());
}

} // namespace
