// Handing the top entry of the high-score table to the score server: the
// send button of the ranking dialog opens the user's browser on a URL.
#pragma once

#include <cstddef>
#include <string>

// The score server's base address, a build setting: an http or https URL of
// a host with an optional port and path, checked when the build is
// configured; empty when the build has none, and then nothing is ever sent.
// (Tests point it at a server of their own.)
struct SubmissionSettings {
  const char* ScoreServerBase;
};
extern SubmissionSettings Submission;

// The name for the query: ASCII digits and letters as they are, every other
// byte as %XX (upper-case hexadecimal).
std::string EncodeName(const char* name);

// The URL's longest length; a longer one is not handed on.
constexpr size_t kMaxSubmissionUrl = 2048;

// Sends entry 0 when it passes the check test; does nothing otherwise.
void SubmitScore();
