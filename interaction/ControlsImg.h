#pragma once
// The small icons of the layer drop-down, drawn once and kept for the process.
#include <QImage>

namespace VexlorControlsImg {
const QImage& LayerOn();
const QImage& LayerOff();
const QImage& LayerUnlocked();
const QImage& LayerLocked();
}  // namespace VexlorControlsImg
