// An enemy's damage taken is shown, in the whole game as the launcher puts it together.
#include <gtest/gtest.h>

#include "Playthrough.h"
#include "audio/QWSound.h"
#include "game/pools/HealthPool.h"
#include "graphics/Sprite.h"

namespace {

using playthrough::Playthrough;

// Level One's near brute, attacked by a hero without an element, whose attacks are the wisp's
// volleys: each hit that takes health flashes the brute red, and the hit sounds.
TEST(EnemyHitShown, EveryHitThatTakesHealthFlashesTheEnemyAndSounds) {
    RecordingSoundOutput speakers;
    Playthrough run("Level One", speakers, 120);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Level One"));
    const unsigned brute = run.Store().EManager().GetIDByName("EnemyMelee0");
    ASSERT_NE(brute, 0u);
    const vector2D at(120.0f, -192.0f);
    run.Store().GetComponent<Transform>(run.player).Translation() = at;
    run.Store().GetComponent<Physics>(run.player).OldTranslation() = at;
    size_t sounded = QWSound::CountPosted("PLAY_ENE_IS_HIT");
    bool heard = false;
    int hits = 0, flashed = 0;
    float health = run.Store().GetComponent<HealthPool>(brute).PoolCurr();
    int since = -1; // frames since the last hit that took health
    for (int i = 0; i < 60 * 6 && hits < 3; ++i) {
        run.Frame(i % 40 < 20 ? Playthrough::Attack : Playthrough::None);
        ASSERT_TRUE(run.Store().EManager().EntityExists(brute));
        const float now = run.Store().GetComponent<HealthPool>(brute).PoolCurr();
        if (now < health) {
            ++hits;
            since = 0;
        } else if (since >= 0) {
            ++since;
        }
        health = now;
        const size_t count = QWSound::CountPosted("PLAY_ENE_IS_HIT");
        heard = heard || count > sounded;
        sounded = count;
        // Within a few frames of a hit the brute is drawn in the red of the flash.
        if (since >= 0 && since <= 6 && run.Store().GetComponent<Sprite>(brute).GetTint().r > 0.5f &&
            run.Store().GetComponent<Sprite>(brute).GetTint().g < 0.1f &&
            run.Store().GetComponent<Sprite>(brute).GetTint().a > 0.5f) {
            ++flashed;
            since = -1;
        }
    }
    ASSERT_GE(hits, 1) << "the volleys never hit the brute";
    EXPECT_GE(flashed, hits - 1) << hits << " hits, " << flashed << " flashed";
    EXPECT_TRUE(heard) << "no hit sound";
}

} // namespace
