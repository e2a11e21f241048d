// qvcontent --source content --output build/Content: runs every content step (see ContentStep.h).
// qvcontent --missing-art content: lists the atlas pictures no painter draws yet (see ArtBook.h).
// qvcontent --paint-sheet content ASSET out.png: paints the sheet that holds ASSET ("common_0",
// "Doors/door_0") to a PNG, scaled up SCALE times (default 1) so small pictures can be looked at.
#include <filesystem>
#include <iostream>
#include <string>

#include "qvcontent/AtlasSheets.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/Image.h"

namespace {

// The names go to standard output and the count to standard error, so the list can be piped or
// saved without the summary in it. The exit status is 1 as soon as one picture lacks art, which
// lets a script test for it.
int ListMissingArt(const std::filesystem::path& contentRoot) {
    const auto missing = qv::tools::MissingArt(qv::tools::GameAtlasSheets(contentRoot), qv::tools::LoadArtBook(contentRoot));
    for (const std::string& line : missing) std::cout << line << "\n";
    std::cerr << missing.size() << " pictures without art\n";
    return missing.empty() ? 0 : 1;
}

// Takes the first sheet whose asset list holds exactly this name and paints that whole sheet, not
// the asset alone.
int PaintSheet(const std::filesystem::path& contentRoot, const std::string& asset, const std::filesystem::path& out,
               int scale) {
    const auto sheets = qv::tools::GameAtlasSheets(contentRoot);
    for (const auto& sheet : sheets)
        for (const std::string& a : sheet.Assets)
            if (a == asset) {
                // The art book is loaded only once a sheet has matched, so an unknown name ends
                // without reading it.
                qv::tools::Image image = qv::tools::PaintAtlasSheet(sheet, qv::tools::LoadArtBook(contentRoot));
                qv::tools::Image big(image.Width() * scale, image.Height() * scale);
                // Integer division repeats each source pixel as a block: at scale 3, columns 0 to
                // 2 read source column 0 and columns 3 to 5 read column 1.
                for (int y = 0; y < big.Height(); ++y)
                    for (int x = 0; x < big.Width(); ++x) big.Set(x, y, image.At(x / scale, y / scale));
                qv::tools::WritePng(out, big);
                return 0;
            }
    std::cerr << "qvcontent: no sheet holds " << asset << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program name too. Either mode with another number of arguments falls through
    // to the option loop, which rejects its name and ends in the usage message.
    if ((argc == 3 && std::string(argv[1]) == "--missing-art") ||
        ((argc == 5 || argc == 6) && std::string(argv[1]) == "--paint-sheet")) {
        try {
            if (argc == 3) return ListMissingArt(argv[2]);
            int scale = argc == 6 ? std::stoi(argv[5]) : 1;
            // Zero would make the enlarged picture empty, and a negative scale would give it
            // negative sides.
            if (scale < 1 || scale > 8) throw std::invalid_argument("scale must be 1 to 8");
            return PaintSheet(argv[2], argv[3], argv[4], scale);
        } catch (const std::exception& e) {
            std::cerr << "qvcontent: " << e.what() << "\n";
            return 1;
        }
    }
    qv::tools::ContentStepContext context;
    // Five arguments are two option and value pairs, accepted in either order.
    bool usable = argc == 5;
    for (int i = 1; usable && i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--source") context.Source = argv[i + 1];
        else if (option == "--output") context.Output = argv[i + 1];
        else usable = false;
    }
    // Catches an option given twice: "--source a --source b" passes the loop but leaves Output
    // empty. Status 2 marks wrong usage, 1 a step that threw.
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
