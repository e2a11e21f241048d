// Where the rooms' fixed characters and props stand: the boxes a player touches them by, in pixels of the room.
// The player's touches read them, and so does the content build, which refuses a room whose floor does not let a
// player stand in one of them: a box that moves here moves in both.
#pragma once

#include "rooms/Collision.h"

namespace qv {

struct FixedPlaces {
    // The help character and the merchant stand where their tileset puts them.
    struct NpcPlaces {
        int Tileset;
        int ShopY, HelpX, HelpY;
    };
    // By tileset: 0, 2, 3, 5, 6; any other tileset takes the last row.
    static constexpr NpcPlaces ByTileset[] = {
        {0, 192, 224, 192}, {2, 192, 112, 112}, {3, 192, 192, 80}, {5, 144, 112, 80}, {6, 160, 200, 128},
    };
    static constexpr NpcPlaces OtherTileset{-1, 192, 120, 80};
    static constexpr const NpcPlaces& In(int tileset) {
        for (const NpcPlaces& places : ByTileset)
            if (places.Tileset == tileset) return places;
        return OtherTileset;
    }

    static constexpr float NPCSize = 32;
    static constexpr float ShopNPCX = 240;
    static constexpr float BossNPCX = 152, BossNPCY = 144;
    // Where a character's 48 x 48 picture is drawn from its touch box's top-left, its soles on the picture's
    // bottom row: the merchant stands on the counter his box reaches into, 16 pixels over the box's bottom.
    struct PictureOffset {
        int X, Y;
    };
    static constexpr float NPCPictureSize = 48;
    static constexpr PictureOffset HelpPicture{-8, -16}, ShopPicture{-12, -32}, BossNPCPicture{-8, -16};
    static constexpr RectangleCollider HubNPCBox{256, 176, NPCSize, NPCSize};
    static constexpr RectangleCollider SkillStoneBox{72, 152, 32, 32};
    // The hub's terminal stands at a fixed cell; the worlds' find a floor of their own.
    static constexpr int HubComputerColumn = 36, HubComputerRow = 22;
    static constexpr float ComputerWidth = 48, ComputerHeight = 32;
    static constexpr float StelaSize = 48;
    static constexpr float ChestWidth = 48, ChestHeight = 32;

    // The portals touch at any height, on the ground or not; the hub's portal Y is its middle.
    static constexpr float HubPortalX = 160, HubPortalPlayerX = 167;
    static constexpr int MainHubPortalY = 116, RootsHubPortalY = 108;
    static constexpr float BossPortalX = 161, BossPortalPlayerX = 168, BossPortalDrop = 64;
    static constexpr int BossPortalY = 56, WrappingBossPortalY = 33;  // the picture's top; the touch is lower
    static constexpr float PortalHalf = 7, PortalSize = 14;
    static constexpr RectangleCollider HubPortalBox(int portalY) {
        return {HubPortalX, float(portalY) - PortalHalf, PortalSize, PortalSize};
    }
    static constexpr RectangleCollider BossPortalBox(int portalY) {
        return {BossPortalX, float(portalY) + BossPortalDrop - PortalHalf, PortalSize, PortalSize};
    }

    // The sink's two standing places, its rim and its floor, as the player's position Y on the ground.
    static constexpr float SinkRimTop = 148, SinkRimBottom = 156, SinkFloorTop = 212, SinkFloorBottom = 220;

    // The tower's box and the place the player spins at, in an upgrade room and in any other room (the first
    // world's way in, where a lasting blessing sets up the small altar).
    static constexpr RectangleCollider UpgradeRoomTowerBox{166, 112, 12, 16}, OtherTowerBox{86, 184, 12, 16};
    static constexpr Vector2 UpgradeRoomTowerTarget{172, 80}, OtherTowerTarget{92, 152};
    // The small altar's cells, which it writes into the room it appears in: a block of wall, a one-way ledge
    // either side of its top.
    static constexpr int SmallAltarLeft = 10, SmallAltarRight = 12, SmallAltarTop = 25, SmallAltarBottom = 27;
    static void WriteSmallAltar(ColliderGrid& cells) {
        const auto cell = [](int column, int row) { return size_t(row * ColliderGridWidth + column); };
        for (int row = SmallAltarTop; row <= SmallAltarBottom; ++row)
            for (int column = SmallAltarLeft; column <= SmallAltarRight; ++column)
                cells[cell(column, row)] = ColliderType::Wall;
        cells[cell(SmallAltarLeft - 1, SmallAltarTop)] = ColliderType::Platform;
        cells[cell(SmallAltarRight + 1, SmallAltarTop)] = ColliderType::Platform;
    }
};

}  // namespace qv
