// The every-room run's judge of the fixed characters and props the player talks to or uses (the help character,
// the merchant, the chest, the altar, the hub's keeper and skill stone, the greed encounter's character, the
// portals): each is touched by the player's own body, let fall onto whatever is under the character's place until
// it stands. A chest's picture, where the game draws it, stands on its floor.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AllRooms.h"
#include "gfx/TextureManager.h"
#include "platform/InputStates.h"
#include "platform/RecordingBackend.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "world/WorldManager.h"

namespace qv::allrooms {

class CharacterJudge {
public:
    static constexpr int PortalLimit = 8 * Second;  // a beaten boss's portal has risen by then
    static constexpr int GreedLimit = 30 * Second;  // the greed encounter's talk is read through by then
    static constexpr int ChestLimit = Second;       // a woken room's chest is drawn by then
    static constexpr int FieldWidth = 336, FieldHeight = 240;  // the room's field, room pixels

    explicit CharacterJudge(RoomRun& run) : _run(run) {}

    static void Design(RoomRun& run, const RoomSource& source, int id) {
        if (run.Tileset == WorldManager::TutorialTileset && id == int(TutorialRoom::Portal))
            run.Designed("the tutorial's exit portal");
        if (source.Chest) run.Designed("chests standing on their floor");
    }

    // Each entry of the room: the greed encounter's talk is to come.
    void Woke() {
        _greedFrames = 0;
        _greedTouched = false;
    }

    // The room's first entry: its chest is judged in the frames drawn next.
    void FirstEntry() { _chestFrames = _run.Current->HasActivableChest() ? 0 : -1; }

    // A frame the game drew: the chest waiting to be judged is found in it by its picture, and its picture must
    // stand on the room's floor where it lands on the room's field.
    void Drew(const RecordingBackend& recorder) {
        if (_chestFrames < 0) return;
        const Room& room = *_run.Current;
        const std::string chest = "the chest at [" + std::to_string(room.ChestX()) + ", " + std::to_string(room.ChestY()) + "]";
        const std::optional<RectangleCollider> picture = ChestPicture(room, recorder.Sprites());
        if (!picture && ++_chestFrames < ChestLimit) return;
        _chestFrames = -1;
        if (!picture) {
            _run.Fail(_run.Source().Where("\"Chest\""), chest + " is drawn nowhere on the room's field in " +
                                                            std::to_string(ChestLimit) + " frames");
            return;
        }
        _run.Judged("chests standing on their floor");
        if (const std::string fault = Stands(*picture); !fault.empty())
            _run.Fail(_run.Source().Where("\"Chest\""), chest + ", its picture drawn at " + At({picture->X, picture->Y}) +
                                                            " " + std::to_string(int(picture->Width)) + "x" +
                                                            std::to_string(int(picture->Height)) + "," + fault);
    }

    // The characters and props of the room, once its fight is over and its other pieces are judged.
    void Start() {
        _characters.clear();
        _character = _drop = _steps = _portalFrames = 0;
        const Room& room = *_run.Current;
        const ScenePlayerSeam* scene = RoomRun::World().Player()->OnScene();
        auto add = [&](const std::string& name, RectangleCollider box, std::function<bool()> touched) {
            _characters.push_back({name, box, std::move(touched)});
        };
        const RoomType type = room.Type();
        if (type == RoomType::Shop)
            add("the merchant", {float(Room::ShopNPCX), float(room.ShopNPCY()), 32, 32},
                [scene] { return scene->IsTouchingShopNPC(); });
        // The run's player is one the game helps: a spawn room without its help character means the run set it up
        // wrong, and would otherwise check nothing there.
        if (type == RoomType::Spawn && !room.HasHelpNPC())
            _run.Fail(_run.Here(), "the help character never appeared: the game did not decide to help the run's player");
        if (type == RoomType::Spawn && room.HasHelpNPC())
            add("the help character", {float(room.SpawnHelpNPCX()), float(room.SpawnHelpNPCY()), 32, 32},
                [scene] { return scene->IsTouchingHelpNPC(); });
        if (type == RoomType::Boss && RoomRun::World().IsGreedBlocking())
            add("the boss room's character", {float(Room::BossNPCX), float(Room::BossNPCY()), 32, 32},
                [scene] { return scene->IsTouchingBossNPC(); });
        if (type == RoomType::Hub && room.Id() == 0) {
            add("the hub's keeper", {float(Room::HubNPCX), float(Room::HubNPCY), 32, 32},
                [scene] { return scene->IsTouchingHubNPC(); });
            add("the skill stone", {float(Room::HubSkillStoneX), float(Room::HubSkillStoneY), 32, 32},
                [scene] { return scene->IsTouchingSkillStone(); });
        }
        if (room.HasActivableChest())
            add("the chest", {float(room.ChestX() * 16), float(room.ChestY() * 16), 48, 32},
                [scene] { return scene->IsTouchingChest(); });
        if (room.HasComputer())
            add("the terminal", {float(room.ComputerX() * 8), float(room.ComputerY() * 8), 48, 32},
                [scene] { return scene->IsTouchingLogComputer(); });
        if (room.HasStela())
            add("the stela", {float(room.StelaX() * 8), float(room.StelaY() * 8), 48, 48},
                [scene] { return scene->IsTouchingStela(); });
        if (room.UpgradeState() == UpgradeTowerState::Idle) {
            const bool upgradeRoom = type == RoomType::Upgrade;
            add("the altar", upgradeRoom ? RectangleCollider{166, 112, 12, 16} : RectangleCollider{86, 184, 12, 16},
                [this] { return RoomRun::Body()->Model().IsUpgrading() || _run.Current->UpgradeState() != UpgradeTowerState::Idle; });
        }
        // The sink's two standing places, its rim and its floor, span the middle of the room.
        if (type == RoomType::Sink)
            add("the sink", {112, 148, 112, 72}, [scene] { return scene->IsTouchingSink(); });
        // The portals last: the hub's leads out of the level (the roots' one opens the roots panel), as does a
        // beaten boss's, which rises once the boss is down. Touched, they need not be stood on.
        if (type == RoomType::Hub) {
            const bool roots = room.Id() != 0;
            add(roots ? "the roots' portal" : "the hub's portal", {160, float(room.HubPortalY()) - 7, 14, 14},
                [roots] { return roots ? RoomRun::World().IsShowingUI() : RoomRun::World().ShouldGoToNextLevel(); });
        }
        if (type == RoomType::Boss && room.PortalState() != BossPortalState::Hidden)
            add("the boss's portal", {161, float(room.BossPortalY()) + 64 - 7, 14, 14},
                [] { return RoomRun::World().ShouldGoToNextLevel(); });
        if (_run.Tileset == WorldManager::TutorialTileset && _run.Id == int(TutorialRoom::Portal)) {
            // The tutorial's script raises its portal at the end of this room's fight once it has taught the rest
            // (its own run plays that); here it is raised as the script raises it, and the player leaves by it.
            _run.Current->OpenPortal();
            add("the tutorial's portal", {161, float(room.BossPortalY()) + 64 - 7, 14, 14}, [this] {
                const bool left = RoomRun::World().ShouldGoToNextLevel();
                if (left) _run.Judged("the tutorial's exit portal");
                return left;
            });
        }
        _run.Counts.Characters += int(_characters.size());
    }

    // The player let fall from over the character's box, at its middle and a step to either side: it must come
    // to stand touching the box.
    enum class Turn { On, Done, LeftLevel };
    Turn Step() {
        ++_steps;
        if (_character >= int(_characters.size())) return Turn::Done;
        const Character& c = _characters[size_t(_character)];
        if ((c.Name == "the boss's portal" || c.Name == "the tutorial's portal") &&
            _run.Current->PortalState() != BossPortalState::Idle && _portalFrames++ < PortalLimit) {
            _steps = 0;
            return Turn::On;
        }
        const float middle = c.Box.X + c.Box.Width / 2;
        const float xs[] = {middle, middle - 8, middle + 8};
        if (_steps == 1) _dropFrom = _run.DropOver(c.Box, xs[_drop]);
        if (_dropFrom.X >= 0 && _steps > 1 && c.Touched()) {
            if (_run.Trace) std::fprintf(stderr, "%s: %s touched at %s\n", _run.Here().c_str(), c.Name.c_str(), At(RoomRun::Body()->Position()).c_str());
            // Through a portal the level ends: nothing more of it can be played.
            if (RoomRun::World().ShouldGoToNextLevel()) return Turn::LeftLevel;
            ++_character;
            _drop = 0;
            _steps = 0;
            return Turn::On;
        }
        if (_dropFrom.X >= 0 && _steps < FallLimit) return Turn::On;
        if (++_drop < 3) {
            _steps = 0;
            return Turn::On;
        }
        const Vector2 landed = RoomRun::Body()->Position();
        _run.Fail(_run.Here(), c.Name + " (box " + At({c.Box.X, c.Box.Y}) + " " + std::to_string(int(c.Box.Width)) + "x" +
                         std::to_string(int(c.Box.Height)) + ") is never touched: a player let fall over it from " +
                         (_dropFrom.X >= 0 ? At(_dropFrom) : std::string("nowhere it fits")) + " comes to " +
                         At(landed) + (RoomRun::Body()->IsOnGround() ? " on the ground" : " in the air"));
        ++_character;
        _drop = 0;
        _steps = 0;
        return Turn::On;
    }

    // The last world's greed encounter holds its fight until its character has been spoken to: the player let
    // fall over it talks with the action button and reads on with it.
    void TalkToGreed() {
        const RectangleCollider box{float(Room::BossNPCX), float(Room::BossNPCY()), 32, 32};
        if (_greedFrames++ == 0) {
            ++_run.Counts.Characters;
            if (_run.DropOver(box, box.X + box.Width / 2).X < 0) _greedFrames = GreedLimit;
        }
        _greedTouched |= RoomRun::World().Player()->OnScene()->IsTouchingBossNPC();
        if (_greedFrames % 20 == 10) Devices().Mouse.LeftButton = ButtonState::Pressed;
        if (_greedFrames < GreedLimit) return;
        _run.Fail(_run.Here(), std::string("the boss room's character holds the fight for good: ") +
                         (_greedTouched ? "touched, its talk never ended" : "never touched; the player stands at ") +
                         (_greedTouched ? "" : At(RoomRun::Body()->Position())));
        RoomRun::World().ClearGreedBlocking();
    }

private:
    // A fixed character or prop: its box, the question the game asks whether the player touches it.
    struct Character {
        std::string Name;
        RectangleCollider Box;
        std::function<bool()> Touched;
    };

    // A fixed prop's picture stands on its floor: no stopping cell inside it, and one under it.
    std::string Stands(RectangleCollider box) const {
        const ColliderGrid& cells = _run.Current->Collisions();
        int inside = 0, under = 0;
        const int left = int(box.X) / 8, right = int(std::ceil((box.X + box.Width) / 8)), bottom = int(std::ceil((box.Y + box.Height) / 8));
        for (int col = left; col < right; ++col) {
            for (int row = int(box.Y) / 8; row < bottom; ++row) inside += grid::OrWall(cells, col, row) != ColliderType::Empty;
            under += grid::OrWall(cells, col, bottom) != ColliderType::Empty;
        }
        if (inside > 0) return " is drawn over " + std::to_string(inside) + " wall or floor cells: it stands in its floor";
        if (under == 0) return " stands on nothing";
        return {};
    }

    // Where the chest's picture lands in the room (room pixels), from a frame's sprites: the room's field is where
    // its background texture fills the field's size, the chest the sprite of the room's tileset showing one of
    // the level's chest frames.
    static std::optional<RectangleCollider> ChestPicture(const Room& room, const std::vector<SpriteRecord>& sprites) {
        const TextureManager& textures = TextureManager::Instance();
        const int level = GameStates::Instance().Tileset();
        if (room.TextureId() < 0 || room.TextureId() >= TextureManager::TilesetsAndBackgroundsCount || level < 0 ||
            level >= WorldAtlas::TilesetCount)
            return std::nullopt;
        const Texture2D* background = textures.Get(room.TextureId(), TextureType::Background);
        const Texture2D* tileset = textures.Get(room.TextureId(), TextureType::Tileset);
        const std::vector<FrameList>& chests = textures.RoomChestRectangles()[size_t(level)];
        std::optional<Vector2> field;
        for (const SpriteRecord& s : sprites) {
            if (background && s.Texture == background && s.Destination && s.Destination->Width == FieldWidth &&
                s.Destination->Height == FieldHeight)
                field = Vector2(float(s.Destination->X), float(s.Destination->Y));
            if (!field || !tileset || s.Texture != tileset) continue;
            for (const FrameList& frames : chests)
                if (std::find(frames.begin(), frames.end(), s.Source) != frames.end())
                    return RectangleCollider{s.Position.X - s.Origin.X * s.Scale.X - field->X,
                                             s.Position.Y - s.Origin.Y * s.Scale.Y - field->Y,
                                             float(s.Source.Width) * s.Scale.X, float(s.Source.Height) * s.Scale.Y};
        }
        return std::nullopt;
    }

    // A place for the player's body with its centre (the position the game tests tiles at) in the tile's cells,

    RoomRun& _run;
    std::vector<Character> _characters;
    int _character = 0, _drop = 0, _steps = 0;
    int _greedFrames = 0, _portalFrames = 0;
    int _chestFrames = -1;  // frames drawn since the room's chest is waiting to be judged; -1: none waits
    bool _greedTouched = false;
    Vector2 _dropFrom;
};

}  // namespace qv::allrooms
