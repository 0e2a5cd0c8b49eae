#pragma once

// Where this build's source tree, game binary and test fixtures lie. They live in one generated
// file of the build folder, so no other object carries an absolute path and a compiler cache can
// share objects between checkouts.
namespace buildpaths {
const char* source_dir();
const char* binary();
const char* fixtures_dir();
}  // namespace buildpaths
