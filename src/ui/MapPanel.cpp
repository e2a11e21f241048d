// The level's two maps: the mini map in the HUD's top-right corner (a 5 x 5 window of rooms around the player,
// with arrows toward known rooms beyond it) and the full map the world opens over play (every known room, the
// selected room's name, the bonuses, the weapon mods, a back prompt, the cursor and the teleport beam). Both draw
// their cells with DrawMapRoom. Only known rooms (visible or visited) are drawn; door links and the drops marker
// belong to visited rooms alone, so a revealed room tells nothing of what lies inside.
#include <algorithm>
#include <cstdlib>

#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/Localization.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/StaticTextType.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr int CanvasWidth = 480, CanvasHeight = 270;
constexpr int MiniMapCenterX = 438, MiniMapCenterY = 39;  // the player's cell: the middle of the frame
constexpr int MiniMapReach = 2;                            // cells shown on each side of the player's

bool IsKnown(MapRoomState state) { return state == MapRoomState::Visible || state == MapRoomState::Visited; }

bool Has(DoorType doors, DoorType side) { return (int32_t(doors) & int32_t(side)) != 0; }

// The room of a cell both grids hold, or null.
const Room* RoomAt(const Grid<std::unique_ptr<Room>>& level, int x, int y) {
    return level.Contains(x, y) ? level.At(x, y).get() : nullptr;
}

// The frame of the full map, centred on the canvas.
constexpr Point FullMapFrame() {
    return {(CanvasWidth - UIManager::_mapBackground.Width) / 2, (CanvasHeight - UIManager::_mapBackground.Height) / 2};
}

void Blit(SpriteBatch& sb, const Texture2D& texture, Rectangle source, int x, int y,
          SpriteEffects effects = SpriteEffects::None) {
    sb.Draw(texture, Rectangle(x, y, source.Width, source.Height), source, Color::White(), 0, Vector2(0, 0), effects,
            0);
}

// The veil the full map lays over the game picture, and that veil over the brightest picture the game can show
// under it: the words on the veil are chosen to read there, and so read better still over a darker one.
const Color MapVeil = TextureManager::BackgroundColor() * 0.85f;
Color VeilOverWhite() {
    auto over = [](uint8_t veil) { return int(veil) + (255 - int(MapVeil.A)); };
    return Color(over(MapVeil.R), over(MapVeil.G), over(MapVeil.B));
}

}  // namespace

// ---- Cells ----------------------------------------------------------------------------------------------------

int UIManager::MapRoomKind(const Room& room, int tileset) {
    if (tileset == LastWorldTileset && room.Type() == RoomType::Boss && room.Id() == ShopRoomIdOfLastWorld)
        return int(RoomType::Shop);
    return int(room.Type());
}

std::optional<GameplayString> UIManager::MapRoomNameKey(const Room& room, int tileset) {
    switch (RoomType(MapRoomKind(room, tileset))) {
        case RoomType::Normal:
        case RoomType::PreBoss: return GameplayString::Map_NORMAL;
        case RoomType::Spawn: return GameplayString::Map_SPAWN;
        case RoomType::MiniBoss: return GameplayString::Map_MINIBOSS;
        case RoomType::Boss: return GameplayString::Map_BOSS;
        case RoomType::Shop:
            // The last world's shop in a boss room is named a plain shop.
            if (room.Type() != RoomType::Shop) return GameplayString::Map_SHOP;
            if (room.GetShopType() == ShopType::Weapon) return GameplayString::Map_SHOP_WEAPON;
            if (room.GetShopType() == ShopType::Cursed) return GameplayString::Map_SHOP_CURSED;
            return GameplayString::Map_SHOP;
        case RoomType::Upgrade: return GameplayString::Map_UPGRADE;
        case RoomType::Challenge: return GameplayString::Map_CHALLENGE;
        case RoomType::Secret: return GameplayString::Map_SECRET;
        default: return std::nullopt;
    }
}

std::string UIManager::MapRoomName(const Room& room, int tileset) {
    if (const std::optional<GameplayString> key = MapRoomNameKey(room, tileset)) return Localization::Instance()[*key];
    return MapRoomKind(room, tileset) == int(RoomType::Sink) ? "???" : "";
}

void UIManager::DrawMapRoom(SpriteBatch& sb, const Texture2D& texture, std::span<const Rectangle> sourceRects,
                            const Grid<MapRoomState>& map, const Grid<std::unique_ptr<Room>>& level, int mapX,
                            int mapY, int roomX, int roomY, int x, int y, bool currentRoom) const {
    const int cx = roomX + x, cy = roomY + y;
    if (!map.Contains(cx, cy) || !IsKnown(map.At(cx, cy)) || sourceRects.size() < size_t(MapCellImages)) return;
    const Room* room = RoomAt(level, cx, cy);
    if (!room) return;  // a map that names a room the level lacks: nothing to show
    const int tileset = _links.State ? _links.State->Tileset() : 0;
    const int kind = MapRoomKind(*room, tileset);
    if (kind < 0 || kind >= MapRoomKinds) return;  // kinds without a cell image are not drawn
    const bool visited = map.At(cx, cy) == MapRoomState::Visited;
    const int index = currentRoom && _mapBlink ? 0 : (visited ? 1 : 2) + 2 * kind;
    const Rectangle image = sourceRects[size_t(index)];
    const int w = image.Width, pitch = w + 2;
    const int left = mapX + x * pitch, top = mapY + y * pitch;
    Blit(sb, texture, image, left, top);
    if (!visited) return;

    const int h = w / 2;
    const DoorType doors = room->GetDoorType();
    struct Link {
        DoorType Side;
        int Dx, Dy;
        Rectangle Strip;
    };
    const Link links[] = {
        {DoorType::East, 1, 0, {left + w, top + h, _mapDoorSize, 1}},
        {DoorType::West, -1, 0, {left - _mapDoorSize, top + h, _mapDoorSize, 1}},
        {DoorType::North, 0, -1, {left + h, top - _mapDoorSize, 1, _mapDoorSize}},
        {DoorType::South, 0, 1, {left + h, top + w, 1, _mapDoorSize}},
    };
    // A link leads to any room the map holds, hidden ones too: the door shows where the unknown lies.
    for (const Link& link : links) {
        const int nx = cx + link.Dx, ny = cy + link.Dy;
        if (!map.Contains(nx, ny) || map.At(nx, ny) == MapRoomState::None || !Has(doors, link.Side)) continue;
        sb.Draw(texture, link.Strip, TextureManager::WhitePixel(), _miniMapDoorColor);
    }
    if (room->HasDrops()) {
        const Rectangle marker = sourceRects[size_t(MapCellImages - 1)];
        Blit(sb, texture, marker, left + w - marker.Width + 1, top - 2);
    }
}

// ---- Mini map -------------------------------------------------------------------------------------------------

void UIManager::DrawWorldMiniMap(SpriteBatch& sb) {
    if (!_links.World) return;
    const Grid<MapRoomState>* map = _links.World->MapState();
    const Grid<std::unique_ptr<Room>>* level = _links.World->Level();
    if (!map || !level) return;
    const Point room = _links.World->PlayerCell();
    DrawMiniMap(sb, *map, *level, room.X, room.Y);
}

void UIManager::DrawMiniMap(SpriteBatch& sb, const Grid<MapRoomState>& map, const Grid<std::unique_ptr<Room>>& level,
                            int roomX, int roomY) {
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(0) : nullptr;
    if (!texture) return;
    const bool tutorial = _links.State && _links.State->Tileset() == TutorialTileset;
    if (tutorial && _links.World && !_links.World->CanDisplayMap()) return;
    Blit(sb, *texture, _miniMapBackground, _mapX, _mapY);

    // Nearest rings first; a cell on the player's row or column comes twice, which draws it the same.
    for (int i = 0; i <= MiniMapReach; ++i)
        for (int j = 0; j <= MiniMapReach; ++j) {
            auto cell = [&](int x, int y, bool current) {
                DrawMapRoom(sb, *texture, _miniMapRoomState, map, level, MiniMapCenterX, MiniMapCenterY, roomX,
                            roomY, x, y, current);
            };
            if (i == 0 && j == 0) {
                cell(0, 0, true);
                continue;
            }
            cell(i, j, false);
            cell(i, -j, false);
            cell(-i, j, false);
            cell(-i, -j, false);
        }

    bool right = false, left = false, up = false, down = false;
    for (int x = 0; x < map.Width(); ++x)
        for (int y = 0; y < map.Height(); ++y) {
            if (!IsKnown(map.At(x, y))) continue;
            left = left || x - roomX < -MiniMapReach;
            right = right || x - roomX > MiniMapReach;
            up = up || y - roomY < -MiniMapReach;
            down = down || y - roomY > MiniMapReach;
        }
    if (right) Blit(sb, *texture, _miniMapArrow[0], 465, 38);
    if (left) Blit(sb, *texture, _miniMapArrow[1], 413, 38);
    if (up) Blit(sb, *texture, _miniMapArrow[2], 437, 14);
    if (down) Blit(sb, *texture, _miniMapArrow[3], 437, 66);
}

// ---- Full map -------------------------------------------------------------------------------------------------

// Integer halves truncate toward zero: a grid wider than the area gets a negative offset and overflows the frame.
Point UIManager::FullMapOrigin(int columns, int rows) {
    const Point frame = FullMapFrame();
    return {frame.X + 9 + MapPitch * ((_mapWidth - columns) / 2), frame.Y + 12 + MapPitch * ((_mapWidth - rows) / 2)};
}

void UIManager::DrawFullMap(SpriteBatch& sb, const Grid<MapRoomState>& map, const Grid<std::unique_ptr<Room>>& level,
                            int roomX, int roomY, bool canTeleport) {
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(0) : nullptr;
    if (!texture) return;
    const Point frame = FullMapFrame();
    const int W = _mapBackground.Width, H = _mapBackground.Height;
    const int tileset = _links.State ? _links.State->Tileset() : 0;

    sb.Draw(*texture, Rectangle(0, 0, CanvasWidth, CanvasHeight), TextureManager::WhitePixel(), MapVeil);
    Blit(sb, *texture, _mapBackground, frame.X, frame.Y);
    DrawAllBonus(sb, frame.X + W + 3, frame.Y + 2, VeilOverWhite());

    const Localization& strings = Localization::Instance();
    const std::string& back = canTeleport ? strings[GameplayString::Map_TELEPORT] : strings[SettingsString::BACK];
    _isMapBackHighlighted = DrawMenuPrompt(sb, frame.X + W - 7, frame.Y + H, OptionEntry::Map, back, _mapPromptColor,
                                           Pointer());

    const Room* selected = map.Contains(_mapSelectX, _mapSelectY) ? RoomAt(level, _mapSelectX, _mapSelectY) : nullptr;
    DrawFullMapTitle(sb, frame, selected, tileset);

    const Rectangle across = _mapArrow[0][0], upright = _mapArrow[1][0];
    Blit(sb, *texture, across, frame.X + W - across.Width + 2, frame.Y + H / 2 - across.Height / 2);
    Blit(sb, *texture, across, frame.X - 2, frame.Y + H / 2 - across.Height / 2, SpriteEffects::FlipHorizontally);
    Blit(sb, *texture, upright, frame.X + W / 2 - upright.Width / 2, frame.Y + 1, SpriteEffects::FlipVertically);
    Blit(sb, *texture, upright, frame.X + W / 2 - upright.Width / 2, frame.Y + H - upright.Height - 1);

    const Point origin = FullMapOrigin(map.Width(), map.Height());
    for (int x = 0; x < map.Width(); ++x)
        for (int y = 0; y < map.Height(); ++y)
            DrawMapRoom(sb, *texture, _mapRoomState, map, level, origin.X, origin.Y, 0, 0, x, y,
                        x == roomX && y == roomY);
    DrawFullMapCursor(sb, *texture, origin);
    DrawFullMapWeaponMods(sb, frame);
}

void UIManager::DrawFullMapTitle(SpriteBatch& sb, Point frame, const Room* selected, int tileset) const {
    int labelWidth = 0;
    if (const Texture2D* menus = _links.CommonTexture ? _links.CommonTexture(PromptTextureId) : nullptr;
        menus && _links.Atlas && _links.Preferences) {
        const auto& labels = _links.Atlas->StaticText();
        const size_t language = std::min(size_t(_links.Preferences->Language()), labels.size() - 1);
        const Rectangle label = labels[language][size_t(StaticTextType::Map)];
        labelWidth = label.Width;
        sb.Draw(*menus, Vector2(float(frame.X), float(frame.Y - label.Height)), label, _miniMapDoorColor);
    }
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    if (!font) return;
    int lineHeight = int(font->LineHeight());
    if (_links.Preferences && _links.Preferences->HDFont()) lineHeight /= 4;
    const float y = float(frame.Y - lineHeight + 3);
    DrawText(sb, "/", Vector2(float(frame.X + labelWidth + 1), y), _mapFrameColor);
    if (selected)
        DrawText(sb, MapRoomName(*selected, tileset), Vector2(float(frame.X + labelWidth + 3 + TextWidth("/")), y),
                 _mapFrameColor);
}

// The cursor's first frame after a move still marks the cell it left; the beam stands over the chosen cell.
void UIManager::DrawFullMapCursor(SpriteBatch& sb, const Texture2D& texture, Point origin) const {
    if (_currentMapTeleportFrame < 0) {
        const int frame = std::clamp(_currentMapSelectFrame, 0, _mapCursorFrames - 1);
        const bool leaving = frame == 1;
        const int x = leaving ? _previousMapSelectX : _mapSelectX, y = leaving ? _previousMapSelectY : _mapSelectY;
        Blit(sb, texture, _mapCursor[size_t(frame)], origin.X + MapPitch * x - 3, origin.Y + MapPitch * y - 3);
        return;
    }
    const int frame = std::min(_currentMapTeleportFrame, _mapTeleportFrames - 1);
    Blit(sb, texture, _mapTeleport[size_t(frame)], origin.X + MapPitch * _mapSelectX - 11,
         origin.Y + MapPitch * _mapSelectY - 67);
}

// Stacked upward from the frame's bottom, in the left margin: mod 3 lowest, each title over its description.
void UIManager::DrawFullMapWeaponMods(SpriteBatch& sb, Point frame) const {
    if (!_links.State || !_links.Atlas) return;
    const GameStates& s = *_links.State;
    const std::array<PlayerWeaponMod, 3> mods{s.PlayerWeaponMod1(), s.PlayerWeaponMod2(), s.PlayerWeaponMod3()};
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    const Texture2D* icons = _links.CommonTexture ? _links.CommonTexture(WeaponIconTexture) : nullptr;
    if (!font) return;
    const Localization& strings = Localization::Instance();
    const auto& colors = _links.Atlas->DropTooltipColors();
    const int wrap = frame.X - 16;
    const int border = _links.Atlas->WeaponModBorders()[0].Width;
    // The title is measured and wrapped in the width it has beside the icon, so the two always agree.
    const Vector2 textBound(float(wrap), 0), titleBound(float(wrap - border), 0);
    constexpr int IconRise = 3;  // rows of a mod's icon above its title
    Vector2 pen(5, float(frame.Y + _mapBackground.Height));
    for (int slot = 2; slot >= 0; --slot) {
        const PlayerWeaponMod mod = mods[size_t(slot)];
        if (mod == PlayerWeaponMod::None) continue;
        const int id = std::clamp(int(mod), 0, InterfaceAtlas::WeaponModCount - 1);
        if (mod != PlayerWeaponMod::FreeSlot) {
            const std::string& description = strings.GetWeaponModDesc(id);
            pen.Y -= font->MeasureString(description, textBound, 0, 0, false, 1).Y;
            font->DrawString(sb, description, pen, ReadableOn(colors[5], VeilOverWhite()), textBound,
                             TextAlignment::Left, -1, 0, 1);
        }
        const std::string& title = strings.GetWeaponModTitle(id);
        // The icon stands three rows above its title and reaches below a one-line title: the title's row is at
        // least as tall, and the mod above keeps a row clear of the icon's top, so the icon covers no words.
        const float iconRows = float(_links.Atlas->WeaponModFrames()[size_t(id)][2].Height - IconRise);
        pen.Y -= std::max(font->MeasureString(title, titleBound, 0, 0, false, 1).Y, iconRows);
        font->DrawString(sb, title, Vector2(pen.X + float(border), pen.Y), ReadableOn(colors[3], VeilOverWhite()),
                         titleBound, TextAlignment::Left, -1, 0, 1);
        const float titleTop = pen.Y;
        pen.Y -= float(IconRise + 1);
        if (!icons) continue;
        const Rectangle icon = _links.Atlas->WeaponModFrames()[size_t(id)][2];
        const Rectangle at(int(pen.X) - 2, int(titleTop) - IconRise, icon.Width, icon.Height);
        sb.Draw(*icons, at, icon, Color::White());
        sb.Draw(*icons, at, _links.Atlas->WeaponModBorders()[2], colors[5]);
    }
}

}  // namespace qv
