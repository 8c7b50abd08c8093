#include "shell/splash_picture.h"

#include "gifview/gif_reader.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "shell/splash_file.h"

namespace duvo {

void ShowSplashPicture() {
  const auto executable = RunningExecutable();
  const std::string file = FindSplashFile(executable);
  try {
    ShowGifFile(file);
  } catch (ProgramEnd& refusal) {
    // The viewer's message stays on the screen; standard error says where
    // the picture was looked for.
    refusal.error_text = SplashFailureLine(executable, file, refusal.error_text);
    throw;
  }
  // PollKey gives the host a moment when no key waits, so this does not spin.
  while (PollKey().empty()) {
  }
  // Through the 640x480 screen back to text, with the standard palette again.
  SetScreenMode(12);
  SetScreenMode(0);
}

}  // namespace duvo
