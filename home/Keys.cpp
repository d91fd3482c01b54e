/*
 * Gives an on-screen key the character it types and passes its clicks on to the Keyboard. Start
 * takes the cases, picks a first character and binds the button; UseCase later switches a letter
 * key between its cases and rewrites the label. Both go through TakeCases, so either may run
 * first.
 */
#include "home/Keys.h"

#include "engine/runtime.h"
#include "engine/ui.h"
#include "home/Keyboard.h"
#include "home/LetterCase.h"

namespace home {

void Keys::Start() {
    TakeCases();
    // A UseCase call made before Start has already set currentCase, and that choice is kept.
    if (currentCase.empty()) currentCase = UpperCase;
    if (auto* b = GetComponent<engine::Button>()) {
        engine::Ref<Keys> self(this);
        b->AddListener([self] {
            if (Keys* k = self.get()) k->ClickMe();
        });
    }
}

void Keys::TakeCases() {
    if (keyType != KeyType::alphabet || !UpperCase.empty()) return;
    UpperCase = UpperLetter(gameObject().name);
    LowerCase = LowerLetter(gameObject().name);
    if (turkishCase && UpperCase == "I") UpperCase = "\xC4\xB0";  // İ: in Turkish, i's capital keeps its dot
}

void Keys::UseCase(bool upper) {
    if (keyType != KeyType::alphabet) return;
    TakeCases();
    currentCase = upper ? UpperCase : LowerCase;
    if (engine::Text* label = Label()) label->text = currentCase;
}

void Keys::ClickMe() {
    if (auto* board = runtime().FindObjectOfType<Keyboard>()) board->ClickKey(*this);
}

engine::Text* Keys::Label() const {
    engine::GameObject* first = transform().GetChild(0);
    return first ? first->GetComponent<engine::Text>() : nullptr;
}

}  // namespace home
