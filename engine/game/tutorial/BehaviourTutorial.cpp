#include "game/tutorial/BehaviourTutorial.h"

#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/ability/BehaviourWisp.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "world/Collider.h"
#include "world/ColliderInteractive.h"

void BehaviourTutorial::OnCollide(Collider* other) {
    if (other == nullptr)
        return;
    auto* tag = other->FindComponent<Tag>();
    auto* wisp = other->FindComponent<BehaviourWisp>();
    if (tag == nullptr || !tag->HasTag("Wisp") || wisp == nullptr)
        return;
    const int step = wisp->GetTutorialStep();
    if (mOrderNumber != step && mOrderNumber != step + 1)
        return;
    wisp->Speak(mLine, mGamepadLine);
    // A hint stays up while the hero stands in its area: one read at a glance after a level's load
    // or a long look away is not missed.
    if (auto* area = FindComponent<ColliderInteractive>())
        wisp->HoldLineWithin(area->Bounds());
    else if (auto* box = FindComponent<Collider>())
        wisp->HoldLineWithin(box->Bounds());
    wisp->SetTutorialStep(mOrderNumber);
    if (auto* machine = FindComponent<BehaviourCutsceneMachine>();
        machine != nullptr && !machine->CutsceneName().empty())
        BehaviourCutsceneMachine::StartCutscene(machine->CutsceneName());
    if (ECS* ecs = ParentECS())
        ecs->SetToDestroyEntity(ID(), true);
}
