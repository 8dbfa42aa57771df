// The main program's command line: its options over the fields of
// Ylv_Prefs, the usage text, the files it names, the renderer options that
// go to the current renderer by resource name and the output name of a
// render to a file; and the icon sizes derived from the screen.
#include "yapp/Shell.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/ResourceArgs.h"
#include "xy/Color.h"
#include "yapp/Prefs.h"
#include "y3d/Scene.h"
#include "yrender/Renderer.h"

// Carries the options from the table of resources through Ylv_Prefs to the renderer and the output
// file. The files are read first, since Ylv_ReadCommandLineFiles sets Ylv_LoadedFileName, from
// which Ylv_RenderToFile may have to form the output name. Ylv_IsBatchRun decides in both whether
// a failure is reported and ends the work or the program carries on. Each table row stores its
// field's offset in YlvPrefs, so its type has to agree with that field's.
#define _OPTION(name, type, field, option, text)                                                  \
  {name, type, offsetof(YlvPrefs, field), 0, 0, 0, 0, text, option}

// Fifteen options and an empty last entry fill the array, so a new option needs a larger size as
// well. The usage printer is not given the array's length.
YResource _ArgResources[16] = {
    _OPTION("PrintCLIHelp", YRESTYPE_BOOLEAN, PrintCLIHelp, "h", "Print these command-line options."),
    _OPTION("Quit when done", YRESTYPE_BOOLEAN, QuitWhenDone, "q",
            "Exit Yolvane3D after the specified task is done (e.g. rendering an image into a file)."),
    _OPTION("Minimize", YRESTYPE_BOOLEAN, Minimize, "m", "Minimize Yolvane3D on start-up."),
    _OPTION("Render to file", YRESTYPE_STRINGPTR, RenderToFile, "rtf",
            "Render an image to a file by this name, based on the main Rendering Settings."),
    _OPTION("Renderer", YRESTYPE_STRINGPTR, Renderer, "rn", "Renderer name."),
    _OPTION("NSubPixels", YRESTYPE_INT32, NSubPixels, "rn_AA", "Pixel anti-aliasing."),
    _OPTION("NumOfPathSamples", YRESTYPE_INT32, NumOfPathSamples, "rn_Paths",
            "Renderer indirect light quality 0: direct light only."),
    _OPTION("MaxIndirectRayDepth", YRESTYPE_INT32, MaxIndirectRayDepth, "rn_Bounces",
            "Renderer maximum indirect light bounces."),
    _OPTION("DirectLight", YRESTYPE_INT8, DirectLight, "rn_dl",
            "Enable direct lighting. 0: no direct light 1: direct light is enabled (default)."),
    _OPTION("Photons", YRESTYPE_INT64, Photons, "rn_Photons", "The number of photons to trace."),
    _OPTION("PhotonBounces", YRESTYPE_INT32, PhotonBounces, "rn_PhotonBounces",
            "The maximum number of interactions for a photon."),
    _OPTION("GlobalPhotonsShow", YRESTYPE_INT8, GlobalPhotonsShow, "rn_GPShow",
            "Show global photon map directly."),
    _OPTION("GlobalPhotonsRadius", YRESTYPE_FLOAT32, GlobalPhotonsRadius, "rn_GPRadius",
            "Global photon map sampling radius."),
    _OPTION("DefaultBRDFSampling_Force", YRESTYPE_BOOLEAN, DefaultBRDFSampling_Force, "rn_ds",
            "Use the default SampleDiraction and SampleDirections functions for Shaders, even if a "
            "Shader specifies its own."),
    _OPTION("DefaultBRDFSampling_IS", YRESTYPE_INT8, DefaultBRDFSampling_IS, "rn_dsi",
            "Use importance sampling in the default SampleDiraction and SampleDirections functions "
            "(0: off, 1: on (default)."),
    {},
};

#undef _OPTION

void Ylv_PrintUsage(void)
{
  // Zeroed, so a code that is not filled in prints as an empty string.
  char colour[16] = {}, normal[16] = {};
  YStr_GetColorCode(colour, 3);
  YStr_GetNormalColorCode(normal);
  printf("Usage: ylv [%soptions%s] <input file(s)>\n\nOptions:\n", colour, normal);
  fflush(stdout);
  YRes_ArgsPrintUsage(_ArgResources, 23);
  fflush(stdout);
}

// Returns a heap string for the caller to free, or null if an argument is null or the name has no
// extension. With "/a/room.x" loaded, "out.png" stays as it is, ".png" becomes "/a/room.png" and
// "dir.d/out" gives null, because the dot is looked for after the last slash.
char *Ylv_RenderToFileName(const char *renderToFile, const char *loadedFile)
{
  if (!loadedFile || !renderToFile)
    return nullptr;
  const char *slash = strrchr(renderToFile, '/');
  const char *extension = strrchr(slash ? slash + 1 : renderToFile, '.');
  if (!extension)
    return nullptr;
  if (extension != renderToFile)
    return strdup(renderToFile);
  // An extension alone: the loaded file's path with that extension.
  std::string path = loadedFile;
  const size_t name = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  const size_t dot = path.rfind('.');
  // A dot in a directory name is not an extension: "/a.b/room" keeps its whole path and becomes
  // "/a.b/room.png".
  if (dot != std::string::npos && dot >= name)
    path.resize(dot);
  return strdup((path + extension).c_str());
}

void Ylv_ApplyRendererOptions(Y3dRendererSet *set)
{
  if (!set)
    return;
  const YlvPrefs &p = Ylv_Prefs;
  // A name that matches no renderer's class leaves the current renderer as it was, and the options
  // below then go to that one.
  if (p.Renderer)
    for (int64_t i = 0; i < set->Renderers_Count; i++) {
      Y3dRenderer *r = set->Renderers[i];
      if (r && r->Header.Class && r->Header.Class->Name &&
          strcmp(r->Header.Class->Name, p.Renderer) == 0) {
        set->Current = r;
        break;
      }
    }
  YObject *r = (YObject *)set->Current;
  if (!r)
    return;
  // Here and below a negative value means that the option was not given and the renderer keeps its
  // own setting; 0 is a real value and is passed on.
  if (p.NSubPixels >= 0)
    YObject_NamedResourceSet1i(r, "Anti-aliasing samples", p.NSubPixels);
  if (p.DirectLight >= 0)
    YObject_NamedResourceSet1i(r, "Direct lighting", p.DirectLight != 0);
  // The option counts samples along one side, so 8 asks for 64 paths. The cast comes before the
  // product, which could overflow 32 bits.
  if (p.NumOfPathSamples >= 0)
    YObject_NamedResourceSet1i(r, "Indirect light paths",
                               (int64_t)p.NumOfPathSamples * p.NumOfPathSamples);
  if (p.MaxIndirectRayDepth >= 0)
    YObject_NamedResourceSet1i(r, "Indirect light bounces", p.MaxIndirectRayDepth);
  if (p.Photons >= 0)
    YObject_NamedResourceSet1i(r, "Number of photons", p.Photons);
  if (p.PhotonBounces >= 0)
    YObject_NamedResourceSet1i(r, "Photon bounces", p.PhotonBounces);
  if (p.GlobalPhotonsShow >= 0)
    YObject_NamedResourceSet1i(r, "Show global photonmap", p.GlobalPhotonsShow != 0);
  if (p.GlobalPhotonsRadius >= 0)
    YObject_NamedResourceSet1f(r, "Global map s. radius", p.GlobalPhotonsRadius);
}

void Ylv_DeriveIconSizes(int32_t screenHeight)
{
  // A size of 0 means unset and is taken from the screen: a height of 1080 gives 1080 / 42 = 25,
  // while 600 gives 14, which is raised to 16. Sizes that were set are kept but clamped as well.
  auto derive = [screenHeight](int32_t &size, int32_t divisor, int32_t smallest) {
    if (size == 0)
      size = screenHeight / divisor;
    size = std::clamp(size, smallest, 64);
  };
  derive(Y3dp_Prefs.VMenuIconSize, 42, 16);
  derive(Y3dp_Prefs.ToolBarIconSize, 42, 16);
  derive(Y3dp_Prefs.DropDownPanelIconSize, 36, 16);
  derive(Xy_FileSelectionBoxIconSize, 80, 12);
  derive(Xy_FileSelectionBoxFolderIconSize, 80, 12);
  // Not derived from the screen: an unset 0 simply becomes 16.
  Y3dp_Prefs.WindowHeaderIconSize = std::clamp(Y3dp_Prefs.WindowHeaderIconSize, 16, 64);
}

uint8_t Ylv_IsBatchRun(void)
{
  return Ylv_Prefs.QuitWhenDone && Ylv_Prefs.RenderToFile;
}

// Returns the kinds of all files read, or-ed together. In a batch run a failure stops the loop,
// but the kinds found so far are still returned, so the caller has to look at *failed as well;
// failed may be null. Outside a batch run a failing file is passed over and *failed stays 0.
int Ylv_ReadCommandLineFiles(char **files, int count, YlvFileReader reader, int32_t *failed)
{
  int kinds = 0;
  const char *kept = nullptr;
  if (failed)
    *failed = 0;
  for (int i = 0; i < count; i++) {
    int32_t kind = 0;
    const int32_t result = reader(files[i], &kind, 1, 1);
    // A batch run renders what all its files make or nothing: no one is
    // there to see that one was left out.
    if (result != 0 && Ylv_IsBatchRun()) {
      fprintf(stderr, "ylv: Could not read %s: %s\n", files[i], YResult_ToString(result));
      if (failed)
        *failed = result;
      break;
    }
    kinds |= kind;
    if (kinds)
      kept = files[i];
  }
  // If no file was kept, the earlier name stays in place.
  if (kept) {
    free(Ylv_LoadedFileName);
    Ylv_LoadedFileName = strdup(kept);
  }
  return kinds;
}

// Returns -1 when the program should go on into its main loop, 0 when the frame was made and it
// can quit, and 1 when it should quit with a failure.
int Ylv_RenderToFile(void)
{
  char *output = Ylv_RenderToFileName(Ylv_Prefs.RenderToFile, Ylv_LoadedFileName);
  if (!output || !Y3dp_RendererSet) {
    free(output);
    // Without -rtf the output name is null, so an ordinary start leaves here.
    if (!Ylv_IsBatchRun())
      return -1;
    // -q would wait in the main loop for a render that never comes.
    if (!Ylv_LoadedFileName)
      fprintf(stderr, "ylv: nothing to render into %s: no 3D file was read\n",
              Ylv_Prefs.RenderToFile);
    else if (!Y3dp_RendererSet)
      fprintf(stderr, "ylv: nothing to render into %s: there is no renderer\n",
              Ylv_Prefs.RenderToFile);
    else
      fprintf(stderr, "ylv: nothing to render into %s: the name has no file-name extension\n",
              Ylv_Prefs.RenderToFile);
    return 1;
  }
  // The renderer set owns its file name: the old one is freed and the new string is handed over,
  // so it is not freed here.
  free(Y3dp_RendererSet->FileName);
  Y3dp_RendererSet->FileName = output;
  const int result = Y3dRendererSet_RenderFrame(Y3dp_RendererSet, Y3d_Scene);
  if (!Ylv_Prefs.QuitWhenDone)
    return -1;
  // -q waited for the frame: a render that made none fails the program.
  if (result != 0) {
    fprintf(stderr, "ylv: %s was not rendered: %s\n", output, YResult_ToString(result));
    return 1;
  }
  return 0;
}
