// The altar's offers: drawn when the altar wakes, shown over the stopped music with a random one highlighted,
// rerolled for HP with the right skill, and taken with select. The choice has no cancel: it closes only by taking
// an offer. The tutorial's altar shows the same choice but gives a skill point, once per save.
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "app/Vector2Extensions.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// The comparisons are strict, so a stick at exactly 0.8 doesn't count. A tilt must pass the
// threshold, then drop back, before it moves the highlight again.
constexpr float StickThreshold = 0.8f;
constexpr int SkillPointCoin = 4, ShowCoin = 0;
constexpr int MinShowCoins = 8, MaxShowCoins = 12;  // 8 to 11

// The coins fly up in a fan, from about 30 to about 160 degrees above the horizontal (y points down).
Vector2 FanDirection(Vector2 base, Randomizer& random) {
    // Rotation keeps the length of base, so the caller sets the strength through it. A random
    // value of 0.5 gives -0.5236 - 1.1345 = -1.658 radians, about 95 degrees and so nearly
    // straight up.
    return Vector2Extensions::Rotate(base, -0.5236f - 2.269f * random.NextFloat());
}

}  // namespace

// Lets callers of the seam reach the manager's own altar code. Being nested, it may call private
// members; it holds a plain reference and is owned by that same manager.
class WorldManager::OwnUpgradeOffers final : public UpgradeOffersSeam {
public:
    explicit OwnUpgradeOffers(WorldManager& world) : _world(world) {}
    void UpdateUpgradeInput() override { _world.UpdateUpgradeInput(); }

private:
    WorldManager& _world;
};

void WorldManager::AdoptOwnUpgradeOffers() {
    // A link supplied from elsewhere wins, and a second call changes nothing. The manager owns the
    // object, while the link is only a borrowed pointer to it.
    if (_links.Upgrades != nullptr) return;
    _ownUpgradeOffers = std::make_unique<OwnUpgradeOffers>(*this);
    _links.Upgrades = _ownUpgradeOffers.get();
}

int WorldManager::OfferCount() const {
    // Counts up to the first None, so offers must be packed at the front: two offers followed by
    // None give 2, and an offer behind a None would be out of reach.
    int count = 0;
    while (size_t(count) < _availableUpgrades.size() && _availableUpgrades[size_t(count)] != UpgradeType::None) ++count;
    return count;
}

void WorldManager::ActivateUpgrade() {
    const qv::Room* room = Room();
    const bool upgradeRoom = room && room->Type() == RoomType::Upgrade;
    // Cleared first, so slots the rules leave unwritten read as None and no earlier offer lingers.
    std::fill(_availableUpgrades.begin(), _availableUpgrades.end(), UpgradeType::None);
    _links.UpgradeRules->GetDroppableUpgrades(_availableUpgrades, false, upgradeRoom);
    _links.Sound->Stop(_upgradeIdleSound);
    _upgradeIdleSound = EventInstance{};
}

void WorldManager::PopUpgradeUI(bool reroll) {
    _showingUpgrades = true;
    // Drawn from the current count, so the offers must be filled in before this is called. It runs
    // on a reroll too, since the old index may not fit the new list.
    _selectedUpgrade = _services.Random->Next(OfferCount());
    _links.Panels->SetSelectedUpgrade(_selectedUpgrade);
    _links.Panels->PopUpgradeUI(reroll);
    if (reroll) return;  // the menu loop goes on and the music stays stopped
    _upgradeMenuSound = _links.Sound->PlayInstance(SoundEvent::AltarMenuLoop);
    _links.Sound->StopMusic();
}

void WorldManager::UpdateUpgradeInput() {
    // Sampled into locals because CancelGameplayInput runs at the end, and the previous-state
    // flags must record what was really pressed.
    const bool left = _input.MoveDirection.X < -StickThreshold, right = _input.MoveDirection.X > StickThreshold;
    const bool select = _input.Select, option = _input.Option;
    const bool tutorial = _services.States->Tileset() == TutorialTileset;
    const int count = OfferCount();
    HubPanelsSeam& panels = *_links.Panels;

    // One action per update, in the order left, right, reroll, select. Each needs a fresh press,
    // so holding a direction moves one step. At either end the test fails and falls through, so
    // select still works with the stick held.
    if (left && !_prevUpgradeLeft && _selectedUpgrade >= 1 && !tutorial) {
        panels.SetSelectedUpgrade(--_selectedUpgrade);
        _links.Sound->Play(SoundEvent::AltarMenuScroll);
    } else if (right && !_prevUpgradeRight && _selectedUpgrade < count - 1 && !tutorial) {
        panels.SetSelectedUpgrade(++_selectedUpgrade);
        _links.Sound->Play(SoundEvent::AltarMenuScroll);
    } else if ((option && !_prevUpgradeOption && !_mustReleaseOptionButton) ||
               (select && _input.SelectFromMouse && !_prevUpgradeSelect && !_mustReleaseSelectButton &&
                panels.IsUpgradeRerollHighlighted())) {
        // In the tutorial the request is swallowed: a click on the highlighted reroll neither
        // rerolls nor takes the offer.
        if (!tutorial) RequestReroll(option, select);
    } else if (select && !_prevUpgradeSelect && !_mustReleaseSelectButton) {
        AcquireUpgrade();
        _mustReleaseSelectButton = true;
    }

    // Updated whichever branch ran, otherwise a held button would count as a new press next time.
    _prevUpgradeLeft = left;
    _prevUpgradeRight = right;
    _prevUpgradeSelect = select;
    _prevUpgradeOption = option;
    CancelGameplayInput(true);
}

// A reroll costs HP and never leaves the player at the cost or below.
void WorldManager::RequestReroll(bool option, bool select) {
    GameStates& states = *_services.States;
    const qv::Room* room = Room();
    const bool upgradeRoom = room && room->Type() == RoomType::Upgrade;
    // Without the skill, or away from an upgrade room, the request is ignored silently; only a
    // lack of HP gets a sound and a shake.
    if (!states.HasLetsRoll() || !upgradeRoom) return;
    // Equality is refused as well: with a cost of 2, a player at 2 HP is turned down and one at 3
    // keeps 1.
    if (states.PlayerHP() <= GameSettings::LetsRollCost) {
        _links.Sound->Play(SoundEvent::ItemNoMoney);
        _services.Shaker->ShakeScreen(ScreenShakeForce::SmallForce, ScreenShakeDuration::ShortDuration,
                                      ScreenShakeType::LifeBar, Vector2::Zero(), nullptr);
        return;
    }
    std::fill(_availableUpgrades.begin(), _availableUpgrades.end(), UpgradeType::None);
    _links.UpgradeRules->GetDroppableUpgrades(_availableUpgrades, true, true);
    // The cost is taken straight from HP, not through a hit on the player; the shake, sound and
    // hit sprite below only imitate one.
    states.SetPlayerHP(states.PlayerHP() - GameSettings::LetsRollCost);
    _services.Shaker->ShakeScreen(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration,
                                  ScreenShakeType::EntireScreen, Vector2::Zero(), nullptr);
    _links.Sound->Play(SoundEvent::PlayerGetHit);
    if (_player) HitFeedback(_player->Position(), false);
    PopUpgradeUI(true);
    // Marks the button that asked, so the same press can't trigger another action in the reopened
    // choice.
    if (option) _mustReleaseOptionButton = true;
    if (select) _mustReleaseSelectButton = true;
}

void WorldManager::AcquireUpgrade() {
    _showingUpgrades = false;
    _links.Sound->Play(SoundEvent::AltarMenuSelect);
    GameStates& states = *_services.States;
    const int tileset = states.Tileset();
    // May be null; the uses below test it first.
    qv::Room* room = Room();

    if (tileset == TutorialTileset) {
        _links.Tutorial->FinishCombat();
        // The flag set at the end of this block makes the gift once per save; later visits only
        // finish the combat and close the choice.
        if (_player && !states.HasFreeSkillPoint()) {
            Randomizer& random = *_services.Random;
            MoneyPoolSeam& coins = _links.Money->Pool();
            const Vector2 at = _player->Position();
            coins.Add(SkillPointCoin, at, FanDirection(Vector2(1, 0), random));
            const int shown = random.Next(MinShowCoins, MaxShowCoins);
            // The shorter base vector gives these coins three quarters of the skill point's
            // starting vector.
            for (int i = 0; i < shown; ++i) coins.Add(ShowCoin, at, FanDirection(Vector2(0.75f, 0), random));
            _hasCashedIn = false;  // the skill point is credited once it lands
            states.SetHasFreeSkillPoint();
        }
    } else if (_selectedUpgrade >= 0 && _selectedUpgrade < OfferCount()) {
        // An altar whose pool ran dry offers nothing: taking "nothing" gives nothing.
        const UpgradeType offer = _availableUpgrades[size_t(_selectedUpgrade)];
        const bool upgradeRoom = room && room->Type() == RoomType::Upgrade;
        // Stays empty without a level, and GiveUpgrade then gets a null pointer, as it does for a
        // missing map or player model.
        std::optional<Grid<RoomType>> types;
        if (_level) {
            types.emplace(_level->Width(), _level->Height());
            for (int x = 0; x < _level->Width(); ++x)
                for (int y = 0; y < _level->Height(); ++y) {
                    // Cells without a room become Empty, so the grid covers the full width and
                    // height of the level.
                    const qv::Room* cell = _level->At(x, y).get();
                    types->At(x, y) = cell ? cell->Type() : RoomType::Empty;
                }
        }
        // The cast gives null if the player is absent or is another kind of PlayerSeam.
        auto* body = dynamic_cast<LevelPlayer*>(_player.get());
        states.GiveUpgrade(offer, types ? &*types : nullptr, _map ? &*_map : nullptr, body ? &body->Model() : nullptr,
                           upgradeRoom);
        Unlock(Achievement::QV_ACHIEVEMENT_2);
        if (offer == UpgradeType::InstantGift) _hasCashedIn = false;  // the gift's money is cashed in too
    }

    // From here on the tutorial, a taken offer and an empty altar share the same closing steps, so
    // the choice closes even when nothing was given.
    _links.Battle->Flash(false);
    if (room) room->DeactivateUpgrade();
    _mustReleaseSelectButton = true;
    // Undoes PopUpgradeUI: the menu loop ends and its handle is reset, then the tileset's music,
    // if it has one, replaces what was stopped.
    _links.Sound->Stop(_upgradeMenuSound);
    _upgradeMenuSound = EventInstance{};
    const SoundEvent music = _links.UpgradeRules->TilesetMusic(tileset);
    if (music != SoundEvent::None) _links.Sound->Play(music);
    _links.Sound->SetMusicTransition(0);
    ComputeDistanceFromEnemies();
    SetAmbience(false);
}

}  // namespace qv
