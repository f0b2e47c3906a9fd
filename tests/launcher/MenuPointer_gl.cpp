// The menus as the launcher puts them together, in a window, worked by the mouse through the window's
// events: a button takes only a press that began while its menu was up, and takes it where the
// pointer stands.
#include <gtest/gtest.h>

#include "GameWindow.h"
#include "Playthrough.h"
#include "audio/RecordingSoundOutput.h"
#include "game/pools/HealthPool.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/QWMenuManager.h"

namespace {

using playthrough::kHeight;
using playthrough::kScale;
using playthrough::kWidth;
using Menus = playthrough::Playthrough;

// The pointer on the named button of a layer, where the window shows it.
void PointAt(Menus& run, const char* layer, const char* button) {
    Scene* menu = run.scenes->GetScene(layer);
    ASSERT_NE(menu, nullptr) << layer;
    const unsigned id = menu->GetECS()->EManager().GetIDByName(button);
    ASSERT_NE(id, 0u) << button;
    const vector2D at = menu->GetECS()->GetComponent<Transform>(id).Translation();
    run.input.cursorX = kWidth / 2.0 + at.x * kScale;
    run.input.cursorY = kHeight / 2.0 - at.y * kScale;
}

// The hero falls to the boss with the attack button held; the DEFEATED menu comes up under the held
// button, the pointer rests on TRY AGAIN and the button is let go there: nothing happens. A click
// made there afterwards, pressed in the frame the pointer comes back onto the button, restarts the
// fight.
TEST(MenuPointer, AnAttackHeldAsTheDefeatedMenuComesUpDoesNotPressTryAgain) {
    RecordingSoundOutput speakers;
    Menus run("Throne Room", speakers);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
    run.Frame(Menus::Attack);
    run.Store().GetComponent<HealthPool>(run.player).PoolCurr() = 0.0f;
    ASSERT_NO_FATAL_FAILURE(PointAt(run, "Continue Menu", "TryAgainButton"));
    for (int i = 0; i < 60 * 40 && !run.Shown("Continue Menu"); ++i)
        run.Frame(Menus::Attack);
    ASSERT_TRUE(run.Shown("Continue Menu")) << "no DEFEATED menu after the fall";
    auto* menus = run.game->engine.Get<QWMenuManager>();
    for (int i = 0; i < 100 && !menus->MenuSwitchCooldownFinished(); ++i)
        run.Frame(Menus::Attack);
    for (int i = 0; i < 10; ++i)
        run.Frame(Menus::Attack);
    for (int i = 0; i < 30; ++i)
        run.Frame();
    EXPECT_FALSE(run.scenes->SwitchPending()) << "the held attack pressed TRY AGAIN";
    ASSERT_TRUE(run.Shown("Continue Menu"));

    // Off the button, then back onto it with the press in the same frame.
    run.input.cursorX = 2.0;
    run.input.cursorY = 2.0;
    run.Frame();
    ASSERT_NO_FATAL_FAILURE(PointAt(run, "Continue Menu", "TryAgainButton"));
    run.Frame(Menus::Attack);
    run.Frame();
    ASSERT_TRUE(run.scenes->SwitchPending()) << "a click on TRY AGAIN did not restart the fight";
    EXPECT_EQ(run.scenes->SwitchTarget(), "Throne Room");
}

} // namespace
