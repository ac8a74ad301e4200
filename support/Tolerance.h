#pragma once
// The drawing's one length tolerance: points no more than this apart are one
// point, lengths and distances no greater are zero.
inline constexpr double kTolerance = 1e-7;
