#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/diagnostics.h"

namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillon-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    platform::ClearFailures();
  }
  void TearDown() override {
    platform::ClearFailures();
    fs::remove_all(root_);
  }

  fs::path Dir() const { return fs::path(root_) / "quillon"; }
  fs::path File() const { return Dir() / "registry"; }

  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteFile(const std::string& text) {
    fs::create_directories(Dir());
    std::ofstream(File(), std::ios::binary) << text;
  }
  std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(Dir()))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
  }

  // Creates (or opens) software\Quillon with full access.
  static HKEY CreateQuillonKey(DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    char keyClass[] = "quillon";
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, keyClass, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  static LONG Set(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
  }
  static LONG SetDword(HKEY key, const char* name, DWORD v) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  }
  static LONG Get(HKEY key, const char* name, DWORD& type, std::string& bytes) {
    BYTE buffer[1024];
    DWORD size = sizeof buffer;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, buffer, &size);
    bytes.assign(reinterpret_cast<char*>(buffer), rc == ERROR_SUCCESS ? size : 0);
    return rc;
  }
  static DWORD GetDword(HKEY key, const char* name) {
    DWORD v = 0, size = sizeof v, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS)
        << name;
    EXPECT_EQ(type, REG_DWORD);
    return v;
  }

  std::string root_;
};

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheFileWithCaseInsensitiveNames) {
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  // "ソフト" has 0x5C ('\') as a trail byte; "アイ" has trail bytes 0x41 and 0x43 ('A', 'C').
  std::string name255 = std::string("ソフトアイ") + std::string(2, '\0');
  name255.resize(255, '\0');
  struct Case {
    const char* setName;
    const char* getName;
    DWORD type;
    std::string bytes;
  };
  const Case cases[] = {
      {"score0", "SCORE0", REG_DWORD, std::string("\x39\x30\x00\x00", 4)},
      {"Name0", "name0", REG_MULTI_SZ, name255},
      {"title", "Title", REG_SZ, std::string("クイロン！！") + '\0'},
      {"blob", "BLOB", REG_BINARY, allBytes},
      {"empty", "EMPTY", REG_BINARY, std::string()},
      {"ダンサー", "ダンサー", REG_DWORD, std::string("\x01\x00\x00\x80", 4)},
      {"", nullptr, REG_SZ, std::string("default") + '\0'},
  };
  HKEY key = CreateQuillonKey();
  for (const auto& c : cases) ASSERT_EQ(Set(key, c.setName, c.type, c.bytes), ERROR_SUCCESS) << c.setName;
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\quillon", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const auto& c : cases) {
    DWORD type = 0;
    std::string bytes;
    ASSERT_EQ(Get(key, c.getName, type, bytes), ERROR_SUCCESS) << c.setName;
    EXPECT_EQ(type, c.type) << c.setName;
    EXPECT_EQ(bytes, c.bytes) << c.setName;
  }
  EXPECT_EQ(GetDword(key, "score0"), 12345u);
  RegCloseKey(key);

  std::string text = ReadFile(File());
  EXPECT_NE(text.find("73636f726530=dword:12345"), std::string::npos) << text;
}

TEST_F(RegistryTest, FoldingTouchesOnlyAsciiLettersAndSplitsOnlyOnRealBackslashes) {
  HKEY key = nullptr;
  // "ソ" ends in 0x5C: the path has two components, not three.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ソフト", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  // 0x83 0x41 is "ア", 0x83 0x61 is another character; folding the trail byte would merge them.
  ASSERT_EQ(SetDword(key, "\x83\x41", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "\x83\x61", 2), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, "\x83\x41"), 1u);
  EXPECT_EQ(GetDword(key, "\x83\x61"), 2u);
  RegCloseKey(key);

  HKEY again = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\ソフト", 0, KEY_READ, &again), ERROR_SUCCESS);
  RegCloseKey(again);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\\x83", 0, KEY_READ, &again), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryReportsTheNeededSizeForSmallOrMissingBuffers) {
  HKEY key = CreateQuillonKey();
  std::string value(255, 'x');
  ASSERT_EQ(Set(key, "name0", REG_MULTI_SZ, value), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "name0", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 255u);
  EXPECT_EQ(type, REG_MULTI_SZ);

  BYTE small[254];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "name0", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 255u);

  BYTE exact[255];
  size = sizeof exact;
  EXPECT_EQ(RegQueryValueExA(key, "name0", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(exact), size), value);

  EXPECT_EQ(RegQueryValueExA(key, "name0", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysValuesAndBadHandles) {
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_FALSE(fs::exists(File())) << "reading must not create the file";

  DWORD disposition = 0;
  key = CreateQuillonKey(&disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(CreateQuillonKey(&disposition));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  HKEY parent = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, KEY_READ, &parent), ERROR_SUCCESS);
  RegCloseKey(parent);

  DWORD type = 0;
  std::string bytes;
  EXPECT_EQ(Get(key, "score4", type, bytes), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Get(key, "score4", type, bytes), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetDword(key, "score4", 1), ERROR_INVALID_HANDLE);

  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(readOnly, "score4", 1), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);

  std::string longName(kMaxRegistryKeyName + 1, 'k');
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, InjectedFailuresChangeNothing) {
  HKEY key = CreateQuillonKey();
  ASSERT_EQ(SetDword(key, "score0", 7), ERROR_SUCCESS);
  for (const char* call : {"RegOpenKeyExA", "RegCreateKeyExA", "RegQueryValueExA", "RegSetValueExA"}) {
    platform::InjectFailure(call, 0, 1);
    HKEY other = nullptr;
    DWORD v = 9, size = sizeof v;
    LONG rc = std::string(call) == "RegOpenKeyExA"
                  ? RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, KEY_ALL_ACCESS, &other)
              : std::string(call) == "RegCreateKeyExA"
                  ? RegCreateKeyExA(HKEY_CURRENT_USER, "software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &other, nullptr)
              : std::string(call) == "RegQueryValueExA"
                  ? RegQueryValueExA(key, "score0", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size)
                  : SetDword(key, "score0", 8);
    EXPECT_EQ(rc, ERROR_ACCESS_DENIED) << call;
  }
  EXPECT_EQ(GetDword(key, "score0"), 7u);
  HKEY other = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Other", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AFailedReplaceLeavesTheOldFileWhole) {
  HKEY key = CreateQuillonKey();
  ASSERT_EQ(SetDword(key, "score0", 100), ERROR_SUCCESS);
  std::string before = ReadFile(File());

  platform::InjectFailure("registry.rename");
  EXPECT_EQ(SetDword(key, "score1", 50), ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(SetDword(key, "score0", 1), ERROR_REGISTRY_IO_FAILED);
  platform::ClearFailures();

  EXPECT_EQ(ReadFile(File()), before);
  EXPECT_TRUE(FilesStartingWith("registry.tmp").empty()) << "temporary file left behind";
  EXPECT_EQ(GetDword(key, "score0"), 100u);
  DWORD type = 0;
  std::string bytes;
  EXPECT_EQ(Get(key, "score1", type, bytes), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceKeepEveryValue) {
  constexpr int kPerWriter = 60;
  HKEY key = CreateQuillonKey();
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      int failures = 0;
      for (int i = 0; i < kPerWriter; ++i) {
        std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
        if (SetDword(key, name.c_str(), static_cast<DWORD>(w * 1000 + i)) != ERROR_SUCCESS) ++failures;
      }
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < kPerWriter; ++i) {
      std::string name = "W" + std::to_string(w) + "_" + std::to_string(i);
      EXPECT_EQ(GetDword(key, name.c_str()), static_cast<DWORD>(w * 1000 + i));
    }
  RegCloseKey(key);
}

TEST_F(RegistryTest, ADamagedFileIsMovedAsideAndItsKeysCountAsMissing) {
  const std::string garbage[] = {"not a registry\n", "quillon-registry 1\n[zz]\n"};
  for (const auto& text : garbage) {
    WriteFile(text);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(File()));
  }
  auto aside = FilesStartingWith("registry.damaged-");
  ASSERT_EQ(aside.size(), 2u) << "an earlier damaged copy was overwritten";
  std::vector<std::string> kept;
  for (const auto& path : aside) kept.push_back(ReadFile(path));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept[0], garbage[0]);
  EXPECT_EQ(kept[1], garbage[1]);

  DWORD disposition = 0;
  HKEY key = CreateQuillonKey(&disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ReadsAHandWrittenFile) {
  WriteFile(
      "# edited by hand\n"
      "quillon-registry 1\n"
      "\n"
      "[736f667477617265\\5175696C6C6F6E]\r\n"
      "  73636f726534 = dword : 4294967295\n"
      "6e616d6530=multi_sz:83438343\n"
      "62=3:00ff\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillon", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, "score4"), 0xFFFFFFFFu);
  DWORD type = 0;
  std::string bytes;
  ASSERT_EQ(Get(key, "name0", type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_MULTI_SZ);
  EXPECT_EQ(bytes, "\x83\x43\x83\x43");
  ASSERT_EQ(Get(key, "b", type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(bytes, std::string("\x00\xff", 2));
  RegCloseKey(key);
}

}  // namespace
