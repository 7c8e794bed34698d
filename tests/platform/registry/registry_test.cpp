/*
 * Drives the Win32-style registry calls against a real text file and checks both what the calls
 * return and what ends up on disk. The fixture finds the file through XDG_CONFIG_HOME at the
 * moment of use, so a test that changes the variable moves the calls and the file helpers
 * together. Most tests write through a key handle, then read back through a new handle or from the
 * file's bytes. Others plant a file first and look at what the next open makes of it. The later
 * tests go below the handles to the parser, the text view and the transactions, and compare their
 * answers with each other or with the file.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/diagnostics.h"
#include "platform/registry/registry_format.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/registry_transaction.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/registry_view_check.h"

namespace fs = std::filesystem;

namespace {

// Helpers that check with EXPECT go on after a failure and still return a value, because ASSERT
// cannot be used in a function that returns one. A caller that depends on the result has to allow
// for a null key or a zero.
class RegistryTest : public testsupport::PlatformTest {
 protected:
  // The base class's SetUp is not called from here, so configDir_ must already have its value when
  // construction ends.
  void SetUp() override { root_ = configDir_; }

  // Reads the environment at each call instead of keeping the path: a test that calls setenv gets
  // the new folder from then on. The variable must be set, since a path cannot be built from a
  // null pointer.
  static fs::path Dir() { return fs::path(std::getenv("XDG_CONFIG_HOME")) / "quillon"; }
  static fs::path File() { return Dir() / "registry"; }

  // A file that cannot be opened gives an empty string, not an error, so a comparison of two
  // readings proves something only if the file existed for the first.
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Makes the folder first, as a test may plant its file before any registry call has run. The
  // stream is a temporary and closes at the end of the statement, so the text is on disk before
  // the next call reads it.
  void WriteFile(const std::string& text) {
    fs::create_directories(Dir());
    std::ofstream(File(), std::ios::binary) << text;
  }
  // Compares file names without following them, so a symbolic link counts like a file. The folder
  // must exist or the iterator throws, and the order of the results is unspecified.
  static std::vector<fs::path> FilesStartingWith(const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(Dir()))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
  }

  // Creates (or opens) software\Quillon with full access.
  static HKEY CreateQuillonKey(DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    // An array and not a literal, because the Win32 signature takes the class name as a pointer to
    // writable characters.
    char keyClass[] = "quillon";
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, keyClass, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  // Passes exactly the bytes given. A terminating zero is stored only if the caller put it into
  // the string, and zeros in the middle survive because the length comes from size().
  static LONG Set(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
  }
  static LONG SetDword(HKEY key, const char* name, DWORD v) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  }
  // Values above 1024 bytes do not fit the buffer and come back as an error. On an error the bytes
  // are emptied, so a caller that reuses its string cannot mistake an earlier value for this one.
  static LONG Get(HKEY key, const char* name, DWORD& type, std::string& bytes) {
    BYTE buffer[1024];
    DWORD size = sizeof buffer;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, buffer, &size);
    bytes.assign(reinterpret_cast<char*>(buffer), rc == ERROR_SUCCESS ? size : 0);
    return rc;
  }
  // Starts from zero, so a failed query is reported as a test failure and the caller goes on with
  // 0 if the query wrote nothing.
  static DWORD GetDword(HKEY key, const char* name) {
    DWORD v = 0, size = sizeof v, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS)
        << name;
    EXPECT_EQ(type, REG_DWORD);
    return v;
  }

  // Counts entries equal to the whole line, not entries that contain it. The call log has to be
  // switched on before the calls that are to be counted.
  static int LogLines(const std::string& line) {
    return static_cast<int>(std::count(platform::CallLog().begin(), platform::CallLog().end(), line));
  }

  // The test's own folder, kept apart from the environment so that new homes can still be made
  // under it after XDG_CONFIG_HOME has been changed.
  std::string root_;
};

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheFileWithCaseInsensitiveNames) {
  std::string allBytes;
  // Each byte value once, so that zero, line breaks, brackets and '=' have to pass through the
  // text format unharmed.
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  // "ソフト" has 0x5C ('\') as a trail byte; "アイ" has trail bytes 0x41 and 0x43 ('A', 'C').
  std::string name255 = std::string("ソフトアイ") + std::string(2, '\0');
  // Filled with zeros to 255 bytes: the length must come back as it was set, not be cut at the
  // first zero.
  name255.resize(255, '\0');
  // The two names differ in case where they have ASCII letters, so a lookup succeeds only if it
  // folds them.
  struct Case {
    const char* setName;
    const char* getName;
    DWORD type;
    std::string bytes;
  };
  // The bytes of score0 are 0x39 0x30 0 0, least significant first: 0x39 + 0x30 * 256 = 57 + 12288
  // = 12345, the number expected further down. The last row sets the default value under an empty
  // name and reads it under a null one.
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
  // The values are all set before the first is read, so one that overwrote another would show up.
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
  // Names are stored as the hex of their bytes, 73 63 6f 72 65 30 for "score0", which keeps '=' or
  // a bracket in a name from being taken for syntax. The number is written in decimal.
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
  // 0x41 and 0x61 are also 'A' and 'a'. Folding byte by byte would make this the same name as the
  // one before, and the first reading below would give 2 instead of 1.
  ASSERT_EQ(SetDword(key, "\x83\x61", 2), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, "\x83\x41"), 1u);
  EXPECT_EQ(GetDword(key, "\x83\x61"), 2u);
  RegCloseKey(key);

  HKEY again = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\ソフト", 0, KEY_READ, &again), ERROR_SUCCESS);
  RegCloseKey(again);
  // A lone 0x83 is what would stand before the separator if the path had been split at the 0x5C
  // inside the character. That no such key exists shows it was not.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\\x83", 0, KEY_READ, &again), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryReportsTheNeededSizeForSmallOrMissingBuffers) {
  HKEY key = CreateQuillonKey();
  std::string value(255, 'x');
  ASSERT_EQ(Set(key, "name0", REG_MULTI_SZ, value), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // Without a buffer the call succeeds and gives the size, which is how a caller learns how much
  // to allocate.
  EXPECT_EQ(RegQueryValueExA(key, "name0", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 255u);
  EXPECT_EQ(type, REG_MULTI_SZ);

  // One byte short of the 255 needed. The size that comes back is the needed one, not the number
  // of bytes that fitted.
  BYTE small[254];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "name0", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 255u);

  BYTE exact[255];
  size = sizeof exact;
  EXPECT_EQ(RegQueryValueExA(key, "name0", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(exact), size), value);

  // A buffer without a size is refused, since the call could not know how much it may write.
  EXPECT_EQ(RegQueryValueExA(key, "name0", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysValuesAndBadHandles) {
  // Starts as a value that is not null, so that the null found below must have been written by the
  // failed open.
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
  // Nobody created "software" by itself: it came into being as the parent of the key below it and
  // can be opened like any other.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, KEY_READ, &parent), ERROR_SUCCESS);
  RegCloseKey(parent);

  DWORD type = 0;
  std::string bytes;
  EXPECT_EQ(Get(key, "score4", type, bytes), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The handle's value has not changed, but closing ended it, so a second close, a query and a set
  // are all refused.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Get(key, "score4", type, bytes), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetDword(key, "score4", 1), ERROR_INVALID_HANDLE);

  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  // The rights belong to the handle, not the key: the same key took writes through a handle opened
  // with full access in the other tests.
  EXPECT_EQ(SetDword(readOnly, "score4", 1), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);

  // One character above the longest name allowed, so the limit itself is what refuses it.
  std::string longName(kMaxRegistryKeyName + 1, 'k');
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, InjectedFailuresChangeNothing) {
  HKEY key = CreateQuillonKey();
  ASSERT_EQ(SetDword(key, "score0", 7), ERROR_SUCCESS);
  for (const char* call : {"RegOpenKeyExA", "RegCreateKeyExA", "RegQueryValueExA", "RegSetValueExA"}) {
    // Set up anew for each call and used up by it: the readings after the loop go through
    // RegQueryValueExA and RegOpenKeyExA without clearing anything, and they must work.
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
  // Still 7 and not 8, so the refused set did not reach the value. The open below shows in the
  // same way that the refused create left no key.
  EXPECT_EQ(GetDword(key, "score0"), 7u);
  HKEY other = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Other", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AFailedReplaceLeavesTheOldFileWhole) {
  HKEY key = CreateQuillonKey();
  ASSERT_EQ(SetDword(key, "score0", 100), ERROR_SUCCESS);
  std::string before = ReadFile(File());

  // In this form the failure lasts until it is cleared, so both writes below meet it: one would
  // add a value, the other would change an existing one.
  platform::InjectFailure("registry.rename");
  EXPECT_EQ(SetDword(key, "score1", 50), ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(SetDword(key, "score0", 1), ERROR_REGISTRY_IO_FAILED);
  platform::ClearFailures();

  EXPECT_EQ(ReadFile(File()), before);
  EXPECT_TRUE(FilesStartingWith("registry.tmp").empty()) << "temporary file left behind";
  // Read after the failures were cleared. A 1 here would mean that the failed write had stayed in
  // memory although the file was kept.
  EXPECT_EQ(GetDword(key, "score0"), 100u);
  DWORD type = 0;
  std::string bytes;
  EXPECT_EQ(Get(key, "score1", type, bytes), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceKeepEveryValue) {
  constexpr int kPerWriter = 60;
  // Opened before the fork, so both children write through their own copy of the same handle. A
  // write replaces the whole file, and two writers that did not take turns would drop each other's
  // values.
  HKEY key = CreateQuillonKey();
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      int failures = 0;
      for (int i = 0; i < kPerWriter; ++i) {
        // The writer's number is part of the name, so the two sets of names do not overlap. The
        // value is w * 1000 + i, for example 1059 for the last one of writer 1, which shows whose
        // write is being read.
        std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
        if (SetDword(key, name.c_str(), static_cast<DWORD>(w * 1000 + i)) != ERROR_SUCCESS) ++failures;
      }
      // Leaves by _exit so that the child does not run the test program's own cleanup or go on
      // with the tests after this one.
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t pid : writers) {
    int status = 0;
    // Both writers must have ended before the values are read, or a value still to be written
    // would look lost.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < kPerWriter; ++i) {
      // Asks with a capital W for names written with a small one, so the readings also depend on
      // case folding.
      std::string name = "W" + std::to_string(w) + "_" + std::to_string(i);
      EXPECT_EQ(GetDword(key, name.c_str()), static_cast<DWORD>(w * 1000 + i));
    }
  RegCloseKey(key);
}

TEST_F(RegistryTest, ADamagedFileIsMovedAsideAndItsKeysCountAsMissing) {
  // The first lacks the header line; the second has a good header but a key name that is not hex.
  const std::string garbage[] = {"not a registry\n", "quillon-registry 1\n[zz]\n"};
  for (const auto& text : garbage) {
    WriteFile(text);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(File()));
  }
  // Both copies have to be there, so the second move must have picked a name that the first had
  // not taken.
  auto aside = FilesStartingWith("registry.damaged-");
  ASSERT_EQ(aside.size(), 2u) << "an earlier damaged copy was overwritten";
  std::vector<std::string> kept;
  for (const auto& path : aside) kept.push_back(ReadFile(path));
  // The folder is listed in no fixed order. Sorted, "not a..." comes before "quillon...", which is
  // the order of the garbage array.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept[0], garbage[0]);
  EXPECT_EQ(kept[1], garbage[1]);

  DWORD disposition = 0;
  HKEY key = CreateQuillonKey(&disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ReadsAHandWrittenFileOfTheFirstVersionAndRewritesItInTheSecond) {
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
  // Four bytes and no terminator: the value comes back as the file has it, with nothing added to
  // make it a proper multi-string.
  EXPECT_EQ(bytes, "\x83\x43\x83\x43");
  ASSERT_EQ(Get(key, "b", type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  // The length is given because the first byte is zero; without it the expected string would be
  // empty.
  EXPECT_EQ(bytes, std::string("\x00\xff", 2));
  RegCloseKey(key);

  // The next write keeps every value and ends the file with its end line.
  key = CreateQuillonKey();
  ASSERT_EQ(SetDword(key, "score3", 3), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string text = ReadFile(File());
  // The line break in front means that the header is not the first line of a written file.
  EXPECT_NE(text.find("\nquillon-registry 2\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 5), "\nend\n");
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillon", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, "score4"), 0xFFFFFFFFu);
  EXPECT_EQ(GetDword(key, "score3"), 3u);
  RegCloseKey(key);
}

// Everything but the whole file is refused: a cut anywhere before the end
// line, even one that leaves whole lines, is not a shorter table.
TEST_F(RegistryTest, AFileCutShortAnywhereIsDamaged) {
  HKEY key = CreateQuillonKey();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(SetDword(key, ("score" + std::to_string(i)).c_str(), 100u - i), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "name0", REG_MULTI_SZ, std::string("abc\0\0", 5)), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string whole = ReadFile(File());
  platform::registry::Tree tree;
  ASSERT_TRUE(platform::registry::ParseRegistry(whole, tree, nullptr));
  // Finds the line break before the last line, which is where the end line begins.
  const size_t end = whole.rfind("\nend");
  ASSERT_NE(end, std::string::npos);
  // With the line break at position p, a cut at p + 3 still leaves "en" of the end line. A cut at
  // p + 4 would leave a complete "end" and is outside the loop.
  for (size_t cut = 0; cut <= end + 3; ++cut) {
    std::string error;
    EXPECT_FALSE(platform::registry::ParseRegistry(whole.substr(0, cut), tree, &error)) << "cut at " << cut;
  }
  // After the end line a key is refused, while the comment and the blank line of the next check
  // are allowed.
  EXPECT_FALSE(platform::registry::ParseRegistry(whole + "[00]\n", tree, nullptr)) << "text after the end line";
  EXPECT_TRUE(platform::registry::ParseRegistry(whole + "# a note\n\n", tree, nullptr));
}

TEST_F(RegistryTest, HostileFilesAreMovedAsideWithoutWaitingOrGrowing) {
  // One name and 9999 more, 10000 in all, which would strain code that goes down a level by
  // calling itself. Header and end line are in order, so the depth is the only thing wrong.
  const std::string deep = [] {
    std::string path = "[61";
    for (int i = 1; i < 10000; ++i) path += "\\61";
    return "quillon-registry 2\n" + path + "]\nend\n";
  }();
  // The loop runs up to and including kMaxKeyDepth, which with the first name makes one level more
  // than allowed.
  const std::string justTooDeep = [] {
    std::string path = "[61";
    for (size_t i = 1; i <= platform::registry::kMaxKeyDepth; ++i) path += "\\61";
    return "quillon-registry 2\n" + path + "]\nend\n";
  }();
  // make is called with the path of the registry file, in a folder that exists and is still empty.
  struct Case {
    const char* what;
    std::function<void(const fs::path& file)> make;
  };
  // The first two would hang a plain reader: /dev/zero has no end, and opening a pipe for reading
  // waits until somebody opens it for writing.
  const Case cases[] = {
      {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
      {"a named pipe", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
      {"a link to a named pipe",
       [](const fs::path& f) {
         // The pipe lies in the same folder, but its name does not begin with "registry.damaged-",
         // so it does not add to the count made below.
         ASSERT_EQ(mkfifo((f.string() + "-pipe").c_str(), 0600), 0);
         fs::create_symlink(f.string() + "-pipe", f);
       }},
      {"a file above the size cap",
       [](const fs::path& f) {
         std::ofstream out(f, std::ios::binary);
         // The filling is one long comment line between a good header and a good end line, so the
         // size alone has to refuse it.
         out << "quillon-registry 2\n" << std::string(platform::registry::kMaxRegistryFileSize, '#') << "\nend\n";
       }},
      {"a key 10000 levels deep", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << deep; }},
      {"a key one level too deep", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << justTooDeep; }},
      {"a file cut short",
       [](const fs::path& f) {
         // What is left of the last line would be a complete number, 12. It is the missing end
         // line that shows the cut.
         std::ofstream(f, std::ios::binary) << "quillon-registry 2\n[736f667477617265\\5175696c6c6f6e]\n"
                                            << "73636f726530=dword:12";
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own for each case, so that exactly one file moved aside can be expected each
    // time. File() follows the variable, so this has to come before make.
    setenv("XDG_CONFIG_HOME", (root_ + "/case" + std::to_string(n++)).c_str(), 1);
    fs::create_directories(Dir());
    c.make(File());
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // exists() follows links and says no to a dangling one, so a link left in place needs the
    // separate question.
    EXPECT_FALSE(fs::is_symlink(File()) || fs::exists(File())) << "left in place";
    EXPECT_EQ(FilesStartingWith("registry.damaged-").size(), 1u);
    // The table starts afresh in a regular file; nothing the link pointed at is touched.
    key = CreateQuillonKey();
    EXPECT_EQ(SetDword(key, "score0", 5), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(key, "score0"), 5u);
    RegCloseKey(key);
    // symlink_status looks at the entry itself; a plain status would accept a link that leads to a
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
  }
  EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST_F(RegistryTest, ALinkToARegularFileIsFollowedAndAWriteReplacesOnlyItsTarget) {
  fs::create_directories(Dir());
  const fs::path folder = fs::path(root_) / "kept";
  const fs::path elsewhere = folder / "table";
  fs::create_directories(folder);
  std::ofstream(elsewhere, std::ios::binary) << "quillon-registry 2\n[6b]\n76=dword:7\nend\n";
  // Set explicitly, so that the mode compared later does not depend on the umask of whoever runs
  // the tests.
  ASSERT_EQ(chmod(elsewhere.c_str(), 0644), 0);
  // A second name for the same file on disk. A write in place would change what is read through
  // both names; a replacement by rename changes one and leaves the other with the old table.
  fs::create_hard_link(elsewhere, folder / "second-name");
  fs::create_symlink(elsewhere, File());
  // Beside the target: files that only look like temporaries, and one that is
  // a temporary left by a killed writer of ours.
  const std::string foreign[] = {"table.tmp-123456", "registry.tmp-abcdef", "registry.tmp-notours-x"};
  for (const auto& name : foreign) std::ofstream(folder / name) << "someone else's";
  // Its name has the same form as "registry.tmp-abcdef" above, which must stay. What differs is
  // the content: this one holds the beginning of a table's first comment.
  std::ofstream(folder / "registry.tmp-Ab12Cd") << "# Quillon regis";
  struct stat before {};
  ASSERT_EQ(stat(elsewhere.c_str(), &before), 0);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "k", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, "v"), 7u);
  ASSERT_EQ(SetDword(key, "v", 8), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(fs::is_symlink(File())) << "the link itself was replaced";
  EXPECT_NE(ReadFile(elsewhere).find("76=dword:8"), std::string::npos);
  struct stat after {};
  ASSERT_EQ(stat(elsewhere.c_str(), &after), 0);
  // The mask keeps the permission bits and drops the file type. A new file took the old one's
  // place, so mode and owner had to be carried over.
  EXPECT_EQ(after.st_mode & 07777, 0644u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // The lock is the target's; the other name of the old file keeps the old table.
  EXPECT_TRUE(fs::exists(folder / "registry.lock"));
  // A lock beside the link would not do: two links in different folders could then be written
  // through at once, as the next test does.
  EXPECT_FALSE(fs::exists(Dir() / "registry.lock"));
  EXPECT_NE(ReadFile(folder / "second-name").find("76=dword:7"), std::string::npos);
  for (const auto& name : foreign) EXPECT_EQ(ReadFile(folder / name), "someone else's") << name;
  EXPECT_FALSE(fs::exists(folder / "registry.tmp-Ab12Cd")) << "a stale temporary of ours was kept";
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  // Three entries of the table's own and three foreign ones make six; one more would be a
  // temporary that was not removed.
  EXPECT_EQ(entries, 3u + std::size(foreign)) << "table, second-name, registry.lock and the foreign files";
  EXPECT_TRUE(FilesStartingWith("registry.tmp").empty());
}

TEST_F(RegistryTest, TwoFoldersLinkedToOneTableKeepEveryValueOfTwoWriters) {
  constexpr int kPerWriter = 60;
  const fs::path shared = fs::path(root_) / "shared" / "table";
  fs::create_directories(shared.parent_path());
  // The key "k" is already in the table, so the writers can open it and differ in nothing but the
  // values they add.
  std::ofstream(shared, std::ios::binary) << "quillon-registry 2\n[6b]\nend\n";
  const std::string homes[] = {root_ + "/one", root_ + "/two"};
  for (const auto& home : homes) {
    fs::create_directories(home + "/quillon");
    fs::create_symlink(shared, home + "/quillon/registry");
  }
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      // Changes the child's environment alone, and has to come before its first registry call for
      // that call to go through the child's own link.
      setenv("XDG_CONFIG_HOME", homes[w].c_str(), 1);
      HKEY key = nullptr;
      // Leaves with 2, apart from the 1 for failed writes, so that the exit status tells which
      // step went wrong.
      if (RegOpenKeyExA(HKEY_CURRENT_USER, "k", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) _exit(2);
      int failures = 0;
      for (int i = 0; i < kPerWriter; ++i) {
        const std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
        if (SetDword(key, name.c_str(), static_cast<DWORD>(w * 1000 + i)) != ERROR_SUCCESS) ++failures;
      }
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
  }
  platform::registry::Tree tree;
  std::string error;
  // Parsed straight from the shared file, because this process still has its own config folder,
  // which has no link to it.
  ASSERT_TRUE(platform::registry::ParseRegistry(ReadFile(shared), tree, &error)) << error;
  const platform::registry::Key* key = tree.FindKey({"k"});
  ASSERT_NE(key, nullptr);
  // 2 * 60 = 120 values. With a lock for each link instead of one for the table, some could be
  // overwritten.
  EXPECT_EQ(key->values.size(), 2u * kPerWriter) << "values lost";
  EXPECT_TRUE(fs::is_symlink(homes[0] + "/quillon/registry") && fs::is_symlink(homes[1] + "/quillon/registry"));
}

// The comments make a table half again as long; a write never gives a file the
// next read would refuse.
TEST_F(RegistryTest, AWriteStaysWithinTheReadLimitOrIsRefused) {
  constexpr int kValues = 250;
  std::string text = "quillon-registry 2\n[6b]\n";
  // A name of 4000 letters and a number takes over 8000 hex digits, so 250 lines come to about 2
  // million characters.
  for (int i = 0; i < kValues; ++i) {
    std::string name(4000, 'n');
    name += std::to_string(i);
    for (unsigned char c : name) text += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
    text += "=dword:" + std::to_string(i) + "\n";
  }
  text += "end\n";
  // The 64 leaves room for the line of the value "new", which takes 15 characters, so the table
  // still fits after that write if nothing but its data is counted.
  ASSERT_LT(text.size() + 64, platform::registry::kMaxRegistryFileSize);
  WriteFile(text);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "k", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "new", 1), ERROR_SUCCESS);
  const std::string written = ReadFile(File());
  EXPECT_LE(written.size(), platform::registry::kMaxRegistryFileSize);
  EXPECT_EQ(GetDword(key, "new"), 1u);
  EXPECT_EQ(GetDword(key, (std::string(4000, 'n') + "249").c_str()), 249u);
  EXPECT_TRUE(FilesStartingWith("registry.damaged-").empty());

  // Too large even without comments: refused with the reason, the file kept.
  {
    platform::RegistryTransaction tx(platform::RegistryTransaction::Mode::kWrite);
    // 100000 bytes take 200000 hex digits in the file. The set still succeeds, because inside a
    // transaction the value waits in memory; the size is judged at the commit.
    EXPECT_EQ(Set(key, "blob", REG_BINARY, std::string(100000, 'x')), ERROR_SUCCESS);
    EXPECT_EQ(tx.Commit(), ERROR_REGISTRY_IO_FAILED);
    EXPECT_NE(tx.Failure().find("over the limit"), std::string::npos) << tx.Failure();
  }
  EXPECT_EQ(ReadFile(File()), written);
  RegCloseKey(key);
}

// Readings go through a view of the file's text, writings through the parsed
// tree: both must see one registry in every file.
TEST(RegistryTextView, AnswersAsTheParsedTreeDoes) {
  // Left without its closing bracket so that the texts below can close it or go deeper. Odd steps
  // add "A" and even ones "a", and the names come to kMaxKeyDepth.
  std::string deep = "[61";
  for (size_t i = 1; i < platform::registry::kMaxKeyDepth; ++i) deep += i % 2 ? "\\41" : "\\61";
  // Names of 2047 bytes and more, which lookups tell apart only by their bytes.
  const std::string a2047(2 * 2047, '6'), a2048(2 * 2048, '6'), a3000 = std::string(2 * 2999, '6') + "62";
  // Zeros in front of a type number count for nothing, so 007 is type 7. 4294967295 is the largest
  // type that fits 32 bits, which is why the next number up stands among the refused texts.
  const std::string texts[] = {
      "quillon-registry 2\nend\n",
      // Keys named again in another case: one key; a value set twice: the later wins.
      "quillon-registry 2\n[6b]\n76=dword:1\n[4B]\n56=binary:00ff\n77=sz:6100\nend\n",
      // Values of the root, a key that exists only as a parent, blanks, comments, '\r'.
      "# c\n\nquillon-registry 2\n[]\n=sz:00\n  6e = dword : 7 \r\n[61\\62\\63]\n# [x]\n64=4:01020304\nend\n# tail\n",
      // CP932 names whose trail bytes look like letters or a backslash.
      "quillon-registry 2\n[83415c]\n8341=dword:1\n8361=dword:2\n[8361]\n4142=qword:0102030405060708\nend\n",
      // Version 1: no end line.
      "quillon-registry 1\n[736f667477617265\\5175696c6c6f6e]\n73636f726530=dword:4294967295\n",
      "quillon-registry 2\n" + deep + "]\n76=dword:5\n" + deep + "\\62]\nend\n",
      // Type numbers, and names of many sizes set again.
      "quillon-registry 2\n[6b]\n=0:\n76=4294967295:00\n7677=007:6100\n76=0:\n=1 :\n6b=3:\nend\n",
      "quillon-registry 2\n[6b]\n" + a2048 + "=dword:1\n" + a2047 + "=dword:2\n" + a3000 + "=dword:3\n" + a2047 +
          "=dword:4\n" + std::string(2 * 2048, '4') + "=sz:00\n76=dword:5\nend\n",
      // Refused, with the same fault.
      "quillon-registry 2\n[6b]\n76=dword:1\n",
      "quillon-registry 2\n[6b]\n=4294967296:\nend\n",
      "quillon-registry 2\n[6b]\n76=3x:00\nend\n",
      "quillon-registry 2\n[6b]\n76=3\n:00\nend\n",
      "quillon-registry 2\n76=dword:1\nend\n",
      "quillon-registry 2\n[6b\\]\nend\n",
      "quillon-registry 2\n[6b]\n7600=dword:1\nend\n",
      "quillon-registry 2\n[6b]\n76=dword:x\nend\n",
      "quillon-registry 2\n" + deep + "\\62\\63]\nend\n",
      "quillon-registry 2\nend\n[6b]\n",
      "no header\n",
  };
  // An empty answer means that view and tree agreed, on the content or on the fault. The message
  // is cut to 200 characters because some of the texts run to thousands.
  for (const auto& text : texts) EXPECT_EQ(testsupport::ViewDisagreesWithTree(text), "") << text.substr(0, 200);
}

// A reading indexes only the value lines of the key it reads, and takes their
// names from the key's last line back only as far as a name asked for needs:
// a large key must answer as the tree does whichever names are asked first,
// however its lines lie among other keys' lines.
TEST(RegistryTextView, ALargeKeyAmongOthersAnswersAsTheParsedTreeDoes) {
  // Writes the high half of a byte with small digits and the low half with capitals, so 'o' (0x6f)
  // becomes "6F".
  auto hex = [](const std::string& name) {  // with digits of both cases
    std::string out;
    for (unsigned char c : name) out += {"0123456789abcdef"[c >> 4], "0123456789ABCDEF"[c & 15]};
    return out;
  };
  const std::string key = "[" + hex("software") + "\\" + hex("Quillon") + "]\n";
  std::string text = "quillon-registry 2\n";
  // Keys whose names begin as the key's does, or that hold it as a parent.
  text += "[" + hex("software") + "\\" + hex("Quillon2") + "]\n" + hex("name0") + "=dword:7\n";
  // The key asked for is here merely a parent. Its name0 of 8 must not turn up as the value of
  // software\Quillon.
  text += "[" + hex("software") + "\\" + hex("Quillon") + "\\" + hex("x") + "]\n" + hex("name0") + "=dword:8\n";
  for (int i = 0; i < 1000; ++i) text += "[" + hex("k" + std::to_string(i)) + "]\n";
  // 10000 names in the key, in two stretches with other keys between them;
  // every seventh is set again later, in the other case and with another type.
  text += key;
  for (int i = 0; i < 6000; ++i) text += hex("v" + std::to_string(i)) + "=dword:" + std::to_string(i) + "\n";
  // Has a v1 of its own between the two stretches. An index that ran across key lines would give 2
  // for v1 instead of 1.
  text += "[" + hex("other") + "]\n" + hex("v1") + "=dword:2\n";
  text += "[" + hex("SOFTWARE") + "\\" + hex("quillon") + "]\n";
  for (int i = 6000; i < 10000; ++i) text += hex("v" + std::to_string(i)) + "=binary:" + hex("b" + std::to_string(i)) + "\n";
  // Sets v0, v7, v14 and so on up to v9996 again. The later line wins, so these now hold text,
  // while v1 and v8 keep their numbers.
  for (int i = 0; i < 10000; i += 7) text += hex("V" + std::to_string(i)) + "=sz:" + hex("again") + "00\n";
  text += hex("name0") + "=multi_sz:" + hex("player") + "0000\n";
  text += "end\n";
  EXPECT_EQ(testsupport::ViewDisagreesWithTree(text), "");

  // First a name near the key's start (so that the scan back passes nearly
  // every line of the key), then one the key lacks, then names already met.
  platform::registry::TextView view;
  // Names the key to be indexed in a third mixture of cases, different from both spellings in the
  // text.
  ASSERT_TRUE(view.Load(std::vector<uint8_t>(text.begin(), text.end()), nullptr, {"Software", "QUILLON"}));
  const platform::registry::KeyPath path = {"software", "quillon"};
  bool found = false;
  const auto* v0 = view.FindValue(path, "v1", found);
  ASSERT_TRUE(found && v0);
  EXPECT_EQ(v0->data, std::string("\1\0\0\0", 4));
  // The names end at v9999. The null result means no such value, while found stays true because it
  // speaks of the key and not of the value.
  EXPECT_EQ(view.FindValue(path, "v10000", found), nullptr);
  EXPECT_TRUE(found);
  const auto* again = view.FindValue(path, "v7", found);
  ASSERT_TRUE(again);
  // The spelling comes from the line that won, which has the capital V, and not from the first
  // line or from the name asked for.
  EXPECT_EQ(again->name, "V7");
  EXPECT_EQ(again->data, std::string("again\0", 6));
  const auto* name = view.FindValue(path, "name0", found);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->type, 7u);
  // A key other than the one named to Load must be answered too, here with the 7 that was put
  // there as a decoy.
  EXPECT_EQ(view.FindValue({"software", "quillon2"}, "name0", found)->data, std::string("\7\0\0\0", 4));

  // A damaged line anywhere else still refuses the whole file, with its line.
  std::string damaged = text;
  // Steps over the name's digits and the two characters "]" and line break, so the bad line
  // becomes the first one under "other", outside the key being loaded.
  damaged.insert(damaged.find(hex("other")) + hex("other").size() + 2, "zz=dword:1\n");
  std::string error;
  EXPECT_FALSE(platform::registry::TextView().Load(std::vector<uint8_t>(damaged.begin(), damaged.end()), &error,
                                                  {"software", "quillon"}));
  // The header, four lines of the two similar keys, 1000 keys, the key's own line, its 6000
  // values, the line of "other" and the bad line itself: 7008.
  EXPECT_EQ(error, "bad value on line " + std::to_string(1 + 4 + 1000 + 1 + 6000 + 1 + 1));
  EXPECT_EQ(testsupport::ViewDisagreesWithTree(damaged), "");
}

TEST_F(RegistryTest, KeysAreAtMost512Deep) {
  std::string path = "k";
  // One name and kMaxKeyDepth - 1 more give exactly the deepest path allowed.
  for (size_t i = 1; i < platform::registry::kMaxKeyDepth; ++i) path += "\\k";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "v", 1), ERROR_SUCCESS);
  HKEY deeper = nullptr;
  // The depth counts from the root and not from the handle, so a single name is too many below the
  // deepest key.
  EXPECT_EQ(RegCreateKeyExA(key, "k", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
  // The deepest key survives a reading of the file it was written to.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, "v"), 1u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ATransactionReadsTheFileOnceAndReplacesItOnce) {
  HKEY key = CreateQuillonKey();
  ASSERT_EQ(SetDword(key, "score0", 1), ERROR_SUCCESS);
  const std::string before = ReadFile(File());
  platform::EnableCallLog(true);
  // Cleared after the first write, so that its own reading and replacing of the file do not enter
  // the counts below.
  platform::ClearCallLog();
  {
    platform::RegistryTransaction tx(platform::RegistryTransaction::Mode::kWrite);
    ASSERT_EQ(tx.Status(), ERROR_SUCCESS);
    HKEY inner = CreateQuillonKey();
    // Each value from the one before: the reads see the writes made inside.
    for (int i = 0; i < 5; ++i) {
      const std::string name = "score" + std::to_string(i), previous = "score" + std::to_string(i > 0 ? i - 1 : 0);
      // Starting from score0 = 1, the steps give 11, 21, 31, 41 and 51. Reads that went to the
      // file instead would not see the values just set.
      EXPECT_EQ(SetDword(inner, name.c_str(), GetDword(inner, previous.c_str()) + 10u), ERROR_SUCCESS);
    }
    RegCloseKey(inner);
    EXPECT_EQ(ReadFile(File()), before) << "written before the commit";
    // Even a reading transaction is refused while another is open. It is still alive at the commit
    // below, so a refused one must not disturb the one that holds the file.
    platform::RegistryTransaction nested(platform::RegistryTransaction::Mode::kRead);
    EXPECT_EQ(nested.Status(), ERROR_BUSY);
    EXPECT_EQ(tx.Commit(), ERROR_SUCCESS);
  }
  EXPECT_EQ(LogLines("registry file read"), 1);
  // Five values were set and the file was replaced once, so another process sees the table before
  // all of them or after all of them.
  EXPECT_EQ(LogLines("registry file replaced"), 1);
  EXPECT_EQ(GetDword(key, "score4"), 51u);

  // Ended without a commit: nothing is written. A reading one refuses writes.
  const std::string committed = ReadFile(File());
  {
    platform::RegistryTransaction tx(platform::RegistryTransaction::Mode::kWrite);
    EXPECT_EQ(SetDword(key, "score0", 99), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(key, "score0"), 99u);
  }
  {
    platform::RegistryTransaction tx(platform::RegistryTransaction::Mode::kRead);
    EXPECT_EQ(SetDword(key, "score0", 98), ERROR_ACCESS_DENIED);
    // 11 is the committed value. A 99 would mean that the transaction dropped without a commit had
    // left its change in memory.
    EXPECT_EQ(GetDword(key, "score0"), 11u);
  }
  EXPECT_EQ(ReadFile(File()), committed);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AWritingTransactionThatCannotReadTheFileChangesNothingAndSaysWhy) {
  HKEY key = CreateQuillonKey();
  ASSERT_EQ(SetDword(key, "score0", 1), ERROR_SUCCESS);
  const std::string before = ReadFile(File());
  // The two break at different moments: without the file's content the set already fails, while a
  // failed rename is met only at the commit.
  for (const char* failure : {"registry.read", "registry.rename"}) {
    SCOPED_TRACE(failure);
    platform::InjectFailure(failure);
    platform::RegistryTransaction tx(platform::RegistryTransaction::Mode::kWrite);
    // Both results are kept and judged later, since which of them has to be the error depends on
    // the failure of this round.
    const LONG set = SetDword(key, "score0", 2);
    const LONG commit = tx.Commit();
    // Comes before the checks, so that the injected failure cannot reach them or the next round.
    platform::ClearFailures();
    EXPECT_EQ(std::string(failure) == "registry.read" ? set : commit, ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(tx.Status(), ERROR_REGISTRY_IO_FAILED);
    // rfind with position 0 asks whether the text begins with the path, so the reason also says
    // which file it is about.
    EXPECT_EQ(tx.Failure().rfind(File().string() + ": ", 0), 0u) << tx.Failure();
    EXPECT_NE(tx.Failure().find("injected failure"), std::string::npos) << tx.Failure();
    EXPECT_EQ(ReadFile(File()), before);
  }
  RegCloseKey(key);
}

}  // namespace
