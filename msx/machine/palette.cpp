#include "msx/machine/palette.h"

namespace duvo::msx {

// As openMSX shows the TMS9929A's colours in its raw screenshots.
const std::array<Rgb, 16> kPalette{{
    {0, 5, 0},        // transparent
    {0, 5, 0},        // black
    {60, 197, 72},    // medium green
    {115, 217, 124},  // light green
    {91, 96, 223},    // dark blue
    {130, 130, 238},  // light blue
    {189, 105, 80},   // dark red
    {98, 228, 235},   // cyan
    {221, 112, 89},   // medium red
    {254, 146, 124},  // light red
    {204, 204, 92},   // dark yellow
    {221, 216, 134},  // light yellow
    {55, 175, 64},    // dark green
    {185, 112, 181},  // magenta
    {202, 211, 201},  // grey
    {249, 255, 248},  // white
}};

}  // namespace duvo::msx
