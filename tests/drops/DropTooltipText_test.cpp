// A drop's tooltip and price tag as the game draws them: the game's own drop links (its fonts, texts, textures,
// the HUD's bonus lines and key prompt) on the recording back end, every stroke of their words and digits
// measured against the pixels around it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DropFakes.h"
#include "drops/Drop.h"
#include "drops/DropLinks.h"
#include "gfx/TextureManager.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "rooms/RoomFixtures.h"
#include "support/GameDrawingRig.h"
#include "support/PaintedBackdrop.h"

namespace qv::test {
namespace {

struct TooltipRig : DropRig {
    TestServices Services;
    TestRoom Room{Services.Services};
    DropList None;
    GameDrawingRig Drawing;

    TooltipRig() { BulletEmitterCatalog::Instance().Load(); }  // a weapon's tooltip shows its catalog figures

    // A shop offer with the game's links, on display with the player at it.
    std::unique_ptr<Drop> Offer(int32_t type, std::array<PlayerWeaponMod, 3> mods = {}) {
        auto offer = std::make_unique<Drop>(type, Vector2(168, 150), DropState::NotPurchaseable, DropPriceType::Money,
                                            false);
        if (type >= WeaponDropIndex)
            offer->RestoreShopState(0, std::nullopt, 0, mods[0], mods[1], mods[2], std::nullopt, std::nullopt,
                                    std::nullopt);
        ShowOffer(*offer, Room, None);
        return offer;
    }
    std::vector<SpriteRecord> Draw(const Drop& drop) {
        return Drawing.Record([&](SpriteBatch& sb) {
            drop.Draw(sb, Vector2(72, 15));
            drop.DrawTooltip(sb, Vector2(72, 15));
        });
    }
};

bool IsPriceDigit(const SpriteRecord& s) {
    for (const FrameList& row : TextureManager::Instance().MoneyFont())
        for (const Rectangle& digit : row)
            if (s.Source == digit && s.TextureName == "common_" + std::to_string(TextureManager::DropPriceFontTextureId))
                return true;
    return false;
}

// An item's name, its description and its bonus figures, a weapon's figures and the lines of its mods (or of
// its empty slot), and the price under the offer read on the tooltip's box as it settles (white words, then
// their colours) and on the room whatever it shows: the darkest and the brightest picture.
TEST(DropTooltipText, EveryWordAndFigureReadsOnItsBoxOverAnyPicture) {
    TooltipRig rig;
    using M = PlayerWeaponMod;
    struct Case {
        const char* Name;
        int32_t Type;
        std::array<M, 3> Mods;
    } cases[] = {
        {"an item with two bonuses", int32_t(DropItemType::PlusBpDroneDamageBpReload), {}},
        {"an item with a plain description", int32_t(DropItemType::Plus1HP), {}},
        {"a weapon with two mods", WeaponDropIndex + int32_t(DropWeaponType::MachineGun), {M::Bleeding, M::Piercing, M::None}},
        {"a weapon with a free slot", WeaponDropIndex + int32_t(DropWeaponType::PulseLaser), {M::FreeSlot, M::None, M::None}},
        {"a weapon with no slot", WeaponDropIndex + int32_t(DropWeaponType::BasicShotgun), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto offer = rig.Offer(c.Type, c.Mods);
        for (int frame : {2, 3}) {
            SCOPED_TRACE("tooltip frame " + std::to_string(frame));
            while (offer->TooltipFrame() < frame) offer->Update(0.01f, rig.Room, rig.None);
            const auto sprites = rig.Draw(*offer);
            ASSERT_GT(TextRenderer::Instance().QueuedCount(), 5);
            for (Color picture : {Color::Black(), Color::White()}) {
                EXPECT_EQ(UnreadableGlyphsOnPicture(sprites, PaintedCanvas(picture)), std::vector<std::string>{})
                    << "over " << Describe(picture);
                EXPECT_EQ(UnreadableArtText(sprites, PaintedCanvas(picture), IsPriceDigit), std::vector<std::string>{})
                    << "over " << Describe(picture);
            }
        }
    }
}

}  // namespace
}  // namespace qv::test
