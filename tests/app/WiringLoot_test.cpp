// The game's wiring of the loot and the HUD: the services as the program builds them (the world manager, the HUD,
// the game state, the tuning rules bound by BindGameRunView, the drop links, the boss's and the enemies' links and
// the conversation's services), each called once where the game calls it, with the effect looked for where it
// lands. Only the level itself is put in place by hand: walled rooms in the game's world manager, with the
// game's own player in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "app/Randomizer.h"
#include "app/SystemHelper.h"
#include "bosses/BossWorld.h"
#include "drops/Drop.h"
#include "drops/DropLinks.h"
#include "drops/MoneyManager.h"
#include "enemies/EnemyHitLinks.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/BulletManager.h"
#include "projectiles/ParticleCatalog.h"
#include "platform/BinaryIO.h"
#include "rooms/Room.h"
#include "rooms/RoomRecord.h"
#include "rooms/RoomServices.h"
#include "state/GameStates.h"
#include "story/DialogManager.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"
#include "ui/UIWorldLink.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"
#include "world/WorldStepRig.h"

namespace qv {
namespace {

constexpr Vector2 OpenFloor{200, 120};

class GameWiring : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GameSettings::Initialize(SystemHelper::FilesLocation());
        BindGameRunView();
        ParticleCatalog::Instance().Load();  // first, as at start: the drops' particle ids are checked against it
        BulletCatalog::Instance().Load();
        BulletEmitterCatalog::Instance().Load();
    }
    void SetUp() override {
        Randomizer::Instance().Reseed(7);
        GameStates& state = GameStates::Instance();
        state.WipeSave();
        state.Reset(true);
        state.ToNextLevel(true);  // to the hub, whatever world an earlier test left, then into world 1
        GameStates::DebugStartingTileset = 0;
        state.ToNextLevel(false);
        UIManager::Instance().SetWeapon(false, 0, 0, 0);  // a HUD that knows no weapon yet
    }
    void TearDown() override {
        _probe.Withdraw();
        UIManager::Instance().StopModChoice();
        UIManager::Instance().SetWeapon(false, 0, 0, 0);
        GameStates& state = GameStates::Instance();
        state.WipeSave();
        state.Reset(true);
    }

    // A row of three rooms walled two cells thick; the middle one, of the given type, is the current room, and
    // the game's player stands in it.
    Room& Publish(RoomType type, ShopType shop = ShopType::Normal) {
        Grid<std::unique_ptr<Room>> level(3, 1);
        for (int x = 0; x < 3; ++x) {
            RoomRecord record;
            record.TextureId = 2;
            record.Type = x == 1 ? type : RoomType::Normal;
            record.Shop = x == 1 ? shop : ShopType::Normal;
            for (int row = 0; row < ColliderGridHeight; ++row)
                for (int column = 0; column < ColliderGridWidth; ++column)
                    if (row < 2 || column < 2 || row >= ColliderGridHeight - 2 || column >= ColliderGridWidth - 2)
                        record.Collisions[size_t(row * ColliderGridWidth + column)] = ColliderType::Wall;
            BinaryWriter writer;
            WriteRoomRecord(writer, record);
            BinaryReader reader(writer.Bytes(), "Content/RoomCatalog");
            level.At(x, 0) = std::make_unique<Room>(0, 0, ColliderType::Empty, RoomServices::Game());
            level.At(x, 0)->Load(reader, x + 1);
        }
        Room& room = *level.At(1, 0);
        _probe.Publish(std::move(level), 1, 0, GamePlayerFactory().Create(OpenFloor));
        _probe.SizeLevelGrids();
        return room;
    }

    static Player& Hero() { return dynamic_cast<LevelPlayer&>(*WorldManager::Instance().Player()).Model(); }

    // Real drops of the given items, waiting in the room's list to be launched.
    static std::vector<Drop*> Loot(Room& room, std::initializer_list<DropItemType> items) {
        DropList list;
        std::vector<Drop*> drops;
        for (DropItemType item : items) {
            auto drop = std::make_unique<Drop>(item, Vector2::Zero(), DropState::NotDropped, DropPriceType::Money, false);
            drops.push_back(drop.get());
            list.push_back(std::move(drop));
        }
        room.SetDrops(std::move(list));
        return drops;
    }

    static void Take(Drop& drop) { drop.Touch({1, 0}, CollisionAttackType::CloseRangeSlash); }

    WorldManagerProbe _probe{WorldManager::Instance()};
};

// Where a boss or a mini-boss dies, the room's loot is thrown from that spot; a spot inside a wall is no place
// for a drop.
TEST_F(GameWiring, ABossAndAMiniBossDeathThrowTheRoomsLootFromWhereTheyFell) {
    struct Death {
        RoomType Room;
        void (*Die)(Vector2 at);
    };
    const Death deaths[] = {
        {RoomType::Boss,
         [](Vector2 at) {
             BossWorld& boss = BossWorld::Game();
             if (boss.CanFitDrop(at)) boss.SetItemSpawnPosition(at);
             boss.DropItems();
         }},
        {RoomType::MiniBoss,
         [](Vector2 at) {
             EnemyHitLinks& enemy = EnemyHitLinks::Game();
             enemy.SetItemSpawnPosition(at, Vector2::Zero());
             enemy.DropItems(Vector2::Zero());
         }},
    };
    for (const Death& death : deaths) {
        SCOPED_TRACE(int(death.Room));
        Room& room = Publish(death.Room);
        EXPECT_FALSE(BossWorld::Game().CanFitDrop({20, 120})) << "a spot against the wall took a drop";
        const std::vector<Drop*> loot = Loot(room, {DropItemType::Plus1HP, DropItemType::ComboPlus});
        death.Die(OpenFloor);
        for (const Drop* drop : loot) {
            EXPECT_TRUE(drop->IsDropped()) << "the loot was not thrown";
            EXPECT_EQ(drop->Position(), OpenFloor);
        }
        _probe.Withdraw();
    }
}

// The HUD's ammunition column follows the weapon in hand: the player's own at the start, and one taken from the
// floor.
TEST_F(GameWiring, TheHudShowsTheMagazineOfTheWeaponInHand) {
    Publish(RoomType::Normal);
    Player& hero = Hero();
    ASSERT_GT(hero.MagazineCapacity(), 0) << "the starting weapon has no magazine";
    EXPECT_EQ(UIManager::Instance().AmmoCapacity(), std::min(hero.MagazineCapacity(), UIManager::MaxAmmo));

    DropLinks::Game().Player->SetPlayerWeapon(DropWeaponType::MachineGun, true, true);
    EXPECT_EQ(hero.WeaponIconId(), int32_t(DropWeaponType::MachineGun));
    EXPECT_EQ(UIManager::Instance().AmmoCapacity(), std::min(hero.MagazineCapacity(), UIManager::MaxAmmo));
}

// The items that reload the gun fill the magazine.
TEST_F(GameWiring, ReloadItemsRefillTheMagazine) {
    for (DropItemType item : {DropItemType::FullReload, DropItemType::Plus1HPFullAmmo}) {
        SCOPED_TRACE(int(item));
        Publish(RoomType::Normal);
        GameStates& state = GameStates::Instance();
        state.SetPlayerAmmo(0);
        state.SetPlayerFury(0);
        Drop drop(item, OpenFloor, DropState::Dropped, DropPriceType::Money, false);
        Take(drop);
        ASSERT_TRUE(drop.IsAcquired());
        EXPECT_EQ(state.PlayerAmmo(), Hero().MagazineCapacity());
        _probe.Withdraw();
    }
}

// With three mods installed, the slot the HUD offers takes a fourth one.
TEST_F(GameWiring, AFourthModReplacesTheSlotTheHudOffers) {
    Publish(RoomType::Normal);
    GameStates& state = GameStates::Instance();
    state.SetPlayerWeapon(DropWeaponType::SurgeShotgun, PlayerWeaponMod::Bleeding, PlayerWeaponMod::Phasing,
                          PlayerWeaponMod::Banishing);
    UIManager::Instance().InitModChoice(false);  // as the player does beside a mod it lacks
    ASSERT_EQ(UIManager::Instance().CurrentModChoice(), 0);

    Drop mod(DropItemType::StunningMod, OpenFloor, DropState::Dropped, DropPriceType::Money, false);
    Take(mod);
    EXPECT_TRUE(mod.IsAcquired()) << "the mod could not be taken";
    EXPECT_EQ(state.PlayerWeaponMod1(), PlayerWeaponMod::Stunning);
    EXPECT_EQ(state.PlayerWeaponMod2(), PlayerWeaponMod::Phasing);
}

// A weapon's tooltip shows the catalog's figures of its firing pattern.
TEST_F(GameWiring, AWeaponsTooltipKnowsItsFiringPattern) {
    const int32_t id = GameSettings::Instance().PlayerCompatibleWeapons()[size_t(DropWeaponType::MachineGun)];
    const EmitterModel& model = BulletEmitterCatalog::Instance()[id];
    const std::optional<WeaponStatistics> stats = DropLinks::Game().Drawing->Statistics(DropWeaponType::MachineGun);
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->Magazine, model.MagazineCapacity);
    EXPECT_EQ(stats->Reload, model.BulletPerReload);
    EXPECT_EQ(stats->Speed, BulletEmitterCatalog::Instance().GetWeaponSpeed(model.FuryToReload));
}

// The help character's gifts land in the start room.
TEST_F(GameWiring, TheHelpCharactersGiftsAreThrown) {
    Room& room = Publish(RoomType::Spawn);
    DialogServices::Game().SpawnHelpItems();
    ASSERT_FALSE(room.GetDrops().empty()) << "no gifts";
    for (const auto& gift : room.GetDrops()) EXPECT_TRUE(gift && gift->IsDropped()) << "a gift was not thrown";
}

// Neither a room nor a shop offers the weapon in hand; a reroll in a cursed shop draws from the cursed list,
// whose only health item is the life-bar extension.
TEST_F(GameWiring, TheDropRulesSeeTheWeaponInHandAndTheShop) {
    Publish(RoomType::Normal);
    GameSettings& rules = GameSettings::Instance();
    ASSERT_EQ(GameStates::Instance().Tileset(), 0);
    std::map<DropWeaponType, int> drawn;
    for (int i = 0; i < 300; ++i) ++drawn[rules.GetWeaponDrop(RoomType::Normal, DropWeaponType::Count, DropWeaponType::Count)];
    const DropWeaponType favourite =
        std::max_element(drawn.begin(), drawn.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    DropLinks::Game().Player->SetPlayerWeapon(favourite, true, false);
    for (RoomType where : {RoomType::Normal, RoomType::Shop})
        for (int i = 0; i < 300; ++i)
            ASSERT_NE(rules.GetWeaponDrop(where, DropWeaponType::Count, DropWeaponType::Count), favourite)
                << "the weapon in hand was offered in room type " << int(where);
    _probe.Withdraw();

    Publish(RoomType::Shop, ShopType::Cursed);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(rules.GetShopItemReroll(DropItemType::Plus1HP, DropItemType::Count, false), DropItemType::Max2HP);
}

// The altar's instant gift throws its skill points into the room as coins.
TEST_F(GameWiring, TheInstantGiftThrowsSkillPoints) {
    Publish(RoomType::Normal);
    MoneyPool& coins = MoneyManager::Instance().Pool();
    coins.Clean();
    GameStates::Instance().GiveUpgrade(UpgradeType::InstantGift, nullptr, nullptr, &Hero(), true);
    EXPECT_GT(coins.Count(), 0) << "no skill point was thrown";
    coins.Clean();
}

// The HUD draws the gun's cooldown as the player's gun runs it, and scales the reload gauge to the weapon that
// needs the most fury of those the player may hold.
TEST_F(GameWiring, TheHudReadsTheGunsCooldownAndTheDearestWeaponsFury) {
    Room& room = Publish(RoomType::Normal);
    const IUIWorld& hud = GameUIWorld();
    for (int step = 0; step < 30 && Hero().WeaponCooldown() == 1; ++step)  // the fire button held
        Hero().Update(1.0f / 60, 1.0f / 60, {}, {}, {1, 0}, true, false, false, false, false, false, false, room);
    ASSERT_LT(Hero().WeaponCooldown(), 1) << "the gun never fired";
    EXPECT_EQ(hud.WeaponCooldown(), Hero().WeaponCooldown());
    BulletManager::Instance().Clean();

    const BulletEmitterCatalog& catalog = BulletEmitterCatalog::Instance();
    bool reached = false;
    for (int32_t id : GameSettings::Instance().PlayerCompatibleWeapons()) {
        if (!catalog.Contains(id)) continue;
        EXPECT_GE(hud.MaxFuryToReload(), catalog[id].FuryToReload) << "weapon pattern " << id;
        reached = reached || hud.MaxFuryToReload() == catalog[id].FuryToReload;
    }
    EXPECT_TRUE(reached) << "the gauge's scale is no weapon's fury";
}

}  // namespace
}  // namespace qv
