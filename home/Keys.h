#pragma once
// One key of the on-screen keyboard. A letter key takes its two cases from its object's name
// (the object is named after its letter, in any alphabet); every other typing key has its
// character set by the scene set-up in UpperCase. The key's label is the text of its object's
// first child. A layer key shows the keyboard's next set of letters.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

enum class KeyType { alphabet = 0, numeric = 1, specialchars = 2, backspace = 3, shift = 4, enter = 5, space = 6, layer = 7 };

// In a namespace of its own because the saved keys' catalogue (core/SavedKeys.h) is the
// namespace Keys.
namespace home {

class Keys : public engine::Component {
public:
    KeyType keyType = KeyType::alphabet;
    std::string UpperCase;
    std::string LowerCase;
    std::string currentCase;  // the character the key types now
    // Turkish case rules (the system's language is Turkish): the I key types İ and i.
    bool turkishCase = false;

    void Start() override;
    // A letter key types and shows its capital or its small letter (any other key is left alone).
    // Keys of a hidden layer have not started yet: their cases are taken here too.
    void UseCase(bool upper);
    // Hands this key to the one Keyboard of the running scene.
    void ClickMe();
    // The key's visible label (the first child's text), or nullptr.
    engine::Text* Label() const;

private:
    void TakeCases();
};

}  // namespace home
