/*
 * Drives a WindowInput with hand-made SDL events, no window opened, and reads the outcome from an
 * engine Input. Pointer tests keep one order: begin the input's frame, handle the events, then
 * feed the gathered pointer on in game pixels. Keys reach the input while the event is handled,
 * without a feed, and focus and quitting are read from the WindowInput itself.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/window/WindowInput.h"
#include "platform/core/Input.h"

namespace {

// A 540 x 960 window showing the whole 1080 x 1920 game screen.
class WindowPointer : public ::testing::Test {
 protected:
  // SDL keeps motion and button coordinates in different members of one union, so the type decides
  // which to fill. Anything but motion is filled in as a left button event.
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    window.Handle(e, kPoints, input);
  }
  void NextFrame() { input.BeginFrame(); }
  void Feed() { window.Feed(input, {0, 0, 540, 960}, kPoints, kPoints, {1080.0f, 1920.0f}); }

  static constexpr engine::Vec2 kPoints{540.0f, 960.0f};
  zurlings::WindowInput window;
  engine::Input input;
};

TEST_F(WindowPointer, LeftButtonIsThePointerInGamePixelsFromTheBottomLeft) {
  NextFrame();
  // Game pixels are twice as fine and count from the bottom: x = 135 * 2 = 270, y = (960 - 240) *
  // 2 = 1440.
  Mouse(SDL_MOUSEBUTTONDOWN, 135, 240);
  Feed();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(input.PointerPosition(), engine::Vec2(270.0f, 1440.0f));

  NextFrame();
  Mouse(SDL_MOUSEMOTION, 405, 720);  // a drag
  Feed();
  // The press shows only in its own frame, while the hold lasts until the release.
  EXPECT_FALSE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(input.PointerPosition(), engine::Vec2(810.0f, 480.0f));

  NextFrame();
  Mouse(SDL_MOUSEBUTTONUP, 405, 720);
  Feed();
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.PointerHeld());
}

TEST_F(WindowPointer, AClickWithinOneFrameIsAPressThenARelease) {
  NextFrame();
  Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
  Mouse(SDL_MOUSEBUTTONUP, 270, 480);
  Feed();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_FALSE(input.PointerUp());
  // No new event arrives in this frame: the release was kept back from the last one, and this feed
  // delivers it.
  NextFrame();
  Feed();
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.PointerHeld());
}

TEST_F(WindowPointer, DevelopmentKeysReachTheEngine) {
  NextFrame();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_B;
  window.Handle(e, kPoints, input);
  EXPECT_TRUE(input.KeyDown(engine::Key::B));
  // The new frame clears the first press, so a KeyDown seen after it could come only from the
  // repeat.
  e.key.repeat = 1;  // held keys repeat; the engine sees one press
  NextFrame();
  window.Handle(e, kPoints, input);
  EXPECT_FALSE(input.KeyDown(engine::Key::B));
  EXPECT_TRUE(input.KeyHeld(engine::Key::B));
}

TEST_F(WindowPointer, FocusComesAndGoesAndEscapeOrClosingQuits) {
  // The window and key members share storage in SDL_Event, so the scancode is written only for key
  // events, and those pass 0 as windowEvent.
  const auto send = [this](Uint32 type, Uint8 windowEvent = 0, SDL_Scancode key = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    if (type == SDL_KEYDOWN) e.key.keysym.scancode = key;
    window.Handle(e, kPoints, input);
  };
  EXPECT_TRUE(window.Focused()) << "a window starts with the focus";
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(window.Focused());
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(window.Focused());
  EXPECT_FALSE(window.QuitAsked());
  send(SDL_KEYDOWN, 0, SDL_SCANCODE_Q);
  EXPECT_FALSE(window.QuitAsked()) << "Q is a development key";
  send(SDL_KEYDOWN, 0, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(window.QuitAsked());

  // A fresh object, because Escape has already set the first one's quit flag and would hide
  // whether closing sets it too.
  zurlings::WindowInput closed;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  closed.Handle(quit, kPoints, input);
  EXPECT_TRUE(closed.QuitAsked());
}

}  // namespace
