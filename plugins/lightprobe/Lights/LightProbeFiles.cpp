// A light probe's environment and coefficient files: loading an image or
// a ".shrgb", ".sgrgb", ".sg" or ".json" file into the component, the SH
// and SG input images made from the environment, and the save-image
// dialog's OK writing coefficients, lobes or a reconstruction, for one
// input or for every input chosen together.
#include "LightProbePanel.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "CoefficientFiles.h"
#include "LightProbePrivate.h"
#include "ycore/File.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Path.h"
#include "ycore/Result.h"
#include "yapp/FileDialogs.h"
#include "yapp/Status.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelLookup.h"
#include "yimage/Scale.h"

namespace {

constexpr int32_t _LOAD_FAILED_MS = 10000, _SAVED_MS = 5000;
// The save-image dialog's OK.
constexpr int32_t _SAVE_OK = 33;

// Takes the pointer's address so that the field itself becomes null; releasing the same field
// again then does nothing.
void _Release(YpImage **image)
{
  if (*image)
    _Y_Delete(&(*image)->Header);
  *image = nullptr;
}

// An empty image with one reference, or null.
YpImage *_NewImage(const char *name)
{
  auto *image = (YpImage *)YObject_New(&YpImage_class);
  if (!image)
    return nullptr;
  // This reference belongs to the caller, who gives it back through _Release.
  image->Header.RefCnt++;
  if (name)
    YObject_SetName(&image->Header, (char *)name, 1);
  return image;
}

// The swatches of a panel that may have gone meanwhile.
XyImageSwatch *_IBLSwatch(LightProbePanel *p)
{
  // The liveness test has to come before p is dereferenced, since a computation or a waiting job
  // can outlast the panel it was started from.
  return _LightProbePanel_IsLive(p) ? p->IBLSwatch : nullptr;
}
XyImageSwatch *_SHSwatch(LightProbePanel *p)
{
  return _LightProbePanel_IsLive(p) ? p->SHSwatch : nullptr;
}
XyImageSwatch *_SGSwatch(LightProbePanel *p)
{
  return _LightProbePanel_IsLive(p) ? p->SGSwatch : nullptr;
}

// The extension of the path's file name, or null.
const char *_Extension(const char *path)
{
  // The result points into path itself; _SaveBatch relies on that when it subtracts the start of
  // the file name from it.
  return YStr_GetFileNameExtension(YStr_GetFileName(path));
}

void _CannotSave(const char *path, int result)
{
  Y3dp_PrintMessage(8, _LOAD_FAILED_MS, "Could not save '%s': %s", path, YResult_ToString(result));
}

// A file opened for writing, or null with the failure shown.
FILE *_Create(const char *path)
{
  FILE *f = fopen(path, "wb");
  // fopen need not set errno under the C standard, so a zero there falls back to the general open
  // failure.
  if (!f)
    _CannotSave(path, errno ? Y_errnoToIOResult(errno) : YRES_CANNOT_OPEN_FILE);
  return f;
}

// Closes what _Create opened; false, with the failure shown, when the
// text did not all reach the file.
bool _Close(FILE *f, const char *path)
{
  // The error flag is read first because the stream no longer exists after fclose. fclose flushes
  // the last buffered text and can itself fail, for instance on a full disk, so both results
  // count.
  const bool written = !ferror(f);
  if (fclose(f) != 0 || !written) {
    _CannotSave(path, YRES_WRITE_ERROR);
    return false;
  }
  return true;
}

// After a coefficient file: the probe is its coefficients or lobes alone.
void _DropInput(LightProbeInfo *lp, LightProbePanel *panel)
{
  if (!lp->IBLImage)
    return;
  _Release(&lp->IBLImage);
  _LightProbePanel_Show(panel, _IBLSwatch(panel), nullptr);
}

// False, with the probe as it was, when the count is not a multiple of 3.
bool _ReadSHRGB(LightProbeInfo *lp, const char *text, int64_t size)
{
  // LP_ReadSHRGB is given no capacity, so the buffer has to hold the largest count it may return.
  std::vector<float> values(LP_SHRGB_MAXVALUES);
  int64_t count = 0;
  if (LP_ReadSHRGB(text, (size_t)size, values.data(), &count) != 0)
    return false;
  LightProbeSH &sh = lp->SH;
  // The values stand as red, green, blue triples: 27 of them give n = 9, which is bands 0 to 2,
  // and values[13] is the green (ch = 1) of coefficient 4.
  const int64_t n = count / 3;
  float *channels[3] = {sh.CoefficientsR, sh.CoefficientsG, sh.CoefficientsB};
  for (int ch = 0; ch < 3; ch++) {
    if (!channels[ch])
      continue;
    // The whole array is cleared, not just the first n entries, because SH.Bands stays as it was
    // and may reach past what the file supplied; those coefficients then count as zero instead of
    // keeping the previous probe's values.
    memset(channels[ch], 0, LIGHTPROBE_NCOEFFICIENTS * sizeof(float));
    for (int64_t i = 0; i < n; i++)
      channels[ch][i] = values[(size_t)(3 * i + ch)];
  }
  sh.NCoefficients = n;
  return true;
}

// The lobes a reader made replace the component's.
void _TakeLobes(LightProbeSG &sg, Y3dSGLobe *lobes, int64_t allocated, int64_t count)
{
  // Ownership of lobes passes to the component, whose later release uses free, so the array must
  // come from the malloc family. NLobes, the requested number, is set along with LobeCount so that
  // the two agree after a load.
  free(sg.Lobes);
  sg.Lobes = lobes;
  sg.LobesAllocated = allocated;
  sg.NLobes = sg.LobeCount = count;
}

// The component's lobes are replaced only when the reader succeeds. result starts as a failure, so
// a kind without a reader also leaves them alone.
void _ReadLobes(LightProbeInfo *lp, int kind, const char *text, int64_t size)
{
  Y3dSGLobe *lobes = nullptr;
  int64_t allocated = 0, count = 0;
  int result = 1;
  switch (kind) {
  case LP_FILE_SGRGB:
    result = LP_ReadSGRGB(text, (size_t)size, &lobes, &count);
    // This reader reports no allocated size, unlike the other two, so the capacity is filled in
    // here.
    allocated = Y3dSG_MaxNLobes;
    break;
  case LP_FILE_SG: result = LP_ReadSG(text, (size_t)size, &lobes, &allocated, &count); break;
  case LP_FILE_JSON: result = LP_ReadSGJSON(text, (size_t)size, &lobes, &allocated, &count); break;
  default: break;
  }
  if (result == 0)
    _TakeLobes(lp->SG, lobes, allocated, count);
  else
    free(lobes);
}

int _LoadCoefficients(const char *path, int kind, LightProbeInfo *lp, LightProbePanel *panel,
                      uint8_t allowed)
{
  // _SaveBatch passes 0 here: its inputs have to be images that can be fitted, and the error makes
  // it skip a coefficient file.
  if (!allowed)
    return YRES_UNSUPPORTED_FORMAT;
  char *text = nullptr;
  int64_t size = 0;
  if (int result = YFile_Load(path, &text, &size); result != 0) {
    free(text);
    return result;
  }
  if (kind == LP_FILE_SHRGB) {
    if (!_ReadSHRGB(lp, text, size)) {
      free(text);
      return 0;
    }
  } else {
    _ReadLobes(lp, kind, text, size);
  }
  free(text);
  _LightProbe_Run(lp, panel, 0);
  // The swatch helpers check the panel again after the run, so a panel closed in the meantime is
  // not touched.
  _DropInput(lp, panel);
  if (kind == LP_FILE_SHRGB)
    _LightProbePanel_Show(panel, _SHSwatch(panel), lp->SH.SHReconImage);
  else
    _LightProbePanel_Show(panel, _SGSwatch(panel), lp->SG.SGReconImage);
  return 0;
}

int _LoadImage(const char *path, LightProbeInfo *lp, LightProbePanel *panel, uint32_t flags)
{
  // An existing image object is loaded into again rather than replaced, so whoever else holds it,
  // such as SH.SHImage, sees the new pixels and size too.
  if (!lp->IBLImage && !(lp->IBLImage = _NewImage("IBLImage")))
    return YRES_NO_MEMORY;
  if (int result = YpImage_LoadFromFile(path, nullptr, nullptr, lp->IBLImage); result != 0) {
    Y3dp_PrintMessage(8, _LOAD_FAILED_MS, "Could not load image '%s': %s", path,
                      YResult_ToString(result));
    return result;
  }
  YpImage_CorrectPixelValues(lp->IBLImage);
  _LightProbePanel_Show(panel, _IBLSwatch(panel), lp->IBLImage);
  // Collects the parts that were both requested and active. Only these are computed and shown: a
  // request for SH and SG with SH.Active at 0 leaves just the SG bit.
  uint32_t prepared = 0;
  if ((flags & LIGHTPROBE_COMPUTE_SH) && lp->SH.Active) {
    _SH_Update(lp, &lp->SH, panel);
    prepared |= LIGHTPROBE_COMPUTE_SH;
  }
  if ((flags & LIGHTPROBE_COMPUTE_SG) && lp->SG.Active) {
    _SG_Update(lp, &lp->SG);
    prepared |= LIGHTPROBE_COMPUTE_SG;
  }
  int64_t width, height;
  _LightProbePanel_ShownSize(panel, &width, &height);
  _LightProbe_Compute(lp, panel, width, height, prepared);
  if (prepared & LIGHTPROBE_COMPUTE_SH)
    _LightProbePanel_Show(panel, _SHSwatch(panel), lp->SH.SHReconImage);
  if (prepared & LIGHTPROBE_COMPUTE_SG)
    _LightProbePanel_Show(panel, _SGSwatch(panel), lp->SG.SGReconImage);
  return 0;
}

// ---- Loading once the probe is idle ----

struct _LoadJob {
  // The job owns this copy of the path; _LoadLater frees it with the job.
  char *Path;
  // Not owned, and possibly gone by the time the job runs, so it is tested with
  // _LightProbePanel_IsLive before use.
  LightProbePanel *Panel;
  uint8_t Allowed;
  uint32_t Flags;
};

void _LoadLater(LightProbeInfo *lp, void *data)
{
  auto *job = (_LoadJob *)data;
  _LoadIBL(job->Path, lp, _LightProbePanel_IsLive(job->Panel) ? job->Panel : nullptr,
           job->Allowed, job->Flags);
  free(job->Path);
  free(job);
}

// ---- Saving ----

// Whether writing to output would replace the input file itself.
bool _Overwrites(const std::string &output, const char *input)
{
  if (output == input)
    return true;
  // Comparing device and inode also catches a link or another spelling of the same path, such as
  // "./sky.hdr" for "sky.hdr". An output that does not exist yet fails stat and so overwrites
  // nothing.
  struct stat a, b;
  return stat(output.c_str(), &a) == 0 && stat(input, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

void _SaveSHRGB(LightProbeInfo *lp, const char *path)
{
  const LightProbeSH &sh = lp->SH;
  if (!sh.CoefficientsR || !sh.CoefficientsG || !sh.CoefficientsB)
    return;
  FILE *f = _Create(path);
  if (!f)
    return;
  // The clamped band count keeps the writer within the arrays; 2 bands, for example, mean 3 × 3 =
  // 9 coefficients per channel.
  const int32_t bands = lightprobe::Bands(lp);
  LP_WriteSHRGB(f, sh.CoefficientsR, sh.CoefficientsG, sh.CoefficientsB, bands);
  _Close(f, path);
}

// A reconstruction saved through the panel's tone mapper; 0 or the
// failure, which is shown.
int _SaveImage(YpImage *image, LightProbePanel *panel, const char *path, YpImageFormat *format)
{
  // Without a live panel the image is saved with no tone mapper.
  YpToneMapper *toneMapper = _LightProbePanel_IsLive(panel) ? &panel->ToneMapper : nullptr;
  const int result = image ? YpImage_SaveToFile(image, toneMapper, path, nullptr,
                                                YpIMAGEFILE_NAME_MAX, format)
                           : YRES_NO_DATA;
  if (result != 0)
    _CannotSave(path, result);
  return result;
}

// The lobes or the SG reconstruction, by the path's extension.
void _SaveSGAs(LightProbeInfo *lp, LightProbePanel *panel, const char *path,
               YpImageFormat *format)
{
  // _SaveSG reports its own outcome, so the message below covers images alone.
  if (LP_FileKind(path) == LP_FILE_SGRGB)
    _SaveSG(&lp->SG, path);
  else if (_SaveImage(lp->SG.SGReconImage, panel, path, format) == 0)
    Y3dp_PrintMessage(8, _SAVED_MS, "Image saved as %s", path);
}

// Every input chosen together is loaded, fitted and saved into the chosen
// directory as its own name with the chosen extension.
void _SaveBatch(LightProbeInfo *lp, LightProbePanel *panel, const char *path,
                YpImageFormat *format)
{
  char *dirPart = YStr_GetPathName(path, nullptr, 0);
  const std::string dir = dirPart ? dirPart : "";
  free(dirPart);
  // _Extension must not return null here, as a std::string cannot be built from it; _SaveNow
  // checks this before calling.
  const std::string extension = _Extension(path);
  // Loading may let the file panel replace the list meanwhile.
  std::vector<std::string> names;
  for (int64_t i = 0; i < lp->IBLFileNames_Count; i++)
    if (lp->IBLFileNames[i])
      names.push_back(lp->IBLFileNames[i]);
  for (const std::string &name : names) {
    // An input that fails to load is skipped and the batch goes on with the next. Only the SG part
    // is asked for, since lobes or their reconstruction are all that gets saved.
    if (_LoadIBL(name.c_str(), lp, panel, 0, LIGHTPROBE_COMPUTE_SG) != 0)
      continue;
    free(lp->IBLFile);
    lp->IBLFile = YStrDup(name.c_str());
    // Tested again for each input, because the panel may have been closed during the load.
    if (_LightProbePanel_IsLive(panel))
      XyFileSelectionPanel_Update(&panel->FilePanel, lp->IBLFile);
    const char *file = YStr_GetFileName(name.c_str());
    const char *dot = _Extension(name.c_str());
    if (!file || !dot)
      continue;
    // dot lies inside file, so the difference is the length to keep: "sky.hdr" with a chosen
    // ".sgrgb" becomes "sky.sgrgb" in dir.
    const std::string output = dir + std::string(file, (size_t)(dot - file)) + extension;
    if (_Overwrites(output, name.c_str())) {
      Y3dp_PrintMessage(8, _LOAD_FAILED_MS, "Not saved as '%s': that would overwrite its input",
                        output.c_str());
      continue;
    }
    _SaveSGAs(lp, panel, output.c_str(), format);
  }
}

struct _SaveJob {
  char *Path;
  LightProbePanel *Panel;
  // The panel's mode at the moment of OK, copied because the panel may change or close before the
  // job runs.
  int32_t Mode;
  // Borrowed from the dialog's data; _SaveNow frees the path and the job but not this.
  YpImageFormat *Format;
};

void _SaveNow(LightProbeInfo *lp, void *data)
{
  auto *job = (_SaveJob *)data;
  LightProbePanel *panel = _LightProbePanel_IsLive(job->Panel) ? job->Panel : nullptr;
  const char *path = job->Path;
  switch (job->Mode) {
  case LIGHTPROBE_SAVE_SH:
    if (LP_FileKind(path) == LP_FILE_SHRGB)
      _SaveSHRGB(lp, path);
    else
      _SaveImage(lp->SH.SHReconImage, panel, path, job->Format);
    break;
  case LIGHTPROBE_SAVE_SG:
    // The extension selects between lobes and image, and in a batch it also names every output.
    // With fewer than two inputs chosen, the path is used exactly as given.
    if (!_Extension(path))
      YDiag(YCodeYellow, "No file extension given");
    else if (lp->IBLFileNames_Count < 2)
      _SaveSGAs(lp, panel, path, job->Format);
    else
      _SaveBatch(lp, panel, path, job->Format);
    break;
  case LIGHTPROBE_SAVE_PCCM: YDiagImplementMe(); break;
  default: break;
  }
  free(job->Path);
  free(job);
}

} // namespace

// Picks the loader by the path's kind and returns 0 or a YRES code. The flags matter for images
// alone; a coefficient file ignores them.
int _LoadIBL(const char *path, LightProbeInfo *component, LightProbePanel *panel,
             uint8_t coefficientFilesAllowed, uint32_t flags)
{
  if (!path)
    return YRES_NO_FILE_NAME;
  if (!component)
    return YRES_INVALID_PARAMETERS;
  const int kind = LP_FileKind(path);
  if (kind != LP_FILE_IMAGE)
    return _LoadCoefficients(path, kind, component, panel, coefficientFilesAllowed);
  return _LoadImage(path, component, panel, flags);
}

void _LoadIBLWhenIdle(const char *path, LightProbeInfo *component, LightProbePanel *panel,
                      uint8_t coefficientFilesAllowed, uint32_t flags)
{
  // The path is duplicated because the load may happen after the caller's string is gone.
  auto *job = (_LoadJob *)calloc(1, sizeof(_LoadJob));
  if (!job || !(job->Path = YStrDup(path))) {
    free(job);
    return;
  }
  *job = {job->Path, panel, coefficientFilesAllowed, flags};
  // A negative result means the job was not taken, so it is freed here. Otherwise _LoadLater frees
  // it, and job must not be touched again.
  if (_LightProbe_WhenIdle(component, _LoadLater, job) < 0) {
    free(job->Path);
    free(job);
  }
}

void _SH_Update(LightProbeInfo *component, LightProbeSH *sh, LightProbePanel *panel)
{
  YpImage *ibl = component ? component->IBLImage : nullptr;
  if (!ibl || !sh)
    return;
  // An environment that already has the map's size is shared instead of scaled. The new reference
  // is counted before the old image is released, so SHImage and IBLImage each hold their own.
  if (ibl->Width == _SH_MapSizeX && ibl->Height == _SH_MapSizeY) {
    if (sh->SHImage != ibl) {
      ibl->Header.RefCnt++;
      _Release(&sh->SHImage);
      sh->SHImage = ibl;
    }
  } else {
    // Scaled into an image of its own, never into the environment itself.
    if (sh->SHImage == ibl)
      _Release(&sh->SHImage);
    // SHImage is null on the first load, and also when the previous environment was shared and has
    // just been let go; otherwise the existing scaled image is reused.
    if (!sh->SHImage)
      sh->SHImage = _NewImage(nullptr);
    if (sh->SHImage)
      YpImage_Scale(ibl, sh->SHImage, _SH_MapSizeX, _SH_MapSizeY, YpFILTER_GAUSSIAN, 1, 2.0,
                    nullptr, nullptr);
  }
  lightprobe::PrepareRGBf32(&sh->SHReconImage, "IBLImageSH", _ImageSampleSizeX,
                            _ImageSampleSizeY);
  _LightProbePanel_Show(panel, _SHSwatch(panel), sh->SHReconImage);
  lightprobe::Sync();
}

void _SG_Update(LightProbeInfo *component, LightProbeSG *sg)
{
  YpImage *ibl = component ? component->IBLImage : nullptr;
  if (!ibl || !sg)
    return;
  // Unlike the SH input, this one is scaled into its own image even when the sizes match, so
  // SGImage never shares the environment.
  if (!sg->SGImage && !(sg->SGImage = _NewImage(nullptr)))
    return;
  YpImage_Scale(ibl, sg->SGImage, _SH_MapSizeX, _SH_MapSizeY, YpFILTER_GAUSSIAN, 1, 5.0, nullptr,
                nullptr);
}

void _CB_SaveIBL(XyWidget *, void *nodePanel, void *callData)
{
  auto *data = (YpSaveImageCallbackData *)callData;
  // The callback takes over the file name: each early exit frees it, and a queued job passes it on
  // to _SaveNow.
  char *path = data ? data->FileName : nullptr;
  const LightProbeTarget t = _LightProbe_TargetOf(nodePanel);
  if (!t.Folder || !t.Component || !t.Panel || !data || data->Reason != _SAVE_OK ||
      !path) {
    free(path);
    return;
  }
  auto *job = (_SaveJob *)malloc(sizeof(_SaveJob));
  if (!job) {
    free(path);
    return;
  }
  *job = {path, t.Panel, t.Panel->SaveMode, data->Format};
  // The reconstructions and the inputs must not change under a running pass.
  if (_LightProbe_WhenIdle(t.Component, _SaveNow, job) < 0) {
    free(path);
    free(job);
  }
}

void _SaveSG(LightProbeSG *sg, const char *path)
{
  if (!sg || !path)
    return;
  FILE *f = _Create(path);
  if (!f)
    return;
  // Missing lobes or a negative count become 0, so the file is still written, with no lobes in it.
  const int32_t count = sg->Lobes ? (int32_t)sg->LobeCount : 0;
  LP_WriteSGRGB(f, sg->Lobes, count < 0 ? 0 : count);
  if (_Close(f, path))
    Y3dp_PrintMessage(8, _SAVED_MS, "Spherical gaussian data saved as %s", path);
}
