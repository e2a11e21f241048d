/*
 * Maps JSON pointers to line numbers and builds error positions from them. JsonLines scans the
 * text once with a stack of open containers and records the line where each value starts. LineOf
 * looks a pointer up and falls back to its parents, and SourcePlace extends pointer and label
 * together on the way down, so Text can print both.
 */
#include "qvcontent/SourceLines.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace qv::tools {

std::map<std::string, int> JsonLines(const std::string& text, int firstLine) {
    struct Frame {
        bool IsObject;
        std::string Path;
        std::string Key;
        int Index = 0;
    };
    std::map<std::string, int> lines;
    std::vector<Frame> stack;
    int line = firstLine;
    // Tells a key string from a value string: set after '{' and after a comma inside an object,
    // cleared once the key is read.
    bool expectKey = false;
    auto valuePath = [&]() -> std::string {
        if (stack.empty()) return "";
        const Frame& f = stack.back();
        return f.Path + "/" + (f.IsObject ? f.Key : std::to_string(f.Index));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') ++line;
        if (std::isspace(static_cast<unsigned char>(c)) || c == ':') continue;
        if (c == ',') {
            if (!stack.empty() && stack.back().IsObject) expectKey = true;
            else if (!stack.empty()) ++stack.back().Index;
            continue;
        }
        if (c == '}' || c == ']') {
            if (!stack.empty()) stack.pop_back();
            expectKey = false;
            continue;
        }
        if (c == '"') {
            std::string s;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
                if (i < text.size()) s += text[i];
            }
            if (expectKey) {
                stack.back().Key = s;
                expectKey = false;
            } else {
                lines.emplace(valuePath(), line);
            }
            continue;
        }
        // Recorded before the container is pushed, while valuePath still describes its place in
        // the parent. In {"A":[5,7]} the list is "/A" and the 7 is "/A/1".
        lines.emplace(valuePath(), line);
        if (c == '{' || c == '[') {
            stack.push_back({c == '{', valuePath(), "", 0});
            expectKey = c == '{';
            continue;
        }
        while (i + 1 < text.size() && !std::strchr(",}] \t\r\n", text[i + 1])) ++i;  // a number or literal
    }
    return lines;
}

// Drops the last segment until something matches: "/A/1/B", "/A/1", "/A", then "". A non-empty
// pointer must start with '/' for this to reach the empty one.
int SourceLines::LineOf(std::string pointer) const {
    for (;;) {
        auto found = _lines.find(pointer);
        if (found != _lines.end()) return found->second;
        if (pointer.empty()) return 0;
        pointer = pointer.substr(0, pointer.rfind('/'));
    }
}

SourcePlace SourcePlace::operator/(const std::string& key) const {
    // The new place refers to the same SourceLines without owning it, so that object must outlive
    // every place derived from it.
    return {_file, *_lines, _pointer + "/" + key, _label + "/" + key};
}

std::string SourcePlace::Text() const {
    std::string text = _file + ":" + std::to_string(_lines->LineOf(_pointer));
    return _label.empty() ? text : text + ": " + _label;
}

}  // namespace qv::tools
