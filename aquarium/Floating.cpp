#include "aquarium/Floating.h"

#include "aquarium/FishBehaviour.h"
#include "aquarium/FishTank.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

void Floating::Awake() {
    // A new piece is seen by the fish at once, even when the frame's list was already made.
    if (FishTank* tank = runtime().FindObjectOfType<FishTank>()) tank->ForgetFloating();
}

void Floating::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag != "Fish") return;
    engine::GameObject* root = other.transform().parent();
    FishBehaviour* eater = root ? root->GetComponent<FishBehaviour>() : nullptr;
    // A dead fish is past hungry too; letting it eat would save a fresh meal and bring it back
    // to life at the next opening.
    if (!eater || eater->WaitingForDeath) return;
    if (!eater->IsHungry()) {
        eater->ShowFull();  // the pellet stays; the fish says it has had enough
        return;
    }
    eater->FinishedEating();
    if (GameSound* sound = GameSound::instance.get()) sound->PlayCue(GameSound::Cue::Eat);
    runtime().Destroy(gameObject());
}
