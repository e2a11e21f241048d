/*
 * Maps key codes to their names through a constant table searched by binary search. The table is
 * built and its order checked at compile time, so a lookup needs no setup, takes no lock and
 * allocates nothing. IsKeysMember in the header relies on the same lookup, which makes this table,
 * not the enum, decide which numbers count as keys.
 */
#include "platform/Keys.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qv {

namespace {

// One row of the table. A member added to Keys needs its own row here: without one, its name comes
// back empty and IsKeysMember denies it. The names are string literals, so the views handed out
// stay valid for the whole run.
struct KeyName {
    int32_t Code;
    std::string_view Name;
};

// In ascending code order, for the binary search below.
constexpr std::array KeyNames = std::to_array<KeyName>({
    {0, "None"}, {8, "Back"}, {9, "Tab"}, {13, "Enter"}, {19, "Pause"}, {20, "CapsLock"}, {21, "Kana"},
    {25, "Kanji"}, {27, "Escape"}, {28, "ImeConvert"}, {29, "ImeNoConvert"}, {32, "Space"}, {33, "PageUp"},
    {34, "PageDown"}, {35, "End"}, {36, "Home"}, {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"},
    {41, "Select"}, {42, "Print"}, {43, "Execute"}, {44, "PrintScreen"}, {45, "Insert"}, {46, "Delete"},
    {47, "Help"}, {48, "D0"}, {49, "D1"}, {50, "D2"}, {51, "D3"}, {52, "D4"}, {53, "D5"}, {54, "D6"},
    {55, "D7"}, {56, "D8"}, {57, "D9"}, {65, "A"}, {66, "B"}, {67, "C"}, {68, "D"}, {69, "E"}, {70, "F"},
    {71, "G"}, {72, "H"}, {73, "I"}, {74, "J"}, {75, "K"}, {76, "L"}, {77, "M"}, {78, "N"}, {79, "O"},
    {80, "P"}, {81, "Q"}, {82, "R"}, {83, "S"}, {84, "T"}, {85, "U"}, {86, "V"}, {87, "W"}, {88, "X"},
    {89, "Y"}, {90, "Z"}, {91, "LeftWindows"}, {92, "RightWindows"}, {93, "Apps"}, {95, "Sleep"},
    {96, "NumPad0"}, {97, "NumPad1"}, {98, "NumPad2"}, {99, "NumPad3"}, {100, "NumPad4"}, {101, "NumPad5"},
    {102, "NumPad6"}, {103, "NumPad7"}, {104, "NumPad8"}, {105, "NumPad9"}, {106, "Multiply"}, {107, "Add"},
    {108, "Separator"}, {109, "Subtract"}, {110, "Decimal"}, {111, "Divide"}, {112, "F1"}, {113, "F2"},
    {114, "F3"}, {115, "F4"}, {116, "F5"}, {117, "F6"}, {118, "F7"}, {119, "F8"}, {120, "F9"}, {121, "F10"},
    {122, "F11"}, {123, "F12"}, {124, "F13"}, {125, "F14"}, {126, "F15"}, {127, "F16"}, {128, "F17"},
    {129, "F18"}, {130, "F19"}, {131, "F20"}, {132, "F21"}, {133, "F22"}, {134, "F23"}, {135, "F24"},
    {144, "NumLock"}, {145, "Scroll"}, {160, "LeftShift"}, {161, "RightShift"}, {162, "LeftControl"},
    {163, "RightControl"}, {164, "LeftAlt"}, {165, "RightAlt"}, {166, "BrowserBack"}, {167, "BrowserForward"},
    {168, "BrowserRefresh"}, {169, "BrowserStop"}, {170, "BrowserSearch"}, {171, "BrowserFavorites"},
    {172, "BrowserHome"}, {173, "VolumeMute"}, {174, "VolumeDown"}, {175, "VolumeUp"}, {176, "MediaNextTrack"},
    {177, "MediaPreviousTrack"}, {178, "MediaStop"}, {179, "MediaPlayPause"}, {180, "LaunchMail"},
    {181, "SelectMedia"}, {182, "LaunchApplication1"}, {183, "LaunchApplication2"}, {186, "OemSemicolon"},
    {187, "OemPlus"}, {188, "OemComma"}, {189, "OemMinus"}, {190, "OemPeriod"}, {191, "OemQuestion"},
    {192, "OemTilde"}, {202, "ChatPadGreen"}, {203, "ChatPadOrange"}, {219, "OemOpenBrackets"},
    {220, "OemPipe"}, {221, "OemCloseBrackets"}, {222, "OemQuotes"}, {223, "Oem8"}, {226, "OemBackslash"},
    {229, "ProcessKey"}, {242, "OemCopy"}, {243, "OemAuto"}, {244, "OemEnlW"}, {246, "Attn"}, {247, "Crsel"},
    {248, "Exsel"}, {249, "EraseEof"}, {250, "Play"}, {251, "Zoom"}, {253, "Pa1"}, {254, "OemClear"},
});

// A row in the wrong place stops the build instead of making some lookups miss. Two rows with the
// same code would still pass, since neither is less than the other, and the lookup would then
// return the first.
static_assert(std::is_sorted(KeyNames.begin(), KeyNames.end(),
                             [](const KeyName& a, const KeyName& b) { return a.Code < b.Code; }));

}  // namespace

// Finds the first row whose code is not below the one asked for.
std::string_view KeysName(int32_t code) {
    auto it = std::lower_bound(KeyNames.begin(), KeyNames.end(), code,
                               [](const KeyName& k, int32_t c) { return k.Code < c; });
    // That row may belong to a higher code, so equality is checked too: 94 lands on 95, "Sleep",
    // and yields an empty view. Codes above 254 reach the end, which must be tested before the row
    // is read. Zero is a real row, so "None" counts as a member.
    return it != KeyNames.end() && it->Code == code ? it->Name : std::string_view();
}

}  // namespace qv
