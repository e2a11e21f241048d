// The conversation box and the tutorial as the world step, the scene drawing, the rooms and the player reach
// them: each seam answered by the game's one DialogManager and TutorialManager.
#pragma once

namespace qv {

class DialogManagerSeam;
class TutorialManagerSeam;
class SceneTutorialSeam;
class SceneDialogSeam;
class IRoomTutorial;
class IRoomUpdateDialog;
class IPlayerTutorial;

DialogManagerSeam& GameDialogSeam();
TutorialManagerSeam& GameTutorialSeam();
SceneTutorialSeam& GameSceneTutorial();
SceneDialogSeam& GameSceneDialog();
IRoomTutorial& GameRoomTutorial();
IRoomUpdateDialog& GameRoomDialog();
IPlayerTutorial& GamePlayerTutorial();

}  // namespace qv
