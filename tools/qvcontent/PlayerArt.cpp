// The player's body in every animation (with its hit and lit-sword poses) and its drone. The head, torso and
// drone shell are hand-drawn (content/art/characters/player.grid); limbs and the sword are lines between
// joints that a pose table places frame by frame, so each frame is a real step of its motion.
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "player/PlayerFrames.h"
#include "qvcontent/CharacterCanvas.h"

namespace qv::tools {

namespace {

constexpr float Pi = 3.14159265f;
constexpr int Side = player_frames::BodySize;
constexpr int NoSword = 999;  // a pose's sword angle when it is sheathed
// Enemy bullets and beams are drawn over the player, and their dark outlines run together in a stream: a pale rim
// round the body's outline keeps its shape in sight around what covers it (no bullet or world's ground is that
// colour). It goes beside and above the outline, not under the soles, where it would light the floor; a body
// turning in the air has no floor under it and is rimmed all round.
void RimFigure(Image& figure, bool allRound) {
    const Image before = figure;
    auto drawn = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < before.Width() && y < before.Height() && before.At(x, y).A > 0;
    };
    for (int y = 0; y < figure.Height(); ++y)
        for (int x = 0; x < figure.Width(); ++x)
            if (!drawn(x, y) && (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y + 1) || (allRound && drawn(x, y - 1))))
                figure.Set(x, y, PlayerRim);
}

// Where the joints are in a 32×32 frame facing right (the game mirrors it): feet stand on row 23.
struct Pose {
    int Bx = 0, By = 0;                  // body (torso, head, shoulders, hips) moved by this much
    Point BackFoot{13, 22}, FrontFoot{17, 22};
    Point BackHand{13, 18}, FrontHand{19, 18};  // before the body's move
    int Sword = NoSword;                 // degrees, clockwise from facing right; held in the front hand
    float Spin = 0;                      // the whole figure turned (radians), for the somersault
};

Pose Standing(int by) {
    Pose p;
    p.By = by;
    return p;
}

Pose Running(int f) {
    static constexpr std::array<Point, 6> foot{{{20, 22}, {18, 22}, {15, 22}, {12, 21}, {14, 19}, {18, 20}}};
    Pose p;
    p.Bx = 1;
    p.By = f % 3 == 1 ? -1 : 0;
    p.FrontFoot = foot[size_t(f % 6)];
    p.BackFoot = foot[size_t((f + 3) % 6)];
    // Arms swing against the legs.
    p.FrontHand = {17 + (p.BackFoot.X - 16) / 2, 18};
    p.BackHand = {14 + (p.FrontFoot.X - 16) / 2, 18};
    return p;
}

Pose Jumping() {
    Pose p;
    p.By = -1;
    p.BackFoot = {13, 20};
    p.FrontFoot = {18, 19};
    p.BackHand = {11, 12};
    p.FrontHand = {20, 13};
    return p;
}

Pose Falling(int f) {
    Pose p;
    p.BackFoot = f == 0 ? Point(14, 22) : Point(13, 21);
    p.FrontFoot = f == 0 ? Point(18, 21) : Point(17, 22);
    p.BackHand = f == 0 ? Point(11, 13) : Point(12, 11);
    p.FrontHand = f == 0 ? Point(21, 12) : Point(20, 11);
    return p;
}

Pose Tucked(int f, int frames) {
    Pose p;
    p.BackFoot = {14, 19};
    p.FrontFoot = {17, 19};
    p.BackHand = {14, 17};
    p.FrontHand = {18, 17};
    p.Spin = 2 * Pi * float(f) / float(frames);
    return p;
}

// On a wall on the right: hands and feet on it, reaching in turn.
Pose OnWall(int f, int frames, int kind) {
    Pose p;
    p.Bx = 1;
    const bool a = (f * 2 / std::max(frames, 1)) % 2 == 0;
    if (kind == 0) {  // climbing up: one hand reaches while the other foot pushes
        p.FrontHand = {21, a ? 11 : 14};
        p.BackHand = {20, a ? 14 : 11};
        p.FrontFoot = {20, a ? 22 : 19};
        p.BackFoot = {19, a ? 19 : 22};
        p.By = f % 2;
    } else if (kind == 1) {  // sliding down: hands high, knees bent
        p.FrontHand = {21, 12 + f % 2};
        p.BackHand = {20, 11};
        p.FrontFoot = {20, 22};
        p.BackFoot = {18, 21 - f % 2};
        p.By = f == 1 ? 1 : 0;
    } else {  // holding still, breathing
        p.FrontHand = {21, 12};
        p.BackHand = {20, 13};
        p.FrontFoot = {20, 21};
        p.BackFoot = {19, 22};
        p.By = f >= frames / 2 ? 1 : 0;
    }
    return p;
}

Pose Pushing(int f) {
    static constexpr std::array<int, 8> front{18, 18, 19, 19, 18, 17, 17, 18}, back{12, 13, 13, 14, 14, 13, 12, 12};
    Pose p;
    p.Bx = 2;
    p.FrontFoot = {front[size_t(f % 8)], 22};
    p.BackFoot = {back[size_t(f % 8)], f % 4 == 2 ? 21 : 22};
    p.FrontHand = {21, 15 + f % 2};
    p.BackHand = {21, 17};
    return p;
}

Pose Crouching(int by) {
    Pose p;
    p.By = by;
    p.BackFoot = {12, 22};
    p.FrontFoot = {18, 22};
    p.BackHand = {14, 18};
    p.FrontHand = {19, 17};
    return p;
}

Pose Smashing(int f, bool up) {
    Pose p = Jumping();
    p.BackHand = {13, 16};
    if (up) {
        static constexpr std::array<int, 4> by{2, 0, -1, -1}, sword{140, -100, -90, -85};
        p.By = by[size_t(f % 4)];
        p.Sword = sword[size_t(f % 4)];
        p.FrontHand = f == 0 ? Point(15, 18) : Point(18, 10);
        if (f == 0) p.FrontFoot = {18, 22}, p.BackFoot = {12, 22};
    } else {
        static constexpr std::array<int, 4> by{-1, 0, 1, 1}, sword{-110, 80, 90, 90};
        p.By = by[size_t(f % 4)];
        p.Sword = sword[size_t(f % 4)];
        p.FrontHand = f == 0 ? Point(17, 11) : Point(18, 19);
        p.FrontFoot = {18, 18};
        p.BackFoot = {14, 19};
    }
    return p;
}

// The swing's two halves: first from high behind to low in front, the second back up.
Pose Slashing(Pose legs, int swing, int f) {
    Pose p = legs;
    if (swing == 0) {
        p.Sword = f == 0 ? -120 : 35;
        p.FrontHand = f == 0 ? Point(15, 12) : Point(21, 17);
    } else {
        p.Sword = f == 0 ? 60 : -40;
        p.FrontHand = f == 0 ? Point(20, 19) : Point(21, 14);
    }
    p.BackHand = {13, 17};
    return p;
}

Pose Swimming(int f) {
    Pose p;
    const float t = 2 * Pi * float(f) / 8;
    p.By = int(std::lround(std::sin(t)));
    p.FrontFoot = {18, 21 + int(std::lround(std::sin(t) * 1.5f))};
    p.BackFoot = {14, 21 - int(std::lround(std::sin(t) * 1.5f))};
    p.FrontHand = {20 + int(std::lround(std::cos(t) * 1.5f)), 17};
    p.BackHand = {12 - int(std::lround(std::cos(t) * 1.5f)), 17};
    return p;
}

// Indexed like the body animations (by player state).
Pose PoseOf(int animation, int f, int frames) {
    switch (animation) {
    case 0: return Standing(f == 3 || f == 4 ? 1 : 0);
    case 1: return Jumping();
    case 2: return Falling(f);
    case 4: return Running(f);
    case 5: return OnWall(f, frames, 0);
    case 6: return OnWall(f, frames, 1);
    case 7: return OnWall(f, frames, 2);
    case 8: return Tucked(f, frames);
    case 9: return Pushing(f);
    case 10: {  // down, then settled with the arms at rest
        Pose p = Crouching(std::min(f, 3));
        if (f >= 4) p.FrontHand = {18, 19}, p.BackHand = {14, 19};
        return p;
    }
    case 11: return Crouching(std::max(3 - f, 0));
    case 12: return Smashing(f, true);
    case 13: return Smashing(f, false);
    case 14: return Slashing(Standing(0), 0, f);
    case 15: return Slashing(Standing(0), 1, f);
    case 16: return Slashing(Falling(f), 0, f);
    case 17: return Slashing(Falling(f), 1, f);
    case 18: return Slashing(Running(f * 3), 0, f);
    case 19: return Slashing(Running(f * 3 + 1), 1, f);
    case 20: return Swimming(f);
    default: return Standing(0);
    }
}

class PlayerPainter {
public:
    explicit PlayerPainter(const std::filesystem::path& contentRoot)
        : _grids(SpriteGridFile::Load(contentRoot / "art/characters/player.grid")) {
        // Read every grid now, so a missing one stops the build rather than one picture.
        for (const char* name : {"head", "torso", "drone"}) _grids.Grid(name);
    }

    Image Posed(int animation, int frame, bool lit) const {
        const int frames = player_frames::BodyAnimations[size_t(animation)].Count;
        Pose pose = PoseOf(animation, frame, std::max(frames, 1));
        if (lit && pose.Sword == NoSword) {
            pose.Sword = -60;
            pose.FrontHand = {20, 16};
        }
        return Figure(pose, lit, false);
    }

    void Body(Image& image, const PlaceholderSprite& sprite) const {
        auto found = Locate(sprite.Bounds);
        if (!found) return;  // a rectangle the body tables do not hold
        auto [animation, frame, look] = *found;
        const int frames = player_frames::BodyAnimations[size_t(animation)].Count;
        Pose pose = PoseOf(animation, frame, frames);
        const bool lit = look == 2, hit = look == 1;
        if (lit && pose.Sword == NoSword) {
            pose.Sword = -60;
            pose.FrontHand = {20, 16};
        }
        if (hit) {  // thrown back, arms flung up
            pose.Bx -= 1;
            pose.BackHand = {11, 12};
            pose.FrontHand = {19, 11};
        }
        // The rim is laid round the figure as it lands, turned or not, so a somersault keeps it whole.
        const Rectangle& b = sprite.Bounds;
        Image placed(b.Width, b.Height);
        Stamp(placed, Figure(pose, lit, hit), {0, 0, b.Width, b.Height}, Place({16, 17}, {16, 17}, pose.Spin));
        RimFigure(placed, pose.Spin != 0);
        Placement where = Place({0, 0}, {float(b.X), float(b.Y)});
        if (hit) where.Recolour = [](Color c) { return HitFlash(c, 1); };
        Stamp(image, placed, b, where);
    }

    // Sixteen headings, clockwise from facing right; the second ring has the muzzle lit.
    void Drone(Image& image, const PlaceholderSprite& sprite) const {
        const int frame = std::max(sprite.Frame, 0);
        const float angle = 2 * Pi * float(frame % 16) / 16;
        const bool lit = frame >= 16;
        Image figure(16, 16);
        const Vector2 c(8, 8);
        const Point tip(int(std::lround(c.X + std::cos(angle) * 6.5f)), int(std::lround(c.Y + std::sin(angle) * 6.5f)));
        DrawLine(figure, {int(c.X), int(c.Y)}, tip, _grids.ColourOf('D'), 2);
        _grids.Draw(figure, _grids.Grid("drone"), {3, 3}, {0, 0, 16, 16});
        const Point eye(int(std::lround(c.X - 0.5f + std::cos(angle) * 2)), int(std::lround(c.Y - 0.5f + std::sin(angle) * 2)));
        figure.Fill({eye.X, eye.Y, 2, 2}, _grids.ColourOf(lit ? 'g' : 'x'));
        OutlineFigure(figure);
        if (lit) {
            figure.Set(tip.X, tip.Y, _grids.ColourOf('g'));
            figure.Set(tip.X + 1, tip.Y, _grids.ColourOf('G'));
            figure.Set(tip.X, tip.Y + 1, _grids.ColourOf('G'));
        }
        Stamp(image, figure, sprite.Bounds, Place({0, 0}, {float(sprite.Bounds.X), float(sprite.Bounds.Y)}));
    }

    // A still drone, for the bonus icon that stands for it.
    void DroneIcon(Image& image, const PlaceholderSprite& sprite) const {
        Image figure(16, 16);
        _grids.Draw(figure, _grids.Grid("drone"), {3, 3}, {0, 0, 16, 16});
        figure.Fill({9, 7, 2, 2}, _grids.ColourOf('x'));
        OutlineFigure(figure);
        const Rectangle& b = sprite.Bounds;
        const float scale = std::max(1.0f, std::floor(float(std::min(b.Width, b.Height)) / 16));
        Stamp(image, figure, b, Place({8, 8}, {float(b.X) + float(b.Width) / 2, float(b.Y) + float(b.Height) / 2}, 0, scale));
    }

    // A lock of the trail the hair leaves behind: a soft round tuft, thinning frame by frame. No outline: the
    // tufts overlap into one ribbon.
    void HairTuft(Image& image, const PlaceholderSprite& s, Color hair, Color shade) const {
        const Rectangle& b = s.Bounds;
        const float r = std::max(1.6f, float(std::min(b.Width, b.Height)) * 0.45f - float(std::max(s.Frame, 0)) * 0.6f);
        Image figure(b.Width, b.Height);
        const Vector2 c(float(b.Width) / 2, float(b.Height) / 2);
        FillEllipse(figure, c, {r, r}, shade);
        const float inner = std::max(r - 0.7f, 1.2f);
        FillEllipse(figure, c - Vector2(0.5f, 0.5f), {inner, inner}, hair);
        figure.Set(int(c.X) - 1, int(c.Y) - 1, Mix(hair, Color(255, 255, 255), 0.5f));
        Stamp(image, figure, b, Place({0, 0}, {float(b.X), float(b.Y)}));
    }

    // Ammunition climbing up from the drone (which sits 48 rows down) into a column that fills, then fades.
    void Reload(Image& image, const PlaceholderSprite& s) const {
        const int f = std::max(s.Frame, 0);
        Image figure(16, 64);
        const int top = 44 - f * 3;
        for (int y = std::max(top, 8); y < 44; y += 4) figure.Fill({6, y, 4, 2}, f < 9 ? C('x') : C('D'));
        figure.Fill({7, std::max(top, 8), 2, 1}, C('m'));  // the newest round, catching the light
        const int spark = 44 - f * 4;
        if (spark > 2) {
            figure.Fill({5, spark - 2, 6, 3}, C('g'));
            figure.Fill({7, spark - 1, 2, 1}, C('G'));
        }
        OutlineFigure(figure);
        Stamp(image, figure, s.Bounds, Place({0, 0}, {float(s.Bounds.X), float(s.Bounds.Y)}));
    }

    // An empty click: a red cross that pops up above the drone and shrinks away.
    void Empty(Image& image, const PlaceholderSprite& s) const {
        const int f = std::max(s.Frame, 0);
        Image figure(16, 16);
        const int r = f < 2 ? 3 + f : std::max(1, 5 - (f - 2) * 2 / 3);
        const Point c(8, 10 - std::min(f, 3));
        const Color red(236, 56, 64);
        DrawLine(figure, {c.X - r, c.Y - r}, {c.X + r - 1, c.Y + r - 1}, red, 2);
        DrawLine(figure, {c.X + r - 1, c.Y - r}, {c.X - r, c.Y + r - 1}, red, 2);
        figure.Fill({c.X - 1, c.Y - 1, 2, 2}, Color(255, 196, 196));
        OutlineFigure(figure);
        Stamp(image, figure, s.Bounds, Place({0, 0}, {float(s.Bounds.X), float(s.Bounds.Y)}));
    }

    // Curled up and turning into the altar, in a ring of light that closes in.
    void PlayerSpin(Image& image, const PlaceholderSprite& s, int frames) const {
        const int f = std::max(s.Frame, 0);
        const float t = float(f) / float(std::max(frames - 1, 1));
        Image ball = Figure(Tucked(0, 1), false, false);
        const Rectangle& b = s.Bounds;
        const Vector2 centre(float(b.X) + float(b.Width) / 2, float(b.Y) + float(b.Height) / 2);
        Image ring(b.Width, b.Height);
        const float radius = float(b.Width) / 2 - 2 - t * 10;
        for (int i = 0; i < 24; i += 2) {
            const float a = 2 * Pi * float(i) / 24 + t * 4 * Pi;
            ring.Set(int(float(b.Width) / 2 + std::cos(a) * radius), int(float(b.Height) / 2 + std::sin(a) * radius), C('g'));
        }
        Stamp(image, ring, b, Place({0, 0}, {float(b.X), float(b.Y)}));
        Stamp(image, ball, b, Place({16, 17}, centre, t * 6 * Pi, 1.0f - 0.4f * t));
    }

    // The drone turning on the spot over the altar, its eye sweeping round.
    void DroneSpin(Image& image, const PlaceholderSprite& s, int frames) const {
        const int f = std::max(s.Frame, 0);
        const Rectangle& b = s.Bounds;
        PlaceholderSprite heading = s;
        heading.Frame = (f * 16 / std::max(frames, 1)) % 16;
        Image figure(16, 16);
        Drone(figure, {s.Name, {0, 0, 16, 16}, heading.Frame});
        Stamp(image, figure, b, Place({8, 8}, {float(b.X) + float(b.Width) / 2, float(b.Y) + float(b.Height) / 2}));
        const float a = 2 * Pi * float(f) / float(std::max(frames, 1));
        for (int k = 0; k < 3; ++k) {
            const float ak = a + float(k) * 2 * Pi / 3;
            const int x = b.X + b.Width / 2 + int(std::cos(ak) * 14), y = b.Y + b.Height / 2 + int(std::sin(ak) * 7);
            if (b.Contains(x, y)) image.Set(x, y, C('x'));
        }
    }

private:
    struct Found {
        int Animation, Frame, Look;
    };
    static std::optional<Found> Locate(const Rectangle& r) {
        for (size_t a = 0; a < player_frames::BodyAnimations.size(); ++a) {
            const auto frames = player_frames::BodyAnimations[a].All();
            for (size_t f = 0; f < frames.size(); ++f)
                for (int look = 0; look < 3; ++look)
                    if (frames[f].X == r.X && frames[f].Y + Side * look == r.Y) return Found{int(a), int(f), look};
        }
        return std::nullopt;
    }

    Color C(char c) const { return _grids.ColourOf(c); }

    Image Figure(const Pose& p, bool lit, bool hit) const {
        Image figure(Side, Side);
        const Point body(p.Bx, p.By);
        auto leg = [&](Point hip, Point foot, Color colour) { DrawPlayerLeg(figure, hip, foot, colour, C('f')); };
        auto arm = [&](Point shoulder, Point hand, Color colour) {
            DrawPlayerArm(figure, shoulder, hand, body, colour, C('s'));
        };
        if (p.Sword == NoSword) DrawLine(figure, Point(12, 13) + body, Point(15, 19) + body, C('M'), 1);  // sheathed
        arm(Point(14, 15) + body, p.BackHand, C('C'));
        leg(Point(14, 18) + body, p.BackFoot, C('P'));
        _grids.Draw(figure, _grids.Grid("torso"), Point(13, 14) + body, {0, 0, Side, Side});
        leg(Point(16, 18) + body, p.FrontFoot, C('p'));
        GridLook face;
        if (hit) face.Swap = {{'E', 'S'}};  // eyes shut
        _grids.Draw(figure, _grids.Grid("head"), Point(11, 7) + body, {0, 0, Side, Side}, face);
        if (p.Sword != NoSword) Sword(figure, p.FrontHand + body, p.Sword, lit);
        arm(Point(17, 15) + body, p.FrontHand, C('c'));
        OutlineFigure(figure);
        if (lit) Glow(figure);
        return figure;
    }

    void Sword(Image& figure, Point hand, int degrees, bool lit) const {
        const float a = float(degrees) * Pi / 180;
        const Point tip(hand.X + int(std::lround(std::cos(a) * 9)), hand.Y + int(std::lround(std::sin(a) * 9)));
        const Point guard(hand.X + int(std::lround(std::cos(a) * 2)), hand.Y + int(std::lround(std::sin(a) * 2)));
        DrawLine(figure, guard, tip, C(lit ? 'g' : 'm'));
        figure.Set(guard.X, guard.Y, C(lit ? 'G' : 'M'));
        figure.Set(hand.X - int(std::lround(std::cos(a))), hand.Y - int(std::lround(std::sin(a))), C('f'));
    }

    // The lit sword throws its light on the outline beside it.
    void Glow(Image& figure) const {
        const Image before = figure;
        const Color light = C('g');
        for (int y = 1; y < Side - 1; ++y)
            for (int x = 1; x < Side - 1; ++x)
                if (before.At(x, y) == Ink)
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        if (before.At(x + dx, y + dy) == light) figure.Set(x, y, C('G'));
    }

    SpriteGridFile _grids;
};

}  // namespace

PlayerPoser LoadPlayerPoser(const std::filesystem::path& contentRoot) {
    auto painter = std::make_shared<const PlayerPainter>(contentRoot);
    return [painter](int animation, int frame, bool lit) {
        if (animation < 0 || size_t(animation) >= player_frames::BodyAnimations.size())
            throw std::out_of_range("no body animation " + std::to_string(animation));
        return painter->Posed(animation, frame, lit);
    };
}

void AddPlayerArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    auto painter = std::make_shared<PlayerPainter>(contentRoot);
    // The body's names whole, each with its hit and lit pose: common 0 also holds the HUD, whose names
    // ("SLASHES", "SMASH") a prefix would catch.
    static constexpr std::array<const char*, 17> names{
        "STAND", "JUMP", "FALL", "RUN", "CLIMB UP", "CLIMB DOWN", "CLING", "AIR JUMP", "PUSH", "CROUCH",
        "LAND", "SMASH UP", "SMASH DOWN", "SLASH", "AIR SLASH", "RUN SLASH", "SWIM"};
    auto body = [painter](Image& image, const PlaceholderSprite& s) { painter->Body(image, s); };
    for (const char* name : names)
        for (const char* look : {"", " HIT", " LIT"}) book.AddExact(std::string("common_0:") + name + look, body);
    // The drone's headings are frames; the bonus icon of the same name is a still picture of it.
    book.AddExact("common_0:DRONE RELOAD", [painter](Image& image, const PlaceholderSprite& s) { painter->Reload(image, s); });
    book.AddExact("common_0:DRONE EMPTY", [painter](Image& image, const PlaceholderSprite& s) { painter->Empty(image, s); });
    book.AddExact("common_0:PLAYER SPIN", [painter](Image& image, const PlaceholderSprite& s) {
        painter->PlayerSpin(image, s, player_frames::UpgradeSpinning.Count);
    });
    book.AddExact("common_0:DRONE SPIN", [painter](Image& image, const PlaceholderSprite& s) {
        painter->DroneSpin(image, s, player_frames::UpgradeDroneSpinning.Count);
    });
    // The hair's trail, and the hotter one while the smash-dash recharges.
    book.AddExact("common_6:HairTrail", [painter](Image& image, const PlaceholderSprite& s) {
        painter->HairTuft(image, s, Color(232, 96, 124), Color(176, 60, 92));
    });
    book.AddExact("common_6:SmashDashHairTrail", [painter](Image& image, const PlaceholderSprite& s) {
        painter->HairTuft(image, s, Color(255, 184, 96), Color(214, 120, 48));
    });
    book.AddExact("common_0:DRONE", [painter](Image& image, const PlaceholderSprite& s) {
        if (s.Frame < 0) painter->DroneIcon(image, s);
        else painter->Drone(image, s);
    });
}

}  // namespace qv::tools
