// Where a value of a JSON source stands, so that a rule broken deep in a file can name its line: nlohmann's
// parser keeps no positions.
#pragma once

#include <map>
#include <string>

namespace qv::tools {

// The line of every value of a JSON text, by JSON pointer ("" the whole text, "/Spawns/Waves/0/Id" a value in
// it), counted from `firstLine`. Only meaningful on text that nlohmann has already parsed.
std::map<std::string, int> JsonLines(const std::string& text, int firstLine = 1);

// One parsed source's lines.
class SourceLines {
public:
    SourceLines() = default;
    explicit SourceLines(const std::string& text, int firstLine = 1) : _lines(JsonLines(text, firstLine)) {}

    // The line of the value at `pointer`, else of the nearest enclosing value that has one; 0 when none has.
    int LineOf(std::string pointer) const;

private:
    std::map<std::string, int> _lines;
};

// A value of one source file, for refusals that name the file and the line it stands on: "file:line: label".
// The label reads as the author thinks of it ("model Shot/Velocity"); the pointer finds the line.
class SourcePlace {
public:
    SourcePlace(std::string file, const SourceLines& lines, std::string pointer = "", std::string label = "")
        : _file(std::move(file)), _lines(&lines), _pointer(std::move(pointer)), _label(std::move(label)) {}

    // The value under `key` (an object's field or an array's index).
    SourcePlace operator/(const std::string& key) const;
    SourcePlace operator/(size_t index) const { return *this / std::to_string(index); }
    // The same value under another label.
    SourcePlace Labelled(std::string label) const { return {_file, *_lines, _pointer, std::move(label)}; }
    std::string Text() const;

private:
    std::string _file;
    const SourceLines* _lines;
    std::string _pointer;
    std::string _label;
};

// "file:line: label" followed by `what` (which starts with ": " or " ...").
inline std::string operator+(const SourcePlace& place, const std::string& what) { return place.Text() + what; }

}  // namespace qv::tools
