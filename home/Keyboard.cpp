/*
 * Edits a viewer field from on-screen keys and mirrors the result into the main input. ClickKey
 * sends each key to its action; inserting and deleting change the viewer and then copy it across.
 * The viewer's own change event leads to ViewerChanged, which filters the text before the same
 * copy. OnEnable starts from the main input's text, so the opener has to set MainInput before
 * showing the keyboard. Positions in the viewer come in two kinds: the caret counts characters,
 * while text is inserted at a byte offset.
 */
#include "home/Keyboard.h"

#include "engine/text_fit.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "home/Keys.h"
#include "home/TankManager.h"
#include "shell/GameSound.h"

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 gives 0x80 and is no start, 0xC3 gives
// 0xC0 and is.
bool StartsChar(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
}  // namespace

void Keyboard::Awake() {
    engine::InputField* v = InputViewer.get();
    if (!v) return;
    // The field's listeners may outlive the keyboard, so they hold a reference that is checked at
    // each call.
    engine::Ref<Keyboard> self(this);
    v->onValueChanged.push_back([self](const std::string&) {
        if (Keyboard* k = self.get()) k->ViewerChanged();
    });
    v->onSubmit.push_back([self](const std::string&) {
        if (Keyboard* k = self.get()) k->Enter();
    });
}

void Keyboard::OnEnable() {
    ShowLayer(0);  // each time it opens, the language's own letters first
    engine::InputField* v = InputViewer.get();
    if (!v) return;
    v->Focus();
    engine::InputField* main = MainInput.get();
    v->SetText(main ? main->text : "");
    if (!main || main->text.empty()) v->SetCaretPosition(0);
}

void Keyboard::Update() { Refocus(); }

bool Keyboard::RingShown() const {
    engine::Rect2 ring;
    return runtime().events().FocusRing(ring);
}

void Keyboard::Refocus() {
    engine::InputField* v = InputViewer.get();
    if (!v || v->focused() || !v->isActiveAndEnabled() || RingShown()) return;
    // Taken before Focus and put back after it, so refocusing does not lose the player's typing
    // position.
    const int caret = v->caretPosition();
    v->Focus();
    v->SetCaretPosition(caret);
}

void Keyboard::ClickKey(home::Keys& key) {
    switch (key.keyType) {
        case KeyType::backspace: DeleteInput(); break;
        case KeyType::shift: SwapCase(); break;
        // Returns without Refocus: Enter has hidden the keyboard, and OnEnter may have rebuilt
        // what holds it.
        case KeyType::enter: Enter(); return;
        case KeyType::alphabet:
        case KeyType::numeric:
        case KeyType::specialchars:
        case KeyType::space: FillInput(key); break;
        case KeyType::layer: NextLayer(); break;
        default: return;
    }
    Refocus();
}

void Keyboard::Enter() {
    GameSound::Click();
    gameObject().SetActive(false);
    if (OnEnter) {
        auto call = OnEnter;  // the call may rebuild what holds this keyboard
        call();
        return;
    }
    if (auto* m = runtime().FindObjectOfType<TankManager>()) m->AddNewTank();
}

void Keyboard::SwapCase() {
    GameSound::Click();
    UpperCase = !UpperCase;
    for (const auto& ref : keys)
        if (home::Keys* k = ref.get()) k->UseCase(UpperCase);
}

void Keyboard::NextLayer() {
    GameSound::Click();
    ShowLayer(layer + 1);
}

void Keyboard::ShowLayer(int index) {
    if (layers.empty()) return;
    const int n = static_cast<int>(layers.size());
    // Wraps either way: with 3 layers, 3 becomes 0, and -1 becomes (-1 + 3) % 3 = 2.
    layer = ((index % n) + n) % n;
    for (int i = 0; i < n; ++i)
        for (const auto& ref : layers[static_cast<size_t>(i)].letters)
            if (engine::GameObject* o = ref.get()) o->SetActive(i == layer);
    const Layer& shown = layers[static_cast<size_t>(layer)];
    for (const Place& p : shown.places)
        if (engine::GameObject* o = p.key.get()) o->transform().SetLocalPosition({p.at.x, p.at.y, 0});
    for (const auto& ref : shown.letters)
        if (engine::GameObject* o = ref.get())
            if (auto* k = o->GetComponent<home::Keys>()) k->UseCase(UpperCase);
    if (home::Keys* k = layerKey.get())
        if (engine::Text* label = k->Label()) label->text = shown.nextLabel;
}

void Keyboard::FillInput(home::Keys& key) {
    GameSound::Click();
    engine::InputField* v = InputViewer.get();
    if (!v || key.currentCase.empty()) return;
    // The name field's limit: the keyboard stops adding there.
    if (v->characterLimit > 0 && v->Length() >= v->characterLimit) return;
    // Read before SetText replaces the text; a key adds one character, so the caret ends one
    // further on even when that character takes several bytes.
    const int index = v->caretPosition();
    std::string text = v->text;
    text.insert(static_cast<size_t>(v->stringPosition()), key.currentCase);
    v->SetText(text);
    v->SetCaretPosition(index + 1);
    UpdateMainField();
}

void Keyboard::DeleteInput() {
    GameSound::Click();
    engine::InputField* v = InputViewer.get();
    if (!v) return;
    const int a = v->caretPosition();
    engine::Log::Line("String Pos: " + std::to_string(v->stringPosition()));
    engine::Log::Line("String Pos: " + std::to_string(a));
    if (v->text.empty() || a == 0) return;
    v->SetCaretPosition(a);
    v->Backspace();
    v->SetCaretPosition(a - 1);
    UpdateMainField();
}

void Keyboard::UpdateMainField() {
    engine::InputField* v = InputViewer.get();
    engine::InputField* main = MainInput.get();
    if (v && main) main->SetText(v->text);
}

bool Keyboard::Allowed(char c) const {
    for (const auto& ref : keys) {
        const home::Keys* k = ref.get();
        if (!k) continue;
        // A letter key is matched by its object's one-character name in either case, so the shown
        // case does not limit typing; other keys need an exact match.
        if (k->keyType == KeyType::alphabet) {
            const std::string& n = k->gameObject().name;
            if (n.size() == 1 && std::tolower(static_cast<unsigned char>(n[0])) ==
                                     std::tolower(static_cast<unsigned char>(c)))
                return true;
        } else if (k->UpperCase.size() == 1 && k->UpperCase[0] == c) {
            return true;
        }
    }
    return false;
}

bool Keyboard::Drawable(const std::string& letter) const {
    const unsigned char c = static_cast<unsigned char>(letter[0]);
    const size_t len = letter.size();
    // The first byte keeps its payload bits and each later byte adds six: 0xC3 0xA9 gives 3, then
    // 3 * 64 + 41 = 233 (0xE9).
    char32_t v = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) v = (v << 6) | (static_cast<unsigned char>(letter[k]) & 0x3F);
    // Letters and marks of any alphabet (not symbols or spaces beyond the keyboard's own).
    if (v < 0xC0 || (v >= 0x2000 && v < 0x2C00) || v >= 0xE000) return false;
    return runtime().textMeter().Draws(v);
}

// Whatever reaches the viewer (the keys, or the physical keyboard through the field itself)
// keeps the keyboard's own characters and any letter the fonts draw, then goes to the main
// input; a letter they cannot draw is refused with a word, not dropped silently.
void Keyboard::ViewerChanged() {
    engine::InputField* v = InputViewer.get();
    // SetText below can raise the change event again; cleaning_ stops that inner call from
    // filtering and copying halfway.
    if (!v || cleaning_) return;
    // A reference to the live text, so the viewer must stay unchanged until the loop is done; the
    // kept letters gather in clean.
    const std::string& old = v->text;
    const int caret = v->caretPosition();
    std::string clean;
    int charIndex = -1, keptBeforeCaret = 0;
    bool dropped = false;
    bool refused = false;
    for (size_t i = 0; i < old.size();) {
        size_t len = 1;
        while (i + len < old.size() && !StartsChar(old[i + len])) ++len;
        ++charIndex;
        const std::string letter = old.substr(i, len);
        const bool ascii = static_cast<unsigned char>(old[i]) < 0x80;
        const bool ok = ascii ? len == 1 && Allowed(old[i]) : Drawable(letter);
        i += len;
        if (!ok) {
            dropped = true;
            refused = refused || !ascii;
            continue;
        }
        clean += letter;
        // The caret moves back by the letters dropped before it: with the caret at 2 in a#b and #
        // refused, only a counts and it lands at 1.
        if (charIndex < caret) ++keptBeforeCaret;
    }
    if (refused)
        if (engine::Text* m = RefusedMessage.get()) m->text = RefusedText;
    // Writes back only when something was dropped, so ordinary typing leaves the viewer and its
    // caret alone.
    if (dropped) {
        cleaning_ = true;
        v->SetText(clean);
        v->SetCaretPosition(keptBeforeCaret);
        cleaning_ = false;
    }
    UpdateMainField();
}
