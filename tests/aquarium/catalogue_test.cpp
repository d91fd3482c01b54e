// Loading the item catalogue: every entry keeps its place (its index is a saved id), and each
// problem is reported with the file and the entry.
#include "aquarium/Catalogue.h"

#include <gtest/gtest.h>

#include "aquarium/Fish.h"
#include "aquarium/FishBehaviour.h"
#include "aquarium/Plant.h"
#include "engine/physics.h"
#include "tests/aquarium/tank_fixture.h"

namespace {

using aq_test::WriteFile;

class CatalogueTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in the order they are written, and both path
    // fields below already call h.dir().
    tk_test::Harness h;
    std::string fishFile = h.dir().File("fishes.json");
    std::string decorFile = h.dir().File("decor.json");
    // Writes the two texts and loads them as one catalogue. UnreadableFilesAreReportedNotFatal
    // calls this twice in one test with the same two paths, so it relies on WriteFile replacing
    // what an earlier call wrote.
    Catalogue Load(const std::string& fish, const std::string& decor) {
        WriteFile(fishFile, fish);
        WriteFile(decorFile, decor);
        return Catalogue::Load(fishFile, decorFile);
    }
    // True when a single problem line holds both the file and the words. rfind with position 0 can
    // match only at the start, so it tests that the line begins with the file path and ": ". The
    // words may stand anywhere after or within that line, so an expected text can be shorter than
    // the reported one.
    bool Reported(const Catalogue& c, const std::string& file, const std::string& words) {
        for (const auto& line : c.problems)
            if (line.rfind(file + ": ", 0) == 0 && line.find(words) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CatalogueTest, AGoodCatalogueLoadsWithoutProblems) {
    Catalogue c = Load(aq_test::kFishJson, aq_test::kDecorJson);
    // A gtest message is built only when its check fails, so front() is not called on an empty
    // list here.
    EXPECT_TRUE(c.problems.empty()) << c.problems.front();
    // The counts of fish and plants are asserted, not merely expected: the lines after them index
    // into the lists, and a short list would be read past its end.
    ASSERT_EQ(c.fishes.size(), 6u);
    EXPECT_EQ(c.fishes[4].Fishname, "Clownfish");
    EXPECT_EQ(c.fishes[4].Price, 40);
    EXPECT_EQ(c.fishes[4].FishSpr->path, "art/fish/clownfish.svg");
    ASSERT_EQ(c.plants.size(), 3u);
    EXPECT_EQ(c.plants[2].Plantname, "Fern");
    EXPECT_EQ(c.access[2].AccessoriesName, "Castle");
    EXPECT_EQ(c.sands.size(), 1u);
    EXPECT_EQ(c.plants[0].Plant->tag, "Plants");
    EXPECT_EQ(c.access[0].Accessory->tag, "Access");
    EXPECT_FLOAT_EQ(c.access[0].Accessory->position.y, Catalogue::kAccessY);
}

// Three entries cover the choice of shop picture: Guppy has a whole picture and shows it, Koi
// names none and shows its body, Ghost names one that is missing. Ghost ends with an empty path,
// so a missing whole picture does not fall back to the entry's "picture".
TEST_F(CatalogueTest, TheShopShowsTheWholeFishWhereThereIsAPictureOfIt) {
    Catalogue c = Load(R"([
        {"name": "Guppy", "price": 0, "picture": "art/fish/guppy.svg", "whole": "art/fish/guppy_whole.svg",
         "tail": "art/fish/guppy_tail.svg", "length": 1},
        {"name": "Koi", "price": 5, "picture": "art/fish/koi.svg", "length": 1.8},
        {"name": "Ghost", "price": 5, "picture": "art/fish/betta.svg", "whole": "art/fish/ghost_whole.svg", "length": 1}
    ])",
                       aq_test::kDecorJson);
    ASSERT_EQ(c.fishes.size(), 3u);
    EXPECT_EQ(c.fishes[0].FishSpr->path, "art/fish/guppy_whole.svg");
    EXPECT_EQ(c.fishes[1].FishSpr->path, "art/fish/koi.svg") << "no whole picture: the body";
    EXPECT_TRUE(c.fishes[2].FishSpr->path.empty()) << "a placeholder";
    EXPECT_TRUE(Reported(c, fishFile, "fish entry 2 (\"Ghost\"): picture art/fish/ghost_whole.svg is missing"));
}

// Only entry 0 is sound. Entry 1 has a price in words, entry 2 is not an object, entry 3 has no
// name, and entry 4 has two faults at once. The decor file gets its own faults in the same load,
// so trouble in one file must not hide trouble in the other.
TEST_F(CatalogueTest, MalformedEntriesKeepTheirPlaceAndAreNamed) {
    Catalogue c = Load(R"([
        {"name": "Guppy", "price": 0, "picture": "art/fish/guppy.svg", "length": 1},
        {"name": "Koi", "price": "cheap", "picture": "art/fish/koi.svg", "length": 1.8},
        "a fish",
        {"price": 5, "picture": "art/fish/betta.svg", "length": 1.3},
        {"name": "Ghost", "price": 5, "picture": "art/fish/ghost.svg", "length": 1, "tailPivot": [2, 0.5]}
    ])",
                       R"({"plants": [{"name": "Kelp", "price": 1, "picture": "art/plants/kelp.svg", "height": -2}],
                           "access": [{"name": "Rocks", "price": 20, "picture": "art/access/rocks.svg", "height": 1.2}],
                           "sands": ["art/sand/nowhere.svg", 4]})");
    // Were entry 2 dropped, Ghost would move from index 4 to 3 and a fish saved with id 4 would no
    // longer find it.
    ASSERT_EQ(c.fishes.size(), 5u) << "nothing is dropped: the index is the saved id";
    EXPECT_TRUE(c.fishes[0].Available);
    EXPECT_FALSE(c.fishes[1].Available);
    EXPECT_FALSE(c.fishes[2].Available);
    EXPECT_FALSE(c.fishes[3].Available);
    EXPECT_TRUE(Reported(c, fishFile, "fish entry 1 (\"Koi\"): \"price\" must be a whole number"));
    // Entries 2 and 3 have no name to quote, so their reports carry the index alone.
    EXPECT_TRUE(Reported(c, fishFile, "fish entry 2: is not an object"));
    EXPECT_TRUE(Reported(c, fishFile, "fish entry 3: has no \"name\""));
    EXPECT_TRUE(Reported(c, fishFile, "fish entry 4 (\"Ghost\"): picture art/fish/ghost.svg is missing"));
    // This is the second report for the same entry: checking goes on after the missing picture.
    // The first fraction, 2, is what lies out of range.
    EXPECT_TRUE(Reported(c, fishFile, "fish entry 4 (\"Ghost\"): \"tailPivot\" must be two fractions"));
    for (const Fishes& f : c.fishes) {
        // Asserted because FishSpr of the last entry is dereferenced right after the loop.
        ASSERT_TRUE(f.Fish && f.FishSpr) << "every entry can still be placed and drawn";
    }
    EXPECT_TRUE(c.fishes[4].FishSpr->path.empty()) << "a placeholder";
    EXPECT_TRUE(Reported(c, decorFile, "plant entry 0 (\"Kelp\"): \"height\" must be a number above 0"));
    EXPECT_TRUE(Reported(c, decorFile, "sand 0: picture art/sand/nowhere.svg is missing"));
    EXPECT_TRUE(Reported(c, decorFile, "sand 1: must be the path of a picture"));
    // Both sands are bad, one a missing file and one a number, and both still take up a place, as
    // the fish do.
    EXPECT_EQ(c.sands.size(), 2u);
    // The faulty plant and sands leave the sound accessory beside them available.
    EXPECT_TRUE(c.access[0].Available);
    for (const auto& line : c.problems) EXPECT_TRUE(h.log().Contains(line)) << "also in the log: " << line;
}

// Each case breaks both files in a different way and expects both reports from one load. The first
// has JSON cut off midway and a "plants" that is a number; the second swaps the outer kinds,
// giving an object where a list belongs and a list where an object belongs.
TEST_F(CatalogueTest, UnreadableFilesAreReportedNotFatal) {
    struct Case {
        const char* fish;
        const char* decor;
        const char* fishWords;
        const char* decorWords;
    };
    const Case cases[] = {
        {"[{\"name\": \"Guppy\",", "{\"plants\": 3}", "is not valid JSON", "\"plants\" must be a list"},
        {"{\"name\": \"Guppy\"}", "[]", "must hold a list", "must hold an object"},
    };
    for (const Case& c : cases) {
        Catalogue cat = Load(c.fish, c.decor);
        EXPECT_TRUE(cat.fishes.empty());
        EXPECT_TRUE(Reported(cat, fishFile, c.fishWords)) << c.fish;
        EXPECT_TRUE(Reported(cat, decorFile, c.decorWords)) << c.decor;
    }
    // Calls Catalogue::Load directly, since the fixture's Load would first create the files that
    // have to be absent.
    Catalogue missing = Catalogue::Load(h.dir().File("none.json"), h.dir().File("nothing.json"));
    EXPECT_TRUE(Reported(missing, h.dir().File("none.json"), "cannot be read"));
    EXPECT_TRUE(Reported(missing, h.dir().File("nothing.json"), "cannot be read"));
}

TEST_F(CatalogueTest, AFishTemplateHasTheFishParts) {
    Catalogue c = Load(aq_test::kFishJson, aq_test::kDecorJson);
    // The checks run on an instantiated copy, not on the template, so they also cover what copying
    // must preserve.
    engine::GameObject& f = h.rt().Instantiate(c.fishes[0].Fish);
    EXPECT_EQ(f.name, "Guppy");
    auto* rb = f.GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(f.GetComponent<Fish>() && f.GetComponent<FishBehaviour>());
    // Tag and layer are checked on this child, not on the root, so code that looks for fish by
    // either has to start from the collider object.
    engine::GameObject* col = f.FindChild("Collider");
    ASSERT_TRUE(col);
    EXPECT_EQ(col->tag, "Fish");
    EXPECT_EQ(col->layer, 12);
    EXPECT_TRUE(col->GetComponent<engine::BoxCollider>()->isTrigger);
    EXPECT_EQ(f.FindChild("Body")->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "Fish");
    ASSERT_TRUE(f.FindChild("Tail"));
    EXPECT_FALSE(f.FindChild("FeedIcon")->activeSelf());
    // The reference held by the component must lead to the icon of this copy. If it still led to
    // the template's icon, showing it would not affect the fish in the tank.
    EXPECT_EQ(f.GetComponent<FishBehaviour>()->FeedIcon.get(), f.FindChild("FeedIcon"));

    engine::GameObject& p = h.rt().Instantiate(c.plants[1].Plant);
    EXPECT_EQ(p.tag, "Plants");
    EXPECT_TRUE(p.GetComponent<Plant>());
    auto* box = p.GetComponent<engine::BoxCollider2D>();
    // Without this assert a null box would equal the null result of a miss, and the first overlap
    // check below could pass with no collider at all.
    ASSERT_TRUE(box);
    // The picture stands on its base, so a point just above the base is on it.
    EXPECT_EQ(h.rt().physics().OverlapPoint({0, Catalogue::kPlantY + 0.1f}), box);
    // Just below the base nothing is hit; together with the check above, this places the lower
    // edge of the box within 0.1 of kPlantY.
    EXPECT_EQ(h.rt().physics().OverlapPoint({0, Catalogue::kPlantY - 0.1f}), nullptr);
}

}  // namespace
