// Opening a web address in the desktop's browser.
#pragma once

#include <functional>
#include <string>

namespace qv {

// Hands the address to the desktop's handler as a single argument (no shell); false when that failed.
// Callers check the address first: this layer opens whatever it is given.
bool OpenUrlInBrowser(const std::string& url);

// Test seam: while set, receives the address instead of the desktop; pass nullptr to restore.
void SetUrlOpenerForTests(std::function<bool(const std::string&)> opener);

}  // namespace qv
