// The home list's care line (kept up to date on a home screen left open), the thumbnail files
// (safe names whatever the tank is called) and a damaged thumbnail falling back to the entry's
// own picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/SavedKeys.h"
#include "core/Thumbnails.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "home/TankCare.h"
#include "home/TankList.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// The line follows an order of importance: a dead fish is told before hungry ones, and hungry ones
// before fed ones. The last row has one of each and speaks only of the death.
TEST(TankCare, TheCareLineSaysWhatNeedsThePlayer) {
    struct Case {
        int fed, hungry, dead;
        float toDeath;
        const char* line;
    };
    // Time is rounded down to whole units: 3 * 3600 + 1800 is three and a half hours and reads 3
    // h, 45 * 60 + 30 reads 45 min, and 30 seconds, less than a minute, reads now. The 60000
    // seconds of the fed tank are not shown, as nothing there is hungry.
    const Case cases[] = {
        {0, 0, 0, 0, "No fish yet"},
        {3, 0, 0, 60000, "All fed"},
        {1, 2, 0, 3 * 3600 + 1800, "2 hungry — feed within 3 h"},
        {0, 1, 0, 45 * 60 + 30, "1 hungry — feed within 45 min"},
        {0, 1, 0, 30, "1 hungry — feed now"},
        {1, 1, 1, 3600, "1 fish died"},
    };
    for (const Case& c : cases) {
        TankSummary s;
        s.fed = c.fed, s.hungry = c.hungry, s.dead = c.dead, s.fish = c.fed + c.hungry + c.dead;
        s.secondsToNextDeath = c.toDeath;
        EXPECT_EQ(TankCare::CareLine(s), c.line);
    }

    // With relaxed care on no fish dies: no time to tell, and the very hungry ones are named.
    TankSummary s;
    s.relaxed = true, s.fish = 3, s.fed = 1, s.hungry = 2;
    EXPECT_EQ(TankCare::CareLine(s), "2 hungry");
    // The very hungry are counted among the hungry, not beside them: one of two is named after the
    // dash, and when both are very hungry the two counts merge into one.
    s.veryHungry = 1;
    EXPECT_EQ(TankCare::CareLine(s), "2 hungry \xE2\x80\x94 1 very hungry");
    s.veryHungry = 2;
    EXPECT_EQ(TankCare::CareLine(s), "2 very hungry");
}

// The fish is fed at the start. Six hours later it is hungry with 12 h left, which puts its death
// about 18 hours after the meal; 13 more hours make 19, past that point. The entry is built once
// and never reloaded, so each new line must come from the component's own refresh.
TEST(TankCare, AHomeScreenLeftOpenShowsTheFishGettingHungryAndDying) {
    tk_test::Harness h;
    engine::Prefs& p = h.prefs();
    p.SetInt(Keys::FishCount("Reef"), 1);
    p.SetInt(Keys::FishId("Reef", 0), 0);
    p.SetString(Keys::FishUid("Reef", 0), "Reef1");
    p.SetString(Keys::FoodTime("Reef", "Reef1"), engine::TickStamp::ToText(h.clock().NowTicks()));
    engine::GameObject& entry = h.rt().CreateObject("AllTanksObj0");
    entry.AddComponent<TankList>().TankName = "Reef";
    auto& line = h.rt().CreateObject("CareText", &entry).AddComponent<engine::Text>();
    entry.AddComponentWith<TankCare>([&](TankCare& care) {
        care.CareText = &line;
        care.rules.knownFish = 1;
    });
    h.Frames(1);
    EXPECT_EQ(line.text, "All fed");
    h.AdvanceClock(6 * 3600);
    // The clock jump alone does not redraw the line; a little over a second of frames gives the
    // component time to look again.
    h.Seconds(1.1f);
    EXPECT_EQ(line.text, "1 hungry — feed within 12 h");
    h.AdvanceClock(13 * 3600);
    h.Seconds(1.1f);
    EXPECT_EQ(line.text, "1 fish died");
}

TEST(Thumbnails, AnyTankNameGivesAPlainFileInTheFolderBesideTheStore) {
    const std::string store = "/data/Tankful/prefs.sqlite";
    const std::string folder = Thumbnails::Folder(store);
    EXPECT_EQ(folder, "/data/Tankful/thumbnails/prefs.sqlite");
    std::set<std::string> seen;
    for (const char* name : {"Reef", "../../etc/passwd", "a/b", "..", "\"quoted\" name", "  spaced  ", "", "Ünïcødé"}) {
        // The ticks are the same for each name, so only the part made from the name can keep the
        // files apart in the set below.
        fs::path file = Thumbnails::NewFile(store, name, 639000000000000000);
        SCOPED_TRACE(name);
        EXPECT_EQ(file.parent_path().string(), folder);
        const std::string stem = file.filename().string();
        // Despite its name this is the whole file name: 16 characters made from the tank's name, a
        // dash, the 18 digits of the ticks and the four of ".png".
        EXPECT_EQ(stem.size(), 16 + 1 + 18 + 4) << stem;
        // The allowed characters leave out slashes, spaces and quotes, so no tank name can lead
        // out of the folder, and the empty name still gets a file.
        EXPECT_EQ(stem.find_first_not_of("0123456789abcdef-.png"), std::string::npos) << stem;
        EXPECT_TRUE(seen.insert(stem).second) << "two names share a file";
    }
}

TEST(Thumbnails, TheNewestFileOfATankIsShownAndTheOlderOnesGo) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    fs::create_directories(Thumbnails::Folder(store));
    auto touch = [](const std::string& f) { std::ofstream(f) << "x"; };
    const std::string older = Thumbnails::NewFile(store, "Reef", 100), newer = Thumbnails::NewFile(store, "Reef", 2000);
    // A tank whose name starts with the other's, with a later time than both: a search that
    // matched on the start of the name would pick this file for Reef, or delete it with Reef's old
    // ones.
    const std::string other = Thumbnails::NewFile(store, "Reef2", 5000);
    for (const auto& f : {older, newer, other}) touch(f);
    touch(Thumbnails::Folder(store) + "/" + Thumbnails::Stem("Reef") + "-12x.png");  // not one of ours
    EXPECT_EQ(Thumbnails::Latest(store, "Reef"), newer);
    EXPECT_FALSE(Thumbnails::Latest(store, "Pond"));
    Thumbnails::RemoveOthers(store, "Reef", newer);
    EXPECT_FALSE(fs::exists(older));
    EXPECT_TRUE(fs::exists(newer));
    EXPECT_TRUE(fs::exists(other)) << "another tank's picture stays";
}

// A 1 x 1 PNG, whole.
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
    0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST(Thumbnails, ADamagedOrCutPictureShowsTheEntrysOwnPicture) {
    tk_test::Harness h;
    // The component is given no path, so the pictures must lie beside the harness's own store for
    // it to find them.
    const std::string store = h.prefs().Path();
    fs::create_directories(Thumbnails::Folder(store));
    const std::string whole(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);
    std::string flipped = whole;
    flipped[45] ^= 0x10;  // inside the picture data: its checksum no longer matches
    struct Case {
        const char* name;
        std::string bytes;
        bool shown;
    };
    // Each damage is of another kind: "cut" lacks its last 12 bytes, the length of a PNG's closing
    // chunk, while "flipped" keeps its full size and differs in one bit, so a check of the length
    // alone would let it through.
    const Case cases[] = {{"whole", whole, true},
                          {"cut", whole.substr(0, whole.size() - 12), false},
                          {"flipped", flipped, false},
                          {"empty", "", false},
                          {"text", "not a picture at all", false},
                          // A whole picture with more than 16 MB after it is refused by its size.
                          {"huge", whole + std::string(16 << 20, '\0'), false}};
    engine::SpriteRef own = engine::SpriteLibrary::Load("art/ui/tank_entry.svg");
    ASSERT_TRUE(own);
    int64_t at = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes a later time than the one before, so its file is the newest for Reef.
        // The whole picture of the first case is not deleted here, yet a damaged newer one must
        // give the entry's own picture.
        std::ofstream(Thumbnails::NewFile(store, "Reef", at++), std::ios::binary) << c.bytes;
        engine::GameObject& entry = h.rt().CreateObject("AllTanksObj0");
        entry.AddComponent<TankList>().TankName = "Reef";
        auto& picture = h.rt().CreateObject("TankImg", &entry).AddComponent<engine::Image>();
        picture.sprite = own;
        entry.AddComponentWith<TankCare>([&](TankCare& care) { care.Thumbnail = &picture; });
        h.Frames(1);
        ASSERT_TRUE(picture.sprite);
        // The sprite is shared by reference, so being the same as the one set above means that no
        // thumbnail replaced it.
        EXPECT_EQ(picture.sprite != own, c.shown) << picture.sprite->path;
        // The entry goes before the next case builds another of the same name, so two never stand
        // side by side.
        h.rt().Destroy(entry);
        h.Frames(1);
    }
}

}  // namespace
