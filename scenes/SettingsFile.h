#pragma once
// Reading a screen's settings file of content (on-screen texts and a few values): the file as one
// JSON object with its texts in the player's language, the lines that report what cannot be
// used, and the texts by key.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scenes {

// Texts by key, in the file's order.
using TextList = std::vector<std::pair<std::string, std::string>>;

// The file as one JSON object. When it cannot be used, one line is logged ending in `fallback`
// (what the screen does instead, e.g. "the home screen uses its default settings") and nothing
// is returned. With `sayWhy` the line tells a missing file, bad JSON and a non-object apart;
// without it every case reads "cannot be read".
std::optional<nlohmann::json> ReadSettingsObject(const std::string& file, const std::string& fallback,
                                                 bool sayWhy = true);

// Logs a value of the wrong kind: `<file>: "<key>" must be <want>; its default is used`.
void BadSetting(const std::string& file, const std::string& key, const std::string& want);

// Reads `doc`'s "texts", an object of texts, into `out`; anything else there is reported with
// BadSetting and its default kept.
void ReadTexts(const std::string& file, const nlohmann::json& doc, TextList& out);

// The text for `key`: the file's, else the game's own content file's (`contentFile`, e.g.
// "home.json"); a key neither has is logged and shown as itself.
std::string FindText(const TextList& texts, const std::string& key, const std::string& contentFile);

}  // namespace scenes
