// The effects' art: every effect the game draws has a picture, each picture stays in its cell and is a shape
// (not a box, not blank), animations move, the hit burst leaves the play field visible, and broken sources
// stop the build naming what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "gfx/TextContrast.h"
#include "projectiles/BulletSprites.h"
#include "qvcontent/ArtBook.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/EffectPaint.h"
#include "qvcontent/ParticleStep.h"

namespace qv::tools {
namespace {

namespace fs = std::filesystem;

const fs::path Content = QV_SOURCE_DIR "/content";

// The effects' own pictures: bullets wherever they lie, the whole glow and particle sheet, and the named
// feedback pictures among the player's frames and HUD on common 0.
bool IsEffect(const std::string& asset, const std::string& name) {
    static const std::set<std::string> onCommon0{
        "HIT",     "HIT WIDE", "BLOOD 0", "BLOOD 1",        "BLOOD 2",  "BLOOD 3",    "BLOOD 4",  "WARNING",
        "TARGET",  "SPAWNER",  "SPAWNER CHARGE", "BEAM OUT", "BEAM OUT V", "BEAM IN", "BEAM IN V", "TELEPORT"};
    for (const BulletSprite& b : BulletSprites)
        if (b.Name == name) return true;
    return asset == "common_6" || (asset == "common_0" && onCommon0.contains(name));
}

struct Painted {
    std::string Where;  // "asset: name frame"
    Image Picture;      // the cell with a clear margin around it
    Rectangle Cell;     // where the cell lies in the picture
};

constexpr int Margin = 3;

// Each effect cell painted alone onto a clear picture a little larger than the cell.
std::map<std::string, std::vector<Painted>> PaintEffects() {
    const std::vector<AtlasSheet> sheets = GameAtlasSheets(Content);
    const ArtBook art = LoadArtBook(Content);
    std::map<std::string, std::vector<Painted>> byName;
    for (const AtlasSheet& sheet : sheets) {
        const std::string asset = sheet.Assets.empty() ? "" : sheet.Assets.front();
        for (const PlaceholderSprite& s : sheet.Sprites) {
            if (!IsEffect(asset, s.Name)) continue;
            const SpritePainter* paint = art.Find(asset, s.Name);
            if (!paint) continue;  // reported by the missing-art test
            Image picture(s.Bounds.Width + 2 * Margin, s.Bounds.Height + 2 * Margin);
            PlaceholderSprite moved = s;
            moved.Bounds = {Margin, Margin, s.Bounds.Width, s.Bounds.Height};
            (*paint)(picture, moved);
            byName[asset + ": " + s.Name].push_back(
                {asset + ": " + s.Name + " " + std::to_string(s.Frame), std::move(picture), moved.Bounds});
        }
    }
    return byName;
}

const std::map<std::string, std::vector<Painted>>& Effects() {
    static const auto effects = PaintEffects();
    return effects;
}

TEST(EffectArt, NoEffectIsLeftWithoutArt) {
    const std::vector<std::string> missing = MissingArt(GameAtlasSheets(Content), LoadArtBook(Content));
    for (const std::string& line : missing) {
        const size_t colon = line.find(": ");
        EXPECT_FALSE(IsEffect(line.substr(0, colon), line.substr(colon + 2))) << line;
    }
    // The family really is found on its sheets (a renamed sheet would make the check above vacuous).
    for (const char* expected : {"common_10: PlayerShot", "common_4: EnemyBomb", "common_6: GLOW S",
                                 "common_6: Burning", "common_0: HIT", "common_0: BLOOD 4", "common_0: TELEPORT"})
        EXPECT_TRUE(Effects().contains(expected)) << expected;
}

TEST(EffectArt, EachPictureIsAShapeInsideItsCell) {
    for (const auto& [name, frames] : Effects()) {
        std::set<uint32_t> colours;
        for (const Painted& p : frames) {
            int painted = 0, clear = 0;
            for (int y = 0; y < p.Picture.Height(); ++y)
                for (int x = 0; x < p.Picture.Width(); ++x) {
                    const Color c = p.Picture.At(x, y);
                    const bool inside = x >= p.Cell.X && y >= p.Cell.Y && x < p.Cell.Right() && y < p.Cell.Bottom();
                    if (!inside) {
                        ASSERT_EQ(c.A, 0) << p.Where << " paints outside its cell at " << x << "," << y;
                        continue;
                    }
                    (c.A == 0 ? clear : painted) += 1;
                    if (c.A > 0) colours.insert(c.PackedRGBA());
                }
            EXPECT_GT(painted, 0) << p.Where << " is blank";
            // A laser's cell is one column across the beam: it is all beam. Everything else is a shape.
            if (p.Cell.Width > 1) {
                EXPECT_GT(clear, 0) << p.Where << " fills its whole cell";
            }
        }
        EXPECT_GE(colours.size(), 3u) << name << " is flat";
    }
}

TEST(EffectArt, AnimationsMoveFromFrameToFrame) {
    for (const auto& [name, frames] : Effects())
        for (size_t i = 1; i < frames.size(); ++i)
            if (frames[i].Cell.Width == frames[i - 1].Cell.Width && frames[i].Cell.Height == frames[i - 1].Cell.Height) {
                EXPECT_TRUE(frames[i].Picture.Pixels() != frames[i - 1].Picture.Pixels())
                    << frames[i - 1].Where << " and the next frame are alike";
            }
}

// The struck player's burst is drawn from a large cell centred on the player: it must leave the field visible.
TEST(EffectArt, TheHitBurstIsSmallAndMostlyClear) {
    for (const char* name : {"common_0: HIT", "common_0: HIT WIDE"}) {
        ASSERT_TRUE(Effects().contains(name)) << name;
        for (const Painted& p : Effects().at(name)) {
            int painted = 0, farOut = 0;
            const int cx = p.Cell.X + 72, cy = p.Cell.Y + std::min(72, p.Cell.Height / 2);
            for (int y = 0; y < p.Picture.Height(); ++y)
                for (int x = 0; x < p.Picture.Width(); ++x) {
                    if (p.Picture.At(x, y).A == 0) continue;
                    ++painted;
                    farOut += (x - cx) * (x - cx) + (y - cy) * (y - cy) > 40 * 40;
                }
            EXPECT_LT(painted, p.Cell.Width * p.Cell.Height / 10) << p.Where << " covers too much";
            EXPECT_EQ(farOut, 0) << p.Where << " reaches far from the player";
        }
    }
}

TEST(EffectArt, EveryLookPaintsEachFrameInsideItsRectangle) {
    const char* looks[] = {"spark", "bolt",  "cone",  "twinkle", "flame", "arc",   "splatter", "charge",
                           "square", "beam", "fan",   "ring",    "flash", "trail", "smoke",    "puff",
                           "drop",  "explosion", "shard", "debris", "bubble", "streak", "seep"};
    const Rectangle cells[] = {{4, 4, 16, 16}, {4, 4, 32, 12}, {4, 4, 12, 32}, {4, 4, 8, 8}};
    for (const char* look : looks) {
        ASSERT_TRUE(effect_paint::IsLook(look)) << look;
        for (const Rectangle& r : cells) {
            std::vector<uint8_t> previous;
            for (int f = 0; f < 5; ++f) {
                Image image(r.Right() + 4, r.Bottom() + 4);
                effect_paint::PaintLook(image, r, look, Color(200, 120, 60), f, 5, 42);
                int inside = 0;
                for (int y = 0; y < image.Height(); ++y)
                    for (int x = 0; x < image.Width(); ++x) {
                        if (image.At(x, y).A == 0) continue;
                        ASSERT_TRUE(x >= r.X && y >= r.Y && x < r.Right() && y < r.Bottom())
                            << look << " frame " << f << " paints outside at " << x << "," << y;
                        ++inside;
                    }
                EXPECT_GT(inside, 0) << look << " " << r.Width << "x" << r.Height << " frame " << f << " is blank";
                EXPECT_NE(image.Pixels(), previous) << look << " frame " << f << " repeats the one before";
                previous = image.Pixels();
            }
        }
    }
    Image image(8, 8);
    EXPECT_THROW(effect_paint::PaintLook(image, {0, 0, 8, 8}, "sparkle", Color(), 0, 1, 0), std::invalid_argument);
}

// Variations are seeded by FNV-1a of a name, so every machine paints the same bytes (a library hash may differ
// between builds); the reference values are FNV-1a's own.
TEST(EffectArt, SeedsAreFnv1aOfTheName) {
    EXPECT_EQ(effect_paint::NameSeed(""), 0x811c9dc5u);
    EXPECT_EQ(effect_paint::NameSeed("a"), 0xe40c292cu);
    EXPECT_EQ(effect_paint::NameSeed("foobar"), 0xbf9cf968u);
}

// A copy of the content sources whose effects' files a case may change.
struct EffectSourceCopy {
    fs::path Root;
    EffectSourceCopy() {
        std::string pattern = (fs::temp_directory_path() / "qv-effects-XXXXXX").string();
        Root = ::mkdtemp(pattern.data());
        fs::copy(Content / "particles", Root / "particles");
        fs::create_directories(Root / "art");
        fs::copy(Content / "art" / "effects", Root / "art" / "effects");
    }
    ~EffectSourceCopy() {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
    void Replace(const std::string& file, const std::string& pattern, const std::string& with) const {
        const fs::path path = Root / "art" / "effects" / file;
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        const std::string changed = std::regex_replace(text.str(), std::regex(pattern), with,
                                                       std::regex_constants::format_first_only);
        ASSERT_NE(changed, text.str()) << pattern;
        std::ofstream(path, std::ios::trunc) << changed;
    }
};

TEST(EffectArt, BrokenSourcesNameTheirFault) {
    struct Case {
        const char* file;
        const char* pattern;
        const char* with;
        const char* expected;
    } cases[] = {
        {"bullets.json", R"(\[".oooo.", "oywwyo")", R"([".ooooo.", "oywwyo")", "\"PlayerPellet\" rows are 6 wide"},
        {"bullets.json", R"("oywwyo")", R"("oyZZyo")", "uses 'Z'"},
        {"bullets.json", R"("PlayerSlug")", R"("PlayerSlog")", "\"PlayerSlog\" is no bullet's sprite"},
        {"bullets.json", R"(\["P", "p", "x", "w", "w", "x", "p", "P"\])",
         R"(["P", "p", "x", "w", "w", "x", "p", "P"], ["P", "p", "x", "w", "w", "x", "p", "P"])",
         "\"EnemyLaser\" has 2 frames; its sprite has 1"},
        {"bullets.json", R"("o": \[31, 24, 51\])", R"("o": [31, 24, 300])", "Palette.o"},
        {"particles.json", R"("Burning")", R"("Burnin")", "Burnin: no particle has this name"},
        {"particles.json", R"("flame")", R"("flames")", "no look \"flames\""},
        {"feedback.json", R"("Hit")", R"("Hat")", "\"Hit\" is missing"},
    };
    for (const Case& c : cases) {
        EffectSourceCopy copy;
        copy.Replace(c.file, c.pattern, c.with);
        try {
            ArtBook book;
            AddEffectArt(book, copy.Root);
            ADD_FAILURE() << c.expected << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qv::tools

namespace qv::tools {

// The sword's arcs read over every world's walls, the tutorial's light grey ones as well as the dark towers:
// over each backdrop a band along the whole arc, a fifth of what it paints or more, stands out from it (3:1, as
// a shape must) while the arc is fresh, its first half of frames. (White alone stood out on none of the light.)
TEST(EffectArt, SwordArcsStandOutFromLightAndDarkWalls) {
    const std::vector<AtlasSheet> sheets = GameAtlasSheets(Content);
    const ArtBook art = LoadArtBook(Content);
    const Color backdrops[] = {{200, 200, 206}, {235, 235, 240}, {150, 150, 158}, {31, 24, 51}, {90, 70, 110}};
    int arcs = 0;
    for (const SwordArc& arc : SwordArcs()) {
        const SpritePainter* paint = art.Find("common_0", arc.Name);
        ASSERT_NE(paint, nullptr) << arc.Name;
        for (const AtlasSheet& sheet : sheets) {
            if (sheet.Assets.empty() || sheet.Assets.front() != "common_0") continue;
            for (const PlaceholderSprite& s : sheet.Sprites) {
                if (s.Name != arc.Name || s.Frame > (int(arc.Model->FrameCount) - 1) / 2) continue;
                ++arcs;
                Image picture(s.Bounds.Width + 2, s.Bounds.Height + 2);
                PlaceholderSprite moved = s;
                moved.Bounds = {1, 1, s.Bounds.Width, s.Bounds.Height};
                (*paint)(picture, moved);
                for (const Color& back : backdrops) {
                    int painted = 0, standing = 0;
                    for (int y = 0; y < picture.Height(); ++y)
                        for (int x = 0; x < picture.Width(); ++x) {
                            const Color c = picture.At(x, y);
                            if (c.A < 32) continue;
                            ++painted;
                            const float a = c.A / 255.0f;
                            auto over = [&](uint8_t p, uint8_t b) { return int(std::lround(p * a + b * (1 - a))); };
                            const Color seen(over(c.R, back.R), over(c.G, back.G), over(c.B, back.B));
                            if (ContrastRatio(seen, back) >= 3.0) ++standing;
                        }
                    ASSERT_GT(painted, 0) << arc.Name << " " << s.Frame;
                    EXPECT_GE(standing * 5, painted) << arc.Name << " frame " << s.Frame << " over " << int(back.R) << ","
                                                     << int(back.G) << "," << int(back.B) << ": " << standing << " of "
                                                     << painted << " pixels stand out";
                }
            }
        }
    }
    EXPECT_GE(arcs, int(SwordArcs().size()));
}

}  // namespace qv::tools

namespace qv::tools {

// The smoke a sealed door breathes is its only hint, seen at 1:1 over the wall it seeps from. It must read as dust
// from a crack, never as a grey stone set in the wall: every pixel lets the wall show through, its edge fades out
// with no rim, it is torn into wisps rather than one round lump, it spreads and thins as it lives, and over every
// world's stone it is a light haze that a player can still see.
TEST(EffectArt, TheSealsSmokeIsASoftTornHazeThatThinsOut) {
    const std::vector<ParticleSource> particles = LoadParticleSources(Content);
    const auto smoke = std::find_if(particles.begin(), particles.end(),
                                    [](const ParticleSource& p) { return p.Name == "RobbleSmoke"; });
    ASSERT_NE(smoke, particles.end());
    std::vector<AtlasSheet> sheets(1);
    sheets[0].Assets = {"common_" + std::to_string(ParticleArtTexture)};
    AddParticleArt(sheets, {*smoke});
    const std::vector<AtlasPicture>& pictures = sheets[0].Pictures;
    ASSERT_EQ(pictures.size(), smoke->Model.Frames.at(0).size());
    ASSERT_GE(pictures.size(), 3u);

    const nlohmann::json palettes = nlohmann::json::parse(std::ifstream(Content / "art" / "places" / "palettes.json"));
    std::vector<Color> stones;
    for (const auto& t : palettes.at("Tilesets"))
        for (const char* part : {"Stone", "Dark"})
            stones.emplace_back(t.at(part)[0].get<int>(), t.at(part)[1].get<int>(), t.at(part)[2].get<int>());
    ASSERT_GE(stones.size(), 12u);

    double firstMean = 0, lastMean = 2;
    int firstInk = 0, lastInk = 0, judged = 0;
    for (size_t f = 0; f < pictures.size(); ++f) {
        const Rectangle cell = pictures[f].Bounds;
        Image image(cell.Width + 2, cell.Height + 2);
        pictures[f].Paint(image, {1, 1, cell.Width, cell.Height});
        const std::string at = "frame " + std::to_string(f);
        int ink = 0, solid = 0, hardEdge = 0, rimDarker = 0, spots = 0;
        double alphaSum = 0;
        auto alpha = [&](int x, int y) { return int(image.At(x, y).A); };
        int densest = 0;
        for (int y = 1; y <= cell.Height; ++y)
            for (int x = 1; x <= cell.Width; ++x) densest = std::max(densest, alpha(x, y));
        for (int y = 1; y <= cell.Height; ++y)
            for (int x = 1; x <= cell.Width; ++x) {
                const int a = alpha(x, y);
                if (a == 0) continue;
                ++ink;
                alphaSum += a;
                solid += a > 204;
                const bool edge = !alpha(x - 1, y) || !alpha(x + 1, y) || !alpha(x, y - 1) || !alpha(x, y + 1);
                if (edge && a > 64) ++hardEdge;
                if (edge && RelativeLuminance(image.At(x, y)) < RelativeLuminance(smoke->Tint) * 0.8) ++rimDarker;
                bool peak = 3 * a >= densest;
                for (int dy = -1; dy <= 1 && peak; ++dy)
                    for (int dx = -1; dx <= 1 && peak; ++dx)
                        if ((dx || dy) && alpha(x + dx, y + dy) >= a) peak = false;
                spots += peak;
            }
        ASSERT_GT(ink, 0) << at << " is blank";
        const double mean = alphaSum / ink / 255;
        EXPECT_EQ(solid, 0) << at << ": " << solid << " pixels hide the wall behind them";
        EXPECT_EQ(hardEdge, 0) << at << ": " << hardEdge << " edge pixels end the ink sharply";
        EXPECT_EQ(rimDarker, 0) << at << ": " << rimDarker << " edge pixels draw a dark rim";
        EXPECT_GE(spots, 3) << at << " is one lump, not torn into wisps (" << spots << " dense spots)";
        EXPECT_LT(mean, lastMean) << at << " is no thinner than the frame before";
        lastMean = mean;
        if (f == 0) firstMean = mean, firstInk = ink;
        lastInk = ink;

        // Over each world's stone: lighter than the wall where it is seen, and in its first half clearly there.
        for (const Color& wall : stones) {
            int seen = 0, darker = 0;
            for (int y = 1; y <= cell.Height; ++y)
                for (int x = 1; x <= cell.Width; ++x) {
                    const Color c = image.At(x, y);
                    if (c.A == 0) continue;
                    const float a = c.A / 255.0f;
                    auto over = [&](uint8_t p, uint8_t b) { return int(std::lround(p * a + b * (1 - a))); };
                    const Color shown(over(c.R, wall.R), over(c.G, wall.G), over(c.B, wall.B));
                    darker += RelativeLuminance(shown) < RelativeLuminance(wall);
                    seen += ContrastRatio(shown, wall) >= 1.5;
                }
            EXPECT_EQ(darker, 0) << at << " darkens the wall " << int(wall.R) << "," << int(wall.G) << "," << int(wall.B);
            if (2 * f + 1 < pictures.size()) {
                EXPECT_GE(seen * 5, ink) << at << " fades into the wall " << int(wall.R) << "," << int(wall.G) << ","
                                         << int(wall.B) << ": " << seen << " of " << ink << " pixels show";
            }
        }
        ++judged;
    }
    EXPECT_GT(lastInk, firstInk) << "the smoke does not spread as it lives";
    EXPECT_LE(lastMean * 2, firstMean) << "the smoke does not thin out";
    std::printf("seal smoke: judged %d of %zu frames\n", judged, pictures.size());
    EXPECT_EQ(size_t(judged), pictures.size());
}

}  // namespace qv::tools
