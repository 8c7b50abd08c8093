#pragma once

namespace duvo {

// Each writes its panel in white on black, waits for one key (which stays in
// the buffer for the next prompt) and leaves the colours at 0 on 0.
void HelpPanel();
void InfoPanel();
void AboutPanel();
void EmulationInfoPanel();

// The Start panel waits up to 20000 seconds for a key and keeps its colours:
// the MSX BASIC screen comes next and reads that key.
void StartPanel();

}  // namespace duvo
