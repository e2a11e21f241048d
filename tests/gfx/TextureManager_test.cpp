/*
 * Tests the loading, lookup and release of textures and fonts against the built content, with a
 * recording backend behind the graphics device. LoadTexture fills the slot given by number and
 * type, and Get only reads it. Unload(false) clears the level's textures, while the persistent
 * commons and the fonts stay until Unload(true); the two lifetimes are kept in two content
 * managers, and the tests look into both. The last tests follow the parallel load of the
 * persistent set: uploads wait for Present, and one error is chosen when several loads fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "gfx/BMFont.h"
#include "gfx/TextureManager.h"
#include "platform/ContentManager.h"
#include "platform/FileSystem.h"
#include "platform/RecordingBackend.h"
#include "platform/TextureFile.h"
#include "state/UserPreferences.h"
#include "support/TestLanguage.h"

using namespace qv;

namespace {

// The common textures that stay loaded for the whole run.
const std::set<int> PersistentCommons = {0, 1, 2, 3, 6, 10};

// A texture manager over the built content and a recording device.
class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override { _textures.Initialize(QV_CONTENT_DIR, &_device); }
    // A full unload, so the persistent textures and the fonts are let go while the device still
    // exists.
    void TearDown() override { _textures.Unload(true); }

    // Declared before the texture manager, which is given a pointer to it: members are destroyed
    // in reverse order, so the device goes last.
    GraphicsDevice _device{std::make_unique<RecordingBackend>()};
    TextureManager _textures;
};

}  // namespace

TEST_F(TextureManagerTest, LoadsEachTextureOnceThroughTheRightManager) {
    _textures.LoadTexture(5, TextureType::Common);
    const Texture2D* first = _textures.Get(5, TextureType::Common);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "common_5");
    _textures.LoadTexture(5, TextureType::Common);
    // The same address shows that a second load keeps the texture instead of making another, so a
    // pointer taken earlier stays good.
    EXPECT_EQ(_textures.Get(5, TextureType::Common), first);
    _textures.LoadTexture(3, TextureType::Tileset);
    EXPECT_EQ(_textures.Get(3, TextureType::Tileset)->Name(), "Tilesets/tileset_3");
    EXPECT_EQ(_textures.Get(4, TextureType::Tileset), nullptr);  // never loads on its own
}

TEST_F(TextureManagerTest, PartialUnloadKeepsThePersistentSetAndTheFonts) {
    _textures.LoadFont();
    _textures.LoadPersistantTextures();
    // The commons outside the persistent set; with those six they fill all 15 slots.
    for (int id : {4, 5, 7, 8, 9, 11, 12, 13, 14}) _textures.LoadTexture(id, TextureType::Common);
    for (int id = 0; id < 8; ++id)
        for (TextureType type : {TextureType::Background, TextureType::Tileset, TextureType::Doors})
            _textures.LoadTexture(id, type);
    _textures.LoadTexture(6, TextureType::Bosses);
    // Taken before the unload, to show that a persistent texture is left alone rather than
    // released and loaded again.
    const Texture2D* common3 = _textures.Get(3, TextureType::Common);

    _textures.Unload(false);

    for (int id = 0; id < TextureManager::CommonsCount; ++id)
        EXPECT_EQ(_textures.Get(id, TextureType::Common) != nullptr, PersistentCommons.contains(id)) << id;
    EXPECT_EQ(_textures.Get(3, TextureType::Common), common3);
    EXPECT_FALSE(common3->IsDisposed());
    for (int id = 0; id < 8; ++id) EXPECT_EQ(_textures.Get(id, TextureType::Tileset), nullptr);
    EXPECT_EQ(_textures.Get(6, TextureType::Bosses), nullptr);
    EXPECT_NE(_textures.PixelatedFont(), nullptr);
    EXPECT_NE(_textures.HighdefFont(), nullptr);

    _textures.Unload(true);
    EXPECT_EQ(_textures.Get(0, TextureType::Common), nullptr);
    EXPECT_EQ(_textures.PixelatedFont(), nullptr);
    // No new Initialize call comes first: the content root and the device outlast Unload(true).
    _textures.LoadTexture(0, TextureType::Common);  // usable again after a full unload
    EXPECT_NE(_textures.Get(0, TextureType::Common), nullptr);
}

TEST_F(TextureManagerTest, EachTextureComesFromTheManagerOfItsLifetime) {
    _textures.LoadPersistantTextures();
    for (int id = 0; id < TextureManager::CommonsCount; ++id)
        EXPECT_EQ(_textures.Get(id, TextureType::Common) != nullptr, PersistentCommons.contains(id)) << id;
    // The range runs past both ends of the table: unlike LoadTexture and Get, this check answers
    // false for an impossible number instead of throwing.
    for (int id = -2; id < 20; ++id)
        EXPECT_EQ(TextureManager::IsPersistantCommonId(id), PersistentCommons.contains(id)) << id;

    // Six of these are loaded already; asking again must not bring them into the level's manager
    // as well.
    for (int id = 0; id < TextureManager::CommonsCount; ++id) _textures.LoadTexture(id, TextureType::Common);
    _textures.LoadTexture(2, TextureType::Background);
    _textures.LoadTexture(2, TextureType::Tileset);
    _textures.LoadTexture(2, TextureType::Doors);
    _textures.LoadTexture(2, TextureType::Bosses);
    const ContentManager& run = _textures.PersistantContent();
    const ContentManager& level = _textures.Content();
    for (int id = 0; id < TextureManager::CommonsCount; ++id) {
        const std::string name = "common_" + std::to_string(id);
        // This check and the next are opposites, so each common has to sit in exactly one of the
        // two managers. One in the wrong manager would be lost at a partial unload, or stay loaded
        // after it.
        EXPECT_EQ(run.IsLoaded(name), PersistentCommons.contains(id)) << name;
        EXPECT_EQ(level.IsLoaded(name), !PersistentCommons.contains(id)) << name;
    }
    for (const char* name : {"Backgrounds/background_2", "Tilesets/tileset_2", "Doors/door_2", "Bosses/boss_2"}) {
        EXPECT_TRUE(level.IsLoaded(name)) << name;
        EXPECT_FALSE(run.IsLoaded(name)) << name;
    }
}

TEST_F(TextureManagerTest, NumbersAndTypesOutOfRange) {
    struct Case {
        int id;
        TextureType type;
    };
    // Valid numbers are 0-14 for commons, 0-7 for tilesets and 0-6 for bosses, so three cases are
    // the first number past the end; the doors case is the first below zero.
    for (Case c : {Case{15, TextureType::Common}, Case{8, TextureType::Tileset}, Case{-1, TextureType::Doors},
                   Case{7, TextureType::Bosses}}) {
        EXPECT_THROW(_textures.LoadTexture(c.id, c.type), std::out_of_range) << c.id;
        EXPECT_THROW(_textures.Get(c.id, c.type), std::out_of_range) << c.id;
    }
    // An unknown type is treated more mildly than a bad number: Get answers null, and LoadTexture
    // returns without an error.
    EXPECT_EQ(_textures.Get(2, TextureType(7)), nullptr);
    EXPECT_NO_THROW(_textures.LoadTexture(2, TextureType(7)));
    EXPECT_TRUE(TextureManager::IsPersistantCommonId(10));
    EXPECT_FALSE(TextureManager::IsPersistantCommonId(11));
}

TEST_F(TextureManagerTest, FontFollowsThePreferenceAtEveryRead) {
    EXPECT_EQ(_textures.Font(), nullptr);
    _textures.LoadFont();
    UserPreferences& prefs = UserPreferences::Instance();
    test::ScopedLanguage english(Language::EN);  // a language of the pixel font, from which the screen steps on
    prefs.SetHDFont(false);
    EXPECT_EQ(_textures.Font(), _textures.PixelatedFont());
    prefs.SetHDFont(true);
    EXPECT_EQ(_textures.Font(), _textures.HighdefFont());
    // Off from here on, so the high-definition font at the end can come only from the language.
    prefs.SetHDFont(false);
    // The options screen steps through the languages; the large-glyph ones always take the high-definition font.
    for (int i = 0; i < 12 && prefs.Language() != Language::JP; ++i)
        prefs.SetLanguage(Language(int(prefs.Language()) + 1));  // one step forward, as the screen asks
    // The loop above gives up after 12 steps, so a walk that misses JP stops here instead of
    // running forever or spoiling the next check.
    ASSERT_EQ(prefs.Language(), Language::JP);
    EXPECT_EQ(_textures.Font(), _textures.HighdefFont());
}

TEST_F(TextureManagerTest, AMissingAssetNamesIt) {
    // A manager of its own, rooted in a directory without the built content, so the load has to
    // fail.
    TextureManager empty;
    empty.Initialize(::testing::TempDir(), &_device);
    try {
        empty.LoadTexture(4, TextureType::Bosses);
        FAIL() << "expected a load failure";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Bosses/boss_4"), std::string::npos) << e.what();
    }
    // The failed load leaves its slot empty, not holding a half-made texture.
    EXPECT_EQ(empty.Get(4, TextureType::Bosses), nullptr);
}

// The loading task decodes the persistent set side by side and hands each texture to the device, which
// uploads them at its next present and lets their pixels go.
TEST_F(TextureManagerTest, ThePersistentSetIsQueuedForUploadFromTheLoadingThread) {
    // Joined before anything is checked, so the count below is final and the two threads never
    // touch the manager at once.
    std::thread loader([&] { _textures.LoadPersistantTextures(); });
    loader.join();
    EXPECT_EQ(_device.QueuedUploads(), 6u);
    _device.Present();
    EXPECT_EQ(_device.QueuedUploads(), 0u);
    for (int id : {0, 1, 2, 3, 6, 10}) {
        const Texture2D* t = _textures.Get(id, TextureType::Common);
        ASSERT_NE(t, nullptr) << id;
        // A handle other than 0 shows that the backend has made the texture, which is what allows
        // the pixels to be dropped.
        EXPECT_NE(t->BackendHandle(), 0u) << id;
        EXPECT_TRUE(t->Pixels().empty()) << id;
    }
}

// Several of the side-by-side loads fail: the one raised is the first in the set's order, as a serial load
// would raise it, and the others that could load did.
TEST_F(TextureManagerTest, AParallelLoadRaisesTheFirstFailureInOrder) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "qv_partial_content";
    std::filesystem::create_directories(root);
    // Numbers 2 and 6 of the set get no file, so two loads fail. 2 comes first in the set's order
    // and has to be the one reported, whichever of them fails first in time.
    for (int id : {0, 1, 3, 10})
        ASSERT_TRUE(WriteFileAtomic(root / ("common_" + std::to_string(id) + TextureFileExtension),
                                    WriteTextureFile(1, 1, std::vector<uint32_t>{0xFFFFFFFFu})));
    TextureManager partial;
    partial.Initialize(root, &_device);
    try {
        partial.LoadPersistantTextures();
        ADD_FAILURE() << "expected a load failure";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("'common_2'"), std::string::npos) << e.what();
    }
    // 3 and 10 come after the failing 2, so finding them shows that one failure does not call off
    // the rest.
    for (int id : {0, 1, 3, 10}) EXPECT_NE(partial.Get(id, TextureType::Common), nullptr) << id;
    // TearDown unloads only the fixture's own manager, so this one is emptied here, before its
    // directory is removed.
    partial.Unload(true);
    std::filesystem::remove_all(root);
}
