/*
 * Writes small catalogue files, builds a tank scene from them in code and hands the loaded
 * FishTank to the tests that derive from TankTest. Saved state goes into prefs() first, through
 * SaveFish or single keys, because the scene reads it while loading in Open or Reopen; the test
 * then steps frames or the clock through h and looks at objects and prefs. Reopen restarts the
 * harness over the same store, so references into the former scene must not be used after it.
 * CommonVars::FishTank belongs to the whole process and is put back when a test ends.
 */
#pragma once
// A small tank scene for the aquarium tests: the controller first, a catalogue of six fish,
// three plants and three accessories read from files in the test's folder, the dead-fish
// panel, a solid floor and the tank's swim volume (x -7..7, y -2.8..3.6, z 0..4).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "aquarium/Catalogue.h"
#include "aquarium/Dust.h"
#include "aquarium/Fish.h"
#include "aquarium/FishBehaviour.h"
#include "aquarium/FishTank.h"
#include "aquarium/Floating.h"
#include "core/CommonVars.h"
#include "core/SavedKeys.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "tank_screen/FishControl.h"
#include "tank_screen/FishTankManager.h"
#include "tests/support/harness.h"

namespace aq_test {

// The stream is a temporary, so the file is closed and its text written out by the end of the
// statement, before anything can load it.
inline void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A fish's id is its position in this list, 0 to 5, and the tests rely on both the order and the
// number. The first two have a separate tail picture, the others none.
inline constexpr const char* kFishJson = R"([
  {"name": "Guppy", "price": 0, "picture": "art/fish/guppy.svg", "tail": "art/fish/guppy_tail.svg", "tailPivot": [0.49, 0.53], "length": 1.0},
  {"name": "Tetra", "price": 10, "picture": "art/fish/neon_tetra.svg", "tail": "art/fish/neon_tetra_tail.svg", "tailPivot": [0.33, 0.52], "length": 0.8},
  {"name": "Danio", "price": 15, "picture": "art/fish/zebra_danio.svg", "length": 0.9},
  {"name": "Goldfish", "price": 20, "picture": "art/fish/goldfish.svg", "length": 1.2},
  {"name": "Clownfish", "price": 40, "picture": "art/fish/clownfish.svg", "length": 1.2},
  {"name": "Koi", "price": 150, "picture": "art/fish/koi.svg", "length": 1.8}
])";

// Plants and accessories are counted separately, each with ids 0 to 2.
inline constexpr const char* kDecorJson = R"({
  "plants": [
    {"name": "Eelgrass", "price": 0, "picture": "art/plants/eelgrass.svg", "height": 3.3},
    {"name": "Moss", "price": 15, "picture": "art/plants/moss_balls.svg", "height": 1.5},
    {"name": "Fern", "price": 25, "picture": "art/plants/java_fern.svg", "height": 1.9}
  ],
  "access": [
    {"name": "Rocks", "price": 20, "picture": "art/access/rocks.svg", "height": 1.2},
    {"name": "Barrel", "price": 50, "picture": "art/access/barrel.svg", "height": 1.3},
    {"name": "Castle", "price": 150, "picture": "art/access/castle.svg", "height": 2.6}
  ],
  "sands": ["art/sand/sand0.svg"]
})";

class TankTest : public ::testing::Test {
protected:
    tk_test::Harness h;
    std::string tank = "Reef";
    ::TankType type = ::TankType::Real;

    // Initialised while the fixture is constructed, so before Open can set the name to this test's
    // tank.
    std::string oldCurrentTank = CommonVars::FishTank;
    ~TankTest() override { CommonVars::FishTank = oldCurrentTank; }  // process-wide: leave it as found

    TankTest() {
        WriteFile(h.dir().File("fishes.json"), kFishJson);
        WriteFile(h.dir().File("decor.json"), kDecorJson);
    }

    engine::Runtime& rt() { return h.rt(); }
    engine::Prefs& prefs() { return h.prefs(); }

    // Builds and loads the tank scene for `tank` (as after opening the tank screen).
    FishTank& Open() {
        // Has to be set before the scene loads, since the tank takes its name from it.
        CommonVars::FishTank = tank;
        Catalogue cat = Catalogue::Load(h.dir().File("fishes.json"), h.dir().File("decor.json"));
        ::TankType t = type;
        // The catalogue and the type are captured by value because the builder is stored with the
        // runtime and must not depend on locals of this call.
        rt().RegisterScene("TestTank", [cat, t](engine::Runtime& r) { Build(r, cat, t); });
        rt().LoadScene("TestTank");
        // The reference belongs to the scene just loaded and lasts until the next Open or Reopen.
        return *rt().FindObjectOfType<FishTank>();
    }
    // Leaves and opens the tank again over the same store, as after a restart of the game.
    FishTank& Reopen() {
        // A restart gives a new runtime state, so Open has to register the scene again as well as
        // load it.
        h.Restart();
        return Open();
    }

    static void Build(engine::Runtime& r, const Catalogue& cat, ::TankType type) {
        r.CreateObject("FishTankManager").AddComponent<FishTankManager>();
        // Very weak on purpose of the scene: a dead fish sinks only 0.2 units in its first two
        // seconds.
        r.physics().gravity = engine::Vec3(0, -0.1f, 0);
        r.physics().IgnoreLayerCollision(12, 12);
        // Layer 2 is given to the FishTank object below. Cutting it off from all 32 layers keeps
        // the tank's big trigger box from making contacts with the fish and pellets inside it.
        for (int l = 0; l < 32; ++l) r.physics().IgnoreLayerCollision(2, l);
        r.CreateObject("FishControl").AddComponentWith<FishControl>([&](FishControl& c) {
            c.fishes = cat.fishes;
            c.plants = cat.plants;
            c.Access = cat.access;
        });
        engine::GameObject& floor = r.CreateObject("SandFloor");
        // The box is 1.4 high, so half of it, 0.7, above the centre at -4.45 gives the upper face.
        floor.transform().SetPosition({0, -4.45f, 2});
        floor.AddComponent<engine::BoxCollider>().size = {40, 1.4f, 40};  // top at y -3.75

        engine::GameObject& canvas = r.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& panel = r.CreateObject("Deadpanel", &canvas);
        engine::GameObject& label = r.CreateObject("deadCount_txt", &panel);
        auto& text = label.AddComponent<engine::Text>();
        engine::GameObject& dust = r.CreateObject("Fungus", &canvas);
        dust.AddComponent<engine::CanvasGroup>().alpha = 0;
        // Two days in milliseconds; Dust counts its remaining time in seconds, so tests expect
        // 172800.
        dust.AddComponentWith<Dust>([](Dust& d) { d.msToWait = 172800000; });

        engine::GameObject& fishParent = r.CreateObject("FishParent");
        engine::GameObject& plantParent = r.CreateObject("PlantParent");
        engine::GameObject& accessParent = r.CreateObject("AccessParent");
        engine::GameObject& tankObj = r.CreateObject("FishTank");
        tankObj.layer = 2;
        tankObj.transform().SetPosition({0, 0.4f, 2});
        auto& box = tankObj.AddComponent<engine::BoxCollider>();
        // Around the centre (0, 0.4, 2) this gives x from -7 to 7, y from 0.4 - 3.2 = -2.8 to 0.4
        // + 3.2 = 3.6, and z from 0 to 4.
        box.size = {14, 6.4f, 4};
        box.isTrigger = true;
        tankObj.AddComponentWith<FishTank>([&](FishTank& t) {
            t.TankType = type;
            t.Deadpanel = &panel;
            t.deadCount_txt = &text;
            t.FishParent = &fishParent;
            t.PlantParent = &plantParent;
            t.AccessParent = &accessParent;
            for (const Plants& p : cat.plants) t.Plant.push_back(p.Plant);
            for (const ::Access& a : cat.access) t.Access.push_back(a.Accessory);
            // A real tank gets no fish templates here; a demo tank is given the whole catalogue
            // and chooses from it.
            if (type == ::TankType::Demo)
                for (const Fishes& f : cat.fishes) t.Fish.push_back(f.Fish);
        });
        // Done last, when the tank already holds pointers to the panel and its label; the report
        // opens it later.
        panel.SetActive(false);
    }

    // Saves fish as the game would have: ids, unique ids and their last meal `hoursAgo`.
    void SaveFish(const std::vector<int>& ids, double hoursAgo = 0) {
        auto& p = prefs();
        p.SetInt(Keys::FishCount(tank), static_cast<int>(ids.size()));
        // The multiplication is done in double and cast afterwards, so parts of an hour survive:
        // 4.9 hours become 17640 seconds' worth of ticks.
        int64_t meal = h.clock().NowTicks() - static_cast<int64_t>(hoursAgo * 3600 * engine::TickStamp::kTicksPerSecond);
        for (size_t i = 0; i < ids.size(); ++i) {
            // Fixed numbers in the game's own form, the tank's name with four and three digits, so
            // that a test can name a fish: position 1 in tank Reef is Reef4001123.
            std::string uid = tank + std::to_string(4000 + i) + "123";
            p.SetInt(Keys::FishId(tank, static_cast<int>(i)), ids[i]);
            p.SetString(Keys::FishUid(tank, static_cast<int>(i)), uid);
            p.SetString(Keys::FoodTime(tank, uid), engine::TickStamp::ToText(meal));
            p.SetString(Keys::FoodTimeDeath(tank, uid), engine::TickStamp::ToText(meal));
        }
    }

    // These helpers dereference what they find, so they are meant for fish of the tank, which
    // carry both components.
    static Fish& FishOf(const engine::Ref<engine::GameObject>& o) { return *o->GetComponent<Fish>(); }
    static FishBehaviour& LifeOf(const engine::Ref<engine::GameObject>& o) { return *o->GetComponent<FishBehaviour>(); }
    static FishBehaviour& LifeOf(engine::GameObject& o) { return *o.GetComponent<FishBehaviour>(); }

    // A food pellet at a point: a solid box with a Floating, held where it is.
    engine::GameObject& Pellet(engine::Vec3 at, const std::string& name = "pellet") {
        engine::GameObject& o = rt().CreateObject(name);
        o.transform().SetPosition(at);
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.useGravity = false;
        o.AddComponent<engine::BoxCollider>().size = engine::Vec3(0.2f);
        o.AddComponent<Floating>();
        return o;
    }
};

}  // namespace aq_test
