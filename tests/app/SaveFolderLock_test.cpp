#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

    // A folder the lock cannot be made in: said on stderr, and the game goes on.
    fs::remove_all(folder);
    fs::create_directories(folder / std::string(Program::LockFileName));
    ::testing::internal::CaptureStderr();
    const std::optional<FileLock> without = Program::HoldSaveFolder(folder);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(without);
    EXPECT_EQ(without->Status(), FileLock::State::Unavailable);
    EXPECT_NE(said.find("cannot be taken (it is a folder, not a file): the game goes on"), std::string::npos) << said;
    EXPECT_TRUE(boxes.Shown.empty());
    fs::remove_all(folder);
}
