#pragma once
// The size a new window opens at: the 1280 x 720 reference at the screen's scale (its dots per
// inch over 96, so a 192 dpi screen opens it at 2560 x 1440 and draws at that resolution), shrunk
// to the desktop's usable area keeping 16:9.
namespace platform {

struct PixelSize {
    int w = 0, h = 0;
};

// `usableW` x `usableH` 0: no limit known.
PixelSize DefaultWindowSize(float scale, int usableW, int usableH);
// The screen's scale from its dots per inch, rounded to quarters within 1..4 (1 when the dpi is
// unknown, 0 or less); GDK_SCALE, where set to a whole number from 1 to 4, wins.
float ScaleFor(float dpi, const char* gdkScale);

}  // namespace platform
