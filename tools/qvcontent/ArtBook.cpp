#include "qvcontent/ArtBook.h"

#include <stdexcept>

namespace qv::tools {

void ArtBook::Add(const std::string& prefix, SpritePainter painter) {
    if (prefix.empty()) throw std::invalid_argument("art: an empty name would claim every picture");
    if (!_painters.emplace(prefix, std::move(painter)).second)
        throw std::invalid_argument("art: two painters claim \"" + prefix + "\"");
}

void ArtBook::AddExact(const std::string& name, SpritePainter painter) {
    if (name.empty()) throw std::invalid_argument("art: an empty name claims no picture");
    if (!_exact.emplace(name, std::move(painter)).second)
        throw std::invalid_argument("art: two painters claim \"" + name + "\"");
}

const SpritePainter* ArtBook::Find(std::string_view asset, std::string_view spriteName) const {
    if (spriteName.empty()) return nullptr;
    const std::string qualified = std::string(asset) + ":" + std::string(spriteName);
    for (const std::string_view name : {std::string_view(qualified), spriteName})
        if (auto it = _exact.find(name); it != _exact.end()) return &it->second;
    if (const SpritePainter* p = Longest(qualified, true)) return p;
    return Longest(spriteName, false);
}

const SpritePainter* ArtBook::Longest(std::string_view name, bool qualified) const {
    // The longest matching prefix is the first key, walking back from the name's place in the ordered map,
    // that the name starts with. A qualified name only takes qualified keys (a sprite called "common_1" must
    // not claim the sheet common_14), a plain name only plain ones.
    auto it = _painters.upper_bound(name);
    while (it != _painters.begin()) {
        --it;
        if (it->first[0] != name.front()) break;
        bool keyQualified = it->first.find(':') != std::string::npos;
        if (keyQualified == qualified && name.starts_with(it->first)) return &it->second;
    }
    return nullptr;
}

ArtBook LoadArtBook(const std::filesystem::path& contentRoot) {
    ArtBook book;
    AddCharacterArt(book, contentRoot);
    AddPlaceArt(book, contentRoot);
    AddEnemyArt(book, contentRoot);
    AddEffectArt(book, contentRoot);
    AddInterfaceArt(book, contentRoot);
    return book;
}

}  // namespace qv::tools
