// What the services share among themselves; not for the program above them.
#pragma once

#include <array>
#include <string>

#include "platform/screen.h"

namespace duvo {

// Screen (screen.cpp and the text and drawing services).
Screen& MutableScreen();  // callers that change it call ScreenChanged()
void ScreenChanged();     // bumps the generation
void ResetScreen();       // power-on: mode 0, standard palette, colours 7 on 0, cursor 1,1
int TextWindowRows();     // rows of the scrolling window: all rows but the soft-key row
bool SoftKeyLineShown();

// Keyboard (keyboard.cpp).
std::array<std::string, 12>& SoftKeyTexts();  // F1..F12, each at most 15 characters
void ResetKeyboard();

// Waiting (waiting.cpp): presents the screen when it changed, then takes
// input events until the deadline (host clock), putting keys into the
// buffer. Returns when an event arrived (true) or the deadline passed.
bool WaitForEvent(double deadline_seconds);

// Speaker, clock and random numbers (speaker.cpp, random.cpp).
void ResetSpeaker();
void ResetRandom();

}  // namespace duvo
