// qvcontent --source content --output build/Content: runs every content step (see ContentStep.h).
// qvcontent --missing-art content: lists the atlas pictures no painter draws yet (see ArtBook.h).
#include <filesystem>
#include <iostream>
#include <string>

#include "qvcontent/AtlasSheets.h"
#include "qvcontent/ContentStep.h"

namespace {

int ListMissingArt(const std::filesystem::path& contentRoot) {
    const auto missing = qv::tools::MissingArt(qv::tools::GameAtlasSheets(contentRoot), qv::tools::LoadArtBook(contentRoot));
    for (const std::string& line : missing) std::cout << line << "\n";
    std::cerr << missing.size() << " pictures without art\n";
    return missing.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--missing-art") {
        try {
            return ListMissingArt(argv[2]);
        } catch (const std::exception& e) {
            std::cerr << "qvcontent: " << e.what() << "\n";
            return 1;
        }
    }
    qv::tools::ContentStepContext context;
    bool usable = argc == 5;
    for (int i = 1; usable && i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--source") context.Source = argv[i + 1];
        else if (option == "--output") context.Output = argv[i + 1];
        else usable = false;
    }
    if (!usable || context.Source.empty() || context.Output.empty()) {
        std::cerr << "usage: qvcontent --source DIR --output DIR\n";
        return 2;
    }
    try {
        qv::tools::RunContentSteps(context);
    } catch (const std::exception& e) {
        std::cerr << "qvcontent: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
