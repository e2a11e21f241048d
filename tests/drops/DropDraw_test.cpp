// A drop as drawn through the recording back end with the built content's textures: hidden while waiting, and
// the price tag's digits and currency icon, plain and during a refused purchase; and where the tooltip box goes.
#include <gtest/gtest.h>

#include "DropFakes.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "rooms/RoomFixtures.h"

namespace qv::test {
namespace {

// Draws real drops through a real sprite batch into a recording back end, then compares the
// recorded sources and destinations with the rectangles of the shared texture manager. The rig
// loads common textures 0 and 3 and hands them to the drops through the fake drawing's texture
// source, so the doubles and the real textures meet in its constructor. The price tag test moves
// an offer's clock by hand and records it again after each step. The tooltip tests need no rig,
// since the box corner and the digit count are static functions of plain numbers.
class DrawRig : public DropRig {
public:
    TestServices Services;
    TestRoom Room{Services.Services};
    DropList None;

    DrawRig() {
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before the move, because from the next line on the device owns the back end; the
        // pointer is good for as long as _device lives.
        _recorder = backend.get();
        _device = std::make_unique<GraphicsDevice>(std::move(backend));
        TextureManager::Instance().Initialize(QV_CONTENT_DIR, _device.get());
        for (int id : {0, 3}) TextureManager::Instance().LoadTexture(id, TextureType::Common);
        _batch = std::make_unique<SpriteBatch>(*_device);
        // Without a source the fake drawing returns null for every texture id.
        Drawing.TextureSource = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
    }
    // The destructor body runs before the members go, so Unload is called while the device still
    // exists.
    ~DrawRig() { TextureManager::Instance().Unload(true); }

    std::vector<SpriteRecord> Record(const Drop& drop) {
        // Each recording starts over, so the counts in the tests hold for a single draw.
        _recorder->Reset();
        _batch->Begin();
        drop.Draw(*_batch, Vector2(72, 15));
        _batch->End();
        return _recorder->Sprites();
    }
    // The sprites from the price texture, in drawing order.
    std::vector<SpriteRecord> PriceTag(const Drop& drop) {
        std::vector<SpriteRecord> tag;
        // Sprites are matched by address: the drop gets its textures through the same Get, so
        // those from texture 0 carry this very pointer.
        const Texture2D* money = TextureManager::Instance().Get(0, TextureType::Common);
        for (const SpriteRecord& s : Record(drop))
            if (s.Texture == money) tag.push_back(s);
        return tag;
    }

private:
    RecordingBackend* _recorder = nullptr;
    std::unique_ptr<GraphicsDevice> _device;
    std::unique_ptr<SpriteBatch> _batch;
};

TEST(DropDraw, NothingShowsWhileWaitingToBeLaunchedOrToAppear) {
    DrawRig rig;
    auto waiting = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
    EXPECT_TRUE(rig.Record(*waiting).empty());
    auto offer = rig.Make(DropItemType::Plus1HP, DropState::NotPurchaseable);
    // No Update follows, so none of the half second passes.
    offer->SpawnShop(0.5f);
    EXPECT_TRUE(rig.Record(*offer).empty());
    // The counter-check: the empty lists above come from the states, not from a rig that records
    // nothing.
    auto lying = rig.Make(DropItemType::Plus1HP, DropState::Dropped);
    EXPECT_FALSE(rig.Record(*lying).empty());
}

TEST(DropDraw, APriceTagDrawsItsDigitsRightToLeftAndFlashesWhenRefused) {
    for (DropPriceType currency : {DropPriceType::Money, DropPriceType::HP}) {
        DrawRig rig;
        // Both currencies must end at 1250 so that one digit list serves both: the life price is
        // set to it directly, the money price is derived from the base.
        GameSettingsTestAccess::SetItemPrice(DropItemType::Plus1HP, 893, 1250);  // 893 sells for 1250
        const InterfaceAtlas& atlas = TextureManager::Instance();
        auto offer = rig.Make(DropItemType::Plus1HP, DropState::NotPurchaseable, currency);
        ASSERT_EQ(offer->Price(), 1250);
        offer->SpawnShop(0);
        // 40 steps of 0.08 make 3.2 seconds, enough for the appearing and the tag's growth to
        // finish.
        for (int i = 0; i < 40; ++i) offer->Update(0.08f, rig.Room, rig.None);
        ASSERT_EQ(offer->MoneyFrameState(), 3);
        // The life icons lie five entries after the money icons: plain 0 or 5, refused 2 to 4 or 7
        // to 9.
        const int iconShift = currency == DropPriceType::HP ? 5 : 0;

        std::vector<SpriteRecord> tag = rig.PriceTag(*offer);
        ASSERT_EQ(tag.size(), 5u);
        EXPECT_EQ(tag[0].Source, atlas.MoneyIcon()[size_t(0 + iconShift)]);
        // 1250 from its last digit to its first; font row 1 is the plain one.
        const int digits[] = {0, 5, 2, 1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tag[size_t(i + 1)].Source, atlas.MoneyFont()[1][size_t(digits[i])]) << i;
            // Each digit must lie left of the sprite drawn before it: the 0 left of the icon, the
            // 5 left of the 0, and so on.
            EXPECT_LT(tag[size_t(i + 1)].Destination->X, i == 0 ? tag[0].Destination->X
                                                                 : tag[size_t(i)].Destination->X);
        }

        offer->SetTouchByPlayer(true);
        offer->Touch({0, -1}, CollisionAttackType::CloseRangeSlash);  // nothing to pay with
        ASSERT_EQ(offer->AnimationState(), DropAnimationState::NoMoney);
        // Recorded before each update, so step 0 is the first refused frame. The icon index climbs
        // 2, 3, 4 while the font row falls 4, 3, 2.
        for (int step = 0; step < 3; ++step) {
            tag = rig.PriceTag(*offer);
            ASSERT_EQ(tag.size(), 5u);
            EXPECT_EQ(tag[0].Source, atlas.MoneyIcon()[size_t(2 + step + iconShift)]) << step;
            EXPECT_EQ(tag[1].Source, atlas.MoneyFont()[size_t(4 - step)][0]) << step;
            offer->Update(0.08f, rig.Room, rig.None);
        }
    }
}

TEST(DropTooltip, TheBoxStaysInsideTheRoomAtEveryWall) {
    struct Case {
        Vector2 Drop;
        const char* Wall;
    };
    const int W = 100, H = 40;
    const Case cases[] = {{{168, 20}, "top"}, {{168, 300}, "bottom"}, {{10, 120}, "left"}, {{330, 120}, "right"},
                          {{168, 120}, "middle"}};
    for (const Case& c : cases) {
        const Point p = Drop::TooltipCorner(c.Drop, W, H, 0);
        // The box is wider than its text area: for 100 by 40 it starts 4 left of the corner and
        // measures 107 by 41.
        const Rectangle box(p.X - 4, p.Y, W + 7, H + 1);
        EXPECT_GE(box.Y, 0) << c.Wall;
        EXPECT_LE(box.Y + box.Height, 240) << c.Wall;
        EXPECT_GE(box.X, 0) << c.Wall;
        EXPECT_LE(box.X + box.Width, 332) << c.Wall;
    }
    // Being inside is not enough, the box must also touch the wall it was pushed back from: at the
    // right that puts the corner at 332 - 103 = 229.
    EXPECT_EQ(Drop::TooltipCorner({168, 20}, W, H, 0).Y, 0);
    EXPECT_EQ(Drop::TooltipCorner({168, 300}, W, H, 0).Y + H + 1, 240);
    EXPECT_EQ(Drop::TooltipCorner({10, 120}, W, H, 0).X - 4, 0);
    EXPECT_EQ(Drop::TooltipCorner({330, 120}, W, H, 0).X - 4 + W + 7, 332);
    // Away from the walls the box is centred, 168 - 50 = 118, and sits above the drop; the last
    // argument shifts it, here up by 2, to y 57.
    EXPECT_EQ(Drop::TooltipCorner({168, 120}, W, H, -2), Point(118, 120 - H - 21 - 2));
}

TEST(DropTooltip, PriceDigits) {
    // Zero still takes one digit, and 9 and 10 stand on either side of a change in length.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {99, 2}, {1250, 4}, {99999, 5}};
    for (auto [price, digits] : cases) EXPECT_EQ(Drop::PriceDigits(price), digits) << price;
}

}  // namespace
}  // namespace qv::test
