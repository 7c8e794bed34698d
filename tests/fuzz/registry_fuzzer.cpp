// Feeds arbitrary text to the registry file's parser. Whatever it accepts must
// survive a round trip: written out and parsed again it gives the same keys
// and values, and writing that gives the same text. The read-only view of the
// text must take and refuse what the parser does and answer as its tree.
// Nothing may crash, hang or take time out of proportion to the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/registry_format.h"
#include "platform/registry/registry_tree.h"
#include "tests/support/registry_view_check.h"

using platform::registry::FormatRegistry;
using platform::registry::ParseRegistry;
using platform::registry::SameContents;
using platform::registry::Tree;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!testsupport::ViewDisagreesWithTree(text).empty()) __builtin_trap();
  Tree tree;
  if (!ParseRegistry(text, tree, nullptr)) return 0;
  const std::string written = FormatRegistry(tree);
  Tree again;
  std::string error;
  if (!ParseRegistry(written, again, &error)) __builtin_trap();
  if (!SameContents(tree.Root(), again.Root())) __builtin_trap();
  if (FormatRegistry(again) != written) __builtin_trap();
  return 0;
}
