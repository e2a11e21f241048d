// qvcontent --source content --output build/Content: runs every content step (see ContentStep.h).
#include <filesystem>
#include <iostream>
#include <string>

#include "qvcontent/ContentStep.h"

int main(int argc, char** argv) {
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
