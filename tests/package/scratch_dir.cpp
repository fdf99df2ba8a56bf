/*
 * Makes a uniquely named directory and ties its life to an object; the default constructor only
 * picks the parent and delegates.
 */
#include "package/scratch_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace package_test {
namespace {

std::filesystem::path InTheBuild() {
  const std::filesystem::path scratch =
      std::filesystem::path(SPHERE_BUILD_DIR) / "package-scratch";
  // mkdtemp makes just the last path component, so the parent must exist first.
  std::filesystem::create_directories(scratch);
  return scratch;
}

}  // namespace

ScratchDir::ScratchDir() : ScratchDir(InTheBuild()) {}

ScratchDir::ScratchDir(const std::filesystem::path& parent) {
  std::string pattern = (parent / "sphere-package-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("mkdtemp " + pattern + ": " +
                             std::strerror(errno));
  }
  // mkdtemp has replaced the X's in place, so this is the real name.
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload reports a failed removal without throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace package_test
