#pragma once
// The texts of the content files in the player's language. English is written in content/*.json;
// on reading a file, every text in it is swapped for the current language's translation (looked
// up by its English words in the context of its file's name, e.g. "home.json"). What counts as a
// text: a string a player reads, told from addresses, file paths and identifiers by its look.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/clock.h"

namespace content {

// True for a player's text: it has a letter, and a space or a capital; not an address, a path
// to art or an identifier.
bool IsPlayerText(const std::string& s);
// Translates every text of `doc` in place; `file` is the content file's name ("home.json").
void Translate(nlohmann::json& doc, const std::string& file);

// The text `key` of `file`'s "texts" (content/<file>), in the player's language; read once per
// language. A key content lacks is logged once and shown as itself.
std::string Text(const std::string& file, const std::string& key);
// A counted text ({"one": ..., "other": ...} under the key) in the form for `n`, with "{n}" filled.
std::string Counted(const std::string& file, const std::string& key, long n);

// A local day in the player's language, as home.json writes it ("2 January 2027", "2. Januar
// 2027", "2 января 2027 г."): the months there are in the case a date takes.
std::string Date(const engine::DateTime& day);
// The same with the time of day ("2 January 2027, 10:05").
std::string DateAndTime(const engine::DateTime& moment);

struct SourceText {
    std::string file;    // the context: "home.json"
    std::string english;
    std::string plural;  // the English plural ("other") of a counted text, else empty
};
// Every English text of the content files in `folder`, file by file in the files' own order,
// each once per file. A counted text is an object {"one": ..., "other": ...}.
std::vector<SourceText> SourceTexts(const std::string& folder);
// A gettext template (.pot) of those texts.
std::string MakeTemplate(const std::vector<SourceText>& texts);

}  // namespace content
