// Tools the character painters share: a figure is put together on a small scratch picture (grids, limbs as
// lines), outlined all round so it reads on any ground, then copied into its atlas rectangle mirrored,
// turned or recoloured as the frame needs.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "qvcontent/ArtBook.h"
#include "qvcontent/Image.h"
#include "qvcontent/SpriteGrid.h"

namespace qv::tools {

constexpr Color Ink(27, 20, 40);  // every character's outline
// The pale, half-clear rim round the player's outline, beside and above it (not under the soles).
constexpr Color PlayerRim(236, 240, 255, 150);

// A line `thickness` pixels wide (grown right and down), ends included.
void DrawLine(Image& image, Point from, Point to, Color c, int thickness = 1);
// The player's limbs, as every picture of the player draws them: a leg two pixels thick with its boot under the
// foot, bending forward at the knee when it is shorter than its length unless `knee` puts the knee; an arm one pixel
// thick with the bare hand at its end. `hand` is given before the body's move `body`.
void DrawPlayerLeg(Image& image, Point hip, Point foot, Color colour, Color boot, std::optional<Point> knee = {});
void DrawPlayerArm(Image& image, Point shoulder, Point hand, Point body, Color colour, Color skin);
void FillEllipse(Image& image, Vector2 centre, Vector2 radii, Color c);
// Every clear pixel beside (not across a corner) a drawn one becomes `c`.
void OutlineFigure(Image& image, Color c = Ink);

struct Placement {
    Vector2 Pivot;       // the point of the scratch picture that lands on `To`
    Vector2 To;          // in the atlas
    float Turn = 0;      // radians, clockwise on screen
    float Scale = 1;     // > 1 enlarges
    bool FlipX = false;  // mirrored about the pivot
    std::function<Color(Color)> Recolour;
};
inline Placement Place(Vector2 pivot, Vector2 to, float turn = 0, float scale = 1) {
    Placement p;
    p.Pivot = pivot, p.To = to, p.Turn = turn, p.Scale = scale;
    return p;
}
// Copies the drawn pixels of `figure` into `image`, nearest pixel, only inside `clip`.
void Stamp(Image& image, const Image& figure, const Rectangle& clip, const Placement& where);

// A colour moved `amount` (0..1) of the way to `to`, keeping its alpha.
Color Mix(Color from, Color to, float amount);
// The two hit flashes every character shares: a pale flash, then a red one.
Color HitFlash(Color c, int flash);

// The player's body in one frame of one of its animations (indexed by player state), 32×32 facing right with
// its feet on row 23, the sword drawn lit or not: for scenes painted elsewhere. Throws std::out_of_range for an
// animation the body tables lack.
using PlayerPoser = std::function<Image(int animation, int frame, bool lit)>;
PlayerPoser LoadPlayerPoser(const std::filesystem::path& contentRoot);

// The painters of each kind of character (CharacterArt.cpp adds them all).
void AddPlayerArt(ArtBook& book, const std::filesystem::path& contentRoot);
void AddNpcArt(ArtBook& book, const std::filesystem::path& contentRoot);
void AddPlayerSceneArt(ArtBook& book, const std::filesystem::path& contentRoot);
void AddBossPictures(ArtBook& book, const std::filesystem::path& contentRoot);
// The skill tree's demonstrations: small scenes of the player using a skill (SkillDemoArt.cpp).
void AddSkillDemoArt(ArtBook& book, const std::filesystem::path& contentRoot);

}  // namespace qv::tools
