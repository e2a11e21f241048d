// Every neighbour of a live room as a recording double, wired into one set of services the way
// RoomServices::Game() wires the game's: the tile doubles of RoomFixtures.h, the live room's seams (enemies,
// enemy pool, bullets, world, interface), the drop side (drops, coins, tuning, door particles) and the update
// side (tutorial, conversation box, moving particles). `Mirror` is a second source with the same seed, for the
// expected values of the draws a rule takes.
#pragma once

#include "LiveRoomFakes.h"
#include "RoomDropFakes.h"
#include "RoomUpdateFixtures.h"

namespace qv::test {

struct RoomTestServices : TestServices {
    FakeEnemyCatalog Enemies;
    RecordingEnemyPool Pool;
    FakeBullets EnemiesBullets, PlayerBullets;
    RecordingRoomWorld World;
    FakeRoomInterface Interface;
    LiveRoomSeams Live{&Enemies, &Pool, &EnemiesBullets, &PlayerBullets, &World, &Interface};

    RecordingDropFactory Drops;
    RecordingMoney Money;
    ScriptedTuning Tuning;
    RecordingDoorParticles DoorParticles;
    RoomDropServices DropSide{&Drops, &Money, &Tuning, &DoorParticles};

    RecordingRoomTutorial Tutorial;
    FixedDialog Dialog;
    RecordingUpdateParticles UpdateParticles;
    RoomUpdateSeams Update{&Tutorial, &Dialog, &UpdateParticles};

    Randomizer Mirror{1234};

    RoomTestServices() {
        Services.Live = &Live;
        Services.DropSide = &DropSide;
        Services.Update = &Update;
    }
    RoomTestServices(const RoomTestServices&) = delete;
    RoomTestServices& operator=(const RoomTestServices&) = delete;
};

}  // namespace qv::test
