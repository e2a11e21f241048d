/*
 * Hands the arguments, less the program's name, to Program::Main.
 */
#include <string_view>
#include <vector>

#include "app/Program.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return qv::Program::Main(args);
}
