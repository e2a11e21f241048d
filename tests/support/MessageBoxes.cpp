/*
 * A namespace-scope object installs the stderr recorder during static initialization, before main;
 * the destructor of ScopedBoxes calls the same function to reinstall it.
 */
#include "support/MessageBoxes.h"

#include <cstdio>

namespace qv::testing {

void PrintMessageBoxes() {
    MessageBox::SetRecorderForTests([](const std::string& title, const std::string& message, MessageBoxKind) {
        std::fprintf(stderr, "message box [%s]: %s\n", title.c_str(), message.c_str());
    });
}

namespace {
struct PrintFromTheStart {
    PrintFromTheStart() { PrintMessageBoxes(); }
};
const PrintFromTheStart printFromTheStart;
}  // namespace

}  // namespace qv::testing
