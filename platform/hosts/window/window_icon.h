// The program's icon on its window, for the task bar and the title.
#pragma once

#include <SDL.h>

namespace duvo {

void SetWindowIcon(SDL_Window* window);

}  // namespace duvo
