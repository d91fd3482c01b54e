#pragma once
// Shows a text field: its text in a label, a blinking caret where it stands while the field has
// the focus, and a grey hint while it is empty.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class FieldLook : public engine::Component {
public:
    engine::Ref<engine::InputField> field;
    engine::Ref<engine::Text> label;
    std::string placeholder;
    engine::Color textColor = engine::Color::White();
    engine::Color placeholderColor{1, 1, 1, 0.55f};

    void Update() override;
    // The label's text for a field text, caret position and whether the caret shows.
    static std::string Shown(const std::string& text, int caret, bool withCaret);
};
