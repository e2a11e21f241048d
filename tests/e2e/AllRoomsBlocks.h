// The every-room run's judge of the breakable blocks: every one breaks under the player's own slash, swung at it
// from a place beside it, and none has room for the player's body in its picture.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "AllRooms.h"
#include "app/QuillvaneGame.h"
#include "platform/InputStates.h"

namespace qv::allrooms {

class BlockJudge {
public:
    static constexpr int SlashGap = 16;  // steps between two slashes

    explicit BlockJudge(RoomRun& run) : _run(run) {}

    static void Design(RoomRun& run, const RoomSource& source) {
        for (const DesignedTile& t : source.Tiles)
            if (t.Kind == "destructible") run.Designed("breakable blocks");
    }

    void Clear() {
        _blocks.clear();
        _block = _place = _steps = 0;
    }
    void Place(const PlacedTile& t) { _blocks.push_back(t); }

    // One step of the blocks' turn; true once every block has had its turn.
    bool Step() {
        ++_steps;
        if (_block >= int(_blocks.size())) return true;
        const PlacedTile& block = _blocks[size_t(_block)];
        const std::string where = _run.Source().WhereCell(block.Column, block.Row);
        const std::string name = "the block at [" + std::to_string(block.Column) + "," + std::to_string(block.Row) + "]";
        if (_steps == 1 && _place == 0) {
            ++_run.Counts.Blocks;
            _run.Judged("breakable blocks");
            // Its cells go with it, so a broken block would read as a picture the player walks through.
            if (block.Properties->IsDestroyed()) {
                _run.Fail(where, name + " was broken in the fight before the player could strike it: shots fired in the "
                                   "room wore it down");
                NextBlock();
                return false;
            }
            if (Vector2 inside; Inside(block, inside))
                _run.Fail(where, name + " has room for the player's body in its picture, at " + At(inside) +
                                ": the player walks through it");
            _places = Beside(block);
            if (_places.empty()) {
                _run.Fail(where, name + " has no open place beside it for the player to slash from");
                NextBlock();
                return false;
            }
        }
        if (block.Properties->IsDestroyed()) {
            NextBlock();
            return false;
        }
        // Twice the blows its hit points take from each place, for the swings that land while the sword is busy.
        const int slashes = 2 * int(std::ceil(float(block.Properties->Record().BaseHP) / 3)) + 4;
        if (_steps > slashes * SlashGap) {
            if (++_place < int(_places.size())) {
                _steps = 0;
                return false;
            }
            std::string from;
            for (Vector2 p : _places) from += " " + At(p);
            _run.Fail(where, name + " holds " + std::to_string(int(block.Properties->HP())) + " of " +
                            std::to_string(int(block.Properties->Record().BaseHP)) + " HP after " +
                            std::to_string(slashes) + " slashes from each of" + from);
            NextBlock();
            return false;
        }
        // Set down at the place again before each swing (it falls between them), the pointer on the block's centre.
        const Vector2 at = _places[size_t(_place)];
        if (_steps % SlashGap == 1) RoomRun::Body()->InitRoom(at, *_run.Current, DoorType::None);
        Aim(block.Centre);
        if (_steps % SlashGap == 2) Devices().Mouse.LeftButton = ButtonState::Pressed;
        return false;
    }

private:
    void NextBlock() {
        ++_block;
        _place = 0;
        _steps = 0;
    }

    // The places beside the block (left, right, above, below; close, a step off, a jump off) where the
    // player's body fits: a block the player can only reach from above is swung at from the air over it.
    std::vector<Vector2> Beside(const PlacedTile& block) {
        const RectangleCollider c = RoomRun::Body()->Model().Collider();
        const float cx = float(block.Box.X) + float(block.Box.Width) / 2, cy = float(block.Box.Y) + float(block.Box.Height) / 2;
        std::vector<Vector2> places;
        for (float gap : {2.0f, 10.0f, 20.0f}) {
            const Vector2 candidates[] = {
                {float(block.Box.X) - c.X - c.Width - gap, cy - c.Y - c.Height / 2},
                {float(block.Box.Right()) - c.X + gap, cy - c.Y - c.Height / 2},
                {cx - c.X - c.Width / 2, float(block.Box.Y) - c.Y - c.Height - gap},
                {cx - c.X - c.Width / 2, float(block.Box.Bottom()) - c.Y + gap},
            };
            for (Vector2 p : candidates)
                if (_run.Fits(p)) places.push_back(p);
        }
        return places;
    }

    // A place where the player's body overlaps the block's picture and fits, as the game tests a body against the
    // cells: none where every cell of the block is solid.
    bool Inside(const PlacedTile& block, Vector2& at) {
        const RectangleCollider c = RoomRun::Body()->Model().Collider();
        for (float y = float(block.Box.Y) - c.Y - c.Height + 4; y <= float(block.Box.Bottom()) - c.Y - 4; y += 2)
            for (float x = float(block.Box.X) - c.X - c.Width + 4; x <= float(block.Box.Right()) - c.X - 4; x += 2)
                if (_run.Fits({x, y})) {
                    at = {x, y};
                    return true;
                }
        return false;
    }

    void Aim(Vector2 target) {
        const Rectangle& v = QuillvaneGame::Viewport;
        if (v.Width <= 0 || v.Height <= 0) return;
        Devices().Mouse.X = v.X + int((float(QuillvaneGame::SceneX) + target.X) * float(v.Width) /
                                      float(QuillvaneGame::VirtualResolutionWidth));
        Devices().Mouse.Y = v.Y + int((float(QuillvaneGame::SceneY) + target.Y) * float(v.Height) /
                                      float(QuillvaneGame::VirtualResolutionHeight));
    }

    RoomRun& _run;
    std::vector<PlacedTile> _blocks;
    int _block = 0, _place = 0, _steps = 0;
    std::vector<Vector2> _places;  // beside the block being broken
};

}  // namespace qv::allrooms
