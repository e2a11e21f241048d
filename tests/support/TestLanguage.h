// The language a test is written for, set in the process's preferences as the player's settings file sets it.
// With no settings the game takes its first language from the machine's locale: a test that reads English text,
// or counts the pixels of the pixel font, says so here rather than depend on the machine it runs on.
#pragma once

#include <string>

#include "state/UserPreferences.h"

namespace qv::test {

inline void UseLanguage(Language language) {
    UserPreferences::Instance().ParseText("Language=" + std::to_string(int(language)));
}

// The language for one test (a fixture's member), then back to the one before, so that the next test meets the
// language of the machine and shows whether it depends on it.
class ScopedLanguage {
public:
    explicit ScopedLanguage(Language language) : _old(UserPreferences::Instance().Language()) { UseLanguage(language); }
    ~ScopedLanguage() { UseLanguage(_old); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    Language _old;
};

}  // namespace qv::test
