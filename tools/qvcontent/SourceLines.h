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

}  // namespace qv::tools
