// The program's directory, number files, the colour counts and the counted key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/shell.h"
#include "app/system_utils.h"
#include "platform/window.h"
#include "tests/support/library_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using SystemUtils = testsupport::LibraryTest;
using ColorDepth = testsupport::LibraryTest;

// One case for ModuleDirectory: the program's full path, the data directory in the record, whether
// the data directory is asked for, and the result, which ends in a separator.
struct DirCase {
  const char* program;
  const char* dataDirectory;
  int useData;
  const char* expected;
};

// GoogleTest finds this overload by argument type and uses it to print a case readably instead of
// as raw bytes.
void PrintTo(const DirCase& c, std::ostream* os) { *os << c.program << "+" << c.dataDirectory << "+" << c.useData; }

class ModuleDirectoryTest : public testsupport::LibraryTest, public ::testing::WithParamInterface<DirCase> {};

// The data directory is written straight into the record, so no file is read and the result
// depends only on the case's three inputs.
TEST_P(ModuleDirectoryTest, GivesTheDirectoryWithItsSeparator) {
  const DirCase& c = GetParam();
  host_.SetModuleFileName(c.program);
  std::strcpy(testsupport::Writable(ktSystem::Utilities).DataDirectory, c.dataDirectory);
  EXPECT_STREQ(ktSystem::ModuleDirectory(c.useData), c.expected);
}

// With a data directory in use, only the last folder name of the program's path is appended:
// /games/x/prog with /data gives /data/x/. A program in the root has no folder name, which leaves
// /data/. An empty data directory falls back to the program's own directory even when useData is
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleDirectoryTest,
    ::testing::Values(DirCase{"/games/x/prog", "", 0, "/games/x/"}, DirCase{"/prog", "", 0, "/"},
                      DirCase{"/games/x/prog", "", 1, "/games/x/"},
                      DirCase{"/games/x/prog", "/data", 0, "/games/x/"},
                      DirCase{"/games/x/prog", "/data", 1, "/data/x/"},
                      DirCase{"/prog", "/data", 1, "/data/"}));

// Places the imagined program inside the test's own directory, because the number files are looked
// up beside the program. Nothing needs to exist at the path "prog" itself.
class NumberFiles : public testsupport::LibraryTest {
 protected:
  void SetUp() override {
    dir_ = testDir_;
    host_.SetModuleFileName((dir_ / "prog").string());
  }
  std::filesystem::path dir_;
};

TEST_F(NumberFiles, RoundTripAndMissingFile) {
  // A result of 0 does not prove a write, since the missing directory below gives 0 too. Reading
  // the number back is what proves it.
  EXPECT_EQ(ktSystem::WriteNumberChecked("n.txt", -42), 0);  // fclose's result
  EXPECT_EQ(ktSystem::ReadNumber("n.txt"), -42);
  ktSystem::WriteNumber("n.txt", 7);
  EXPECT_EQ(ktSystem::ReadNumberAgain("n.txt"), 7);
  EXPECT_EQ(ktSystem::ReadNumber("missing.txt"), 0);
  EXPECT_EQ(ktSystem::WriteNumberChecked("no/such/dir/n.txt", 1), 0);
}

TEST_F(NumberFiles, DataDirectoryComesFromTheConfigurationDirectory) {
  const std::filesystem::path config = configDir_;
  std::filesystem::create_directories(config / "quillon");
  // Only the first line counts, and its trailing slash is dropped. ModuleDirectory puts in its own
  // separator when it joins the names.
  std::ofstream(config / "quillon" / "datadir.txt") << "/srv/data/\nsecond line\n";
  ktSystem::LoadDataDirectory("datadir.txt");
  EXPECT_STREQ(ktSystem::Utilities.DataDirectory, "/srv/data");
  // A missing file clears the directory loaded just before instead of keeping it.
  ktSystem::LoadDataDirectory("absent.txt");
  EXPECT_STREQ(ktSystem::Utilities.DataDirectory, "");
}

// Nested folders, each name within the filesystem's 255-byte limit, that
// make a directory path well past 255 bytes.
std::filesystem::path LongDirectory(const std::filesystem::path& base) {
  std::filesystem::path dir = base / std::string(150, 'a') / std::string(150, 'b');
  std::filesystem::create_directories(dir);
  return dir;
}

TEST_F(NumberFiles, ALongProgramPathIsKeptWholeOrRefusedNeverCut) {
  const std::filesystem::path longDir = LongDirectory(dir_);
  // The two names and their separators take 302 bytes, so this holds once the base path is longer
  // than four bytes.
  ASSERT_GT(longDir.string().size(), 306u);
  host_.SetModuleFileName((longDir / "prog").string());
  EXPECT_STREQ(ktSystem::ModuleDirectory(0), (longDir.string() + "/").c_str());
  EXPECT_EQ(ktSystem::WriteNumberChecked("n.txt", 5), 0);
  EXPECT_TRUE(std::filesystem::exists(longDir / "n.txt"));
  EXPECT_EQ(ktSystem::ReadNumber("n.txt"), 5);

  // A caller whose buffer cannot hold the path gets a failure, not a cut path.
  char small[64] = "untouched";
  // Win32 itself would fill the buffer with a cut path. Here the result is 0 and the buffer is
  // emptied, which the earlier text "untouched" makes visible.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 0u);
  EXPECT_STREQ(small, "");

  // A program path beyond the platform's limit: no directory at all, and the
  // number files touch nothing (a cut would name the folder above).
  const std::string tooLong = longDir.string() + "/" + std::string(MAX_PATH, 'c') + "/prog";
  host_.SetModuleFileName(tooLong);
  EXPECT_EQ(ktSystem::ModuleDirectory(0), nullptr);
  EXPECT_EQ(ktSystem::ModuleDirectory(1), nullptr);
  EXPECT_EQ(ktSystem::ReadNumber("n.txt"), 0);
  // A new name is needed because n.txt already exists in longDir from the steps above. A path cut
  // back to that folder would leave m.txt there.
  EXPECT_EQ(ktSystem::WriteNumberChecked("m.txt", 1), 0);
  EXPECT_FALSE(std::filesystem::exists(longDir / "m.txt"));

  // A long data directory joins the program's folder name in full.
  std::string data(250, 'd');
  data[0] = '/';
  std::strcpy(testsupport::Writable(ktSystem::Utilities).DataDirectory, data.c_str());
  host_.SetModuleFileName((longDir / "prog").string());
  // The result is 250 + 1 + 150 + 1 = 402 bytes long, and only the inner folder of b's is taken
  // from the program's path.
  EXPECT_STREQ(ktSystem::ModuleDirectory(1), (data + "/" + std::string(150, 'b') + "/").c_str());
  testsupport::Writable(ktSystem::Utilities).DataDirectory[0] = '\0';
}

// A plain open of a FIFO blocks until the other end is opened, and nobody opens it here, so a
// regression would show as a hanging test rather than a failed check.
TEST_F(NumberFiles, APipeInAFilesPlaceIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo((dir_ / "n.txt").c_str(), 0600), 0);
  EXPECT_EQ(ktSystem::ReadNumber("n.txt"), 0);
  EXPECT_EQ(ktSystem::WriteNumberChecked("n.txt", 3), 0);
  const std::filesystem::path config = configDir_;
  std::filesystem::create_directories(config / "quillon");
  ASSERT_EQ(mkfifo((config / "quillon" / "datadir.txt").c_str(), 0600), 0);
  // Starting from a non-empty value shows that the refused load clears the directory rather than
  // leaving it alone.
  std::strcpy(testsupport::Writable(ktSystem::Utilities).DataDirectory, "/old");
  ktSystem::LoadDataDirectory("datadir.txt");
  EXPECT_STREQ(ktSystem::Utilities.DataDirectory, "");
}

TEST_F(SystemUtils, DateGivesTheWeekdayName) {
  int year = 0, month = 0, day = 0;
  char weekday[8] = "";
  ktSystem::GetDate(year, month, day, weekday);
  EXPECT_GE(year, 2024);
  EXPECT_EQ(std::strlen(weekday), 2u);  // one double-byte character
  int h = -1, m = -1, s = -1;
  ktSystem::GetTime(h, m, s);
  // Seconds may reach 60, the value the C library allows for a leap second.
  EXPECT_TRUE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 61);
}

// The true figures depend on the machine, so only non-zero is checked. Simply dropping the upper
// bits could turn a large amount into 0: 2^32 would read as 0.
TEST_F(SystemUtils, FreeFiguresSaturateAtThirtyTwoBits) {
  uint32_t disk = ktSystem::FreeDiskSpace('C');
  EXPECT_GT(disk, 0u);
  EXPECT_GT(ktSystem::FreeMemory(), 0u);
}

}  // namespace

namespace {

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The 8-bit layout has no colour masks. No answer is queued, and the result is 0 after a single
// box.
TEST_F(ColorDepth, A256ColourDesktopInAWindowShowsTheNoticeAndShutsDown) {
  host_.SetDisplayLayout(host::PixelLayout{8, 0, 0, 0});
  EXPECT_EQ(ktSystem::CheckColorDepth(""), 0);
  ASSERT_EQ(host_.MessageBoxes().size(), 1u);
  EXPECT_EQ(host_.MessageBoxes()[0].request.textUtf8,
            Utf8(u8"　ウィンドウ状態で実行しようとしていますが、画面が256色以下に設定されています。\n"
                 u8"正しく動作させるには、65536色以上に設定するか、フルスクリーンで実行させて下さい。\r\n"));
}

// The answers are used in order: IDOK closes the notice and IDYES accepts the question, which is
// why the question is box 1. The choice is kept in Shell.FullScreen.
TEST_F(ColorDepth, AYesSwitchesToFullScreenAndRemembersTheChoice) {
  host_.SetDisplayLayout(host::PixelLayout{8, 0, 0, 0});
  host_.QueueMessageBoxAnswer(IDOK);
  host_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(ktSystem::CheckColorDepth("*"), 1);
  EXPECT_EQ(Shell.FullScreen, 1);
  ASSERT_EQ(host_.MessageBoxes().size(), 2u);
  EXPECT_EQ(host_.MessageBoxes()[1].request.textUtf8, Utf8(u8"フルスクリーンに切り換えますか？\r\n"));
}

// Sixteen bits, split 5-6-5 by the masks, give the 65536 colours that the notice asks for, so the
// check returns 1 without opening a box.
TEST_F(ColorDepth, ADeepEnoughDesktopNeedsNothing) {
  host_.SetDisplayLayout(host::PixelLayout{16, 0xF800, 0x07E0, 0x001F});
  EXPECT_EQ(ktSystem::CheckColorDepth(""), 1);
  EXPECT_TRUE(host_.MessageBoxes().empty());
}

}  // namespace
