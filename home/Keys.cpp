#include "home/Keys.h"

#include <cctype>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "home/Keyboard.h"

namespace {
// Key names are plain letters; the case change is the ASCII one.
std::string Cased(const std::string& s, bool upper) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                                    : std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

namespace home {

void Keys::Start() {
    if (keyType == KeyType::alphabet) {
        UpperCase = Cased(gameObject().name, true);
        LowerCase = Cased(gameObject().name, false);
        if (turkishCase && UpperCase == "I") UpperCase = "\xC4\xB0";  // İ: in Turkish, i's capital keeps its dot
    }
    currentCase = UpperCase;
    if (auto* b = GetComponent<engine::Button>()) {
        engine::Ref<Keys> self(this);
        b->AddListener([self] {
            if (Keys* k = self.get()) k->ClickMe();
        });
    }
}

void Keys::ClickMe() {
    if (auto* board = runtime().FindObjectOfType<Keyboard>()) board->ClickKey(*this);
}

engine::Text* Keys::Label() const {
    engine::GameObject* first = transform().GetChild(0);
    return first ? first->GetComponent<engine::Text>() : nullptr;
}

}  // namespace home
