/*
 * Turns the images a GIF plan settles into the bytes of an animated GIF, with giflib writing into
 * memory. The file is put together from pieces: a head, image blocks and a trailer, where the head
 * and each block are cut out of a small complete GIF made for that purpose. A finished plan is
 * encoded in one go. A stream does the same while frames still arrive: the caller's thread queues
 * settled images under a mutex, and one worker encodes and appends them in order until it is told
 * that no more will come.
 */
#include "hosts/pictures/gif_recording.h"

#include <gif_lib.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace kiseki {
namespace {

// One image of the file in palette slots: its rectangle, how long it stays
// and which slot, if any, stands for "unchanged".
struct Image {
  GifRect rect;
  std::vector<GifPixelType> slots;
  int delay = kGifMinDelay_cs;
  int transparent = kGifNoTransparency;
};

// giflib's output callback: UserData is the vector given to EGifOpen, and returning the full
// length tells giflib that every byte was taken.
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
    // Set before the screen descriptor, because giflib writes the version with it; the loop and
    // timing extensions belong to GIF89a.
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
    // Each picture stays on the canvas after its delay, which the next one relies on: it covers
    // only the changed rectangle and may leave pixels transparent.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = image.delay;
    control.TransparentColor = image.transparent == kGifNoTransparency ? NO_TRANSPARENT_COLOR : image.transparent;
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), "frame timing");
    check(EGifPutImageDesc(gif_, image.rect.x, image.rect.y, image.rect.w, image.rect.h, false, nullptr),
          "image descriptor");
    std::vector<GifPixelType> pixels = image.slots;  // giflib's signature takes them writable
    // giflib counts pixels, not rows, so a single call can take the whole rectangle.
    check(EGifPutLine(gif_, pixels.data(), static_cast<int>(pixels.size())), "image");
  }

  void close() {
    int error = 0;
    const int result = EGifCloseFile(gif_, &error);
    // Cleared before the throw, since EGifCloseFile must not be called again by the destructor.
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
  // The constructor has already written the header, screen descriptor and colour table, so the
  // image starts at this offset.
  const std::size_t start = out.size();
  writer.put(image);
  writer.close();
  out.pop_back();  // the file's trailer
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(start));
  return out;
}

}  // namespace

struct GifEncoder::ColourMap {
  ColorMapObject* map;
  ~ColourMap() { GifFreeMapObject(map); }
};

GifEncoder::GifEncoder(const GifColourTable& colours) : background_(colours.background) {
  std::vector<GifColorType> entries;
  // Splits 0xRRGGBB into its channels: 0x2040C0 becomes 0x20, 0x40, 0xC0.
  for (const std::uint32_t rgb : colours.rgb)
    entries.push_back(
        {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8), static_cast<GifByteType>(rgb)});
  // giflib accepts only a power of two as the count, which the table's padding provides.
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
  if (map == nullptr) throw std::bad_alloc();
  map_.reset(new ColourMap{map});
}

// Defined here because unique_ptr needs the complete ColourMap to delete it.
GifEncoder::~GifEncoder() = default;

std::vector<unsigned char> GifEncoder::head(bool loop) const {
  std::vector<unsigned char> out;
  GifWriter writer(out, *map_->map, background_);
  if (loop) writer.loop_forever();
  writer.close();
  out.pop_back();  // the trailer comes after the images
  return out;
}

std::vector<unsigned char> GifEncoder::block(const GifImageBlock& planned) const {
  const Image opaque{
      planned.rect, {planned.opaque.begin(), planned.opaque.end()}, planned.delay_cs, kGifNoTransparency};
  std::vector<unsigned char> best = image_block(opaque, *map_->map);
  if (planned.transparent != kGifNoTransparency) {
    const Image see_through{
        planned.rect, {planned.see_through.begin(), planned.see_through.end()}, planned.delay_cs, planned.transparent};
    std::vector<unsigned char> other = image_block(see_through, *map_->map);
    // On a tie the opaque form stays.
    if (other.size() < best.size()) best = std::move(other);
  }
  return best;
}

std::vector<unsigned char> GifRecording::finish(std::optional<double> end_s) const {
  // The table and the blocks must get the same `end_s`, so that the table has a slot for every
  // colour of the closing images.
  const GifColourTable table = plan_.colour_table(end_s);
  const GifEncoder encoder(table);
  std::vector<unsigned char> out = encoder.head(plan_.timing().loop);
  plan_.blocks(end_s, table, [&](const GifImageBlock& planned) {
    const std::vector<unsigned char> block = encoder.block(planned);
    out.insert(out.end(), block.begin(), block.end());
  });
  out.push_back(GifEncoder::kTrailer);
  return out;
}

GifStream::GifStream(std::filesystem::path folder, const Palette& palette, GifTiming timing)
    : timeline_(timing), colours_(gif_colour_table(0xFFFF, palette)), encoder_(colours_), file_(std::move(folder)) {
  // The head goes in before the worker starts; from then on only the worker appends, so the file
  // needs no lock of its own.
  append(encoder_.head(timing.loop));
  worker_ = std::thread([this] { work(); });
}

GifStream::~GifStream() {
  {
    // Drops what is still queued, so the worker finishes at most the image in hand before the
    // join.
    const std::lock_guard lock(mutex_);
    last_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void GifStream::add_frame(const Picture& picture, double time_s) {
  if (ended_) return;
  timeline_.add_frame(picture, time_s);
  hand_on(timeline_.take_settled());
}

void GifStream::append(std::span<const unsigned char> bytes) {
  file_.append(bytes);
  // Atomic because the worker stores it while another thread may ask for it.
  refusal_.store(file_.held_bytes() > 0 ? file_.refusal() : 0);
}

void GifStream::hand_on(std::vector<GifShownImage> images) {
  if (images.empty()) return;
  {
    const std::lock_guard lock(mutex_);
    for (GifShownImage& image : images) queue_.push_back(std::move(image));
  }
  changed_.notify_all();
}

void GifStream::work() {
  bool first = true;
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !queue_.empty() || last_; });
    // An empty queue here means `last_` is set; images queued before that are still written first.
    if (queue_.empty()) break;
    GifShownImage image = std::move(queue_.front());
    queue_.pop_front();
    // Encoding runs without the lock, so adding frames does not wait for giflib.
    lock.unlock();
    try {
      for (const GifImageBlock& block : gif_blocks(image, colours_, first)) append(encoder_.block(block));
    } catch (const std::exception& error) {
      lock.lock();
      failure_ = error.what();
      queue_.clear();
      // Leaving the loop destroys `lock` and frees the mutex, which is taken again below.
      break;
    }
    first = false;
  }
  {
    const std::lock_guard lock(mutex_);
    if (failure_.empty()) {
      const unsigned char trailer = GifEncoder::kTrailer;
      append({&trailer, 1});
    }
    // Set after a failure too, otherwise save_as() would wait for ever.
    written_ = true;
  }
  changed_.notify_all();
}

std::string GifStream::save_as(const std::filesystem::path& path, double end_s) {
  if (!ended_) {
    ended_ = true;
    // The closing images are queued before `last_` is set; the other way round the worker could
    // leave without them.
    if (!timeline_.empty()) hand_on(timeline_.rest(end_s));
    {
      std::unique_lock lock(mutex_);
      last_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return written_; });
    }
    // With the worker gone, `failure_` and the file can be read without the lock, also by later
    // calls, which skip straight to the saving.
    worker_.join();
  }
  if (!failure_.empty()) return failure_;
  return file_.save_as(path);
}

}  // namespace kiseki
