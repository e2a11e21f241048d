// The room's per-step update: the counters of its animated fixtures, its doors and special tiles, the upgrade
// altar, the boss portal, the challenge payout and the delayed ending prompt; and the few operations that
// other systems call into that state (altar, hub bells, background blink).
#include <span>

#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "gfx/TextureManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

const WorldAtlas& Atlas() { return TextureManager::Instance(); }

// An animation's clock: the step's seconds pile up and, once they reach the frame time, one frame's worth is
// taken off and the caller advances one frame. Never more than one frame per step; the rest is kept.
bool FrameDue(float& timer, float gameTime, float frameTime) {
    timer += gameTime;
    if (timer < frameTime) return false;
    timer -= frameTime;
    return true;
}

// The next frame of a looping list; a list without frames keeps frame 0 rather than dividing by zero.
int NextFrame(int frame, size_t count) { return count == 0 ? 0 : int((size_t(frame) + 1) % count); }

// Per-tileset tables are indexed by the level's tileset; outside 0 to 7 there is nothing to show.
bool IsTileset(int tileset) { return tileset >= 0 && tileset < WorldAtlas::TilesetCount; }

void ShakeForAltar() {
    ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration,
                                         ScreenShakeType::GameplayScene, Vector2::Zero(), nullptr);
}

}  // namespace

const RoomUpdateSeams& Room::UpdateSeams() const {
    return _services->Update ? *_services->Update : RoomUpdateSeams::Game();
}

bool Room::IsGreedBossRoom() const {
    return _type == RoomType::Boss && _textureId == GameSettings::WarpTilesetBis &&
           _roomId == GameSettings::GreedBossRoomId;
}

bool Room::ShowsNPC() const {
    return (_type == RoomType::Hub && _roomId == 0) || _type == RoomType::Shop ||
           (_type == RoomType::Spawn && _hasHelpNPC) || (IsGreedBossRoom() && Live().World->IsGreedBlocking());
}

NPCType Room::GetNPCType() const {
    if (!ShowsNPC()) return NPCType::None;
    switch (_type) {
        case RoomType::Hub: return NPCType::Hub;
        case RoomType::Spawn: return NPCType::Help;
        case RoomType::Boss: return NPCType::Merchant;
        default: break;
    }
    if (_shopType == ShopType::Weapon) return NPCType::Merchant2;
    if (_shopType == ShopType::Cursed) return NPCType::Merchant3;
    // Once the greed boss is beaten, and in the last world, the merchant of an ordinary shop stands aside for
    // whichever of the other two does not keep this level's special shop.
    if (_textureId == GameSettings::WarpTilesetBis || GameStates::Instance().HasBeatGreedBoss())
        return Live().World->CurrentSpecialShop() == ShopType::Cursed ? NPCType::Merchant2 : NPCType::Merchant3;
    return NPCType::Merchant;
}

NPCPartType Room::GetNPCPart() const {
    bool sleeping = GetNPCType() == NPCType::Hub && GameStates::Instance().GetHubNPCState() == HubNPCState::Sleeping;
    return sleeping ? NPCPartType::Sleeping : NPCPartType::NPC;
}

void Room::Update(float gameTime, float nonFreezedGameTime, int /*miniBossCount: the locks took it*/,
                  int beatenMiniBoss) {
    UpdateBackgroundBlink(nonFreezedGameTime);
    UpdateDoors(gameTime, beatenMiniBoss);
    UpdateHubWater(gameTime);
    UpdateSink(gameTime);
    UpdateSpecialTiles(gameTime);
    UpdateNPC(gameTime);
    UpdateHubBackground(gameTime);
    if (_upgradeTowerState != UpgradeTowerState::None) {
        UpdateUpgradeTower(gameTime);
        UpdateUpgradeBlood(gameTime);
    }
    UpdatePortal(gameTime);
    UpdateDrops(gameTime);
    UpdateChallengePayout(gameTime);
    UpdateComputer(gameTime);
    UpdateStela(gameTime);
    UpdateChest(gameTime);
    UpdateEndingPrompt(gameTime);
}

// A blink shows two frames; the next even frame is the start of another kind, so reaching it ends this one.
void Room::UpdateBackgroundBlink(float nonFreezedGameTime) {
    if (_currentHitBlinkFrame < 0) return;
    if (!FrameDue(_currentHitBlinkFrameTime, nonFreezedGameTime, _hitBlinkFrameTime)) return;
    ++_currentHitBlinkFrame;
    if (_currentHitBlinkFrame % 2 == 0) _currentHitBlinkFrame = -1;
}

void Room::UpdateDoors(float gameTime, int beatenMiniBoss) {
    for (Door* door : {&_northDoor, &_eastDoor, &_southDoor, &_westDoor})
        door->Update(gameTime, _collisions, beatenMiniBoss, *this);
}

// Entries 0 to 2 of the hub's parts are its side pieces, not water: the loop restarts at 3.
void Room::UpdateHubWater(float gameTime) {
    if (_textureId != GameSettings::HubTileset) return;
    if (!FrameDue(_currentWaterFrameTime, gameTime, _waterFrameTime)) return;
    if (++_currentWaterFrame >= int(Atlas().HubPartsFrames().size())) _currentWaterFrame = 3;
}

void Room::UpdateSink(float gameTime) {
    if (_type != RoomType::Sink) return;
    if (FrameDue(_currentSinkWaterFrameTime, gameTime, _sinkWaterFrameTime))
        _currentSinkWaterFrame = NextFrame(_currentSinkWaterFrame, Atlas().SinkWaterRectangles().size());
    if (FrameDue(_currentSinkMeterFrameTime, gameTime, _sinkMeterFrameTime))
        _currentSinkMeterFrame = NextFrame(_currentSinkMeterFrame, Atlas().SinkMeterRectangles().size());
    const GameStates& state = GameStates::Instance();
    if (state.CurrentSinkValue() < state.SinkRequirement()) return;
    if (!FrameDue(_currentSinkBoilParitlceTime, gameTime, _sinkBoilParticleTime)) return;
    // A full sink boils: bubbles rise from a random point of its surface. Draw order: x, y, speed, flip.
    constexpr int BoilParticle = 165;
    Randomizer& random = *_services->Random;
    float r1 = random.NextFloat(), r2 = random.NextFloat(), r3 = random.NextFloat();
    SpriteEffects flip = random.NextBool() ? SpriteEffects::FlipHorizontally : SpriteEffects::None;
    UpdateSeams().Particles->AddCommon(BoilParticle, {116.0f + 104.0f * r1, 240.0f - 16.0f * r2},
                                       {0.0f, -9.6f + 0.7f * r3}, false, 0.0f, flip, 0.0f);
}

// Traps stand down only when the room's own waves and the enemy pool agree the fight is over.
bool Room::AreTrapsDisarmed() const { return IsRoomCleared() && Live().ActivePool->IsReallyCleared(); }

// Every tile of an object shares one properties instance; the tick-tock, which flips once per update, lets
// that instance advance on its first tile's call and skip the others of the same update.
void Room::UpdateSpecialTiles(float gameTime) {
    const bool cleared = AreTrapsDisarmed();
    for (int column = 0; column < RoomTileWidth; ++column)
        for (int row = 0; row < RoomTileHeight; ++row) {
            const auto& tile = _specialTiles[size_t(row * RoomTileWidth + column)];
            if (!tile) continue;
            tile->Properties()->Update(gameTime, cleared, SpecialTileObjectCenter(column, row, tile->Range()),
                                       _updateTickTock);
        }
    _updateTickTock = !_updateTickTock;
}

// The talk prompt rests on its first frame for two seconds, then runs through the others quickly.
void Room::UpdateNPC(float gameTime) {
    if (!ShowsNPC()) return;
    const NPCType npc = GetNPCType();
    if (const FrameList* body = Atlas().GetNPCFrames(npc, GetNPCPart()); body && !body->empty())
        if (FrameDue(_currentNPCFrameTime, gameTime, _NPCFrameTime))
            _currentNPCFrame = NextFrame(_currentNPCFrame, body->size());
    if (const FrameList* drone = Atlas().GetNPCFrames(npc, NPCPartType::Drone); drone && !drone->empty())
        if (FrameDue(_currentNPCDroneFrameTime, gameTime, _NPCFrameTime))
            _currentNPCDroneFrame = NextFrame(_currentNPCDroneFrame, drone->size());
    const float interval = _currentNPCPromptFrame == 0 ? _npcPromptFirstFrameTime : _npcPromptFrameTime;
    if (FrameDue(_currentNPCPromptFrameTime, gameTime, interval))
        _currentNPCPromptFrame = NextFrame(_currentNPCPromptFrame, Atlas().NPCCanTalkRectangles().size());
}

void Room::UpdateHubBackground(float gameTime) {
    if (_textureId != GameSettings::HubTileset || _roomId <= 0) return;
    if (FrameDue(_currentBackgroundFrameTime, gameTime, _backgroundFrameTime))
        _currentBackgroundFrame = (_currentBackgroundFrame + 1) % _backgroundFrameCount;
}

namespace {

// Activating and Deactivating play once and settle; the other states loop.
UpgradeTowerState Settled(UpgradeTowerState state) {
    if (state == UpgradeTowerState::Activating) return UpgradeTowerState::Activated;
    if (state == UpgradeTowerState::Deactivating) return UpgradeTowerState::Deactivated;
    return state;
}

size_t FrameCountOf(const std::array<FrameList, 5>& table, UpgradeTowerState state) {
    auto index = size_t(state);
    return index < table.size() ? table[index].size() : 0;
}

}  // namespace

void Room::UpdateUpgradeTower(float gameTime) {
    if (!FrameDue(_currentTowerFrameTime, gameTime, _upgradeFrameTime)) return;
    const auto& table = _type == RoomType::Upgrade ? Atlas().UpgradeTowerFrames() : Atlas().MiniUpgradeTowerFrames();
    _currentTowerFrame = NextFrame(_currentTowerFrame, FrameCountOf(table, _upgradeTowerState));
    if (_currentTowerFrame == 0) _upgradeTowerState = Settled(_upgradeTowerState);
}

// The blood swallows the player on its fourth frame and opens the choice on its tenth; the Activated blood
// has no frames and stays still.
void Room::UpdateUpgradeBlood(float gameTime) {
    if (!FrameDue(_currentBloodFrameTime, gameTime, _upgradeFrameTime)) return;
    if (size_t count = FrameCountOf(Atlas().UpgradeBloodFrames(), _upgradeBloodState); count > 0)
        _currentBloodFrame = NextFrame(_currentBloodFrame, count);
    if (_currentBloodFrame == 0) {
        _upgradeBloodState = Settled(_upgradeBloodState);
        return;
    }
    if (_upgradeBloodState != UpgradeTowerState::Activating) return;
    IRoomWorld& world = *Live().World;
    if (_currentBloodFrame == _upgradeBloodPlayerDisappearFrame) {
        if (IRoomUpdatePlayer* player = world.Player()) player->StartUpgrade();
    } else if (_currentBloodFrame == _upgradeUIStartFrame) {
        world.PopUpgradeUI(false);
    }
}

void Room::UpdatePortal(float gameTime) {
    if (_portalState == BossPortalState::Hidden) return;
    _currentPortalFrameTime += gameTime;
    if (_portalState == BossPortalState::PreAppearing) {
        if (_currentPortalFrameTime < _portalTimeBeforeAppearing) return;
        _currentPortalFrameTime = 0;
        _currentPortalFrame = 0;
        _portalState = BossPortalState::Appearing;
        _services->Sound->Play(GameStates::Instance().IsPostGame() ? SoundEvent::HubRootPortalOpen
                                                                   : SoundEvent::HubPortalOpen);
        return;
    }
    if (_currentPortalFrameTime < _portalFrameTime) return;
    _currentPortalFrameTime -= _portalFrameTime;
    auto state = size_t(_portalState);
    size_t count = state < Atlas().BossPortalFrames().size() ? Atlas().BossPortalFrames()[state].size() : 0;
    _currentPortalFrame = NextFrame(_currentPortalFrame, count);
    if (_portalState == BossPortalState::Appearing && _currentPortalFrame == 0) {
        _portalState = BossPortalState::Idle;
        FinishPortalAppearing();
    }
}

// The fight is over once the portal stands: the tutorial takes over in its own world; in the fifth world the
// end of the main game is announced; and one door opens, as after any battle.
void Room::FinishPortalAppearing() {
    const GameStates& state = GameStates::Instance();
    if (state.Tileset() == GameSettings::TutorialTileset) {
        UpdateSeams().Tutorial->FinishCombat();
        return;
    }
    if (state.Tileset() == GameSettings::WarpTileset &&
        (!state.IsPostGame() || state.PostGameWorld6() == PostGameOptionType::Disabled))
        Live().World->ShowEndMessage(false);
    UnlockNextDoor();
}

void Room::UpdateDrops(float gameTime) {
    if (!_drops) return;
    for (const auto& drop : *_drops)
        if (drop && drop->IsAlive()) drop->Update(gameTime, *this, *_drops);
}

// Coins leave the chest 2 + 2 + 1 at a time every 0.02 s; when the payout time is over, the rest at once.
void Room::UpdateChallengePayout(float gameTime) {
    if (_currentTotalChallengeMoneyTime <= 0) return;
    _currentTotalChallengeMoneyTime -= gameTime;
    if (_currentTotalChallengeMoneyTime <= 0) {
        DropMoney(0);
        Live().World->ShouldCashIn();
        return;
    }
    if (!FrameDue(_currentChallengeMoneyTime, gameTime, _challengeMoneyTime)) return;
    DropMoney(2);
    DropMoney(2);
    DropMoney(1);
}

// The terminal waits one to five seconds, glitches once through its frames, and waits again.
void Room::UpdateComputer(float gameTime) {
    if (_computerX < 0 || _computerY < 0) return;
    if (_currentComputerTimeBeforeGlitch > 0) {
        _currentComputerTimeBeforeGlitch -= gameTime;
        return;
    }
    if (!FrameDue(_currentComputerFrameTime, gameTime, _computerFrameTime)) return;
    const int tileset = GameStates::Instance().Tileset();
    size_t count = 0;
    if (IsTileset(tileset)) {
        const auto& lists = Atlas().RoomComputerRectangles()[size_t(tileset)];
        if (size_t list = _isComputerAlive ? 0 : 1; list < lists.size()) count = lists[list].size();
    }
    _currentComputerFrame = NextFrame(_currentComputerFrame, count);
    if (_currentComputerFrame == 0)
        _currentComputerTimeBeforeGlitch =
            _minComputerTimeBeforeGlitch +
            (_maxComputerTimeBeforeGlitch - _minComputerTimeBeforeGlitch) * _services->Random->NextFloat();
}

void Room::UpdateStela(float gameTime) {
    if (!HasStela() || !FrameDue(_currentStelaFrameTime, gameTime, _stelaFrameTime)) return;
    const int tileset = GameStates::Instance().Tileset();
    size_t count = IsTileset(tileset) ? Atlas().RoomStelaRectangles()[size_t(tileset)].size() : 0;
    _currentStelaFrame = NextFrame(_currentStelaFrame, count);
}

void Room::UpdateChest(float gameTime) {
    if (_chestX < 0 || _chestY < 0 || _chestState == ChestState::None) return;
    if (!FrameDue(_currentChestFrameTime, gameTime, _chestFrameTime)) return;
    const int tileset = GameStates::Instance().Tileset();
    size_t count = 0;
    if (IsTileset(tileset)) {
        const auto& lists = Atlas().RoomChestRectangles()[size_t(tileset)];
        if (auto state = size_t(_chestState); state < lists.size()) count = lists[state].size();
    }
    _currentChestFrame = NextFrame(_currentChestFrame, count);
    if (_currentChestFrame != 0) return;
    if (_chestState == ChestState::Activating) _chestState = ChestState::Activated;
    else if (_chestState == ChestState::Opening) _chestState = ChestState::Opened;
}

void Room::UpdateEndingPrompt(float gameTime) {
    if (_currentTimeBeforeEnding <= 0 || !_hasAskedEnding) return;
    _currentTimeBeforeEnding -= gameTime;
    if (_currentTimeBeforeEnding <= 0) Live().World->ShowEndMessage(true);
}

void Room::ActivateUpgrade() {
    if (_upgradeBloodState != UpgradeTowerState::Idle) return;
    _upgradeTowerState = _upgradeBloodState = UpgradeTowerState::Activating;
    _currentTowerFrame = _currentBloodFrame = 0;
    _currentTowerFrameTime = _currentBloodFrameTime = 0;
    ShakeForAltar();
    TouchAllSpecialTiles();
    Live().World->ActivateUpgrade();
    _services->Sound->Play(SoundEvent::AltarActivate);
}

void Room::DeactivateUpgrade() {
    _upgradeTowerState = _upgradeBloodState = UpgradeTowerState::Deactivating;
    _currentTowerFrame = _currentBloodFrame = 0;
    _currentTowerFrameTime = _currentBloodFrameTime = 0;
    if (IRoomUpdatePlayer* player = Live().World->Player()) player->FinishUpgrade();
    ShakeForAltar();
    TouchAllSpecialTiles();
}

// A bell stands as a column of tiles; every tile of that column follows the skill at the bell's place in the
// skill order. The positions come from the tuning table, so a place outside the room is skipped.
void Room::InitHubBells() {
    const GameSettings& settings = GameSettings::Instance();
    const auto& positions = settings.SkillBellPositions();
    const auto& order = settings.SkillOrder();
    const SkillType owned = GameStates::Instance().Skills();
    auto cellAt = [](int column, int row) -> int {
        if (column < 0 || column >= RoomTileWidth || row < 0 || row >= RoomTileHeight) return -1;
        return row * RoomTileWidth + column;
    };
    for (size_t i = 0; i < positions.size() && i < order.size(); ++i) {
        const Point bell = positions[i];
        const int cell = cellAt(bell.X, bell.Y);
        if (cell < 0 || !_specialTiles[size_t(cell)]) continue;
        const bool enabled = Any(order[i] & owned);
        const SpecialTileCells cells = ObjectCells(bell.X, bell.Y, _specialTiles[size_t(cell)]->Range());
        for (int row = cells.Top; row < cells.Bottom; ++row) {
            const int part = cellAt(bell.X, row);
            if (part >= 0 && _specialTiles[size_t(part)]) _specialTiles[size_t(part)]->Properties()->SetIsEnabled(enabled);
        }
    }
}

void Room::BlinkBackground(BackgroundBlinkType blink) {
    if (blink == BackgroundBlinkType::LowHP && !UserPreferences::Instance().LowHealth()) return;
    _currentHitBlinkFrameTime = 0;
    _currentHitBlinkFrame = int32_t(blink);
}

}  // namespace qv
