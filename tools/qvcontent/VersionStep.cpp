// Content/.version: which content format this folder holds and which steps made it. It also means the
// folder is never empty, whatever families exist yet.
#include "qvcontent/ContentStep.h"

namespace qv::tools {

namespace {

// Raise when a change to the compiler makes older Content folders unreadable by the game.
constexpr int ContentFormat = 1;

void Build(const ContentStepContext& ctx) {
    std::string text = "Quillvane content " + std::to_string(ContentFormat) + "\n";
    for (const auto& step : RegisteredContentSteps()) text += step.Name + "\n";
    WriteOutput(ctx, ".version", text);
}

ContentStepRegistration registration("Version", &Build);

}  // namespace

}  // namespace qv::tools
