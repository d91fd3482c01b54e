// Leaving out what later opaque pictures cover: a cell is taken as covered only where the picture
// writes every pixel without reading what is under it (turned straight on at any angle, narrowed,
// or copied from its kept copy), the pieces left to draw are exactly the rest, and a frame of fish
// lying one over another is the very frame drawn without leaving anything out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render.h"
#include "platform/sdl/Hidden.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/PictureStore.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SurfaceOps.h"
#include "tests/support/harness.h"

namespace {

using platform::HiddenCells;
using platform::RowSpan;
using platform::TurnSolid;
constexpr int kCell = HiddenCells::kCell;

uint32_t& At(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

SDL_Surface* Filled(int w, int h, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return s;
}

// A fish-like picture (straight alpha): an opaque body with a soft edge two pixels wide, a
// see-through fin on its back and a notch of clear pixels bitten out of its belly.
SDL_Surface* Body(int w, int h) {
    SDL_Surface* s = Filled(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0 - 1), dy = (y + 0.5 - h / 2.0) / (h / 2.0 - 1);
            const double edge = (1 - std::sqrt(dx * dx + dy * dy)) * std::min(w, h) / 4.0;  // ~pixels inside
            int a = static_cast<int>(std::clamp(edge, 0.0, 1.0) * 255);
            if (y < h / 3 && x > w / 3 && x < w / 2) a = std::min(a, 200);  // the fin
            if (y > h * 2 / 3 && x > w / 2 && x < w / 2 + 6) a = 0;        // the notch
            At(s, x, y) = static_cast<uint32_t>(a) << 24 | (x * 5 % 256) << 16 | (y * 7 % 256) << 8 | 0x40;
        }
    return s;
}

// Every pixel of the covered cells is the same whatever lay under the picture.
void ExpectCoveredCellsKeepNoTraceOfWhatIsUnder(const HiddenCells& cells, SDL_Surface* a, SDL_Surface* b, int index,
                                                const std::string& what) {
    int covered = 0;
    std::vector<SDL_Rect> pieces;
    HiddenCells probe = cells;
    for (int cy = 0; cy < a->h / kCell; ++cy)
        for (int cx = 0; cx < a->w / kCell; ++cx) {
            const SDL_Rect cell{cx * kCell, cy * kCell, kCell, kCell};
            // Hidden from a picture drawn before it: covered.
            if (!probe.Visible(index - 1, cell, pieces) || !pieces.empty()) continue;
            ++covered;
            for (int y = cell.y; y < cell.y + kCell; ++y)
                for (int x = cell.x; x < cell.x + kCell; ++x)
                    ASSERT_EQ(At(a, x, y), At(b, x, y)) << what << ": cell " << cx << ", " << cy << " at " << x << ", " << y;
        }
    EXPECT_EQ(covered, cells.coveredCells()) << what;
}

struct TurnCase {
    double degrees, squeeze;
    bool kept;  // drawn from a kept copy instead of turned straight on
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.degrees << " degrees, " << c.squeeze << " wide" << (c.kept ? ", kept copy" : "");
}

class TurnedCover : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedCover, TakesOnlyCellsThePictureWritesOpaquely) {
    const TurnCase c = GetParam();
    SDL_Surface* body = Body(150, 70);
    platform::TurnPicture src = platform::MakeTurnPicture(body);
    ASSERT_TRUE(src.pixels);
    std::vector<RowSpan> rows;
    platform::FindRowSpans(src.pixels, rows);
    TurnSolid solid;
    solid.Make(rows);
    ASSERT_FALSE(solid.empty());

    const int pw = std::max(1, static_cast<int>(std::lround(150 * c.squeeze)));
    const SDL_FPoint pivot{std::round(pw * 0.45f), 33};
    const platform::TurnedBox box = platform::Turned(pw, 70, c.degrees, pivot);
    // Two targets with nothing alike under the picture (one of them see-through), placed off the cells.
    SDL_Surface* a = Filled(320, 256, 0xFF204060);
    SDL_Surface* b = Filled(320, 256, 0x80E0C0A0);
    const int x = 37, y = 29;
    HiddenCells cells;
    cells.Begin(320, 256, {0, 0, 320, 256});
    if (!c.kept) {
        for (SDL_Surface* t : {a, b})
            platform::TurnOnto(src, c.degrees, pivot, box, t, x, y, {0, 0, 320, 256}, 255, static_cast<double>(pw) / 150);
        cells.CoverTurn(1, src, solid, c.degrees, pivot, box, x, y, static_cast<double>(pw) / 150);
    } else {
        // The kept copy: the same turn onto clear pixels, copied on by its runs.
        SDL_Surface* copy = Filled(box.w, box.h, 0);
        platform::TurnOnto(src, c.degrees, pivot, box, copy, 0, 0, {0, 0, box.w, box.h}, 255,
                           static_cast<double>(pw) / 150);
        std::vector<RowSpan> copyRows;
        platform::FindRowSpans(copy, copyRows);
        for (SDL_Surface* t : {a, b}) platform::CopyOnto(copy, copyRows.data(), t, x, y, {0, 0, 320, 256}, 255);
        cells.CoverRows(1, copyRows.data(), box.h, x, y);
        SDL_FreeSurface(copy);
    }
    // A big body covers several cells at any angle; narrowed to a sliver it may cover none.
    if (c.squeeze >= 0.9) {
        EXPECT_GE(cells.coveredCells(), 4);
    }
    ExpectCoveredCellsKeepNoTraceOfWhatIsUnder(cells, a, b, 1, "turned");
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    SDL_FreeSurface(src.pixels);
    SDL_FreeSurface(body);
}

INSTANTIATE_TEST_SUITE_P(Angles, TurnedCover,
                         ::testing::Values(TurnCase{0, 1, false}, TurnCase{1, 1, false}, TurnCase{17, 1, false},
                                           TurnCase{45, 1, false}, TurnCase{90, 1, false}, TurnCase{133, 1, false},
                                           TurnCase{180, 1, false}, TurnCase{271, 1, false}, TurnCase{8, 0.55, false},
                                           TurnCase{352, 0.2, false}, TurnCase{0, 1, true}, TurnCase{29, 1, true},
                                           TurnCase{200, 0.7, true}));

// A picture with no opaque pixel (a see-through fin, a glow) covers nothing.
TEST(HiddenCellsTest, APictureWithoutOpaquePixelsCoversNothing) {
    SDL_Surface* faint = Filled(100, 100, 0xF0FFFFFF);
    platform::TurnPicture src = platform::MakeTurnPicture(faint);
    std::vector<RowSpan> rows;
    platform::FindRowSpans(src.pixels, rows);
    TurnSolid solid;
    solid.Make(rows);
    EXPECT_TRUE(solid.empty());
    EXPECT_TRUE(solid.made());
    HiddenCells cells;
    cells.Begin(256, 256, {0, 0, 256, 256});
    cells.CoverTurn(1, src, solid, 0, {50, 50}, platform::Turned(100, 100, 0, {50, 50}), 10, 10, 1);
    EXPECT_EQ(cells.coveredCells(), 0);
    EXPECT_FALSE(cells.any());
    SDL_FreeSurface(src.pixels);
    SDL_FreeSurface(faint);
}

// What Visible leaves to draw is the rectangle less the cells a later picture covers: nothing
// more, nothing twice, and nothing at all left out for the picture covering them or a later one.
TEST(HiddenCellsTest, PiecesAreTheRectangleLessTheCellsLaterPicturesCover) {
    const int W = 10 * kCell, H = 8 * kCell;
    HiddenCells cells;
    cells.Begin(W, H, {0, 0, W, H});
    // Picture 4: a solid block of 3 x 3 cells and a ragged one beside it (rows of unequal width).
    std::vector<RowSpan> block(static_cast<size_t>(3 * kCell), RowSpan{0, 3 * kCell, 0, 3 * kCell});
    cells.CoverRows(4, block.data(), 3 * kCell, 2 * kCell, 2 * kCell);
    std::vector<RowSpan> ragged(static_cast<size_t>(2 * kCell));
    for (int r = 0; r < 2 * kCell; ++r) ragged[static_cast<size_t>(r)] = {0, 40, r % 3, 40 - r % 5};
    cells.CoverRows(4, ragged.data(), 2 * kCell, 6 * kCell - 2, 5 * kCell - 3);
    EXPECT_EQ(cells.coveredCells(), 9 + 2);  // the ragged rows cover two whole cells of one row
    // Picture 6 covers one more cell, half outside the area that may be covered.
    HiddenCells inArea;
    inArea.Begin(W, H, {0, 0, W, H - kCell / 2});
    std::vector<RowSpan> low(static_cast<size_t>(2 * kCell), RowSpan{0, kCell, 0, kCell});
    inArea.CoverRows(6, low.data(), 2 * kCell, kCell, H - 2 * kCell);
    EXPECT_EQ(inArea.coveredCells(), 1);

    struct Ask {
        int index;
        SDL_Rect r;
        bool hidden;  // something of r is left out
    };
    const Ask asks[] = {{3, {kCell + 5, kCell + 3, 5 * kCell, 5 * kCell + 7}, true},
                        {-1, {0, 0, W, H}, true},
                        {3, {3 * kCell + 2, 3 * kCell + 2, 9, 9}, true},  // wholly inside: no piece
                        {4, {0, 0, W, H}, false},
                        {9, {0, 0, W, H}, false},
                        {3, {0, 0, kCell, H}, false}};
    for (const Ask& a : asks) {
        std::vector<SDL_Rect> pieces;
        ASSERT_EQ(cells.Visible(a.index, a.r, pieces), a.hidden) << a.index;
        if (!a.hidden) continue;
        std::vector<int> drawn(static_cast<size_t>(W * H), 0);
        for (const SDL_Rect& p : pieces)
            for (int y = p.y; y < p.y + p.h; ++y)
                for (int x = p.x; x < p.x + p.w; ++x) ++drawn[static_cast<size_t>(y * W + x)];
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const SDL_Point pt{x, y};
                const bool inRect = SDL_PointInRect(&pt, &a.r);
                const bool covered = (x >= 2 * kCell && x < 5 * kCell && y >= 2 * kCell && y < 5 * kCell) ||
                                     (x >= 6 * kCell && x < 8 * kCell && y >= 5 * kCell && y < 6 * kCell);
                ASSERT_EQ(drawn[static_cast<size_t>(y * W + x)], inRect && !covered ? 1 : 0)
                    << "picture " << a.index << " at " << x << ", " << y;
            }
    }
    // Too little left out for the pieces' cost: drawn whole; wholly covered: still left out.
    std::vector<SDL_Rect> pieces;
    EXPECT_FALSE(cells.Visible(3, {kCell + 5, kCell + 3, 5 * kCell, 5 * kCell + 7}, pieces, 1 << 20));
    EXPECT_TRUE(cells.Visible(3, {3 * kCell + 2, 3 * kCell + 2, 9, 9}, pieces, 1 << 20));
    EXPECT_TRUE(pieces.empty());
}

// ---- whole frames

// Fish of the game's art lying one over another: a copy of a fish at the very place of another
// hides it wholly, others overlap, turn, face the other way, narrow while turning round, fade or
// are tinted. Drawn onto a software target with and without leaving out what is covered, every
// frame is the same to the byte, while the fish swim and while they hold still (kept copies).
class HiddenFrames : public ::testing::Test {
protected:
    tk_test::Harness h;
    std::unique_ptr<platform::SdlPlatform> sdl = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    struct Target {
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::unique_ptr<platform::Painter> painter;
        explicit Target(bool hiding) {
            static platform::PictureStore none{std::string()};
            surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer = SDL_CreateSoftwareRenderer(surface);
            SDL_RenderSetLogicalSize(renderer, 1280, 720);
            painter = std::make_unique<platform::Painter>(renderer, true, none);
            painter->DrawsInto(surface);
            painter->SetHiding(hiding);
        }
        ~Target() {
            painter.reset();
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
        }
    };
    std::vector<engine::SpriteRenderer*> fish;

    engine::SpriteRenderer& Sprite(const std::string& art, engine::Vec3 at, engine::Vec2 size) {
        auto& o = h.rt().CreateObject(art);
        o.transform().SetPosition(at);
        auto& sr = o.AddComponent<engine::SpriteRenderer>();
        sr.sprite = engine::SpriteLibrary::Load(art);
        sr.size = size;
        return sr;
    }

    void SetUp() override {
        ASSERT_TRUE(sdl);
        auto& c = h.rt().CreateObject("Main Camera");
        c.transform().SetPosition({0, 0, -9.27f});
        c.AddComponent<engine::Camera>().background = engine::Color::Hex(0x1b4f72);
        const char* art[] = {"art/fish/koi.svg", "art/fish/discus.svg", "art/fish/angelfish.svg", "art/fish/goldfish.svg"};
        Sprite("art/sand/sand0.svg", {0, -4, 1}, {18, 0});
        for (int i = 0; i < 48; ++i) {
            const float x = -7.0f + (i % 12) * 1.25f, y = -2.5f + (i / 12) * 1.4f;
            auto& f = Sprite(art[i % 4], {x, y, 0.5f - i * 0.01f}, {1.6f + (i % 3) * 0.4f, 0});
            f.facing = i % 5 == 1 ? -1.0f : i % 7 == 3 ? 0.4f : 1.0f;
            f.extraRotation = (i % 6) * 9.0f - 20;
            if (i == 20) f.color = engine::Color{1, 0.6f, 0.6f, 1};  // tinted
            if (i == 21) f.color.a = 0.5f;                             // fading
            fish.push_back(&f);
            // Every fourth has its double drawn over it at the very same place.
            if (i % 4 == 0) {
                auto& twin = Sprite(art[i % 4], {x, y, 0.49f - i * 0.01f}, f.size);
                twin.facing = f.facing;
                twin.extraRotation = f.extraRotation;
            }
        }
        h.rt().Step(0);
    }
};

TEST_F(HiddenFrames, AreTheFramesDrawnWithoutLeavingAnythingOut) {
    Target hiding(true), whole(false);
    for (int frame = 0; frame < 40; ++frame) {
        // Swimming for a while (new turns every frame), then holding still (kept copies).
        if (frame < 20)
            for (size_t i = 0; i < fish.size(); ++i) {
                engine::Transform& t = fish[i]->transform();
                t.SetPosition(t.position() + engine::Vec3(0.013f * static_cast<float>(i % 3), 0.007f, 0));
                fish[i]->extraRotation += i % 2 ? 1.3f : -0.7f;
            }
        h.Frames(1);
        hiding.painter->Draw(h.rt());
        whole.painter->Draw(h.rt());
        int differing = 0, fx = -1, fy = -1;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x)
                if (At(hiding.surface, x, y) != At(whole.surface, x, y) && !differing++) fx = x, fy = y;
        ASSERT_EQ(differing, 0) << "frame " << frame << ", first at " << fx << ", " << fy;
    }
    EXPECT_GT(hiding.painter->hiddenPixels(), 0);
    EXPECT_EQ(whole.painter->hiddenPixels(), 0);
    EXPECT_EQ(hiding.painter->reachMisses(), 0);
}

}  // namespace
