#include "game/tutorial/BehaviourTutorial.h"

#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/ability/BehaviourWisp.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "world/Collider.h"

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
    wisp->SetTutorialStep(mOrderNumber);
    if (auto* machine = FindComponent<BehaviourCutsceneMachine>();
        machine != nullptr && !machine->CutsceneName().empty())
        BehaviourCutsceneMachine::StartCutscene(machine->CutsceneName());
    if (ECS* ecs = ParentECS())
        ecs->SetToDestroyEntity(ID(), true);
}
