#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Program.h"
#include "platform/FileSystem.h"
#include "support/MessageBoxes.h"

using namespace qv;
namespace fs = std::filesystem;

// The program takes the save folder's lock before it reads or writes anything there: a second copy on the same
// folder is told, in a box and on stderr, that the folder is in use, and gets nothing to go on with; once the
// first copy has ended, the folder is free again.
TEST(SaveFolderLock, ASecondCopyIsToldTheFolderIsInUseAndGoesNoFurther) {
    const fs::path folder = fs::temp_directory_path() / ("qv-lock-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        qv::testing::ScopedBoxes boxes;
        const std::optional<FileLock> first = Program::HoldSaveFolder(folder);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Status(), FileLock::State::Held) << first->Problem();
        EXPECT_TRUE(boxes.Shown.empty()) << "the first copy is told nothing";

        ::testing::internal::CaptureStderr();
        const std::optional<FileLock> second = Program::HoldSaveFolder(folder);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(second) << "the second copy would go on";
        EXPECT_NE(said.find("Another copy of the game is using the save folder " + folder.string()), std::string::npos)
            << said;
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].Kind, MessageBoxKind::Error);
        EXPECT_NE(boxes.Shown[0].Message.find("Another copy of Quillvane is already running with your save folder (" +
                                              folder.string() + ")"),
                  std::string::npos)
            << boxes.Shown[0].Message;
        EXPECT_NE(boxes.Shown[0].Message.find("close the other copy first"), std::string::npos) << boxes.Shown[0].Message;
    }
    qv::testing::ScopedBoxes boxes;
    EXPECT_EQ(Program::HoldSaveFolder(folder)->Status(), FileLock::State::Held) << "not let go with the first copy";
    EXPECT_TRUE(boxes.Shown.empty());

    fs::remove_all(folder);
}

// What stands at the lock's name instead of a file is replaced, and the folder is locked as ever. Where it cannot
// be locked at all, the player is told once, in a box and on stderr, and the game goes on.
TEST(SaveFolderLock, AFolderThatCannotBeLockedIsSaidInABoxAndTheGameGoesOn) {
    const fs::path folder = fs::temp_directory_path() / ("qv-lock-odd-" + std::to_string(::getpid()));
    const fs::path file = folder / std::string(Program::LockFileName);
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::mkfifo(file.c_str(), 0644);
    {
        qv::testing::ScopedBoxes boxes;
        const std::optional<FileLock> first = Program::HoldSaveFolder(folder);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Status(), FileLock::State::Held) << first->Problem();
        EXPECT_TRUE(boxes.Shown.empty()) << "a named pipe in the way is nothing to tell";
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Program::HoldSaveFolder(folder)) << "a second copy would go on";
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(boxes.Shown.size(), 1u) << "the second copy is not told";
    }

    fs::remove_all(folder);
    fs::create_directories(file / "kept");
    qv::testing::ScopedBoxes boxes;
    ::testing::internal::CaptureStderr();
    const std::optional<FileLock> without = Program::HoldSaveFolder(folder);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(without);
    EXPECT_EQ(without->Status(), FileLock::State::Unavailable);
    EXPECT_NE(said.find("cannot be taken (it is a folder with something in it, not a file): the game goes on"),
              std::string::npos)
        << said;
    ASSERT_EQ(boxes.Shown.size(), 1u) << "the player is not told";
    EXPECT_EQ(boxes.Shown[0].Kind, MessageBoxKind::Warning);
    EXPECT_EQ(boxes.Shown[0].Message,
              "Your save folder (" + folder.string() + ") cannot be locked: game.lock there is a folder with "
              "something in it, not a file. The game goes on, but it cannot tell whether another copy of Quillvane "
              "is using the same folder: please run only one copy at a time, or the last one to save will overwrite "
              "the other's progress.");
    EXPECT_TRUE(fs::is_directory(file / "kept")) << "what the folder held";
    fs::remove_all(folder);
}
