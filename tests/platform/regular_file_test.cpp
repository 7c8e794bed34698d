// Files read from outside: only regular files, never a wait on a pipe.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class RegularFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("regular_file_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir_;
};

TEST_F(RegularFile, ReadsRegularFilesAndLinksToThem) {
  const std::string path = Write("a", "hello");
  fs::create_symlink(path, dir_ / "link");
  for (const std::string& p : {path, (dir_ / "link").string()}) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(platform::ReadRegularFile(p, 100, bytes), platform::ReadResult::Ok) << p;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
  }
}

TEST_F(RegularFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero");
  struct Case {
    std::string path;
    platform::ReadResult result;
  } cases[] = {
      {fifo, platform::ReadResult::NotRegular},  // would block a plain open forever
      {(dir_ / "zero").string(), platform::ReadResult::NotRegular},
      {dir_.string(), platform::ReadResult::NotRegular},
      {(dir_ / "missing").string(), platform::ReadResult::Missing},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes{1};
    std::string why;
    EXPECT_EQ(platform::ReadRegularFile(c.path, 100, bytes, &why), c.result) << c.path;
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(why.empty());
  }
  EXPECT_EQ(platform::OpenRegularFile(fifo, O_RDONLY), -1);
}

TEST_F(RegularFile, CreatesAMissingFileForWritingButNeverOpensAPipe) {
  const std::string path = (dir_ / "new").string();
  const int fd = platform::OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "7", 1), 1);
  ::close(fd);
  EXPECT_EQ(fs::file_size(path), 1u);
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(platform::OpenRegularFile(fifo, O_WRONLY | O_CREAT | O_TRUNC), -1);  // a plain open waits for a reader
  EXPECT_EQ(platform::OpenRegularFile((dir_ / "absent").string(), O_RDONLY), -1);
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

TEST_F(RegularFile, RefusesAFileAboveTheCap) {
  const std::string path = Write("big", std::string(101, 'x'));
  std::vector<uint8_t> bytes;
  EXPECT_EQ(platform::ReadRegularFile(path, 100, bytes), platform::ReadResult::TooLarge);
  EXPECT_EQ(platform::ReadRegularFile(path, 101, bytes), platform::ReadResult::Ok);
  EXPECT_EQ(bytes.size(), 101u);
}

}  // namespace
