// The window's pointer events, pushed into SDL's own queue as SDL delivers them
// (no virtual X display has a touch screen): a finger counts once, not again as
// the mouse events SDL makes of it; the mouse's main button alone counts; every
// place goes through the picture's scale and letterbox.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "hosts/sdl/pointer_events.h"

namespace kiseki {
namespace {

class PointerEvents : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }

  // Every event through the queue, then what the window makes of them.
  static std::vector<WindowPointer> through_queue(const std::vector<SDL_Event>& events,
                                                  const WindowGeometry& geometry) {
    for (SDL_Event event : events) EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    std::vector<WindowPointer> pointers;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
      if (const auto pointer = window_pointer(event, geometry)) pointers.push_back(*pointer);
    return pointers;
  }
};

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 3) {
  SDL_Event event{};
  event.tfinger.type = type;
  event.tfinger.touchId = touch;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

SDL_Event button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 which_button = SDL_BUTTON_LEFT) {
  SDL_Event event{};
  event.button.type = type;
  event.button.which = which;
  event.button.button = which_button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event motion(int x, int y, Uint32 state, Uint32 which = 0) {
  SDL_Event event{};
  event.motion.type = SDL_MOUSEMOTION;
  event.motion.which = which;
  event.motion.state = state;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// A 2x window of 1280 x 800.
constexpr WindowGeometry kWindow2x{1280, 800, 1280, 800, {0, 0, 1280, 800}};
// Fullscreen on 1920 x 1080 at 2x: black bands on every side.
constexpr WindowGeometry kFullscreen{1920, 1080, 1920, 1080, {320, 140, 1280, 800}};
// The same on a display with two device pixels per window coordinate.
constexpr WindowGeometry kFullscreenHighDensity{960, 540, 1920, 1080, {320, 140, 1280, 800}};

void expect_pointer(const WindowPointer& got, WindowPointer::Kind kind, std::int64_t id, double x, double y) {
  EXPECT_EQ(got.kind, kind);
  EXPECT_EQ(got.pointer, id);
  EXPECT_DOUBLE_EQ(got.at.x, x);
  EXPECT_DOUBLE_EQ(got.at.y, y);
}

TEST_F(PointerEvents, AFingerCountsOnceNotAgainAsTheMouseEventsMadeOfIt) {
  const auto got = through_queue(
      {
          finger(SDL_FINGERDOWN, 7, 0.5F, 0.5F),
          button(SDL_MOUSEBUTTONDOWN, 640, 400, SDL_TOUCH_MOUSEID),
          finger(SDL_FINGERMOTION, 7, 0.25F, 0.75F),
          motion(320, 600, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID),
          finger(SDL_FINGERUP, 7, 0.25F, 0.75F),
          button(SDL_MOUSEBUTTONUP, 320, 600, SDL_TOUCH_MOUSEID),
      },
      kWindow2x);
  ASSERT_EQ(got.size(), 3U);
  expect_pointer(got[0], WindowPointer::Press, 7, 319.5, 199.5);
  expect_pointer(got[1], WindowPointer::Move, 7, 159.5, 299.5);
  expect_pointer(got[2], WindowPointer::Release, 7, 159.5, 299.5);
}

TEST_F(PointerEvents, OnlyTheMousesMainButtonCounts) {
  const auto got = through_queue(
      {
          motion(10, 10, 0),                                           // no button held
          button(SDL_MOUSEBUTTONDOWN, 100, 100, 0, SDL_BUTTON_RIGHT),  // another button
          motion(20, 20, SDL_BUTTON_RMASK), button(SDL_MOUSEBUTTONUP, 100, 100, 0, SDL_BUTTON_RIGHT),
          button(SDL_MOUSEBUTTONDOWN, 641, 399), motion(643, 401, SDL_BUTTON_LMASK),
          button(SDL_MOUSEBUTTONUP, 643, 401),
          finger(SDL_FINGERDOWN, 0, 0.5F, 0.5F, SDL_MOUSE_TOUCHID),  // a touch made of the mouse
      },
      kWindow2x);
  // The motions without the main button say only that it is up.
  ASSERT_EQ(got.size(), 5U);
  EXPECT_EQ(got[0].kind, WindowPointer::Lost);
  EXPECT_EQ(got[1].kind, WindowPointer::Lost);
  expect_pointer(got[2], WindowPointer::Press, kMousePointer, 320.25, 199.25);
  expect_pointer(got[3], WindowPointer::Move, kMousePointer, 321.25, 200.25);
  expect_pointer(got[4], WindowPointer::Release, kMousePointer, 321.25, 200.25);
}

// A press on the black bands is none, by the mouse or a finger, on each side
// and just beyond each edge of the picture; the edges' own pixels are on it.
// What a press on the picture goes on to do off it still counts.
TEST_F(PointerEvents, PressesOnTheBandsAroundThePictureAreNone) {
  const auto got = through_queue(
      {
          button(SDL_MOUSEBUTTONDOWN, 100, 500), button(SDL_MOUSEBUTTONDOWN, 1700, 500),
          button(SDL_MOUSEBUTTONDOWN, 900, 60), button(SDL_MOUSEBUTTONDOWN, 900, 1000),
          button(SDL_MOUSEBUTTONDOWN, 319, 500), button(SDL_MOUSEBUTTONDOWN, 1600, 500),
          button(SDL_MOUSEBUTTONDOWN, 900, 139), button(SDL_MOUSEBUTTONDOWN, 900, 940),
          finger(SDL_FINGERDOWN, 4, 0.05F, 0.5F), finger(SDL_FINGERDOWN, 5, 0.5F, 0.98F),
          button(SDL_MOUSEBUTTONDOWN, 1599, 939),          // the last picture pixel
          motion(1800, 1000, SDL_BUTTON_LMASK),            // dragged onto the band
          button(SDL_MOUSEBUTTONUP, 1800, 1000),           // and let go there
          finger(SDL_FINGERDOWN, 6, 320.5F / 1920, 0.5F),  // the first picture column
      },
      kFullscreen);
  ASSERT_EQ(got.size(), 4U);
  expect_pointer(got[0], WindowPointer::Press, kMousePointer, 639.25, 399.25);
  expect_pointer(got[1], WindowPointer::Move, kMousePointer, 739.75, 429.75);
  expect_pointer(got[2], WindowPointer::Release, kMousePointer, 739.75, 429.75);
  EXPECT_EQ(got[3].kind, WindowPointer::Press);
  EXPECT_EQ(got[3].pointer, 6);
}

// The window losing sight of the pointer loses every pointer; the mouse moving
// with its main button up loses the mouse alone.
TEST_F(PointerEvents, TheWindowLosingThePointerEndsItsDrag) {
  std::vector<SDL_Event> events;
  for (const Uint8 what :
       {SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED,
        SDL_WINDOWEVENT_ENTER, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED}) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = what;
    events.push_back(event);
  }
  events.push_back(motion(700, 500, 0));
  events.push_back(motion(700, 500, 0, SDL_TOUCH_MOUSEID));  // a finger's copy: the finger says itself
  const auto got = through_queue(events, kWindow2x);
  ASSERT_EQ(got.size(), 5U);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(got[k].kind, WindowPointer::Lost);
    EXPECT_EQ(got[k].pointer, kEveryPointer);
  }
  EXPECT_EQ(got[4].kind, WindowPointer::Lost);
  EXPECT_EQ(got[4].pointer, kMousePointer);
}

TEST_F(PointerEvents, FullscreenPlacesGoThroughTheLetterbox) {
  const auto got = through_queue(
      {
          finger(SDL_FINGERDOWN, 1, 0.5F, 0.5F),
          finger(SDL_FINGERMOTION, 1, 0.0F, 0.0F),  // on the black band: off the picture
          button(SDL_MOUSEBUTTONDOWN, 320, 140),
      },
      kFullscreen);
  ASSERT_EQ(got.size(), 3U);
  expect_pointer(got[0], WindowPointer::Press, 1, 319.5, 199.5);
  expect_pointer(got[1], WindowPointer::Move, 1, -160.5, -70.5);
  expect_pointer(got[2], WindowPointer::Press, kMousePointer, -0.25, -0.25);

  const auto dense = through_queue({button(SDL_MOUSEBUTTONDOWN, 480, 270)}, kFullscreenHighDensity);
  ASSERT_EQ(dense.size(), 1U);
  expect_pointer(dense[0], WindowPointer::Press, kMousePointer, 320, 200);
}

}  // namespace
}  // namespace kiseki
