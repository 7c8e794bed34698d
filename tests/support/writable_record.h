// Test-only: a field of a library record set directly where no function of
// its module sets it, for a fixture or a case that stands in for a step the
// test does not run (the main window that WinMain would make, the length of a
// frame, a configuration switch). The records are const outside their
// modules; this is the one place that lifts that, so each use is easy to find.
#pragma once

namespace testsupport {

template <class Record>
Record& Writable(const Record& record) {
  return const_cast<Record&>(record);  // every record is a non-const object of its module
}

}  // namespace testsupport
