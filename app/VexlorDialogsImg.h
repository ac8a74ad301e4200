#pragma once
// The dialogs' image list: seven small images drawn once and kept for the
// process. 1 and 2 a layer that is on and off, 3 and 4 unlocked and locked,
// 5 and 6 the current layer and any other; 0 is not used by the dialogs.
#include <QImage>

namespace VexlorDialogsImg {

constexpr int Count = 7;
constexpr int LayerOn = 1;
constexpr int LayerOff = 2;
constexpr int LayerUnlocked = 3;
constexpr int LayerLocked = 4;
constexpr int LayerCurrent = 5;
constexpr int LayerNotCurrent = 6;

// A null image for an index out of range.
const QImage& Get(int index);

}  // namespace VexlorDialogsImg
