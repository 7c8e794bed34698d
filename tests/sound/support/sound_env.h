// The common set-up of the sound and music tests: the library fixture with the
// program directory the test's own directory, the call log on, and helpers
// to read what was heard.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/diagnostics.h"
#include "tests/support/library_fixture.h"

namespace testenv {

class SoundEnv : public testsupport::LibraryTest {
 protected:
  void SetUp() override {
    dir_ = testDir_ + "/";
    host_.SetModuleFileName(dir_ + "quillon");
    host_.SetTime(0);
    platform::EnableCallLog(true);
  }

  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The texts of the message boxes shown so far (UTF-8).
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : host_.MessageBoxes()) out.push_back(b.request.textUtf8);
    return out;
  }

  // The log lines that start with `prefix`.
  static std::vector<std::string> Logged(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : platform::CallLog())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  // Peak of the left (0) or right (1) channel of what was heard between two
  // times, in full-scale units.
  double Peak(double fromMs, double toMs, int channel = 0) const {
    const auto& a = host_.AudioCaptured();
    const int rate = host_.AudioObtained().rate;
    if (fromMs < 0) fromMs = 0;
    size_t from = static_cast<size_t>(fromMs * rate / 1000.0), to = static_cast<size_t>(toMs * rate / 1000.0);
    double peak = 0;
    for (size_t i = from; i < to && 2 * i + 1 < a.size(); ++i)
      peak = std::max(peak, std::fabs(a[2 * i + channel] / 32768.0));
    return peak;
  }

  // The largest change from one sample of the left channel to the next
  // between two times, in full-scale units: a cut shows as a large one.
  double BiggestStep(double fromMs, double toMs) const {
    const auto& a = host_.AudioCaptured();
    const int rate = host_.AudioObtained().rate;
    size_t from = static_cast<size_t>(std::max(fromMs, 1.0) * rate / 1000.0), to = static_cast<size_t>(toMs * rate / 1000.0);
    int step = 0;
    for (size_t i = from; i < to && 2 * i < a.size(); ++i) step = std::max(step, std::abs(a[2 * i] - a[2 * i - 2]));
    return step / 32768.0;
  }

  // Times (ms) at which sound starts after at least `gapMs` of silence.
  std::vector<double> Onsets(double gapMs = 20.0, double threshold = 0.01) const {
    const auto& a = host_.AudioCaptured();
    const double rate = host_.AudioObtained().rate;
    std::vector<double> out;
    double lastLoud = -1e9;
    for (size_t i = 0; 2 * i + 1 < a.size(); ++i) {
      double t = i * 1000.0 / rate;
      bool loud = std::fabs(a[2 * i] / 32768.0) > threshold || std::fabs(a[2 * i + 1] / 32768.0) > threshold;
      if (loud) {
        if (t - lastLoud > gapMs) out.push_back(t);
        lastLoud = t;
      }
    }
    return out;
  }

  std::string dir_;
};

inline std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace testenv
