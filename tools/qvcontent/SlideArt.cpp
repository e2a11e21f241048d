#include "qvcontent/SlideArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace qv::tools {

namespace {

// A small deterministic generator: the picture must not change between builds or machines.
class Dice {
public:
    explicit Dice(std::string_view name) {
        for (char c : name) _state = (_state ^ uint8_t(c)) * 16777619u;  // FNV-1a
    }
    int Next(int below) {
        _state = _state * 1664525u + 1013904223u;
        return int((_state >> 8) % uint32_t(std::max(below, 1)));
    }

private:
    uint32_t _state = 2166136261u;
};

Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [&](uint8_t x, uint8_t y) { return int(std::lround(float(x) + (float(y) - float(x)) * t)); };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), 255};
}

// Ordered dithering between two colours, so skies and ground fade in pixel-art steps rather than in flat bands.
bool Dither(int x, int y, float t) {
    static constexpr std::array<int, 16> Bayer{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    return t * 16 > float(Bayer[size_t((y & 3) * 4 + (x & 3))]) + 0.5f;
}

struct Mood {
    Color SkyTop, Horizon, Far, Near, Ground, Light;
};

constexpr Mood Rust{{52, 22, 30}, {214, 108, 58}, {96, 44, 48}, {34, 18, 30}, {58, 34, 36}, {255, 196, 120}};
constexpr Mood Night{{8, 10, 30}, {44, 52, 96}, {26, 28, 58}, {12, 12, 28}, {22, 22, 40}, {255, 173, 59}};
constexpr Mood Dusk{{31, 24, 51}, {150, 70, 96}, {70, 40, 74}, {24, 16, 36}, {44, 30, 50}, {255, 210, 140}};
constexpr Mood Dawn{{46, 74, 140}, {240, 186, 130}, {110, 96, 130}, {40, 40, 70}, {70, 84, 70}, {255, 244, 200}};
constexpr Mood Ash{{30, 28, 34}, {110, 96, 92}, {60, 54, 58}, {22, 20, 26}, {50, 46, 48}, {230, 110, 70}};

// Every drawing call of a scene: coordinates are those of a 480×270 picture, scaled into the slide's bounds
// and clipped to them (the slides lie side by side on one texture).
class Scene {
public:
    Scene(Image& image, const Rectangle& bounds, const Mood& mood, std::string_view name)
        : _image(image), _r(bounds), _mood(mood), _dice(name), _k(float(bounds.Height) / 270.0f) {}

    const Mood& M() const { return _mood; }
    int Rand(int below) { return _dice.Next(below); }

    void Dot(float x, float y, Color c) {
        const int px = _r.X + int(std::floor(x * _k)), py = _r.Y + int(std::floor(y * _k));
        if (_r.Contains(Point(px, py))) _image.Set(px, py, c);
    }
    // Fills the picture pixels whose 480×270 point passes `inside`, colouring each by `colour`.
    void Paint(const std::function<bool(float, float)>& inside, const std::function<Color(int, int, float, float)>& colour) {
        for (int y = 0; y < _r.Height; ++y)
            for (int x = 0; x < _r.Width; ++x) {
                const float sx = (float(x) + 0.5f) / _k, sy = (float(y) + 0.5f) / _k;
                if (inside(sx, sy)) _image.Set(_r.X + x, _r.Y + y, colour(x, y, sx, sy));
            }
    }

    void Sky(float horizon, bool stars) {
        Paint([](float, float) { return true; }, [&](int x, int y, float, float sy) {
            const float t = sy / horizon * 10;
            const int band = int(t);
            const Color a = Mix(_mood.SkyTop, _mood.Horizon, float(band) / 10), b = Mix(_mood.SkyTop, _mood.Horizon, float(band + 1) / 10);
            return Dither(x, y, t - float(band)) ? b : a;
        });
        if (stars)
            for (int s = 0; s < 70; ++s) Dot(float(Rand(480)), float(Rand(int(horizon * 0.6f))), Mix(_mood.Light, Color(255, 255, 255), 0.6f));
    }

    void Disc(float cx, float cy, float radius, Color c, Color glow) {
        Paint([&](float x, float y) { return std::hypot(x - cx, y - cy) < radius * 1.8f; }, [&](int px, int py, float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            if (d < radius) return c;
            const Color under = _image.At(_r.X + px, _r.Y + py);
            return Dither(px, py, 1 - (d - radius) / (radius * 0.8f)) ? Mix(under, glow, 0.35f) : under;
        });
    }

    // Rolling ground from `level` down, lighter towards the horizon, with scattered stones.
    void Ground(float level, float roll) {
        Paint([&](float x, float y) { return y > level + std::sin(x / 37) * roll + std::sin(x / 11) * roll * 0.3f; },
              [&](int px, int py, float, float y) {
                  const float t = (y - level) / (270 - level) * 4;
                  const int band = int(t);
                  const Color a = Mix(_mood.Ground, _mood.Near, float(band) / 4), b = Mix(_mood.Ground, _mood.Near, float(band + 1) / 4);
                  return Dither(px, py, t - float(band)) ? b : a;
              });
        for (int s = 0; s < 40; ++s) {
            const float x = float(Rand(480)), y = level + 6 + float(Rand(int(270 - level)));
            Dot(x, y, Mix(_mood.Ground, _mood.Horizon, 0.35f));
            Dot(x + 1, y, Mix(_mood.Ground, _mood.Horizon, 0.2f));
        }
    }

    // A spire: it narrows as it rises to a point, leans by `lean` pixels at its top, is lit on its left edge
    // and shaded across its width; lit windows climb it. `cut` breaks it off jaggedly that far below its tip.
    void Tower(float cx, float base, float height, float width, float lean, Color body, float cut = 0, bool windows = true) {
        const float top = base - height;
        auto centre = [&](float y) { return cx + lean * (base - y) / height; };
        auto half = [&](float y) {
            const float t = (base - y) / height;
            return width / 2 * (1 - t * 0.82f) * (t > 0.9f ? (1 - t) * 10 : 1);
        };
        const float broken = top + cut;
        Paint([&](float x, float y) {
                  if (y < top || y > base) return false;
                  if (cut > 0 && y < broken + std::fabs(std::sin(x * 0.7f)) * 9) return false;
                  return std::fabs(x - centre(y)) < half(y);
              },
              [&](int px, int py, float x, float y) {
                  const float across = (x - centre(y)) / std::max(half(y), 0.5f);  // -1 left .. 1 right
                  if (across < -0.78f) return Mix(body, _mood.Light, 0.45f);
                  const float shade = (across + 1) / 2;
                  Color c = Dither(px, py, shade) ? Mix(body, Color(0, 0, 0), 0.3f) : body;
                  if (windows && int(base - y) % 23 > 19 && std::fabs(across) < 0.25f && int(base - y) / 23 % 2 == 0)
                      c = _mood.Light;
                  return c;
              });
        // Ledges: a lit lip every few storeys.
        for (float y = base - 46; y > (cut > 0 ? broken + 10 : top + height * 0.15f); y -= 46) {
            const float c = centre(y), h = half(y) + 2;
            for (float x = c - h; x <= c + h; x += 1 / _k) Dot(x, y, Mix(body, _mood.Light, 0.3f));
        }
    }

    // A person seen from afar: head, body, legs; `reach` lifts one arm.
    void Person(float x, float feet, float size, Color c, bool reach = false) {
        const float h = size;
        Paint([&](float px, float py) {
                  const float u = (px - x) / h, v = (feet - py) / h;  // v: 0 at the feet, 1 at the crown
                  if (std::hypot(u, v - 0.88f) < 0.12f) return true;                         // head
                  if (v > 0.4f && v < 0.76f && std::fabs(u) < 0.14f + (0.76f - v) * 0.1f) return true;  // body
                  if (v <= 0.4f && v > 0 && (std::fabs(u - 0.07f) < 0.05f || std::fabs(u + 0.07f) < 0.05f)) return true;
                  if (reach && u > 0.1f && u < 0.18f && v > 0.7f && v < 1.1f) return true;  // raised arm
                  return false;
              },
              [&](int, int, float px, float) { return px < x - h * 0.06f ? Mix(c, _mood.Light, 0.35f) : c; });
    }

    // The keeper: a long robe widening to the ground and a staff taller than her.
    void Keeper(float x, float feet, float size, Color c) {
        const float h = size;
        Paint([&](float px, float py) {
                  const float u = (px - x) / h, v = (feet - py) / h;
                  if (std::hypot(u, v - 0.88f) < 0.12f) return true;
                  if (v > 0 && v < 0.78f && std::fabs(u) < 0.1f + (0.78f - v) * 0.22f) return true;
                  if (std::fabs(u + 0.34f) < 0.03f && v > 0 && v < 1.2f) return true;  // staff
                  return false;
              },
              [&](int, int, float px, float) { return px > x + h * 0.1f ? Mix(c, Color(0, 0, 0), 0.3f) : c; });
    }

    // The old drone: a round shell with one bright eye.
    void Drone(float x, float y, float radius, Color shell) {
        Paint([&](float px, float py) { return std::hypot(px - x, py - y) < radius; },
              [&](int, int, float px, float py) {
                  if (std::hypot(px - x - radius * 0.3f, py - y) < radius * 0.35f) return Color(44, 232, 245);
                  return py < y - radius * 0.4f ? Mix(shell, _mood.Light, 0.4f) : shell;
              });
    }

    void Blade(float x0, float y0, float x1, float y1, Color c) {
        for (float t = 0; t <= 1; t += 0.005f) {
            Dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c);
            Dot(x0 + (x1 - x0) * t + 1 / _k, y0 + (y1 - y0) * t, Mix(c, Color(0, 0, 0), 0.3f));
        }
    }

    void Tent(float x, float base, float size, Color c, bool lit) {
        Paint([&](float px, float py) { return py < base && py > base - size && std::fabs(px - x) < (py - (base - size)) * 0.8f; },
              [&](int, int, float px, float py) {
                  if (lit && std::fabs(px - x) < size * 0.12f && py > base - size * 0.45f) return _mood.Light;
                  return px < x ? Mix(c, _mood.Light, 0.2f) : c;
              });
    }

    void Fire(float x, float base, float size) {
        Disc(x, base - size * 0.4f, size * 0.45f, Color(255, 225, 74), Color(255, 140, 50));
        Paint([&](float px, float py) { return py < base && py > base - size && std::fabs(px - x) < (py - (base - size)) * 0.5f; },
              [&](int, int, float, float py) { return py < base - size * 0.5f ? Color(255, 225, 74) : Color(255, 120, 40); });
    }

    // A high seat: a back, two arms and a step, lit from behind.
    void Throne(float x, float base, float size, Color c) {
        Paint([&](float px, float py) {
                  const float u = (px - x) / size, v = (base - py) / size;
                  if (v < 0 || v > 1) return false;
                  if (v < 0.12f) return std::fabs(u) < 0.5f;                          // step
                  if (v < 0.45f) return std::fabs(u) < 0.4f;                          // seat and arms
                  return std::fabs(u) < 0.26f - (v - 0.45f) * 0.2f && (v < 0.95f || std::fabs(u) < 0.06f);  // back
              },
              [&](int, int, float px, float) { return px < x ? Mix(c, _mood.Light, 0.3f) : c; });
    }

    void Beam(float x, float top, float bottom, float width, Color c) {
        Paint([&](float px, float py) { return py > top && py < bottom && std::fabs(px - x) < width * (0.4f + (py - top) / (bottom - top)); },
              [&](int px, int py, float, float) {
                  const Color under = _image.At(_r.X + px, _r.Y + py);
                  return Dither(px, py, 0.5f) ? Mix(under, c, 0.55f) : Mix(under, c, 0.25f);
              });
    }

    // Falling pieces: small tilted blocks in a spray.
    void Debris(float x, float y, float spread, int count, Color c) {
        for (int i = 0; i < count; ++i) {
            const float dx = float(Rand(int(spread * 2))) - spread, dy = float(Rand(int(spread * 1.4f))) - spread * 0.4f;
            const int s = 2 + Rand(4);
            for (int k = 0; k < s; ++k)
                for (int j = 0; j < s - k / 2; ++j) Dot(x + dx + float(j) + float(k) * 0.5f, y + dy + float(k), c);
        }
    }

    void Cloud(float x, float y, float w, Color c) {
        Paint([&](float px, float py) {
                  const float u = (px - x) / w;
                  return std::fabs(u) < 0.5f && py < y && py > y - w * 0.12f * (1.3f - std::fabs(u) * 2) - std::sin(u * 17) * 2;
              },
              [&](int px, int py, float, float py2) { return Dither(px, py, (y - py2) / (w * 0.2f)) ? Mix(c, _mood.Light, 0.3f) : c; });
    }

private:
    Image& _image;
    Rectangle _r;
    Mood _mood;
    Dice _dice;
    float _k;
};

using Painter = void (*)(Scene&);

// The towers rose overnight and the sky turned to rust: a rust sky, new spires across the land, a crack in it.
void TowersRise(Scene& s) {
    s.Sky(200, false);
    s.Disc(120, 120, 22, Mix(s.M().Light, Color(255, 255, 255), 0.3f), s.M().Light);
    s.Tower(70, 215, 150, 36, -4, s.M().Far);
    s.Tower(400, 215, 130, 30, 5, s.M().Far);
    s.Tower(250, 230, 215, 64, 3, s.M().Near);
    s.Tower(330, 225, 110, 28, -2, s.M().Near);
    s.Ground(210, 5);
    s.Debris(250, 232, 40, 18, s.M().Ground);
}

// Expeditions climbed them: one tower near, a file of tiny climbers up its side, one falling away.
void Expeditions(Scene& s) {
    s.Sky(210, true);
    s.Tower(380, 225, 120, 30, 0, s.M().Far);
    s.Tower(200, 260, 250, 110, 6, s.M().Near);
    s.Ground(235, 3);
    for (int i = 0; i < 6; ++i) {  // on the tower's lit left edge, one above another
        const float feet = 240 - float(i) * 30, t = (260 - feet) / 250;
        s.Person(200 + 6 * t - 55 * (1 - t * 0.82f) + 2, feet, 16, Mix(s.M().Far, s.M().Light, 0.3f), true);
    }
    s.Person(300, 90, 10, s.M().Light, true);
}

// The last pilot at the camp: night, empty tents, one fire and one figure beside it.
void LastPilot(Scene& s) {
    s.Sky(190, true);
    s.Disc(380, 60, 14, Color(230, 230, 240), Color(120, 130, 190));
    s.Tower(90, 200, 120, 22, 0, s.M().Far);
    s.Tower(420, 200, 160, 28, -3, s.M().Far);
    s.Ground(195, 2);
    s.Tent(150, 232, 40, s.M().Near, false);
    s.Tent(330, 228, 34, s.M().Near, false);
    s.Tent(400, 240, 46, s.M().Near, false);
    s.Fire(240, 240, 18);
    s.Person(262, 242, 34, Color(40, 36, 60));
}

// The keeper hands over a blade and an old drone: two figures near, the blade between them, the drone above.
void Handing(Scene& s) {
    s.Sky(180, false);
    s.Tower(240, 190, 140, 40, 0, s.M().Far);
    s.Ground(185, 4);
    s.Keeper(170, 250, 150, Color(70, 44, 84));
    s.Person(320, 250, 130, Color(40, 40, 70));
    s.Blade(205, 150, 285, 122, Color(216, 216, 232));
    s.Drone(255, 70, 14, Color(140, 130, 200));
}

// "Find out who sits at the top": the tower from its foot, a seat far up in a ring of light.
void WhoSits(Scene& s) {
    s.Sky(250, true);
    s.Tower(240, 280, 250, 170, 0, s.M().Near, 0, true);
    s.Disc(240, 40, 10, s.M().Light, s.M().Light);
    s.Throne(240, 44, 16, Color(20, 14, 30));
    s.Person(240, 268, 30, Color(10, 10, 20));
}

// And so you climbed: a small figure high on a tower's side, with the clouds below.
void Climbing(Scene& s) {
    s.Sky(270, true);
    s.Tower(300, 300, 320, 200, -10, s.M().Near);
    s.Cloud(110, 230, 200, s.M().Far);
    s.Cloud(380, 255, 240, s.M().Far);
    s.Person(240, 130, 26, Color(40, 36, 60), true);
    s.Drone(228, 104, 6, Color(140, 130, 200));
}

// The seat taken: a figure on the throne at the top, the other towers bowing towards it.
void SeatTaken(Scene& s) {
    s.Sky(230, false);
    s.Tower(240, 290, 210, 120, 0, s.M().Near);
    s.Tower(70, 260, 190, 40, 40, s.M().Far, 0);
    s.Tower(410, 260, 190, 40, -40, s.M().Far, 0);
    s.Disc(240, 60, 26, s.M().Light, s.M().Light);
    s.Throne(240, 88, 40, Color(30, 20, 40));
    s.Person(240, 76, 28, Color(60, 40, 70));
}

// The camp waits below: tents and watching people at the foot, the towers standing, the rust sky.
void CampWaits(Scene& s) {
    s.Sky(170, false);
    s.Tower(120, 190, 160, 40, 0, s.M().Far);
    s.Tower(260, 190, 175, 48, 2, s.M().Far);
    s.Tower(400, 190, 150, 36, -2, s.M().Far);
    s.Ground(185, 3);
    s.Tent(90, 250, 50, s.M().Near, true);
    s.Tent(380, 245, 44, s.M().Near, true);
    for (int i = 0; i < 4; ++i) s.Person(190 + float(i) * 26, 248, 36 - float(i % 2) * 4, Color(34, 20, 34), i == 1);
}

// The last climber given: a figure at the tower's top dissolving upward into a column of light.
void Given(Scene& s) {
    s.Sky(230, true);
    s.Tower(240, 290, 220, 130, 0, s.M().Near);
    s.Beam(240, 0, 80, 24, s.M().Light);
    s.Person(240, 76, 30, Mix(s.M().Light, Color(255, 255, 255), 0.5f), true);
    for (int i = 0; i < 30; ++i) s.Dot(220 + float(s.Rand(40)), float(s.Rand(60)), Color(255, 255, 255));
}

// The spires sink back: a clear blue sky and sun, only the towers' tips above the earth in clouds of dust.
void Sinking(Scene& s) {
    s.Sky(190, false);
    s.Disc(380, 70, 24, Color(255, 244, 200), Color(255, 255, 230));
    s.Tower(110, 205, 60, 40, 0, s.M().Near);
    s.Tower(260, 205, 40, 60, 0, s.M().Near);
    s.Tower(400, 205, 30, 34, 0, s.M().Near);
    s.Ground(200, 3);
    for (float x : {110.0f, 260.0f, 400.0f}) s.Cloud(x, 212, 90, Mix(s.M().Ground, s.M().Horizon, 0.5f));
    s.Cloud(150, 60, 120, Color(230, 230, 240));
}

// The heart broken: the highest tower breaking in two, its glowing heart spilling, the top falling away.
void HeartBroken(Scene& s) {
    s.Sky(220, false);
    s.Tower(240, 240, 130, 90, 0, s.M().Near, 40);
    s.Disc(240, 120, 14, Color(255, 110, 90), Color(255, 60, 60));
    s.Tower(320, 120, 110, 50, 70, s.M().Near);
    s.Debris(270, 110, 60, 40, s.M().Near);
    s.Ground(232, 3);
}

// One by one the others followed: broken stumps of towers under a dark sky, nobody left.
void Ruins(Scene& s) {
    s.Sky(200, true);
    s.Tower(90, 215, 150, 40, 0, s.M().Far, 90, false);
    s.Tower(230, 220, 180, 56, 0, s.M().Near, 130, false);
    s.Tower(380, 215, 160, 44, 0, s.M().Far, 110, false);
    s.Tower(440, 222, 120, 30, 0, s.M().Near, 80, false);
    s.Ground(212, 4);
    s.Debris(300, 230, 100, 40, s.M().Near);
}

// The team's two pictures in the credits: the workbench where the drone was put together, and the pilot and
// drone setting out at dawn.
void Workbench(Scene& s) {
    s.Sky(170, false);
    s.Ground(180, 0);
    s.Paint([](float x, float y) { return y > 160 && y < 176 && x > 60 && x < 420; },
            [&](int, int, float, float y) { return y < 164 ? Mix(s.M().Near, s.M().Light, 0.4f) : s.M().Near; });
    s.Drone(240, 140, 20, Color(140, 130, 200));
    s.Person(120, 250, 120, Color(40, 36, 60), true);
    s.Person(370, 250, 110, Color(60, 40, 70));
    s.Blade(300, 150, 350, 150, Color(216, 216, 232));
}

void SettingOut(Scene& s) {
    s.Sky(200, false);
    s.Disc(360, 190, 30, Color(255, 244, 200), s.M().Light);
    s.Tower(330, 210, 180, 50, 0, s.M().Far);
    s.Ground(205, 5);
    s.Person(150, 250, 90, Color(40, 40, 70));
    s.Drone(200, 160, 10, Color(140, 130, 200));
}

struct Composition {
    const Mood* Colours;
    Painter Paint;
};

const std::map<std::string, Composition, std::less<>>& Compositions() {
    static const std::map<std::string, Composition, std::less<>> all{
        {"OPENING 1", {&Rust, TowersRise}},   {"OPENING 2", {&Dusk, Expeditions}}, {"OPENING 3", {&Night, LastPilot}},
        {"OPENING 4", {&Dusk, Handing}},      {"OPENING 5", {&Night, WhoSits}},    {"OPENING 6", {&Dawn, Climbing}},
        {"ENDING A 1", {&Rust, SeatTaken}},   {"ENDING A 2", {&Rust, CampWaits}},  {"ENDING B 1", {&Dusk, Given}},
        {"ENDING B 2", {&Dawn, Sinking}},     {"ENDING C 1", {&Ash, HeartBroken}}, {"ENDING C 2", {&Ash, Ruins}},
        {"CORE TEAM LEFT", {&Dusk, Workbench}}, {"CORE TEAM RIGHT", {&Dawn, SettingOut}},
    };
    return all;
}

}  // namespace

void PaintSlide(Image& image, const SlidePicture& slide) {
    const auto& all = Compositions();
    const auto found = all.find(slide.Name);
    if (found == all.end()) throw std::runtime_error("no scene is drawn for the picture " + slide.Name);
    Scene scene(image, slide.Bounds, *found->second.Colours, slide.Name);
    found->second.Paint(scene);
}

}  // namespace qv::tools
