// A small directory tree for the file selection tests, made in the temporary
// directory and removed with the record:
//
//   alpha/ Beta/ (directories; alpha holds model.ylv)
//   .hidden  notes.txt  x.PNG  y.png  Model.ylv  (files)
//   pics.png -> alpha    Pics.PNG -> Beta      (links to directories)
//   alias.png -> x.PNG   Alias.PNG -> y.png    (links to files)
//   gone.png -> missing                        (a dangling link)
//
// Names differ in case where the filters' case rules matter: directories and
// files pass "*.png" whatever their case, links only as written.
#ifndef XY_TESTS_FILETREEFIXTURE_H
#define XY_TESTS_FILETREEFIXTURE_H

#include <string>

namespace xytest {

struct FileTree {
  std::string Root;  // absolute, without a trailing "/"

  FileTree();
  ~FileTree();
  FileTree(const FileTree &) = delete;
  FileTree &operator=(const FileTree &) = delete;

  // Root + "/" + name.
  std::string Path(const std::string &name) const { return Root + "/" + name; }
  // Makes an empty file (true on success).
  bool Touch(const std::string &name) const;
};

} // namespace xytest

#endif
