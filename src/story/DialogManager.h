// The conversation box: every spoken line of the game. It picks what each character says from the saved
// progress flags (DialogChoices.cpp), then opens, types, pages, advances and closes the conversation
// (DialogManager.cpp) and draws it near the top of the screen (DialogDraw.cpp). Game thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "audio/SoundEvent.h"
#include "gfx/StringKeys.h"
#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"
#include "story/DialogTable.h"
#include "story/DialogTypes.h"
#include "ui/OptionEntry.h"

namespace qv {

class GameStates;
class Randomizer;
class Room;
class SpriteBatch;
class Texture2D;

// What the box takes from the rest of the game: the current language's texts, the active font's layout, sounds,
// the world manager's story hooks, and the drawing services. Game() is the real game's; tests bring a double.
class DialogServices {
public:
    virtual ~DialogServices() = default;
    virtual std::string Text(DialogsString key) const = 0;  // "NOT_LOADED_STRING" when missing
    // Layout with the active font at scale 1, in canvas units; 0 without a font.
    virtual int VisibleCharCount(std::string_view text, Vector2 bound, float scroll) const = 0;
    virtual float TextHeight(std::string_view text, Vector2 bound) const = 0;  // the whole text wrapped in bound
    virtual float LineHeight() const = 0;                                      // one text line
    virtual void Play(SoundEvent evt) = 0;
    virtual ShopType CurrentSpecialShop() const = 0;
    virtual bool RoomHasComputer(const Room& room) const = 0;
    virtual void SpawnHelpItems() = 0;
    virtual void ClearGreedBlocking() = 0;

    // Drawing: the box's texture (null while not loaded), text and the glyph of a rebindable action.
    virtual const Texture2D* BoxTexture() const = 0;
    virtual float TextWidth(std::string_view text) const = 0;  // unbounded, truncated by the caller
    virtual void DrawText(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color,
                          Vector2 bound, float time, float scroll) = 0;
    virtual int MeasureControlPrompt(OptionEntry option) const = 0;
    virtual void DrawControlPrompt(SpriteBatch& spriteBatch, OptionEntry option, int x, int y, Color color,
                                   Color background) = 0;

    static DialogServices& Game();
};

class DialogManager {
public:
    static constexpr int _textureId = 3;
    static constexpr float _frameTime = 0.05f;
    static constexpr int _visibleFrame = 5;
    static constexpr int _frameCount = 9;
    static constexpr float _soundCharTime = 0.025f;
    static constexpr Vector2 _textBound{226, 42};
    static constexpr Color _textColor{255, 173, 59};
    // A light red: the prompts' deeper red reads at barely 3:1 on the box's dark ground.
    static constexpr Color _warningTextColor{255, 99, 99};
    static constexpr Color _logTextColor{44, 232, 245};
    static constexpr int BoxX = 72, BoxY = 20;

    // Atlas frames in common texture 3: the box (0 to 4 opening, 5 open, 6 to 8 closing), the portraits by
    // DialogPortrait, and the plate pieces (left cap, stretched middle, right cap); right of the cursed upgrade
    // icons' three frame columns.
    static constexpr std::array<Rectangle, 9> _frames{{{576, 1472, 336, 64}, {912, 1472, 336, 64},
                                                       {1248, 1472, 336, 64}, {576, 1536, 336, 64},
                                                       {912, 1536, 336, 64}, {1248, 1536, 336, 64},
                                                       {576, 1600, 336, 64}, {912, 1600, 336, 64},
                                                       {1248, 1600, 336, 64}}};
    static constexpr std::array<Rectangle, 7> _portraits{{{576, 1664, 48, 42}, {624, 1664, 48, 42},
                                                          {672, 1664, 48, 42}, {720, 1664, 48, 42},
                                                          {768, 1664, 48, 42}, {816, 1664, 48, 42},
                                                          {864, 1664, 48, 42}}};
    static constexpr std::array<Rectangle, 3> _masks{{{912, 1664, 4, 4}, {920, 1664, 1, 4}, {924, 1664, 4, 4}}};

    static DialogManager& Instance();
    // The game's instance once built, else null; the language hooks must not build it (any thread may ask).
    static DialogManager* Existing();
    DialogManager(GameStates& states, Randomizer& random, DialogServices& services);

    // ---- Choosing a conversation (each opens it with Pop) ----
    void TalkToBossNPC();
    void TalkToMerchantNPC();
    void TalkToMerchant2NPC();
    void TalkToMerchant3NPC();
    void TalkToHelpNPC();
    void TalkToHubNPC(const Room* room);
    void StartTutorial(TutorialRoom room, bool more);
    void TalkToDrone(DialogConversation conversation);

    // Expedition logs for the terminal: log 0 to 14, page 0 to its count - 1; outside, an empty text and 0.
    std::string GetLogText(int log, int page) const;
    int GetLogPageCount(int log) const;

    bool IsHidden() const { return _currentFrame < 0; }
    int Line() const { return _currentLine; }
    DialogConversation Dialog() const { return _currentDialog; }
    DialogType Speaker() const { return _dialogType; }
    int CurrentFrame() const { return _currentFrame; }
    bool IsTyping() const { return float(_currentMaxChars + 4) * _soundCharTime > _currentTextTime; }
    float TextTime() const { return _currentTextTime; }
    float Scroll() const { return _currentScroll; }
    int MaxChars() const { return _currentMaxChars; }
    void ChangeLanguage();  // the open line types again from its start, in the current language and font

    // ---- The box ----
    void Pop(DialogConversation dialog);
    void Hide();
    void Disappear();
    void Skip();
    void Update(float gameTime);
    void Draw(SpriteBatch& spriteBatch);

    // Speaker table and the colour rule, for the line being shown.
    DialogPortrait Portrait() const;
    bool ShowsName() const;
    Color LineColor() const;
    SoundEvent VoiceBlip() const;
    DialogsString NameKey() const;

private:
    DialogsString CurrentKey() const { return DialogTable[size_t(_currentDialog)][_currentLine]; }
    std::string CurrentText() const { return _services.Text(CurrentKey()); }
    bool IsLogPage() const;
    void RestartTyping();
    void OnLineReached(DialogsString key);
    void Open(DialogType speaker, DialogConversation conversation) {
        _dialogType = speaker;
        Pop(conversation);
    }

    GameStates& _states;
    Randomizer& _random;
    DialogServices& _services;

    int _currentFrame = -1;
    float _currentFrameTime = 0;
    DialogConversation _currentDialog = DialogConversation::MerchantIntro;
    int _currentLine = 0;
    float _currentScroll = 0;
    float _currentTextTime = 0;
    int _currentMaxChars = 0;
    float _currentSoundCharTime = 0;
    DialogType _dialogType = DialogType::Drone;
};

}  // namespace qv
