#pragma once
// The scene "Home": the tank list with its add or unlock entry, the naming panel with the game's
// own keyboard, the delete and unlock panels, the tank-list guides, and the store-page buttons.
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui.h"

namespace scenes {

inline constexpr const char* kHomeScene = "Home";

void BuildHomeScene(engine::Runtime& rt);

// The game's own keyboard ("Keyboard", hidden, with its viewer field), as the naming panel uses
// it; other screens name things with it too (set its MainInput and OnEnter).
engine::GameObject& BuildGameKeyboard(engine::Runtime& rt, engine::GameObject& canvas);
// A light field the game's keyboard types into, selected by a tap through its button.
engine::InputField& KeyboardField(engine::Runtime& rt, const std::string& name, engine::GameObject& parent,
                                  engine::Vec2 local, engine::Vec2 size, const std::string& hint, int characterLimit);

// The home screen's settings from content/home.json: on-screen texts by key and the two store
// addresses. A missing or malformed value is reported with the file and the key; its default
// is used.
struct HomeSettings {
    std::string moreGamesUrl = "https://play.google.com/store/apps/dev?id=tankful.games";
    std::string rateUsUrl = "https://play.google.com/store/apps/details?id=com.tankful.aquarium";
    std::vector<std::pair<std::string, std::string>> texts;
    std::string Text(const std::string& key) const;

    static HomeSettings Load(const std::string& path);
    static HomeSettings LoadContent();  // content/home.json
};

}  // namespace scenes
