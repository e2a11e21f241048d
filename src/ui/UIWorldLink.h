// The running game's side of the in-run interface: the world manager and its player as the HUD reads them, and
// the interface as the world step, the scene drawing, the game state and the player reach it through their seams.
#pragma once

namespace qv {

class IUIWorld;
class UIManagerSeam;
class SceneInterfaceSeam;
class IStateInterface;
class IPlayerInterface;

IUIWorld& GameUIWorld();
UIManagerSeam& GameUIManagerSeam();
SceneInterfaceSeam& GameSceneInterface();
IStateInterface& GameStateInterface();
IPlayerInterface& GamePlayerInterface();

}  // namespace qv
