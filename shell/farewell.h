#pragma once

namespace duvo {

// The normal end: the version, the logo and the maker on the text screen,
// then a key and exit status 0.
[[noreturn]] void FarewellScreen();

}  // namespace duvo
