// The file selection tests' directory tree.
#include "toolkit/FileTreeFixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace xytest {

FileTree::FileTree()
{
  // mkdtemp writes the chosen name over the X's, so it needs a mutable buffer. If it fails, Root
  // stays empty and no entry is made.
  std::string pattern = (std::filesystem::temp_directory_path() / "xyfiletree-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    return;
  // Resolved, so that listed link targets compare with Path().
  Root = std::filesystem::canonical(pattern).string();
  std::filesystem::create_directory(Path("alpha"));
  std::filesystem::create_directory(Path("Beta"));
  for (const char *name : {".hidden", "notes.txt", "x.PNG", "y.png", "Model.ylv", "alpha/model.ylv"})
    Touch(name);
  // Each pair is target, then link name. The targets are relative, so they resolve inside Root.
  const char *links[][2] = {{"alpha", "pics.png"}, {"Beta", "Pics.PNG"}, {"x.PNG", "alias.png"},
                            {"y.png", "Alias.PNG"}, {"missing", "gone.png"}};
  for (auto &link : links)
    if (symlink(link[0], Path(link[1]).c_str()) != 0)
      perror("symlink");
}

FileTree::~FileTree()
{
  std::error_code ignored;
  // An empty Root means there is nothing to remove; the error code overload keeps a failed removal
  // from throwing out of the destructor.
  if (!Root.empty())
    std::filesystem::remove_all(Root, ignored);
}

bool FileTree::Touch(const std::string &name) const
{
  FILE *f = fopen(Path(name).c_str(), "w");
  return f && fclose(f) == 0;
}

} // namespace xytest
