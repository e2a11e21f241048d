#include "app/Program.h"

#include <exception>
#include <iostream>

#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "tuning/GameSettings.h"

namespace qv {

bool Program::ParseNoSound(std::span<const std::string_view> args) {
    for (std::string_view arg : args)
        if (arg == "-noSound") return true;
    return false;
}

namespace {

void PrintNested(const std::exception& e, int depth) {
    std::cerr << std::string(size_t(depth) * 2, ' ') << e.what() << '\n';
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        PrintNested(inner, depth + 1);
    } catch (...) {
    }
}

}  // namespace

int Program::Main(std::span<const std::string_view> args) {
    try {
        QuillvaneGame::NoSound = ParseNoSound(args);
        GameSettings::Initialize(SystemHelper::FilesLocation());
        QuillvaneGame game;
        game.Run();
        return 0;
    } catch (const std::exception& e) {
        // Until the crash handler exists an escaped error is printed and the process fails.
        std::cerr << "Quillvane stopped on an error:\n";
        PrintNested(e, 1);
    } catch (...) {
        std::cerr << "Quillvane stopped on an unknown error\n";
    }
    return 1;
}

}  // namespace qv
