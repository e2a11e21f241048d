/*
 * Runs ContentManager on a real folder tree made anew for each test: how names resolve under the
 * root, how textures are cached and disposed, and what an error says. The title directory is
 * static state shared by all managers, so the fixture sets it before a test and clears it
 * afterwards. The last test loads on a second thread while the first one draws, and counts the
 * uploads that reach a recording backend.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/ContentManager.h"
#include "platform/FileSystem.h"
#include "platform/PngFixture.h"
#include "platform/RecordingBackend.h"
#include "support/OddFiles.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

class ContentManagerTest : public ::testing::Test {
protected:
    // The process id and test name keep test processes running side by side out of each other's
    // folders. It must stay declared before root, which is initialized from it.
    fs::path title = fs::temp_directory_path() / ("qv-content-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path root = title / "Content";

    void SetUp() override {
        fs::create_directories(root / "Tilesets");
        Write("Tilesets/tileset_3.png", test::EncodePng(2, 1, {Color::Red(), Color::Blue()}));
        Write("common_1.png", test::EncodePng(1, 1, {Color::White()}));
        Write("RoomCatalog", std::vector<uint8_t>{1, 2, 3});
        Write("broken.png", std::vector<uint8_t>{'n', 'o', 't'});
        fs::create_directories(title / "Outside");
        // A valid picture beside the root, so that a name leading out of it would find something
        // to load: the refusal tests then cannot pass merely because the file is absent.
        ASSERT_TRUE(WriteFileAtomic(title / "Outside" / "secret.png", test::EncodePng(1, 1, {Color::Black()})));
        ContentManager::SetTitleDirectory(title);
    }
    void TearDown() override {
        // An empty path drops the override, so that later tests do not resolve names in a folder
        // that is about to be deleted.
        ContentManager::SetTitleDirectory({});
        fs::remove_all(title);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFileAtomic(root / name, bytes));
    }
};

// Gives the message as a value, so tests can compare it whole or search it. Without an exception
// the fixed text at the end comes back, which makes such a check fail readably; other exception
// types pass through.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ContentLoadException& e) {
        return e.what();
    }
    return "(no ContentLoadException)";
}

}  // namespace

TEST_F(ContentManagerTest, RelativeRootLiesBesideTheExecutable) {
    ContentManager content;
    EXPECT_EQ(content.ResolvedRoot(), root);
    // A relative root is joined to the title directory, an absolute one is used as it is; both
    // lead to the same folder here.
    content.SetRootDirectory(root);
    EXPECT_EQ(content.ResolvedRoot(), root);
    ContentManager::SetTitleDirectory({});
    EXPECT_NE(ContentManager::TitleDirectory(), title);
}

TEST_F(ContentManagerTest, TexturesAreLoadedOncePerManager) {
    ContentManager level, persistent;
    auto a = level.LoadTexture("Tilesets/tileset_3");
    EXPECT_EQ(a->Width(), 2);
    EXPECT_EQ(a->Name(), "Tilesets/tileset_3");
    EXPECT_EQ(level.LoadTexture("Tilesets/tileset_3"), a);
    EXPECT_TRUE(level.IsLoaded("Tilesets/tileset_3"));
    auto b = persistent.LoadTexture("Tilesets/tileset_3");
    EXPECT_NE(b, a) << "each manager owns its own copy";

    // Unload disposes a texture even while others hold a pointer to it. Because a keeps the old
    // object alive, its address cannot be reused, and the later comparison with again really tells
    // two objects apart.
    level.Unload();
    EXPECT_TRUE(a->IsDisposed());
    EXPECT_FALSE(b->IsDisposed()) << "unloading one manager leaves the other's textures";
    EXPECT_FALSE(level.IsLoaded("Tilesets/tileset_3"));
    auto again = level.LoadTexture("Tilesets/tileset_3");
    EXPECT_NE(again, a);
    EXPECT_FALSE(again->IsDisposed());
}

TEST_F(ContentManagerTest, NamesOutsideTheRootAreRefused) {
    ContentManager content;
    // Parent steps, plain or hidden behind a folder, an empty name, a backslash and an absolute
    // path, which would replace the root when joined to it with the path operator. A single dot
    // stays inside and is accepted below.
    for (const std::string& name : std::vector<std::string>{"../Outside/secret", "Tilesets/../../Outside/secret", "..", "", "Tilesets\\tileset_3",
                             (title / "Outside" / "secret").string()}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(content.LoadTexture(name), ContentLoadException);
        // LoadTexture adds the extension itself, while ReadFile and OpenStream take the full file
        // name, so it is appended here.
        EXPECT_THROW(content.ReadFile(name + ".png"), ContentLoadException);
        EXPECT_THROW(content.OpenStream(name + ".png"), ContentLoadException);
    }
    EXPECT_NO_THROW(content.LoadTexture("Tilesets/./tileset_3"));
}

TEST_F(ContentManagerTest, FailuresNameTheAsset) {
    ContentManager content;
    EXPECT_NE(MessageOf([&] { content.LoadTexture("Bosses/boss_6"); }).find("'Bosses/boss_6'"), std::string::npos);
    EXPECT_NE(MessageOf([&] { content.LoadTexture("broken"); }).find("'broken'"), std::string::npos);
    EXPECT_NE(MessageOf([&] { content.ReadFile("MapCatalog"); }).find("'MapCatalog'"), std::string::npos);
    // A failed load leaves no entry in the cache.
    EXPECT_FALSE(content.IsLoaded("broken"));
}

// Whatever stands in a picture's place is named with what is wrong with it: never a PNG that nobody made (the
// content build writes none), never a wait on a FIFO. It is left as it is: it belongs to the installation.
TEST_F(ContentManagerTest, WhatStandsInAPicturesPlaceIsNamed) {
    for (const char* extension : {".qvtex", ".png"}) {
        for (const qv::testing::OddFile& odd : qv::testing::OddFiles) {
            SCOPED_TRACE(std::string(odd.Name) + " as " + extension);
            const fs::path path = root / (std::string("common_0") + extension);
            qv::testing::MakeOddFile(odd, path, MaxTextureFileBytes);
            ContentManager content;
            std::string said;
            EXPECT_TRUE(qv::testing::RunsWithoutBlocking(
                path, [&] { said = MessageOf([&] { content.LoadTexture("common_0"); }); }));
            EXPECT_EQ(said, "Content asset 'common_0' cannot be read (" + path.string() + ": " +
                                qv::testing::OddReason(odd, path, MaxTextureFileBytes) + ")");
            EXPECT_FALSE(content.IsLoaded("common_0"));
            EXPECT_TRUE(qv::testing::IsKeptOddFile(odd, path, path));
            // The name has to be free again before the next odd thing is made there.
            fs::remove_all(path);
        }
    }
    // With nothing there at all, the name missed is the one the content build writes.
    ContentManager content;
    EXPECT_EQ(MessageOf([&] { content.LoadTexture("common_0"); }),
              "Content asset 'common_0' not found (" + (root / "common_0.qvtex").string() + ")");
}

TEST_F(ContentManagerTest, FilesAreReadWhole) {
    ContentManager content;
    EXPECT_EQ(content.ReadFile("RoomCatalog"), (std::vector<uint8_t>{1, 2, 3}));
    auto stream = content.OpenStream("RoomCatalog");
    // istreambuf_iterator takes the raw bytes without skipping whitespace. The extra parentheses
    // keep the line from being parsed as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, (std::vector<char>{1, 2, 3}));
}

// The loading task fills the cache while the game thread keeps drawing what was loaded before.
TEST_F(ContentManagerTest, LoadsOnTheLoadingThreadWhileTheGameThreadDraws) {
    auto backend = std::make_unique<RecordingBackend>();
    // Taken before the move: the device then owns the backend, but the object stays where it is,
    // so the reference holds as long as the device lives.
    RecordingBackend& rec = *backend;
    GraphicsDevice device(std::move(backend));
    SpriteBatch batch(device);
    ContentManager content;
    auto indicator = content.LoadTexture("common_1");
    std::atomic<bool> done{false};
    std::shared_ptr<Texture2D> loaded;
    std::thread task([&] {
        // The last pass, i = 49, is odd, so loaded ends up as the tileset.
        for (int i = 0; i < 50; ++i) loaded = content.LoadTexture(i % 2 ? "Tilesets/tileset_3" : "common_1");
        done.store(true, std::memory_order_release);
    });
    int frames = 0;
    // At least three frames are drawn even if the task finishes first.
    while (!done.load(std::memory_order_acquire) || frames < 3) {
        batch.Begin();
        batch.Draw(*content.LoadTexture("common_1"), Vector2(0, 0), Color::White());
        batch.End();
        ++frames;
    }
    // The join comes before loaded is read, since the task writes that pointer without a lock.
    task.join();
    EXPECT_EQ(content.LoadTexture("common_1"), indicator);
    batch.Begin();
    batch.Draw(*loaded, Vector2(0, 0), Color::White());
    batch.End();
    // Two textures were drawn, so two uploads: neither the repeated loads nor the many frames may
    // add another.
    EXPECT_EQ(rec.EventsOf(GraphicsEventKind::Upload).size(), 2u);
}
