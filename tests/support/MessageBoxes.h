// No unit test shows a real message box: under the test X server nobody would close it and the test would
// hang. Every test process starts with the boxes printed on stderr instead; a test that checks its boxes
// records them with ScopedBoxes, which puts the printing back when it ends.
#pragma once

#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace qv::testing {

void PrintMessageBoxes();  // the default of every test process

struct ShownBox {
    std::string Title, Message;
    MessageBoxKind Kind;
};

class ScopedBoxes {
public:
    ScopedBoxes() {
        MessageBox::SetRecorderForTests([this](const std::string& title, const std::string& message, MessageBoxKind kind) {
            Shown.push_back({title, message, kind});
        });
    }
    ~ScopedBoxes() { PrintMessageBoxes(); }
    ScopedBoxes(const ScopedBoxes&) = delete;
    ScopedBoxes& operator=(const ScopedBoxes&) = delete;

    std::vector<ShownBox> Shown;
};

}  // namespace qv::testing
