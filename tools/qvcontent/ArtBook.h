// The game's pictures, found by the name each atlas table gives a rectangle ("W OPENING", "PLAYER RUN", ...):
// every family of art adds its painters here, and the atlas step paints each rectangle with the painter whose
// name is the longest prefix of the rectangle's name. A rectangle no painter claims is missing art.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "qvcontent/Image.h"
#include "qvcontent/PlaceholderPainter.h"

namespace qv::tools {

// Paints one rectangle of a sheet: `sprite.Bounds` is where, `sprite.Frame` which frame of its animation
// (−1 for a still picture). Paint only inside the bounds; what is left untouched stays transparent.
using SpritePainter = std::function<void(Image&, const PlaceholderSprite& sprite)>;

class ArtBook {
public:
    // `prefix` is matched against the start of the sprite name as its table gives it ("W OPENING"), or of
    // the name qualified by the sheet's first asset ("common_2:DRONE"), for names that mean different
    // pictures on different sheets; a qualified match wins over a plain one. An exact name is a prefix of
    // itself. Adding the same prefix twice throws (two families claiming one picture is a mistake to see).
    void Add(const std::string& prefix, SpritePainter painter);
    // Claims only the whole name (plain or qualified), never a longer one that starts with it: for a name on a
    // sheet where a longer name is someone else's picture ("SLASH" beside "SLASHES"), and the short names of
    // digits, letters and glyphs ("common_0:S" beside "common_0:STAND"). It wins over any prefix; claiming the
    // same name twice throws.
    void AddExact(const std::string& name, SpritePainter painter);
    // nullptr when no prefix matches.
    const SpritePainter* Find(std::string_view asset, std::string_view spriteName) const;
    size_t Count() const { return _painters.size() + _exact.size(); }

private:
    const SpritePainter* Longest(std::string_view name, bool qualified) const;
    std::map<std::string, SpritePainter, std::less<>> _painters;
    std::map<std::string, SpritePainter, std::less<>> _exact;
};

// Every family's painters; `contentRoot` is content/, where hand-drawn sources live.
ArtBook LoadArtBook(const std::filesystem::path& contentRoot);

// Each family adds its own painters (one file each, so the families grow apart).
void AddCharacterArt(ArtBook& book, const std::filesystem::path& contentRoot);
void AddPlaceArt(ArtBook& book, const std::filesystem::path& contentRoot);
void AddEnemyArt(ArtBook& book, const std::filesystem::path& contentRoot);
void AddEffectArt(ArtBook& book, const std::filesystem::path& contentRoot);
void AddInterfaceArt(ArtBook& book, const std::filesystem::path& contentRoot);

}  // namespace qv::tools
