// The hub terminal's steps: the option list and its four pages (expedition logs, bestiary, achievements,
// statistics), their moves, the page-change jolt, the highlight animation and the typing timer with its blips.
// The drawing (HubTerminalDraw.cpp) reads the pointer and may move the selection between two steps.
#include <algorithm>
#include <array>

#include "app/AchievementHelper.h"
#include "gfx/Localization.h"
#include "state/GameStates.h"
#include "ui/BestiaryText.h"
#include "ui/HubTerminalSources.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr int LogTotal = LogCount;  // 15 expedition logs
// The options stand in the order of LogsUIState after None: LogsSelect opens option n as state n +
// 1, and LogsUIBackInput selects option n again on the way out. A new page must keep both in step.
constexpr int OptionCount = 4;

// Characters, not bytes: one blip per character typed.
int CharacterCount(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are left out: "é" is two bytes and
    // counts once.
    return int(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

// Indexed by boss catalog id, as is BossDescriptions; the two tables must stay in the same order.
constexpr std::array<GameplayString, 7> BossNames{
    GameplayString::Boss_FULLNAME1, GameplayString::Boss_FULLNAME2, GameplayString::Boss_FULLNAME3,
    GameplayString::Boss_FULLNAME4, GameplayString::Boss_FULLNAME5, GameplayString::Boss_FULLNAME6,
    GameplayString::Boss_FULLNAME7};
constexpr std::array<GameplayString, 7> BossDescriptions{
    GameplayString::Boss_DESCRIPTION1, GameplayString::Boss_DESCRIPTION2, GameplayString::Boss_DESCRIPTION3,
    GameplayString::Boss_DESCRIPTION4, GameplayString::Boss_DESCRIPTION5, GameplayString::Boss_DESCRIPTION6,
    GameplayString::Boss_DESCRIPTION7};
// The enemies' names and descriptions alternate, each size group from its own first key.
constexpr int SmallEnemyKeys = 100, MediumEnemyKeys = 170, LargeEnemyKeys = 218, LargeEnemyKeyEnd = 262;

}  // namespace

// An id outside its group reads a key no table holds: the text shows as not loaded rather than another's.
GameplayString BestiaryNameKey(EnemySize size, int catalogId, bool altPhase) {
    if (size == EnemySize::Boss) {
        if (catalogId == 4 && altPhase) return GameplayString::Boss_FULLNAME5_ALT;
        return catalogId >= 0 && catalogId < int(BossNames.size()) ? BossNames[size_t(catalogId)] : GameplayString::Count;
    }
    const int first = size == EnemySize::Small ? SmallEnemyKeys : size == EnemySize::Medium ? MediumEnemyKeys : LargeEnemyKeys;
    // The next group's first key is this group's end. Without that limit a medium id of 24 would
    // give 170 + 48 = 218, the first large enemy's name.
    const int end = size == EnemySize::Small ? MediumEnemyKeys : size == EnemySize::Medium ? LargeEnemyKeys : LargeEnemyKeyEnd;
    // Names take every second key: medium id 3 reads 170 + 6 = 176, and its description is 177.
    const int key = first + 2 * catalogId;
    return catalogId >= 0 && key < end ? GameplayString(key) : GameplayString::Count;
}

GameplayString BestiaryDescriptionKey(EnemySize size, int catalogId) {
    if (size == EnemySize::Boss)
        return catalogId >= 0 && catalogId < int(BossDescriptions.size()) ? BossDescriptions[size_t(catalogId)]
                                                                           : GameplayString::Count;
    const GameplayString name = BestiaryNameKey(size, catalogId, false);
    // Count is passed on as it is; adding one to it would make a key outside the enumeration.
    return name == GameplayString::Count ? name : GameplayString(int(name) + 1);
}

// ---- Bestiary helpers -----------------------------------------------------------------------------------------

int UIManager::BestiaryTotal() const {
    // Without a game state the bestiary is empty, and the searches bounded by this total find
    // nothing.
    if (!_links.State) return 0;
    const GameStates& s = *_links.State;
    return int(s.BestiarySmallEnemies().size() + s.BestiaryMediumEnemies().size() + s.BestiaryLargeEnemies().size() +
               s.BestiaryBosses().size());
}

// A position lists an entry when its class's order table names a catalog id there.
static bool Lists(const BestiaryPageEntry& e) { return e.EnemyOrder >= 0 && e.EnemyOrder < e.Count; }

bool UIManager::IsBestiaryKnown(int entry) const {
    // The range is checked before the entry is built. An entry seen only in part counts as known,
    // because its state is not None.
    if (entry < 0 || entry >= BestiaryTotal()) return false;
    const BestiaryPageEntry e = MakeBestiaryPageEntry(entry);
    return Lists(e) && size_t(e.EnemyOrder) < e.Bestiary.size() && e.Bestiary[size_t(e.EnemyOrder)] != BestiaryState::None;
}

// From `from` down to 0, the first position that lists an entry; `old` with an error sound when none does.
int UIManager::BestiarySearchDown(int from, int old) {
    // A start past the end is brought back to the last position. A negative start skips the loop
    // and ends in the error sound.
    for (int p = std::min(from, BestiaryTotal() - 1); p >= 0; --p)
        if (Lists(MakeBestiaryPageEntry(p))) return p;
    Sound(SoundEvent::ComputerError);
    // Getting `old` back tells the caller that nothing moved, so it plays no scroll sound on top
    // of the error.
    return old;
}

int UIManager::BestiarySearchUp(int from, int old) {
    const int total = BestiaryTotal();
    // The mirror of the search down: a negative start begins at 0, and one past the end finds
    // nothing.
    for (int p = std::max(from, 0); p < total; ++p)
        if (Lists(MakeBestiaryPageEntry(p))) return p;
    Sound(SoundEvent::ComputerError);
    return old;
}

int UIManager::BestiaryKnownBefore(int from) const {
    for (int p = from - 1; p >= 0; --p)
        if (IsBestiaryKnown(p)) return p;
    // Unlike the two searches above, this one and BestiaryKnownAfter stay silent and answer -1,
    // leaving the sound to the caller.
    return -1;
}

int UIManager::BestiaryKnownAfter(int from) const {
    const int total = BestiaryTotal();
    for (int p = from + 1; p < total; ++p)
        if (IsBestiaryKnown(p)) return p;
    return -1;
}

// The first slot of the page after the entry's: from a class's last page that is the next class's first position.
int UIManager::BestiaryNextPage(const BestiaryPageEntry& e, int position) const {
    const int pageSize = e.Cols * e.Rows;
    // Goes back to the page's first slot, then forward by a page, or by what the last page holds.
    // With 12 slots and a class of 30 starting at 0, position 20 gives 20 - 8 + 12 = 24, and
    // position 26 gives 26 - 2 + 6 = 30, the next class's first.
    return position - e.EnemyId % pageSize + (e.Page == e.Pages - 1 ? e.Count % pageSize : pageSize);
}

std::string UIManager::BestiaryDescription(const BestiaryPageEntry& e) const {
    const Localization& text = Localization::Instance();
    if (!Lists(e)) return {};
    // An entry known only in part shows one shared text instead of its own description.
    if (size_t(e.EnemyOrder) < e.Bestiary.size() && e.Bestiary[size_t(e.EnemyOrder)] == BestiaryState::Partial)
        return text[GameplayString::Computer_BESTIARY_PARTIAL];
    return text[BestiaryDescriptionKey(e.EnemyType, e.EnemyOrder)];
}

// ---- Opening, back and the page's duration --------------------------------------------------------------------

void UIManager::ResetLogsPage() {
    _logsUISelectedPage = 0;
    _logsUIPageTime = 0;
    // Starts with a full interval on the counter, so the first step that types plays its blip at
    // once.
    _currentLogSoundCharTime = _logSoundCharTime;
}

void UIManager::ResetLogsUI() {
    _logsUIState = LogsUIState::None;
    _logsUISelectedEntry = 0;
    ResetLogsPage();
    _xBump = 0;
    _currentBumpFrameTime = 0;
    _currentHighlightFrameTime = 0;
    // Frame 0 means that no highlight is running; UpdateLogsUI starts one at frame 1 when the
    // selection changes.
    _currentHighlightFrame = 0;
    _indexOffset = 0;
    _achievementsOffset = 0;
    // Held inputs read as held: each must be released before it acts.
    _prevHubUIUp = _preHubUIDown = _prevHubUILeft = _prevHubUIRight = true;
    _prevHubUISelect = _prevHubUISelectFromMouse = true;
    if (_links.Terminal) _links.Terminal->Prepare();
}

// The input flags are ignored: this form does the same reset, which treats every input as held.
void UIManager::ResetLogsUI(bool, bool, bool, bool, bool, bool) { ResetLogsUI(); }

bool UIManager::LogsUIBackInput() {
    switch (_logsUIState) {
        // True tells the caller to close the terminal. It is returned only from the option list,
        // before the reset and the sound below; from a page the answer is false and the terminal
        // stays open.
        case LogsUIState::None: return true;
        case LogsUIState::ExpeditionLogs: _logsUIState = LogsUIState::None, _logsUISelectedEntry = 0; break;
        case LogsUIState::Bestiary:
            // Back from an entry's details leads to the bestiary grid with the entry still
            // selected; a second Back leaves the page.
            if (_logsEnemyDetails) _logsEnemyDetails = false;
            else _logsUIState = LogsUIState::None, _logsUISelectedEntry = 1;
            break;
        case LogsUIState::Achievements: _logsUIState = LogsUIState::None, _logsUISelectedEntry = 2; break;
        case LogsUIState::Stats: _logsUIState = LogsUIState::None, _logsUISelectedEntry = 3; break;
    }
    ResetLogsPage();
    _indexOffset = 0;
    _achievementsOffset = 0;
    _currentBumpFrameTime = 0;
    // Starts the jolt to the left; opening a page or an entry starts it at 3, to the right.
    _xBump = -3;
    Sound(SoundEvent::ComputerGoBack);
    return false;
}

// Seconds the current page types for: one character per 0.025 s and four more; 0 for a page without text.
float UIManager::LogsPageDuration() {
    std::string text;
    const Localization& loc = Localization::Instance();
    const int sel = _logsUISelectedEntry;
    switch (_logsUIState) {
        case LogsUIState::ExpeditionLogs:
            if (sel < 0 || sel >= LogTotal) return 0;
            if (_links.State && _links.State->HasLog(sel))
                text = _links.Terminal ? _links.Terminal->LogText(sel, _logsUISelectedPage) : std::string();
            else
                text = loc[GameplayString::Computer_NOTFOUND];
            break;
        case LogsUIState::Bestiary: {
            if (sel < 0 || sel >= BestiaryTotal()) return 0;
            const BestiaryPageEntry e = MakeBestiaryPageEntry(sel);
            // The bestiary grid types nothing, nor does a position without an entry; only open
            // details have a duration.
            if (!Lists(e) || !_logsEnemyDetails) return 0;
            text = BestiaryDescription(e);
            break;
        }
        case LogsUIState::Achievements: {
            if (sel < 0 || sel >= TerminalAchievementCount) return 0;
            const Achievement id = AchievementHelper::GetAchievementID(sel);
            // The size is checked before the lookup, so an achievement the record does not reach
            // counts as not acquired.
            const bool acquired = _links.State && size_t(id) < _links.State->AcquiredAchievements().size() &&
                                  _links.State->AcquiredAchievements()[size_t(id)] != 0;
            const bool hidden = _links.Terminal && _links.Terminal->IsHiddenAchievement(id);
            // The keys lie two apart: id 3 reads 22 + 6 = 28. A hidden achievement shows four
            // question marks until it is acquired, and its typing time follows that shorter text.
            text = !acquired && hidden ? std::string("????") : loc[PlatformsString(22 + 2 * int(id))];
            break;
        }
        default: return 0;
    }
    // 20 characters give 24 x 0.025 = 0.6 s. An empty text still runs for the four extra
    // characters.
    return float(CharacterCount(text) + 4) * _logSoundCharTime;
}

// ---- Moves ----------------------------------------------------------------------------------------------------

bool UIManager::LogsUp(bool fromKeys, bool fromArrow) {
    // Each branch moves the selection through the reference below; `old` then tells whether it
    // really moved. The page is reset and the scroll sound played only in that case.
    const int old = _logsUISelectedEntry;
    int& sel = _logsUISelectedEntry;
    const bool bestiary = _logsUIState == LogsUIState::Bestiary;
    // Keys move by a row and a click on the arrow by a page. The mouse wheel sets neither flag and
    // falls to the last branch, one entry at a time.
    if (bestiary && !_logsEnemyDetails && fromKeys) {
        const BestiaryPageEntry e = MakeBestiaryPageEntry(sel);
        // The cell within the page. With 4 columns, slot 9 is row 2, column 1, counted from 0.
        const int slot = e.EnemyId % (e.Cols * e.Rows);
        // A cell above that lists no entry is passed over toward lower positions, so the move can
        // end further back than one row.
        if (slot / e.Cols > 0) sel = BestiarySearchDown(sel - e.Cols, old);
        else Sound(SoundEvent::ComputerError);
    } else if (bestiary && !_logsEnemyDetails && fromArrow) {
        const BestiaryPageEntry e = MakeBestiaryPageEntry(sel);
        const int slot = e.EnemyId % (e.Cols * e.Rows);
        // The first page of the small enemies has nothing before it. Elsewhere sel - slot is the
        // page's first cell, and one less is the last position of the page before.
        if (e.EnemyType == EnemySize::Small && e.Page == 0) Sound(SoundEvent::ComputerError);
        else sel = BestiarySearchDown(sel - slot - 1, old);
    } else if (bestiary && _logsEnemyDetails) {
        // With details open, entries not yet known are stepped over, so the view does not land on
        // one the grid would refuse to open.
        const int k = BestiaryKnownBefore(sel);
        if (k >= 0) sel = k;
        else Sound(SoundEvent::ComputerError);
    } else if (_logsUIState == LogsUIState::Achievements && (fromKeys || fromArrow)) {
        // The achievements stand three to a row, so this is one row up in the same column.
        if (sel > 2) sel -= 3;
        else Sound(SoundEvent::ComputerError);
    } else {
        --sel;
        // Going below 0 makes the search sound the error and return `old`, so in the bestiary the
        // check below finds nothing to correct.
        if (bestiary) sel = BestiarySearchDown(sel, old);
    }
    if (sel < 0) {
        switch (_logsUIState) {
            // Only the option list wraps around; the statistics page has a single position and
            // stays on it without a sound.
            case LogsUIState::None: sel = OptionCount - 1; break;
            case LogsUIState::Stats: sel = 0; break;
            default: sel = 0, Sound(SoundEvent::ComputerError); break;
        }
    }
    // The offset is zero or negative, and the selection plus the offset is its row on screen. With
    // offset -5, moving up to entry 4 would give row -1; the offset becomes -4 and the entry
    // stands on the first row.
    if (sel + _indexOffset < 0) _indexOffset = -sel;
    if (sel != old) {
        ResetLogsPage();
        Sound(SoundEvent::ComputerScrollUp);
    }
    return true;
}

bool UIManager::LogsDown(bool fromKeys, bool fromArrow) {
    const int old = _logsUISelectedEntry;
    int& sel = _logsUISelectedEntry;
    const bool bestiary = _logsUIState == LogsUIState::Bestiary;
    const int total = BestiaryTotal();
    if (bestiary && !_logsEnemyDetails && fromKeys) {
        const BestiaryPageEntry e = MakeBestiaryPageEntry(sel);
        const int slot = e.EnemyId % (e.Cols * e.Rows);
        // Held to the class's last position, so a step into a shorter last row lands on its last
        // entry: with 10 entries from 0 in 4 columns, 7 leads to 9 and not 11. From the class's
        // last entry nothing moves.
        if (slot / e.Cols < e.Rows - 1)
            sel = BestiarySearchDown(std::min(sel + e.Cols, e.TypeOffset + e.Count - 1), old);
        else
            Sound(SoundEvent::ComputerError);
    } else if (bestiary && !_logsEnemyDetails && fromArrow) {
        const BestiaryPageEntry e = MakeBestiaryPageEntry(sel);
        // The last page of the bosses ends the bestiary, so there is no page to turn to.
        if (e.EnemyType == EnemySize::Boss && e.Page == e.Pages - 1) Sound(SoundEvent::ComputerError);
        else sel = BestiaryNextPage(e, sel);
        // A target at or past the total is left alone here; the switch below pulls it back and
        // sounds the error.
        if (sel < total && sel != old) sel = BestiarySearchUp(sel, old);
    } else if (bestiary && _logsEnemyDetails) {
        const int k = sel < total - 1 ? BestiaryKnownAfter(sel) : -1;
        if (k >= 0) sel = k;
        else Sound(SoundEvent::ComputerError);
    } else if (_logsUIState == LogsUIState::Achievements && (fromKeys || fromArrow)) {
        // The limit only refuses the step from the last rows; the clamp on the achievement count
        // below still bounds the result.
        if (sel < 39) sel += 3;
        else Sound(SoundEvent::ComputerError);
    } else {
        ++sel;
        if (bestiary) sel = BestiarySearchUp(sel, old);
    }
    switch (_logsUIState) {
        case LogsUIState::None:
            if (sel > OptionCount - 1) sel = 0;
            break;
        case LogsUIState::ExpeditionLogs:
            if (sel >= LogTotal) sel = LogTotal - 1, Sound(SoundEvent::ComputerError);
            break;
        case LogsUIState::Bestiary:
            // The lower bound of 0 keeps an empty bestiary from selecting position -1.
            if (sel >= total) sel = std::max(total - 1, 0), Sound(SoundEvent::ComputerError);
            break;
        case LogsUIState::Achievements:
            if (sel >= TerminalAchievementCount) sel = TerminalAchievementCount - 1, Sound(SoundEvent::ComputerError);
            break;
        case LogsUIState::Stats: sel = 0; break;
    }
    // The counterpart of the scrolling in LogsUp: with 8 rows and offset 0, entry 8 sets the
    // offset to -1 and stands on the last row, 7.
    if (sel + _indexOffset >= _maxLogsPerScreen) _indexOffset = _maxLogsPerScreen - 1 - sel;
    if (sel != old) {
        ResetLogsPage();
        Sound(SoundEvent::ComputerScrollDown);
    }
    return true;
}

void UIManager::LogsLeftRight(bool left, bool right) {
    int& sel = _logsUISelectedEntry;
    if (_logsUIState == LogsUIState::Achievements && left) {
        // Left and right run on across row ends: left from 3 goes to 2, the end of the row above.
        // There is no wrap at either end of the list.
        if (sel > 0) --sel, ResetLogsPage(), Sound(SoundEvent::ComputerScrollUp);
        else Sound(SoundEvent::ComputerError);
        return;
    }
    if (_logsUIState == LogsUIState::Achievements && right) {
        if (sel < TerminalAchievementCount - 1) ++sel, ResetLogsPage(), Sound(SoundEvent::ComputerScrollDown);
        else Sound(SoundEvent::ComputerError);
        return;
    }
    if (_logsUIState != LogsUIState::Bestiary || (!left && !right)) return;
    const int old = sel;
    const int total = BestiaryTotal();
    // An empty bestiary leaves before an entry is built for a position that does not exist.
    if (total <= 0) return;
    const BestiaryPageEntry e = MakeBestiaryPageEntry(sel);
    const int pageSize = e.Cols * e.Rows;
    const int slot = e.EnemyId % pageSize;
    if (left) {
        if (_logsEnemyDetails) {
            const int k = BestiaryKnownBefore(sel);
            if (k >= 0) sel = k;
            else Sound(SoundEvent::ComputerError);
        } else if (slot % e.Cols == 0) {
            if (e.EnemyType == EnemySize::Small && e.Page == 0) {
                Sound(SoundEvent::ComputerError);
            } else {
                // From the left column the move goes to the page before, starting from its last
                // position, which may belong to another class with its own grid size.
                int target = sel - slot - 1;
                const BestiaryPageEntry previous = MakeBestiaryPageEntry(target);
                const int previousSlot = previous.EnemyId % (previous.Cols * previous.Rows);
                // If that position is below the first row, the target becomes the right end of the
                // first row: with 4 columns, slot 11 gives 11 - 11 + 3 = 3. A page with a single
                // row keeps its last entry as the target.
                if (previousSlot / previous.Cols != 0) target = target - previousSlot + previous.Cols - 1;
                sel = BestiarySearchDown(target, old);
            }
        } else {
            sel = BestiarySearchDown(sel - 1, old);
        }
    } else {
        if (_logsEnemyDetails) {
            const int k = BestiaryKnownAfter(sel);
            if (k >= 0) sel = k;
            else Sound(SoundEvent::ComputerError);
        } else if (slot % e.Cols == e.Cols - 1 || e.EnemyId == e.Count - 1) {
            if (e.EnemyType == EnemySize::Boss && e.Page == e.Pages - 1) {
                Sound(SoundEvent::ComputerError);
            } else {
                // Past the right edge, or past the last entry of the class, the move goes to the
                // first slot of the next page, whichever row it left from.
                const int target = BestiaryNextPage(e, sel);
                // A boss class that fills its last page exactly has one more, empty page: no entry lies there.
                if (target >= total) Sound(SoundEvent::ComputerError);
                else sel = BestiarySearchUp(target, old);
            }
        } else {
            sel = BestiarySearchUp(sel + 1, old);
        }
    }
    if (sel != old) {
        ResetLogsPage();
        // In the bestiary both directions share this one sound.
        Sound(SoundEvent::ComputerScrollDown);
    }
}

void UIManager::LogsSelect(bool selectFromMouse) {
    // A click on an arrow has already moved the selection in the same step, so on a page it must
    // not open or turn anything as well.
    const bool overArrow = selectFromMouse && (_isHubUIUpLeftHighlighted || _isHubUIDownRightHighlighted);
    switch (_logsUIState) {
        case LogsUIState::None: {
            // A click must be on an option to open it; a key or button needs no such check.
            if (selectFromMouse && !_isHubUISelectHighlighted) return;
            const int option = std::clamp(_logsUISelectedEntry, 0, OptionCount - 1);
            _logsUIState = LogsUIState(option + 1);
            if (_logsUIState == LogsUIState::Bestiary) _logsEnemyDetails = false;
            _logsUISelectedEntry = 0;
            // The first listed position: one the order table leaves empty is never selected.
            if (_logsUIState == LogsUIState::Bestiary && BestiaryTotal() > 0 && !Lists(MakeBestiaryPageEntry(0)))
                _logsUISelectedEntry = BestiarySearchUp(0, 0);
            ResetLogsPage();
            _currentBumpFrameTime = 0;
            _xBump = 3;
            Sound(SoundEvent::ComputerSelect);
            return;
        }
        case LogsUIState::ExpeditionLogs: {
            const int log = _logsUISelectedEntry;
            // A log not yet found has no pages to turn, and the press passes without a sound.
            if (overArrow || !_links.State || !_links.State->HasLog(log) || !_links.Terminal) return;
            const int pages = _links.Terminal->LogPageCount(log);
            if (pages <= 1) return;
            // The last page leads back to the first: with 3 pages, 0, 1, 2, 0.
            _logsUISelectedPage = (_logsUISelectedPage + 1) % pages;
            // Only the typing is restarted. ResetLogsPage would also put the page number back to 0
            // and undo the turn.
            _logsUIPageTime = 0;
            _currentLogSoundCharTime = _logSoundCharTime;
            Sound(SoundEvent::ComputerNextPage);
            return;
        }
        case LogsUIState::Bestiary:
            // With details open there is nothing further to select; Back is what closes them.
            if (_logsEnemyDetails || overArrow) return;
            if (IsBestiaryKnown(_logsUISelectedEntry)) {
                _logsEnemyDetails = true;
                _logsUIPageTime = 0;
                _currentLogSoundCharTime = _logSoundCharTime;
                _currentBumpFrameTime = 0;
                _xBump = 3;
                Sound(SoundEvent::ComputerSelect);
            } else {
                Sound(SoundEvent::ComputerError);
            }
            return;
        default: return;
    }
}

// ---- One step -------------------------------------------------------------------------------------------------

bool UIManager::UpdateLogsUI(float gameTime, bool up, bool down, bool left, bool right, bool select,
                             bool selectFromMouse, bool mouseScrolled) {
    // 1. A new selection restarts the highlight.
    if (_prevLogsUISelectedEntry != _logsUISelectedEntry) {
        // The comparison runs before this step's moves, so a move made below starts its highlight
        // on the next step. A selection changed by the drawing in between is noticed the same way.
        _currentHighlightFrame = 1;
        _currentHighlightFrameTime = 0;
    }
    _prevLogsUISelectedEntry = _logsUISelectedEntry;

    // 2. The jolt: 3, -2, 0 to the right or -3, 2, 0 to the left.
    if (_xBump != 0) {
        _currentBumpFrameTime += gameTime;
        if (_currentBumpFrameTime >= _bumpFrameTime) {
            // Subtracting rather than clearing carries the surplus time into the next stage. Each
            // call advances by one stage at most, however long the step was.
            _currentBumpFrameTime -= _bumpFrameTime;
            _xBump = _xBump == 3 ? -2 : _xBump == -3 ? 2 : 0;
        }
    }

    // 3. The highlight waits out the jolt's first step.
    if (_xBump != 3 && _xBump != -3 && _currentHighlightFrame != 0) {
        _currentHighlightFrameTime += gameTime;
        if (_currentHighlightFrameTime >= _highlightFrameTime) {
            _currentHighlightFrameTime -= _highlightFrameTime;
            // Frames 1, 2 and 3 are shown in turn, then 0 ends the animation until the selection
            // changes again.
            if (++_currentHighlightFrame >= 4) _currentHighlightFrame = 0;
        }
    }

    // 4. Typing, with a blip per character.
    if (_logsUIState == LogsUIState::Bestiary && _links.Terminal && _logsUISelectedEntry >= 0 &&
        _logsUISelectedEntry < BestiaryTotal()) {
        const BestiaryPageEntry e = MakeBestiaryPageEntry(_logsUISelectedEntry);
        // A position the order table leaves empty has a negative order and no enemy to animate.
        if (e.EnemyOrder >= 0) _links.Terminal->UpdateGameover(e.EnemyType, e.EnemyOrder, gameTime);
    }
    // The duration is worked out anew at each step, so it follows the selected entry and page at
    // once. A page without text has 0 and neither advances the time nor sounds.
    if (LogsPageDuration() > _logsUIPageTime) {
        _logsUIPageTime += gameTime;
        if (_logsUIState != LogsUIState::None) {
            _currentLogSoundCharTime += gameTime;
            if (_currentLogSoundCharTime >= _logSoundCharTime) {
                // One blip at most per step: if a step outlasts a character's time, the surplus
                // stays on the counter for later steps.
                _currentLogSoundCharTime -= _logSoundCharTime;
                Sound(SoundEvent::ComputerTextAppear);
            }
        }
    }

    // 5. Edges: each acts on the step its input goes down.
    const bool click = select && !_prevHubUISelect && selectFromMouse && !_prevHubUISelectFromMouse;
    const bool clickUpLeft = click && _isHubUIUpLeftHighlighted;
    const bool clickDownRight = click && _isHubUIDownRightHighlighted;
    const bool clickBack = click && _isHubUIBackHighlighted;
    // A click on an arrow counts as its own edge, so it acts even while the matching key is held
    // down.
    const bool upEdge = (up && !_prevHubUIUp) || clickUpLeft;
    const bool downEdge = (down && !_preHubUIDown) || clickDownRight;
    const bool leftEdge = left && !_prevHubUILeft;
    const bool rightEdge = right && !_prevHubUIRight;
    // The mouse button and the other select input are compared with their own past values, so
    // either can act while the other is held.
    const bool selectEdge = (select && !_prevHubUISelect) || (selectFromMouse && !_prevHubUISelectFromMouse);

    // 6 and 7. Up, else Down.
    if (upEdge) LogsUp(!mouseScrolled && !clickUpLeft, clickUpLeft);
    else if (downEdge) LogsDown(!mouseScrolled && !clickDownRight, clickDownRight);

    // 8. Left and right.
    LogsLeftRight(leftEdge, !leftEdge && rightEdge);

    // 9. The achievement grid follows the selection one row per step.
    if (_logsUIState == LogsUIState::Achievements) {
        // Nine cells show, three rows of three. Selecting 9 at offset 0 sets the offset to -3 and
        // puts the cell at place 6. A longer jump, such as one after reopening, catches up over
        // several steps.
        if (_logsUISelectedEntry + _achievementsOffset < 0) _achievementsOffset += 3;
        else if (_logsUISelectedEntry + _achievementsOffset >= 9) _achievementsOffset -= 3;
    }

    // 10 and 11. A click on Back, else Select.
    bool close = false;
    // The click on Back is itself a select edge, so Back has to be tested first; otherwise the
    // same click would also open or turn something.
    if (clickBack) close = LogsUIBackInput();
    else if (selectEdge) LogsSelect(selectFromMouse);

    // 12.
    _prevHubUIUp = up, _preHubUIDown = down, _prevHubUILeft = left, _prevHubUIRight = right;
    // Stored only after all the edges above are worked out; stored earlier, every input would
    // compare equal to itself and no press would act.
    _prevHubUISelect = select, _prevHubUISelectFromMouse = selectFromMouse;
    // True only when Back was clicked on the option list, which asks the caller to close the
    // terminal.
    return close;
}

}  // namespace qv
