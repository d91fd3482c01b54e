/*
 * Each frame, copies an input field's state into a label: the hint, or the text with a caret that
 * blinks on the game clock. Shown does the caret placing without touching any component.
 */
#include "home/FieldLook.h"

#include <cmath>

#include "engine/runtime.h"

namespace {
constexpr double kBlinkSeconds = 0.5;
}  // namespace

std::string FieldLook::Shown(const std::string& text, int caret, bool withCaret) {
    if (!withCaret) return text;
    size_t byte = 0;
    // The caret counts characters, so UTF-8 continuation bytes are stepped over: "éa" with caret 1
    // gives "é|a". A caret past the end lands at the end.
    for (int seen = 0; byte < text.size(); ++byte) {
        if ((static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80) continue;
        if (seen++ == caret) break;
    }
    return text.substr(0, byte) + "|" + text.substr(byte);
}

void FieldLook::Update() {
    engine::InputField* f = field.get();
    engine::Text* t = label.get();
    if (!f || !t) return;
    const bool blinkOn = std::fmod(runtime().time.time, 2 * kBlinkSeconds) < kBlinkSeconds;
    std::string want;
    if (f->text.empty() && !f->focused()) {
        want = placeholder;
        t->color = placeholderColor;
    } else {
        want = Shown(f->text, f->caretPosition(), f->focused() && blinkOn);
        t->color = textColor;
    }
    if (t->text != want) t->text = want;
}
