#pragma once

namespace duvo {

// The 640x350 screen every prompt stands on: the product's letters, the
// edition line, the user name and the frame of lines. Leaves the foreground
// at 11 and the cursor on the row after the user name.
void DrawHeaderFrame();

}  // namespace duvo
