// Painting the room into the gameplay picture: background, tiles and special tiles, fixtures, characters,
// altar, sink, doors, portal, the hub's wings and water. Everything is read; nothing changes.
#include <algorithm>

#include "gfx/TextureManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int FieldWidth = 336, FieldHeight = 240;    // the play field
constexpr int CanvasWidth = 480, CanvasHeight = 270;  // the gameplay picture

const TextureManager& Textures() { return TextureManager::Instance(); }

// Null when the texture is not loaded, or the room names no tileset the families hold.
const Texture2D* TextureOf(int textureId, TextureType type) {
    if (textureId < 0 || textureId >= TextureManager::TilesetsAndBackgroundsCount) return nullptr;
    return Textures().Get(textureId, type);
}

// The frame of a list when the counter points into it.
const Rectangle* FrameAt(const FrameList* frames, int frame) {
    if (!frames || frame < 0 || size_t(frame) >= frames->size()) return nullptr;
    return &(*frames)[size_t(frame)];
}

const FrameList* ListAt(const std::vector<FrameList>& lists, size_t index) {
    return index < lists.size() ? &lists[index] : nullptr;
}

int LevelTileset() {
    int tileset = GameStates::Instance().Tileset();
    return tileset >= 0 && tileset < WorldAtlas::TilesetCount ? tileset : -1;
}

void DrawAt(SpriteBatch& spriteBatch, const Texture2D& texture, Rectangle source, int x, int y) {
    spriteBatch.Draw(texture, Vector2(float(x), float(y)), source, Color::White());
}

void DrawFlipped(SpriteBatch& spriteBatch, const Texture2D& texture, Rectangle source, int x, int y,
                 SpriteEffects effects) {
    spriteBatch.Draw(texture, Vector2(float(x), float(y)), source, Color::White(), 0.0f, Vector2::Zero(), 1.0f,
                     effects, 0.0f);
}

void StretchFlipped(SpriteBatch& spriteBatch, const Texture2D& texture, Rectangle source, Rectangle destination,
                    SpriteEffects effects) {
    spriteBatch.Draw(texture, destination, source, Color::White(), 0.0f, Vector2::Zero(), effects, 0.0f);
}

// Where a character stands, relative to the play field, and whether its talk prompt may show.
struct NPCPlace {
    Point Body, Drone, Prompt;
    bool MayTalk;
    bool HasDrone;
};

}  // namespace

void Room::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition, bool drawTiles, bool drawDoors) const {
    const Point scene(int(scenePosition.X), int(scenePosition.Y));
    DrawBackground(spriteBatch, scene, drawTiles);
    UpdateSeams().Particles->DrawEnvironment(spriteBatch, scenePosition);
    if (drawTiles) {
        DrawTiles(spriteBatch, scene);
        DrawFixtures(spriteBatch, scene);
        DrawNPC(spriteBatch, scene);
    }
    DrawUpgradeTower(spriteBatch, scene);
    DrawSink(spriteBatch, scene);
    if (drawDoors && drawTiles && _textureId != GameSettings::HubTileset)
        for (const Door* door : {&_northDoor, &_eastDoor, &_southDoor, &_westDoor})
            door->Draw(spriteBatch, scenePosition, _textureId);
    DrawPortal(spriteBatch, scene);
    DrawHubWings(spriteBatch, scene);
    if (drawTiles) DrawDrops(spriteBatch, scenePosition);
}

// Colours come in (fill, picture) pairs: 0 normal, 10 without tiles (the special attack), and during a blink
// the pair of its frame, whatever else holds.
void Room::DrawBackground(SpriteBatch& spriteBatch, Point scene, bool drawTiles) const {
    const Texture2D* texture = TextureOf(_textureId, TextureType::Background);
    if (!texture) return;
    const auto& colors = Textures().RoomBackgroundColors()[size_t(_textureId)];
    size_t c = drawTiles ? 0 : 10;
    if (_currentHitBlinkFrame >= 0) c = size_t(2 + 2 * _currentHitBlinkFrame);
    if (c + 1 >= colors.size()) c = 0;  // a blink frame has no colour past the last pair
    const Rectangle field(scene.X, scene.Y, FieldWidth, FieldHeight);
    spriteBatch.Draw(*texture, field, Rectangle(texture->Width() - 2, 2, 1, 1), colors[c]);

    int picture = _backgroundId;
    if (_textureId == GameSettings::HubTileset && _roomId > 0) picture = 6 + _currentBackgroundFrame;
    const int columns = texture->Width() / FieldWidth;
    if (picture < 0 || columns <= 0) return;
    // The second-background tileset keeps a second layer under each picture: its rows are twice as far apart.
    const int rowStride = _textureId == GameSettings::DoubleBackgroundTileset ? 2 * FieldHeight : FieldHeight;
    const Rectangle source((picture % columns) * FieldWidth, (picture / columns) * rowStride, FieldWidth, FieldHeight);
    const bool plainTutorial = _textureId == GameSettings::TutorialTileset && _backgroundId <= 0;
    spriteBatch.Draw(*texture, field, source, plainTutorial ? Color::White() : colors[c + 1]);
    if (_textureId == GameSettings::DoubleBackgroundTileset && _currentHitBlinkFrame != 0) {
        Rectangle second = source;
        second.Y += FieldHeight;
        spriteBatch.Draw(*texture, field, second, Color::White());
    }
}

// Column by column; each cell's special tile goes over its static tile before the next cell is painted.
void Room::DrawTiles(SpriteBatch& spriteBatch, Point scene) const {
    const Texture2D* texture = TextureOf(_textureId, TextureType::Tileset);
    if (!texture) return;
    const int tilesPerRow = texture->Width() / TileSize;
    if (tilesPerRow <= 0) return;
    const int tileRows = texture->Height() / TileSize;
    auto drawTile = [&](int index, int column, int row) {
        if (index / tilesPerRow >= tileRows) return;  // past the texture's last row: an image it does not have
        const Rectangle source((index % tilesPerRow) * TileSize, (index / tilesPerRow) * TileSize, TileSize, TileSize);
        DrawAt(spriteBatch, *texture, source, scene.X + TileSize * column, scene.Y + TileSize * row);
    };
    for (int column = 0; column < RoomTileWidth; ++column)
        for (int row = 0; row < RoomTileHeight; ++row) {
            const auto cell = size_t(row * RoomTileWidth + column);
            if (_tiles[cell] >= 0) drawTile(_tiles[cell], column, row);
            if (const auto& special = _specialTiles[cell]; special && special->Frame() >= 0)
                drawTile(special->Frame(), column, row);
        }
}

// Stela and computer stand on 8-pixel collider cells, the chest on 16-pixel tiles.
void Room::DrawFixtures(SpriteBatch& spriteBatch, Point scene) const {
    const Texture2D* texture = TextureOf(_textureId, TextureType::Tileset);
    const int tileset = LevelTileset();
    if (!texture || tileset < 0) return;
    const auto t = size_t(tileset);
    if (HasStela())
        if (const Rectangle* frame = FrameAt(&Textures().RoomStelaRectangles()[t], _currentStelaFrame))
            DrawAt(spriteBatch, *texture, *frame, scene.X + ColliderSize * _stelaX, scene.Y + ColliderSize * _stelaY);
    if (_computerX >= 0 && _computerY >= 0) {
        const FrameList* list = ListAt(Textures().RoomComputerRectangles()[t], _isComputerAlive ? 0 : 1);
        if (const Rectangle* frame = FrameAt(list, _currentComputerFrame))
            DrawAt(spriteBatch, *texture, *frame, scene.X + ColliderSize * _computerX,
                   scene.Y + ColliderSize * _computerY);
    }
    // A chest whose first tile lies past the room's edge shows nowhere on its field.
    if (_chestX >= 0 && _chestY >= 0 && _chestX < RoomTileWidth && _chestY < RoomTileHeight &&
        _chestState != ChestState::None) {
        const FrameList* list = ListAt(Textures().RoomChestRectangles()[t], size_t(_chestState));
        if (const Rectangle* frame = FrameAt(list, _currentChestFrame))
            DrawAt(spriteBatch, *texture, *frame, scene.X + TileSize * _chestX, scene.Y + TileSize * _chestY);
    }
}

void Room::DrawNPC(SpriteBatch& spriteBatch, Point scene) const {
    const NPCType npc = GetNPCType();
    const Texture2D* texture = TextureOf(_textureId, TextureType::Doors);
    if (npc == NPCType::None || !texture) return;
    const GameStates& state = GameStates::Instance();
    NPCPlace place;
    switch (_type) {
        case RoomType::Hub: place = {{HubNPCPictureX, HubNPCPictureY}, {0, 0}, {280, 160}, state.CanHubNPCTalk(), true}; break;
        case RoomType::Spawn: {
            const int x = SpawnHelpNPCX(), y = SpawnHelpNPCY();
            place = {{x + FixedPlaces::HelpPicture.X, y + FixedPlaces::HelpPicture.Y}, {0, 0}, {x + 16, y - 4},
                     state.CanHelpNPCTalk(), true};
            break;
        }
        case RoomType::Boss:
            place = {{BossNPCX + FixedPlaces::BossNPCPicture.X, BossNPCY() + FixedPlaces::BossNPCPicture.Y}, {0, 0},
                     {168, BossNPCY() - 16}, true, false};
            break;
        default: {
            // A normal shop whose merchant stood aside still asks the first merchant's question.
            const bool mayTalk = _shopType == ShopType::Weapon   ? state.CanMerchant2NPCTalk()
                                 : _shopType == ShopType::Cursed ? state.CanMerchant3NPCTalk()
                                                                 : state.CanMerchantNPCTalk();
            const int y = ShopNPCY();
            place = {{ShopNPCX + FixedPlaces::ShopPicture.X, y + FixedPlaces::ShopPicture.Y}, {256, y - 40},
                     {248, y - 24}, mayTalk, true};
            break;
        }
    }
    if (!UpdateSeams().Dialog->IsHidden()) place.MayTalk = false;  // nobody talks over a conversation

    if (const Rectangle* body = FrameAt(Textures().GetNPCFrames(npc, GetNPCPart()), _currentNPCFrame))
        DrawAt(spriteBatch, *texture, *body, scene.X + place.Body.X, scene.Y + place.Body.Y);
    if (place.HasDrone)
        if (const Rectangle* drone = FrameAt(Textures().GetNPCFrames(npc, NPCPartType::Drone), _currentNPCDroneFrame))
            DrawAt(spriteBatch, *texture, *drone, scene.X + place.Drone.X, scene.Y + place.Drone.Y);
    if (!place.MayTalk) return;
    if (const Rectangle* prompt = FrameAt(&Textures().NPCCanTalkRectangles(), _currentNPCPromptFrame))
        DrawAt(spriteBatch, *texture, *prompt, scene.X + place.Prompt.X - prompt->Width / 2,
               scene.Y + place.Prompt.Y - prompt->Height / 2);
}

void Room::DrawUpgradeTower(SpriteBatch& spriteBatch, Point scene) const {
    if (_upgradeTowerState == UpgradeTowerState::None || _textureId == GameSettings::HubTileset) return;
    const Texture2D* texture = TextureOf(_textureId, TextureType::Doors);
    if (!texture) return;
    const bool full = _type == RoomType::Upgrade;
    const auto& table = full ? Textures().UpgradeTowerFrames() : Textures().MiniUpgradeTowerFrames();
    const auto state = size_t(_upgradeTowerState);
    if (state >= table.size()) return;
    if (const Rectangle* frame = FrameAt(&table[state], _currentTowerFrame))
        DrawAt(spriteBatch, *texture, *frame, scene.X + (full ? UpgradeTowerX : MiniUpgradeTowerX),
               scene.Y + (full ? UpgradeTowerY : MiniUpgradeTowerY));
}

// The meters rise with the blood given, by up to 12 pixels; a sink that asks for nothing counts as full.
void Room::DrawSink(SpriteBatch& spriteBatch, Point scene) const {
    if (_type != RoomType::Sink) return;
    const Texture2D* texture = TextureOf(_textureId, TextureType::Doors);
    if (!texture) return;
    const GameStates& state = GameStates::Instance();
    const float fill = state.SinkRequirement() > 0
                           ? std::clamp(float(state.CurrentSinkValue()) / float(state.SinkRequirement()), 0.0f, 1.0f)
                           : 1.0f;
    const int level = int(fill * 12.0f);
    const Rectangle sink = Textures().SinkRectangle();
    const FrameList& meters = Textures().SinkMeterRectangles();
    const int left = scene.X + (FieldWidth - sink.Width) / 2;
    const int meterY = scene.Y + FieldHeight - sink.Height + 53 - level;
    if (const Rectangle* a = FrameAt(&meters, _currentSinkMeterFrame)) {
        DrawAt(spriteBatch, *texture, *a, left + 8, meterY);
        // The second meter runs half a cycle behind the first.
        const size_t b = (size_t(_currentSinkMeterFrame) + meters.size() / 2) % meters.size();
        DrawAt(spriteBatch, *texture, meters[b], left + 152, meterY);
    }
    DrawAt(spriteBatch, *texture, sink, left, scene.Y + FieldHeight - sink.Height);
}

void Room::DrawPortal(SpriteBatch& spriteBatch, Point scene) const {
    if (_portalState != BossPortalState::Appearing && _portalState != BossPortalState::Idle) return;
    const Texture2D* texture = TextureOf(_textureId, TextureType::Doors);
    if (!texture) return;
    const Rectangle* frame = FrameAt(&Textures().BossPortalFrames()[size_t(_portalState)], _currentPortalFrame);
    if (!frame) return;
    Rectangle source = *frame;
    if (GameStates::Instance().IsPostGame()) source.Y += 432;  // the post-game portal lies below the other
    DrawAt(spriteBatch, *texture, source, scene.X + BossPortalX, scene.Y + _bossPortalY);
}

// The hub scenery goes on past both sides of the play field.
void Room::DrawHubWings(SpriteBatch& spriteBatch, Point scene) const {
    if (_textureId != GameSettings::HubTileset || _roomId != 0) return;
    const Texture2D* texture = TextureOf(_textureId, TextureType::Tileset);
    const FrameList& parts = Textures().HubPartsFrames();
    if (!texture || parts.size() < 2) return;
    DrawAt(spriteBatch, *texture, parts[0], scene.X - parts[0].Width, scene.Y + parts[0].Y);
    DrawAt(spriteBatch, *texture, parts[1], scene.X + FieldWidth, scene.Y + parts[1].Y);
}

void Room::DrawOverlay(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    if (_textureId != GameSettings::HubTileset)
        for (const Door* door : {&_northDoor, &_eastDoor, &_southDoor, &_westDoor})
            door->DrawOverlay(spriteBatch, scenePosition, _textureId);
    DrawDropTooltips(spriteBatch, scenePosition);
}

// Last to first, the drop the player touches after the others so that it shows on top.
void Room::DrawDrops(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    const DropList& drops = GetDrops();
    for (bool touched : {false, true})
        for (size_t i = drops.size(); i-- > 0;)
            if (drops[i] && drops[i]->IsAlive() && drops[i]->IsTouchByPlayer() == touched)
                drops[i]->Draw(spriteBatch, scenePosition);
}

void Room::DrawDropTooltips(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    for (const auto& drop : GetDrops())
        if (drop && drop->IsAlive()) drop->DrawTooltip(spriteBatch, scenePosition);
}

void Room::DrawLevelOverlay(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    const Point scene(int(scenePosition.X), int(scenePosition.Y));
    if (GameStates::Instance().Tileset() == GameSettings::HubTileset) {
        DrawHubWater(spriteBatch, scene);
        return;
    }
    if (_type != RoomType::Sink) return;
    const Texture2D* texture = TextureOf(_textureId, TextureType::Doors);
    if (const Rectangle* water = FrameAt(&Textures().SinkWaterRectangles(), _currentSinkWaterFrame); texture && water)
        DrawAt(spriteBatch, *texture, *water, scene.X + (FieldWidth - water->Width) / 2,
               scene.Y + FieldHeight - water->Height);
}

// Room 0 has the water below the play field down to the canvas's bottom edge; the hub's other rooms show the
// same water hanging from the top, mirrored, and their side pieces run on down to the bottom edge.
void Room::DrawHubWater(SpriteBatch& spriteBatch, Point scene) const {
    const Texture2D* texture = TextureOf(_textureId, TextureType::Tileset);
    const FrameList& parts = Textures().HubPartsFrames();
    const Rectangle* water = FrameAt(&parts, _currentWaterFrame);
    if (!texture || !water || parts.size() < 3) return;
    const Rectangle w = *water, p = parts[2];
    const bool below = _roomId <= 0;
    const SpriteEffects flipV = SpriteEffects::FlipVertically, both = SpriteEffects::FlipBoth;

    // The body is the surface's first pixel column, from 6 pixels down, stretched over the whole width.
    const int bodyHeight = w.Height - 6;
    const Rectangle body(w.X, w.Y + 6, 1, bodyHeight);
    if (below) {
        const int top = scene.Y + FieldHeight - bodyHeight;
        StretchFlipped(spriteBatch, *texture, body, {0, top, CanvasWidth, CanvasHeight - top}, SpriteEffects::None);
        DrawFlipped(spriteBatch, *texture, w, scene.X - 32, scene.Y + FieldHeight - w.Height, SpriteEffects::None);
    } else {
        StretchFlipped(spriteBatch, *texture, body, {0, 0, CanvasWidth, scene.Y + bodyHeight}, flipV);
        DrawFlipped(spriteBatch, *texture, w, scene.X - 32, scene.Y, flipV);
    }
    const int sideY = below ? scene.Y : scene.Y + FieldHeight - p.Height;
    DrawFlipped(spriteBatch, *texture, p, 0, sideY, below ? SpriteEffects::None : flipV);
    DrawFlipped(spriteBatch, *texture, p, CanvasWidth - p.Width, sideY, below ? SpriteEffects::FlipHorizontally : both);
    if (below) return;
    const Rectangle edge(p.X, p.Y, p.Width, 1);
    const int edgeTop = scene.Y + FieldHeight, edgeHeight = CanvasHeight - edgeTop;
    StretchFlipped(spriteBatch, *texture, edge, {0, edgeTop, p.Width, edgeHeight}, flipV);
    StretchFlipped(spriteBatch, *texture, edge, {CanvasWidth - p.Width, edgeTop, p.Width, edgeHeight}, both);
}

// The blood sits beside the altar while it idles, swallows the player from its front while activating and
// drains over a wider area while deactivating; settled blood is not drawn.
void Room::DrawUpgradeBlood(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    if (_upgradeBloodState == UpgradeTowerState::None || _textureId == GameSettings::HubTileset) return;
    const Texture2D* texture = TextureOf(_textureId, TextureType::Doors);
    const auto state = size_t(_upgradeBloodState);
    if (!texture || state >= Textures().UpgradeBloodFrames().size()) return;
    const Rectangle* frame = FrameAt(&Textures().UpgradeBloodFrames()[state], _currentBloodFrame);
    if (!frame) return;
    const bool full = _type == RoomType::Upgrade;
    const int x = int(scenePosition.X) + (full ? UpgradeTowerX : MiniUpgradeTowerX);
    const int y = int(scenePosition.Y) + (full ? UpgradeTowerY : MiniUpgradeTowerY);
    switch (_upgradeBloodState) {
        case UpgradeTowerState::Idle: DrawAt(spriteBatch, *texture, *frame, x + 8, y - frame->Height); break;
        case UpgradeTowerState::Activating: DrawAt(spriteBatch, *texture, *frame, x - 5, y - frame->Height); break;
        case UpgradeTowerState::Deactivating:
            DrawAt(spriteBatch, *texture, *frame, x - 21, y - frame->Height - 14);
            break;
        default: break;
    }
}

}  // namespace qv
