// A seeded player for the soak runs: it writes the keyboard and mouse the game reads, one step at a time.
// On the title it presses Return until a run starts; in play it holds random key sets weighted toward moving,
// jumping and attacking, heads for the nearest enemy while a fight runs (dropping through the floor to one
// below), and for an open door once the room is cleared (along the way through the room's cells that the run
// finds for it, round blocks and into narrow shafts; through the floor too, held still above the door);
// held against a wall it jumps over it, or goes round it where a jump would leave by another door, and it turns
// back before walking out by a door it is not heading for.
// The same seed gives the same presses for the same game states.
#pragma once

#include <cstdint>
#include <random>

#include "platform/InputStates.h"
#include "support/WrittenDevices.h"

namespace qv {

using SoakDevices = test::WrittenDevices;  // what the policy writes its presses into

// What the policy reads of the game before each step.
struct SoakView {
    enum class Screen { Loading, Title, Play, Other } Where = Screen::Loading;
    bool TitleOverlay = false;                  // the title's settings, over its menu
    enum class Entry { First, Community, Other } TitleEntry = Entry::First;  // the menu's chosen entry
    bool Paused = false, ShowingPanel = false;  // a menu or panel the step's keys would not play through
    bool ShowingMap = false;                    // the map panel, which only its own key closes
    bool HasPlayer = false;
    Vector2 Player;               // play-field pixels
    bool OnGround = true;         // standing on a floor, a platform or a wall's top
    bool Fighting = false;        // the room holds enemies
    bool HasEnemy = false;
    bool HasAmmo = true;          // the gun's magazine; the sword's hits refill it
    Vector2 Enemy;                // the nearest one
    bool HasDoor = false;         // an open door of the cleared room, the one picked for this room
    Vector2 Door;
    bool DoorIsNorth = false, DoorIsSouth = false;
    // The way to the door through the room's cells, when it is known and not yet near its end: the point a little
    // way along it to head for, and the way's whole length, which shrinks as the player gets on.
    bool HasWay = false;
    Vector2 Way;
    float WayLength = 0;
    bool Talk = false;            // the door is a character that holds the room until spoken to (the action button)
    // An open north door that is not the picked one lies over the player, within a jump: a jump there rises out by
    // it, back into the room the player most likely came from.
    bool UnderOtherDoor = false;
    // -1 or 1: an open west or east door that is not the picked one is a few steps that way.
    int OtherDoorSide = 0;
    int RoomKey = 0;              // changes when the player enters another room
    int BackBufferWidth = 1280, BackBufferHeight = 720;
    Rectangle Viewport;                     // where the canvas is shown in the back buffer
    int CanvasWidth = 480, CanvasHeight = 270;
    int SceneX = 72, SceneY = 15;           // the play field's corner on the canvas
};

class SoakPolicy {
public:
    explicit SoakPolicy(uint32_t seed) : _random(seed) {}

    void Step(const SoakView& view, SoakDevices& devices);
    // Which of the current room's open doors to head for, from how many there are; fixed per room.
    int PickDoor(int roomKey, int openDoors);

private:
    void Title(SoakDevices& devices, const SoakView& view);
    void Menu(SoakDevices& devices, bool paused, bool map);
    void Play(const SoakView& view, SoakDevices& devices);
    void Drop(const SoakView& view, KeyboardState& keys);
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_random) < p; }
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_random); }

    std::mt19937 _random;
    int _step = 0;
    int _holdSteps = 0;    // steps left of the current random choice
    int _jumpSteps = 0;    // steps left of the current jump press
    int _jumpRest = 0;     // steps before the next jump may start
    int _doorRoomKey = -1, _doorChoice = 0;
    int _menuChoice = 0;   // what the current press in a menu is
    int _titleChoice = 0;  // the same on the title
    Vector2 _lastPlayer;
    int _stuckSteps = 0;
    int _dropSteps = 0;          // steps into a drop through the floor (0: none under way)
    bool _dropLeftFloor = false;  // the drop's feet have left the floor
    bool _dropTried = false;      // a drop started since the player last moved
    // Heading for a target: the closest the player came, the steps since it came closer, and the steps left of a
    // wander that looks for another way round (a ledge to drop from, a platform to climb).
    float _bestDistance = 1e30f;
    Vector2 _lastTarget;
    int _noProgressSteps = 0, _wanderSteps = 0;
    KeyboardState _wander;
    KeyboardState _held;   // the random keys of the current choice
    bool _slash = false, _fire = false, _ranged = false;
};

}  // namespace qv
