/*
 * Turns timed pictures into GIF images that each redraw only the rectangle that changed.
 * GifTimeline holds the frame added last in wanted_, what the images draw so far in shown_ and the
 * last image in held_; show moves a frame on once the next frame's time fixes its delay. GifPlan
 * collects the settled images and their colours, and rest works out the remaining ones without
 * changing the timeline. Colour indices become palette slots last, in gif_blocks, which needs the
 * finished colour table.
 */
#include "hosts/pictures/gif_plan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace kiseki {
namespace {

constexpr GifRect kWholePlane{0, 0, kPlaneWidth, kPlaneHeight};
constexpr long long kLateness_cs = 1;  // how late an image may start after its frame's time

// Equal rows are skipped, so the two scans below must meet a difference and need no bound. With
// within.x at 10 and differences at offsets 3 to 5, left is 13, right is 15 and the width 3.
GifRect bounds_of_change(const Picture& before, const Picture& after, GifRect within) {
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

GifRect union_of(GifRect a, GifRect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

}  // namespace

// The GIF's clock starts at the first frame and is moved on by all holds so far: with origin 2.0 s
// and 0.5 s held, 3.0 s becomes 150.
long long GifTimeline::centis(double time_s) const {
  return static_cast<long long>(std::llround((time_s + held_s_ - origin_s_) * 100.0));
}

void GifTimeline::add_frame(const Picture& picture, double time_s) {
  last_held_ = false;
  if (!started_) {
    started_ = true;
    origin_s_ = time_s;
    wanted_ = picture;
    dirty_ = kWholePlane;
    return;
  }
  const GifRect rect = bounds_of_change(wanted_, picture, kWholePlane);
  if (rect.empty()) return;  // nothing changed: the frame before stays
  // With no delay given yet, a second frame due at 5 gives the first a delay of 5; due at 1, it
  // gives 2 and starts one late; due at 0, it fails the test below and replaces the first.
  const long long due = centis(time_s);
  // The frame before is kept unless even its shortest delay would start this
  // one more than a hundredth late: then this one comes in its place.
  if (elapsed_cs_ + kGifMinDelay_cs <= due + kLateness_cs)
    show(std::max<long long>(kGifMinDelay_cs, due - elapsed_cs_));
  // This copy has to follow show, which still reads the frame before from wanted_.
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(rect.x);
    std::memcpy(wanted_.data() + at, picture.data() + at, static_cast<std::size_t>(rect.w));
  }
  // If show did not run, dirty_ still covers the replaced frame's changes, which shown_ never
  // took, so they must stay in the union.
  dirty_ = union_of(dirty_, rect);
  due_cs_ = due;
}

void GifTimeline::hold_for_key() {
  if (!started_ || last_held_) return;
  held_s_ += timing_.key_hold_s;
  last_held_ = true;
}

GifShownImage GifTimeline::image_to(const GifRect& rect) const {
  // Before the first image shown_ holds only zeros, so a pixel of colour 0 would wrongly count as
  // unchanged.
  const bool first = !held_.has_value();
  GifShownImage image{rect, {}, kGifMinDelay_cs, 0};
  image.pixels.reserve(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h));
  for (int y = rect.y; y < rect.y + rect.h; ++y)
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(x);
      const std::uint8_t colour = wanted_[at] & 0x0F;
      image.pixels.push_back(!first && wanted_[at] == shown_[at] ? colour | GifShownImage::kUnchanged : colour);
    }
  const bool corner_inside = rect.x == 0 && rect.y == 0;
  image.corner = (corner_inside ? wanted_[0] : shown_[0]) & 0x0F;
  return image;
}

void GifTimeline::show(long long delay_cs) {
  // dirty_ limits the search but may cover pixels that changed and changed back, so the comparison
  // can still shrink the rectangle or empty it.
  const GifRect rect = held_ ? bounds_of_change(shown_, wanted_, dirty_) : kWholePlane;
  dirty_ = {};
  elapsed_cs_ += delay_cs;
  if (rect.empty()) {  // back to what is shown: the image before stays longer
    held_->delay_cs += delay_cs;
    return;
  }
  // Has to come before the copy into shown_, or every pixel would be marked unchanged.
  GifShownImage image = image_to(rect);
  image.delay_cs = delay_cs;
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(rect.x);
    std::memcpy(shown_.data() + at, wanted_.data() + at, static_cast<std::size_t>(rect.w));
  }
  // Only now is the earlier image's delay final, since a return to its picture would have
  // lengthened it.
  if (held_) settled_.push_back(std::move(*held_));
  held_ = std::move(image);
}

// held_ is left out because its delay can still grow.
std::vector<GifShownImage> GifTimeline::take_settled() {
  std::vector<GifShownImage> out;
  out.swap(settled_);
  return out;
}

std::vector<GifShownImage> GifTimeline::rest(std::optional<double> end_s) const {
  if (!started_) return {};
  const long long end = end_s ? std::max(centis(*end_s), due_cs_ + kGifMinDelay_cs)
                              : due_cs_ + std::max<long long>(kGifMinDelay_cs, std::llround(timing_.last_s * 100.0));
  // The last frame may start late, so its delay counts from elapsed_cs_: due at 120 but starting
  // at 121, with last_s at 3.0 and no end time, it ends at 420 and gets 299.
  const long long delay = std::max<long long>(kGifMinDelay_cs, end - elapsed_cs_);
  std::vector<GifShownImage> out;
  if (held_) out.push_back(*held_);
  const GifRect rect = held_ ? bounds_of_change(shown_, wanted_, dirty_) : kWholePlane;
  if (rect.empty()) {
    out.back().delay_cs += delay;
  } else {
    out.push_back(image_to(rect));
    out.back().delay_cs = delay;
  }
  return out;
}

// Colours 0, 7 and 15 take slots 0, 1 and 2; a fourth slot repeats colour 15 and bits becomes 2.
GifColourTable gif_colour_table(std::uint16_t colours_used, const Palette& palette) {
  GifColourTable table;
  for (int colour = 0; colour < kColourCount; ++colour) {
    if ((colours_used & (1u << colour)) == 0) continue;
    table.slot_of[static_cast<std::size_t>(colour)] = static_cast<std::uint8_t>(table.rgb.size());
    table.rgb.push_back(palette[static_cast<std::size_t>(colour)]);
  }
  if (table.rgb.empty()) table.rgb.push_back(palette[0]);
  const std::size_t slots = std::max<std::size_t>(2, std::bit_ceil(table.rgb.size()));
  table.rgb.resize(slots, table.rgb.back());
  table.bits = std::countr_zero(slots);
  table.background = table.slot_of[0];
  return table;
}

// Pixels marked unchanged count too, because the opaque form of a block draws them.
std::uint16_t colours_of(const GifShownImage& image) {
  std::uint16_t used = 0;
  for (std::uint8_t pixel : image.pixels) used = static_cast<std::uint16_t>(used | (1u << (pixel & 0x0F)));
  return used;
}

std::vector<GifImageBlock> gif_blocks(const GifShownImage& image, const GifColourTable& colours, bool first) {
  const std::size_t slots = colours.rgb.size();
  GifImageBlock block;
  block.rect = image.rect;
  block.delay_cs = static_cast<int>(std::min<long long>(image.delay_cs, kGifMaxDelay_cs));
  block.opaque.reserve(image.pixels.size());
  std::vector<bool> drawn(slots, first);  // slots that changed pixels take
  for (std::uint8_t pixel : image.pixels) {
    const std::uint8_t slot = colours.slot_of[pixel & 0x0F];
    block.opaque.push_back(slot);
    if ((pixel & GifShownImage::kUnchanged) == 0) drawn[slot] = true;
  }
  // The free slot may be padding or a colour that only unchanged pixels use. The first image has
  // no picture behind it to show through, so it gets none.
  const auto free_slot = std::find(drawn.begin(), drawn.end(), false);
  if (!first && free_slot != drawn.end()) {
    block.transparent = static_cast<int>(free_slot - drawn.begin());
    block.see_through = block.opaque;
    for (std::size_t k = 0; k < image.pixels.size(); ++k)
      if ((image.pixels[k] & GifShownImage::kUnchanged) != 0)
        block.see_through[k] = static_cast<std::uint8_t>(block.transparent);
  }
  std::vector<GifImageBlock> out;
  out.push_back(std::move(block));
  // A delay of 70000 becomes 65535 and 4465. One of 65536 leaves 1, which is raised to the minimum
  // of 2.
  for (long long left = image.delay_cs - out.front().delay_cs; left > 0; left -= kGifMaxDelay_cs) {
    GifImageBlock still;
    still.rect = {0, 0, 1, 1};
    still.delay_cs = static_cast<int>(std::max<long long>(kGifMinDelay_cs, std::min<long long>(left, kGifMaxDelay_cs)));
    still.opaque = {colours.slot_of[image.corner]};
    out.push_back(std::move(still));
  }
  return out;
}

void GifPlan::add_frame(const Picture& picture, double time_s) {
  timeline_.add_frame(picture, time_s);
  // Colours are gathered as images settle, so colour_table only has to scan the images still to
  // come.
  for (GifShownImage& image : timeline_.take_settled()) {
    colours_used_ = static_cast<std::uint16_t>(colours_used_ | colours_of(image));
    images_.push_back(std::move(image));
  }
}

GifColourTable GifPlan::colour_table(std::optional<double> end_s) const {
  if (timeline_.empty()) throw std::logic_error("a GIF needs at least one frame");
  std::uint16_t used = colours_used_;
  for (const GifShownImage& image : timeline_.rest(end_s)) used = static_cast<std::uint16_t>(used | colours_of(image));
  return gif_colour_table(used, palette_);
}

// The table has to cover the frames as they stand now: a colour that came in after it was made has
// no slot of its own and would be drawn as slot 0.
void GifPlan::blocks(std::optional<double> end_s, const GifColourTable& colours,
                     const std::function<void(const GifImageBlock&)>& each) const {
  if (timeline_.empty()) throw std::logic_error("a GIF needs at least one frame");
  bool first = true;
  auto emit = [&](const GifShownImage& image) {
    for (const GifImageBlock& block : gif_blocks(image, colours, first)) each(block);
    first = false;
  };
  for (const GifShownImage& image : images_) emit(image);
  for (const GifShownImage& image : timeline_.rest(end_s)) emit(image);
}

}  // namespace kiseki
