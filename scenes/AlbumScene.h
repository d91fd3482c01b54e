#pragma once
// The album screen (scene "Album"): a tab per page (fish, plants, decorations, sands,
// milestones), the page's progress line, its cards in a scroll view, the card that opens on a tap,
// the coin balance and a back button to "Home". Texts from content/album.json, the items from the
// catalogue, the fun facts from content/funfacts.json and the milestones from
// content/economy.json.
#include <string>

#include "engine/runtime.h"

namespace scenes {

inline constexpr const char* kAlbumScene = "Album";

// Tab i is "AlbumTab<i>", item card k of page p "AlbumItem<p>_<k>", milestone row r's claim
// button "ClaimMilestone<r>".
void BuildAlbumScene(engine::Runtime& rt);

// The album's texts (content/album.json); a missing text reads as its default.
std::string AlbumText(const std::string& key);

}  // namespace scenes
