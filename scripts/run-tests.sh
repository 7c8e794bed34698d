#!/usr/bin/env bash
# Builds everything and runs every test, headless: first a normal build with
# warnings as errors, then a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then short bounded fuzzing runs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

run_suite() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -DQUILLON_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

# Tests need no display and no sound card.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset DISPLAY || true

echo "== include rules"
python3 scripts/check_includes.py --enforce
python3 scripts/check_doc_snippets.py docs/library.md

echo "== build and tests"
run_suite build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== the library installed, by pkg-config and inside another project"
scripts/check-installed-library.sh build-tests
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  echo "== the Debian packages: made, installed, run and purged"
  scripts/check-packages.sh build-tests
fi
echo "== sanitizer build and tests"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON

if [ -f tests/fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null; then
  echo "== fuzzing (bounded)"
  cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON -DQUILLON_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug
  cmake --build build-fuzz -j "$jobs" --target bmp_fuzzer wave_fuzzer midi_fuzzer registry_fuzzer
  cmake --build build-fuzz -j "$jobs" --target midi_play_fuzzer midi_burst_seeds
  for fuzzer in build-fuzz/tests/fuzz/*_fuzzer; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    # Seeded with the program's own files of that kind.
    case "$name" in
      bmp_fuzzer) cp resources/bitmaps/*.bmp "$corpus"/ ;;
      wave_fuzzer) cp resources/sounds/*.wav "$corpus"/ ;;
      midi_fuzzer | midi_play_fuzzer)
        cp resources/music/*.mid tests/fuzz/midi_seeds/*.mid "$corpus"/
        build-fuzz/tests/fuzz/midi_burst_seeds "$corpus" ;;
      registry_fuzzer) cp tests/fuzz/registry_seeds/* "$corpus"/ ;;
    esac
    # The bursts run whole first: the bounded run cuts inputs at 64 KiB.
    case "$name" in
      midi_fuzzer | midi_play_fuzzer) "$fuzzer" -rss_limit_mb=2048 -timeout=60 "$corpus"/burst-*.mid ;;
    esac
    "$fuzzer" -runs=500000 -max_total_time=60 -max_len=65536 -rss_limit_mb=2048 -timeout=10 "$corpus"
  done
fi
echo "all tests passed"
