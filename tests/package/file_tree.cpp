/*
 * Walks a folder recursively, either to collect relative paths or to add up the sizes of regular
 * files.
 */
#include "package/file_tree.h"

namespace package_test {

namespace fs = std::filesystem;

std::set<std::string> TreeOf(const fs::path& dir, const std::string& skip) {
  std::set<std::string> tree;
  // The iterator's constructor would throw on a missing folder.
  if (!fs::is_directory(dir)) return tree;
  for (auto it = fs::recursive_directory_iterator(dir);
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == skip) {
      // Must come before the iterator advances; the folder itself is still listed.
      it.disable_recursion_pending();
    }
    tree.insert(fs::relative(it->path(), dir).generic_string());
  }
  return tree;
}

std::uintmax_t SizeOfFiles(const fs::path& dir) {
  std::uintmax_t size = 0;
  if (!fs::is_directory(dir)) return size;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) size += entry.file_size();
  }
  return size;
}

}  // namespace package_test
