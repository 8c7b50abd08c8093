#include "shell/listings.h"

#include "platform/console.h"

namespace duvo {

void MemoryFigures() {
  SetColors(15, 0);
  MoveCursor(8, 2);
  WriteText("There are : ", End::None);
  WriteNumber(FreeMemory(-1));
  WriteText(" Bytes Free");
  MoveCursor(11, 2);
  WriteText("There are : ", End::None);
  // The heap figure, whatever the label says.
  WriteNumber(FreeMemory(1));
  WriteText(" Bytes Free of XMS Memory");
  WaitSeconds(0);
  SetColors(0, 0);
}

void DirectoryListing() {
  SetColors(15, 0);
  MoveCursor(9, 2);
  WriteText("This are directory listing in Duvo DIR");
  MoveCursor(10, 2);
  ListDirectory("*.*");
  WaitSeconds(0);
  SetColors(0, 0);
}

void RomListing() {
  SetColors(15, 0);
  MoveCursor(8, 2);
  WriteText("This are the .ROM files in this dir...");
  MoveCursor(9, 2);
  ListDirectory("*.ROM");
  WaitSeconds(0);
  SetColors(0, 0);
}

}  // namespace duvo
