#include "hosts/pictures/gif_recording.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace kiseki {
namespace {

using Rect = GifRecording::Rect;

constexpr int kMinDelay = 2;           // hundredths; players show 0 and 1 as 10
constexpr int kMaxDelay = 65535;       // what the field holds
constexpr int kNoTransparency = -1;

Rect bounds_of_change(const Picture& before, const Picture& after, Rect within) {
  int left = kPlaneWidth, right = -1, top = kPlaneHeight, bottom = -1;
  for (int y = within.y; y < within.y + within.h; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(within.x);
    const std::uint8_t* a = before.data() + start;
    const std::uint8_t* b = after.data() + start;
    const auto width = static_cast<std::size_t>(within.w);
    if (std::memcmp(a, b, width) == 0) continue;
    std::size_t first = 0;
    while (a[first] == b[first]) ++first;
    std::size_t last = width - 1;
    while (a[last] == b[last]) --last;
    left = std::min(left, within.x + static_cast<int>(first));
    right = std::max(right, within.x + static_cast<int>(last));
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

Rect union_of(Rect a, Rect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

constexpr Rect kWholePlane{0, 0, kPlaneWidth, kPlaneHeight};

// One image of the file: its rectangle in palette slots, how long it stays and
// which slot, if any, stands for "unchanged".
struct Image {
  Rect rect;
  std::vector<GifPixelType> slots;
  int delay = kMinDelay;
  int transparent = kNoTransparency;
};

int append(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

void check(int result, const char* what) {
  if (result != GIF_OK) throw std::runtime_error(std::string("giflib: ") + what);
}

class GifWriter {
 public:
  GifWriter(std::vector<unsigned char>& out, const ColorMapObject& colours, int background) {
    int error = 0;
    gif_ = EGifOpen(&out, append, &error);
    if (gif_ == nullptr) throw std::runtime_error(GifErrorString(error));
    EGifSetGifVersion(gif_, true);
    check(EGifPutScreenDesc(gif_, kPlaneWidth, kPlaneHeight, colours.BitsPerPixel, background, &colours),
          "screen descriptor");
  }
  ~GifWriter() {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  void loop_forever() {
    static constexpr GifByteType kName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static constexpr GifByteType kForever[] = {1, 0, 0};  // sub-block 1: loop count 0, for ever
    check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE), "loop");
    check(EGifPutExtensionBlock(gif_, sizeof kName, kName), "loop");
    check(EGifPutExtensionBlock(gif_, sizeof kForever, kForever), "loop");
    check(EGifPutExtensionTrailer(gif_), "loop");
  }

  void put(const Image& image) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = image.delay;
    control.TransparentColor = image.transparent == kNoTransparency ? NO_TRANSPARENT_COLOR : image.transparent;
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), "frame timing");
    check(EGifPutImageDesc(gif_, image.rect.x, image.rect.y, image.rect.w, image.rect.h, false, nullptr),
          "image descriptor");
    std::vector<GifPixelType> pixels = image.slots;  // giflib's signature takes them writable
    check(EGifPutLine(gif_, pixels.data(), static_cast<int>(pixels.size())), "image");
  }

  void close() {
    int error = 0;
    const int result = EGifCloseFile(gif_, &error);
    gif_ = nullptr;
    if (result != GIF_OK) throw std::runtime_error(GifErrorString(error));
  }

 private:
  GifFileType* gif_ = nullptr;
};

// An image's bytes as they stand in the file: its timing, its descriptor and its
// LZW data, as giflib writes them after the screen descriptor and the global
// colour table of a file of that image alone.
std::vector<unsigned char> image_block(const Image& image, const ColorMapObject& colours) {
  std::vector<unsigned char> out;
  GifWriter writer(out, colours, 0);
  const std::size_t start = out.size();
  writer.put(image);
  writer.close();
  out.pop_back();  // the file's trailer
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(start));
  return out;
}

// A block starts with its graphic control extension: 21 F9 04, the flags, then
// the delay in hundredths, low byte first.
void set_delay(std::vector<unsigned char>& block, int delay) {
  block.at(4) = static_cast<unsigned char>(delay & 0xFF);
  block.at(5) = static_cast<unsigned char>(delay >> 8);
}

}  // namespace

GifRecording::GifRecording(const Palette& palette, GifTiming timing) : palette_(palette), timing_(timing) {}

void GifRecording::add_frame(const Picture& picture, double time_s) {
  last_held_ = false;
  const Rect rect = frames_.empty() ? kWholePlane : bounds_of_change(last_, picture, kWholePlane);
  if (rect.empty()) return;  // nothing changed: the frame before stays
  Change change{rect, {}, time_s + held_s_};
  change.pixels.reserve(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h));
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const auto* row = picture.data() + static_cast<std::size_t>(y) * kPlaneWidth;
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
      const std::uint8_t colour = row[x] & 0x0F;
      change.pixels.push_back(colour);
      colours_used_ = static_cast<std::uint16_t>(colours_used_ | (1u << colour));
    }
  }
  frames_.push_back(std::move(change));
  last_ = picture;
}

void GifRecording::hold_for_key() {
  if (frames_.empty() || last_held_) return;
  held_s_ += timing_.key_hold_s;
  last_held_ = true;
}

std::vector<unsigned char> GifRecording::finish(std::optional<double> end_s) const {
  if (frames_.empty()) throw std::logic_error("a GIF needs at least one frame");

  // The palette: the colours in use, in index order, padded to a power of two.
  std::array<GifPixelType, kColourCount> slot_of{};
  std::vector<GifColorType> entries;
  for (int colour = 0; colour < kColourCount; ++colour) {
    if ((colours_used_ & (1u << colour)) == 0) continue;
    slot_of[static_cast<std::size_t>(colour)] = static_cast<GifPixelType>(entries.size());
    const std::uint32_t rgb = palette_[static_cast<std::size_t>(colour)];
    entries.push_back({static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8), static_cast<GifByteType>(rgb)});
  }
  const int slots = static_cast<int>(std::max<std::size_t>(2, std::bit_ceil(entries.size())));
  entries.resize(static_cast<std::size_t>(slots), entries.back());
  ColorMapObject* colours = GifMakeMapObject(slots, entries.data());
  if (colours == nullptr) throw std::bad_alloc();
  struct FreeMap {
    ColorMapObject* map;
    ~FreeMap() { GifFreeMapObject(map); }
  } free_map{colours};

  // Which frames are shown, for how long, and what each must draw: `wanted` is
  // the picture with every frame so far, `shown` what the file has drawn.
  auto centis = [&](double time_s) { return static_cast<long long>(std::llround((time_s - frames_.front().time_s) * 100.0)); };
  const long long end = end_s ? std::max(centis(*end_s + held_s_), centis(frames_.back().time_s) + kMinDelay)
                              : centis(frames_.back().time_s) + std::max<long long>(kMinDelay, std::llround(timing_.last_s * 100.0));
  Picture wanted{};
  Picture shown{};
  struct Encoded {
    std::vector<unsigned char> block;  // its delay is filled in when the file is put together
    int delay;
    GifPixelType corner;  // the slot of the top left pixel once it is drawn
  };
  std::vector<Encoded> images;
  long long elapsed = 0;  // the delays written so far
  Rect pending;           // where `wanted` may differ from `shown`
  for (std::size_t k = 0; k < frames_.size(); ++k) {
    const Change& change = frames_[k];
    for (int y = 0; y < change.rect.h; ++y)
      std::memcpy(wanted.data() + static_cast<std::size_t>(change.rect.y + y) * kPlaneWidth + static_cast<std::size_t>(change.rect.x),
                  change.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(change.rect.w),
                  static_cast<std::size_t>(change.rect.w));
    pending = union_of(pending, change.rect);
    const long long next = k + 1 < frames_.size() ? centis(frames_[k + 1].time_s) : end;
    const long long delay = next - elapsed;
    if (delay < kMinDelay) continue;  // too short to show: the next frame comes in its place

    const Rect rect = images.empty() ? kWholePlane : bounds_of_change(shown, wanted, pending);
    pending = {};
    elapsed += delay;
    if (rect.empty()) {  // back to what is shown: the image before stays longer
      images.back().delay += static_cast<int>(delay);
      continue;
    }
    Image opaque{rect, {}, kMinDelay, kNoTransparency};  // the delay is set once it is known
    std::array<bool, kColourCount> drawn{};  // slots that changed pixels take
    for (int y = rect.y; y < rect.y + rect.h; ++y)
      for (int x = rect.x; x < rect.x + rect.w; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(x);
        const GifPixelType slot = slot_of[wanted[at]];
        opaque.slots.push_back(slot);
        if (images.empty() || wanted[at] != shown[at]) drawn[slot] = true;
      }
    std::vector<unsigned char> best = image_block(opaque, *colours);
    const auto free_slot = std::find(drawn.begin(), drawn.begin() + slots, false);
    if (!images.empty() && free_slot != drawn.begin() + slots) {
      Image see_through = opaque;
      see_through.transparent = static_cast<int>(free_slot - drawn.begin());
      std::size_t k2 = 0;
      for (int y = rect.y; y < rect.y + rect.h; ++y)
        for (int x = rect.x; x < rect.x + rect.w; ++x, ++k2) {
          const std::size_t at = static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(x);
          if (wanted[at] == shown[at]) see_through.slots[k2] = static_cast<GifPixelType>(see_through.transparent);
        }
      std::vector<unsigned char> block = image_block(see_through, *colours);
      if (block.size() < best.size()) best = std::move(block);
    }
    for (int y = rect.y; y < rect.y + rect.h; ++y)
      std::memcpy(shown.data() + static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(rect.x),
                  wanted.data() + static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(rect.x),
                  static_cast<std::size_t>(rect.w));
    images.push_back({std::move(best), static_cast<int>(delay), slot_of[shown[0]]});
  }

  // The header, the palette and the loop, then each image in its block.
  std::vector<unsigned char> out;
  {
    GifWriter writer(out, *colours, slot_of[0]);
    if (timing_.loop) writer.loop_forever();
    writer.close();
    out.pop_back();  // the trailer comes after the images
  }
  for (Encoded& image : images) {
    // The delay field holds at most 655.35 s: a longer one goes on in
    // one-pixel images that draw the top left pixel as it is.
    const int first = std::min(image.delay, kMaxDelay);
    set_delay(image.block, first);
    out.insert(out.end(), image.block.begin(), image.block.end());
    for (int left = image.delay - first; left > 0; left -= kMaxDelay) {
      const Image still{{0, 0, 1, 1}, {image.corner}, std::max(kMinDelay, std::min(left, kMaxDelay)), kNoTransparency};
      const auto block = image_block(still, *colours);
      out.insert(out.end(), block.begin(), block.end());
    }
  }
  out.push_back(';');
  return out;
}

}  // namespace kiseki
