#pragma once
// giflib's reader for the tests of the written GIFs: the file's images, each
// with its rectangle, timing and the whole picture once it is drawn.
#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pictures_support.h"

namespace kiseki::testing {

struct GifImage {
  int x, y, w, h;
  int delay;  // hundredths
  int disposal;
  int transparent;  // NO_TRANSPARENT_COLOR if none
};

struct GifInfo {
  int width = 0, height = 0;
  int colours = 0;     // entries in the global colour table
  int bits = 0;        // its bits a pixel
  bool loops = false;  // a NETSCAPE2.0 loop
  std::vector<GifImage> images;
};

// Decodes `bytes` with giflib and calls `each` with every image and the whole
// picture after it is drawn (disposal "keep" and "restore to background" as
// GIF describes them). Nothing if giflib cannot read the file.
inline std::optional<GifInfo> decode_gif(const std::string& bytes,
                                         const std::function<void(const GifImage&, const Rgb&)>& each = {}) {
  struct Source {
    const std::string* bytes;
    std::size_t at = 0;
  } source{&bytes};
  auto read = [](GifFileType* gif, GifByteType* into, int length) -> int {
    auto* s = static_cast<Source*>(gif->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(length), s->bytes->size() - s->at);
    std::memcpy(into, s->bytes->data() + s->at, n);
    s->at += n;
    return static_cast<int>(n);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&source, read, &error);
  if (gif == nullptr) return std::nullopt;
  if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  GifInfo info;
  info.width = gif->SWidth;
  info.height = gif->SHeight;
  info.colours = gif->SColorMap->ColorCount;
  info.bits = gif->SColorMap->BitsPerPixel;
  auto rgb = [&](const ColorMapObject* map, int index) {
    const GifColorType c = map->Colors[index];
    return (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
  };
  Rgb canvas(static_cast<std::size_t>(gif->SWidth) * static_cast<std::size_t>(gif->SHeight),
             rgb(gif->SColorMap, gif->SBackGroundColor));
  for (int k = 0; k < gif->ImageCount; ++k) {
    const SavedImage& saved = gif->SavedImages[k];
    for (int e = 0; e < saved.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = saved.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
        info.loops = true;
    }
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, k, &control);
    const GifImageDesc& d = saved.ImageDesc;
    const GifImage image{
        d.Left, d.Top, d.Width, d.Height, control.DelayTime, control.DisposalMode, control.TransparentColor};
    info.images.push_back(image);
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    const Rgb before = canvas;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = saved.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        canvas[static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(gif->SWidth) +
               static_cast<std::size_t>(d.Left + x)] = rgb(map, index);
      }
    if (each) each(image, canvas);
    if (control.DisposalMode == DISPOSE_BACKGROUND)
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x)
          canvas[static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(gif->SWidth) +
                 static_cast<std::size_t>(d.Left + x)] = rgb(gif->SColorMap, gif->SBackGroundColor);
    else if (control.DisposalMode == DISPOSE_PREVIOUS)
      canvas = before;
  }
  DGifCloseFile(gif, &error);
  return info;
}

}  // namespace kiseki::testing
