/*
 * Feeds tails to a real interpreter and judges it by the files left in a temporary directory as
 * well as by the returned 0 or 1. The tests cover the text of the built tails, deletion, tails
 * that must change nothing, and renaming. Each test gets its own directory and its own
 * interpreter, so the log starts empty.
 */
#include "platform/dos/command_interpreter.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.hpp"

namespace dos {
namespace {

namespace fs = std::filesystem;

class CommandInterpreterTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    CommandInterpreter interpreter;
};

TEST_F(CommandInterpreterTest, TailsAreBuiltAsGiven) {
    EXPECT_EQ(eraseTail("/ch/SP_M---C.05M"), " /C ERASE /ch/SP_M---C.05M");
    EXPECT_EQ(deleteTail("SP_M--91.OLD"), " /C DEL SP_M--91.OLD");
    EXPECT_EQ(renameTail("/ch/SP_M---P.EXE", "SP_M---C.05M"),
              " /C RENAME /ch/SP_M---P.EXE SP_M---C.05M");
}

TEST_F(CommandInterpreterTest, EraseAndDeleteRemoveExactlyThatFile) {
    dir.write("A.SET", std::string("a"));
    dir.write("B.SET", std::string("b"));
    EXPECT_EQ(interpreter.run(eraseTail(dir.file("A.SET"))), 0);
    EXPECT_FALSE(fs::exists(dir.file("A.SET")));
    // Switch and command are accepted in lower case, while the path keeps its case, since the file
    // system may tell cases apart.
    EXPECT_EQ(interpreter.run("/c del " + dir.file("B.SET")), 0);
    EXPECT_FALSE(fs::exists(dir.file("B.SET")));
    EXPECT_EQ(interpreter.run(eraseTail(dir.file("A.SET"))), 1) << "already gone";
    // The failed third command is logged as well.
    ASSERT_EQ(interpreter.log().size(), 3u);
    EXPECT_EQ(interpreter.log()[0], " /C ERASE " + dir.file("A.SET"));
}

TEST_F(CommandInterpreterTest, ANameCannotDoAnythingElse) {
    dir.write("KEEP.SET", std::string("k"));
    fs::create_directory(dir.path() / "SUB");
    // The entries fail for different reasons: a wildcard, two paths that name no existing file, a
    // directory, two new names with a slash, an unknown command and a missing /C. In the second,
    // everything after ERASE is taken as one long path, so the text after the semicolon is never a
    // command.
    const std::vector<std::string> hostile = {
        eraseTail(dir.file("*.SET")),
        eraseTail(dir.file("KEEP.SET; rm -f ") + dir.file("KEEP.SET")),
        eraseTail(dir.file("$(rm KEEP.SET)")),
        eraseTail(dir.file("SUB")),
        renameTail(dir.file("KEEP.SET"), "../ESCAPED.SET"),
        renameTail(dir.file("KEEP.SET"), "SUB/INSIDE.SET"),
        " /C FORMAT C:",
        " ERASE " + dir.file("KEEP.SET"),
    };
    for (const auto& tail : hostile) {
        EXPECT_EQ(interpreter.run(tail), 1) << tail;
    }
    EXPECT_TRUE(fs::exists(dir.file("KEEP.SET")));
    EXPECT_TRUE(fs::is_directory(dir.path() / "SUB"));
    // "../ESCAPED.SET" would have landed beside the temp directory, so its parent is where to
    // look.
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "ESCAPED.SET"));
}

TEST_F(CommandInterpreterTest, RenameStaysInTheDirectoryAndReplacesNothing) {
    dir.write("SP_M---P.EXE", std::string("new program"));
    dir.write("OTHER.EXE", std::string("other"));
    EXPECT_EQ(interpreter.run(renameTail(dir.file("SP_M---P.EXE"), "SP_M---C.05M")), 0);
    EXPECT_TRUE(fs::exists(dir.file("SP_M---C.05M")));
    EXPECT_FALSE(fs::exists(dir.file("SP_M---P.EXE")));

    EXPECT_EQ(interpreter.run(renameTail(dir.file("OTHER.EXE"), "SP_M---C.05M")), 1);
    // "new program" has 11 bytes and "other" has 5, so the size shows which content survived.
    EXPECT_EQ(dir.read("SP_M---C.05M").size(), 11u) << "the existing file is kept";

    // With no slash in the old path, the new name is used as it stands, relative to the working
    // directory.
    testsupport::WorkingDirectory inDir(dir.path());
    EXPECT_EQ(interpreter.run(" /C RENAME OTHER.EXE OTHER.OLD"), 0);
    EXPECT_TRUE(fs::exists(dir.file("OTHER.OLD")));
}

}  // namespace
}  // namespace dos
