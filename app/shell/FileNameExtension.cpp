// The extension swap of the save dialogs: choosing a format replaces the
// file name's extension, when it is one of the dialog's modules', by the
// chosen module's first extension.
#include "yapp/FileDialogs.h"

#include <string.h>

namespace {

constexpr size_t _NAME_MAX = 1024;

} // namespace

std::string Ylv_ReplaceFileNameExtension(const char *name,
                                         const char *const *const *extensionLists,
                                         size_t listCount, const char *newExtension)
{
  std::string result = name ? name : "";
  if (!newExtension)
    return result.substr(0, _NAME_MAX);
  const size_t length = result.size();
  size_t cut = 0;
  for (size_t i = 0; i < listCount && !cut; i++)
    for (const char *const *e = extensionLists[i]; e && *e && !cut; e++) {
      const size_t n = strlen(*e);
      if (n >= 1 && n < length && result.compare(length - n, n, *e) == 0)
        cut = n;
    }
  result.resize(length - cut);
  result += newExtension;
  return result.substr(0, _NAME_MAX);
}
