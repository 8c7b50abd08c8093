// How the services change the screen (screen.cpp): the screen to change,
// the mark that it changed, and the rows that text may use.
#pragma once

#include "platform/internal/screen.h"

namespace duvo {

Screen& MutableScreen();  // callers that change it call ScreenChanged()
void ScreenChanged();     // bumps the generation
int TextWindowRows();     // rows of the scrolling window: all rows but the soft-key row
bool SoftKeyLineShown();

}  // namespace duvo
