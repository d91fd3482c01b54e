// Stub until the widgets are written.
#include "engine/ui.h"

namespace engine {
Rect2 UIRect::ScreenRect() const { return {}; }
// Only the graphic's own alpha counts here; parent groups are not consulted.
float Graphic::EffectiveAlpha() const { return color.a; }
void Image::CrossFadeAlpha(float, float) {}
void Image::Update() {}
void Image::SetNativeSize() {}
// The whole text comes back as one plain run in the base colour, with its tags still in it.
std::vector<TextRun> ParseMarkup(const std::string& text, Color base) { return {{text, false, base, false}}; }
void Button::Click() { for (auto& l : listeners_) l(); }
bool Button::IsInteractable() const { return interactable; }
// The value is stored before the listeners run, so a listener that reads the slider sees the new
// one.
void Slider::SetValue(float v) { value_ = v; for (auto& l : listeners_) l(v); }
void Slider::SetValueWithoutNotify(float v) { value_ = v; }
float Slider::normalizedValue() const { return value_; }
void Slider::DragTo(float) {}
void ScrollRect::SetVerticalNormalizedPosition(float p) { pos_ = p; }
void ScrollRect::ScrollByPixels(float) {}
float ScrollRect::ScrollRange() const { return 0; }
void ScrollRect::Apply() {}
int InputField::stringPosition() const { return caret_; }
void InputField::SetCaretPosition(int p) { caret_ = p; }
int InputField::Length() const { return static_cast<int>(text.size()); }
void InputField::Insert(const std::string& s) { text += s; }
void InputField::Backspace() {}
void InputField::Delete() {}
void InputField::SetText(const std::string& s) { text = s; }
// Parameters sit in a flat list searched by name. A known name is overwritten in place and a new
// one appended, so each name has one entry.
void Animator::SetBool(const std::string& n, bool v) { for (auto& b : bools_) if (b.first == n) { b.second = v; return; } bools_.push_back({n, v}); }
// A name that was never set reads as false, the same as one set to false.
bool Animator::GetBool(const std::string& n) const { for (auto& b : bools_) if (b.first == n) return b.second; return false; }
void SlidingPanel::Awake() {}
void SlidingPanel::Update() {}
bool EventSystem::IsPointerOverUI(int) const { return false; }
Graphic* EventSystem::RaycastUI(Vec2) const { return nullptr; }
std::vector<Graphic*> EventSystem::DrawOrder() const { return {}; }
void EventSystem::BeforeUpdate() {}
void EventSystem::OnSceneUnloaded() {}
}  // namespace engine
