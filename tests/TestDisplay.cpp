// The X server of a test process. The gui tests run side by side, one per
// server: CTest hands each of them one unit of the resource "display", whose
// id is the number of a server scripts/test started (tests/Resources.json.in
// describes the one unit of a run by hand, "inherit": the DISPLAY the run was
// started with). The choice is made before main, so the test, the programs it
// starts and every Xlib call in between see the same server.
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct _TestDisplay {
  _TestDisplay()
  {
    // CTest's form: "id:<id>,slots:<n>".
    const char *group = getenv("CTEST_RESOURCE_GROUP_0_DISPLAY");
    if (!group || strncmp(group, "id:", 3) != 0)
      return;
    std::string id(group + 3, strcspn(group + 3, ","));
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
      return;
    setenv("DISPLAY", (":" + id).c_str(), 1);
  }
};

const _TestDisplay _testDisplay;

} // namespace
