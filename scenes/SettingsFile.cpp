/*
 * Loads a screen's content file as one JSON object in the player's language, copies out its texts
 * and finds them by key, logging what it cannot use so that the screen can go on with its
 * defaults.
 */
#include "scenes/SettingsFile.h"

#include <filesystem>

#include "core/ContentText.h"
#include "engine/files.h"
#include "engine/log.h"

namespace scenes {

std::optional<nlohmann::json> ReadSettingsObject(const std::string& file, const std::string& fallback, bool sayWhy) {
    // Read, parse and non-object failures all leave through here, so each gives one log line and
    // an empty result.
    auto fail = [&](const std::string& why) -> std::optional<nlohmann::json> {
        engine::Log::Line(file + ": " + (sayWhy ? why : "cannot be read") + "; " + fallback);
        return std::nullopt;
    };
    const engine::FileRead in = engine::ReadFile(file);
    if (!in.ok()) return fail("cannot be read");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in.bytes);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(std::string("is not valid JSON (") + e.what() + ")");
    }
    if (!doc.is_object()) return fail("must hold one object");
    // The translation is looked up by the bare file name: a path ending in /home.json asks for
    // home.json.
    content::Translate(doc, std::filesystem::path(file).filename().string());
    return doc;
}

void BadSetting(const std::string& file, const std::string& key, const std::string& want) {
    engine::Log::Line(file + ": \"" + key + "\" must be " + want + "; its default is used");
}

void ReadTexts(const std::string& file, const nlohmann::json& doc, TextList& out) {
    auto it = doc.find("texts");
    // A file without texts is allowed and logs nothing.
    if (it == doc.end()) return;
    if (!it->is_object()) return BadSetting(file, "texts", "an object of texts");
    for (auto t = it->begin(); t != it->end(); ++t) {
        // An object holding both "one" and "other" is skipped without a report; a number, or an
        // object lacking either, is reported and the loop goes on.
        if (t->is_string()) out.emplace_back(t.key(), t->get<std::string>());
        else if (!(t->is_object() && t->contains("one") && t->contains("other")))  // counted: read where counted
            BadSetting(file, "texts." + t.key(), "a text");
    }
}

std::string FindText(const TextList& texts, const std::string& key, const std::string& contentFile) {
    for (const auto& [k, v] : texts)
        if (k == key) return v;
    return content::Text(contentFile, key);
}

}  // namespace scenes
