/*
 * Checks how a message box's text is broken into lines of limited width, without opening a box.
 * Small helpers split the wrapped text into lines, measure a line in characters and reduce a text
 * to its words. The tests wrap sentences, real crash texts and an overlong path, then compare the
 * words or the joined lines with the input, so that lost text shows as well as a line that is too
 * wide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CrashReport.h"
#include "platform/MessageBox.h"

using namespace qv;

namespace {

// Keeps empty lines and gives at least one line: "a\n\nb" becomes "a", "" and "b", and an empty
// text becomes one empty line.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx. "é" is two
// bytes but counts as one.
size_t CodePoints(const std::string& line) {
    size_t count = 0;
    for (char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The words of a text, in order, whatever the line breaks and spaces between them.
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // The added space closes the last word, which would otherwise never be stored.
    for (char c : text + " ") {
        if (c == ' ' || c == '\n') {
            // Several separators in a row leave the word empty, and no empty word is stored.
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

}  // namespace

// The window system sizes the box to its longest line: a line wider than the screen cuts both ends off.
TEST(MessageBoxText, LongLinesAreBrokenAtSpacesAndNothingIsLost) {
    struct Case {
        const char* Name;
        std::string Text;
        size_t Columns;
    };
    const std::string sentence = "Your save file cannot be read (the bestiary count is too large). It was set aside, not "
                                 "deleted: it is kept as /home/player/.quillvane/0.sav.damaged. The game starts afresh.";
    const Case cases[] = {
        {"a short line stays", "Sound is off.", 72},
        {"a long sentence", sentence, 72},
        {"narrow", sentence, 40},
        {"the crash box for damaged files",
         std::string(CrashReport::BoxText(CrashCause::CorruptedFiles, false)) + "\n\nDamaged: Localizations/EN: truncated",
         MessageBox::Columns},
        {"the graphics crash box", std::string(CrashReport::BoxText(CrashCause::GraphicsDriver, false)), MessageBox::Columns},
        {"line breaks and blank lines kept", "First line.\n\nThird line, which is long enough to be broken in two.", 30},
    };
    for (const Case& c : cases) {
        const std::string wrapped = MessageBox::Wrapped(c.Text, c.Columns);
        for (const std::string& line : LinesOf(wrapped)) {
            EXPECT_LE(CodePoints(line), c.Columns) << c.Name << ": " << line;
            EXPECT_FALSE(line.starts_with(' ') || line.ends_with(' ')) << c.Name << ": '" << line << "'";
        }
        // Catches words that are dropped, doubled, cut or reordered, which the width check alone
        // would let through.
        EXPECT_EQ(WordsOf(wrapped), WordsOf(c.Text)) << c.Name;
    }
    EXPECT_EQ(MessageBox::Wrapped("Sound is off."), "Sound is off.");
    EXPECT_EQ(MessageBox::Wrapped("a\n\nb", 10), "a\n\nb");
    // "one two" is exactly 7 wide, so the limit itself is allowed, and the space at the break
    // gives way to the line break.
    EXPECT_EQ(MessageBox::Wrapped("one two three", 7), "one two\nthree");
}

// A word longer than a line (a path) is cut, between characters, never inside one.
TEST(MessageBoxText, AWordLongerThanALineIsCutBetweenCharacters) {
    std::string path = "/home/";
    // The path is 6 + 30 + 6 = 42 characters but 72 bytes, so counting or cutting by bytes would
    // show.
    for (int i = 0; i < 30; ++i) path += "é";
    path += "/0.sav";
    const std::string wrapped = MessageBox::Wrapped("kept as " + path, 12);
    std::string joined;
    for (const std::string& line : LinesOf(wrapped)) {
        EXPECT_LE(CodePoints(line), 12u) << line;
        EXPECT_NE(static_cast<unsigned char>(line.front()) & 0xC0, 0x80) << "a line starts inside a character";
        joined += line;
    }
    // The space before the path is gone, so the long word starts on a line of its own, and the
    // cuts inside it add nothing.
    EXPECT_EQ(joined, "kept as" + path);
}
