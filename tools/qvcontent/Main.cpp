#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::filesystem::path source, output;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--source") source = argv[i + 1];
        else if (a == "--output") output = argv[i + 1];
    }
    if (output.empty()) { std::cerr << "usage: qvcontent --source DIR --output DIR\n"; return 2; }
    std::filesystem::create_directories(output);
    return 0;
}
