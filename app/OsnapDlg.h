#pragma once
// The object snap dialog: the running object-snap modes, one check box per bit
// of the snap mode, and the snap aperture size. OK writes both into the settings,
// fires their change callback and ends with the snap bits; Cancel and the close
// box change nothing and end with 0.
#include <array>

#include "app/VexlorDialog.h"
#include "interaction/DraftingSettings.h"

class QCheckBox;
class QSpinBox;

class OsnapDlg : public VexlorDialog {
public:
    static constexpr int LayoutWidth = 284;
    static constexpr int LayoutHeight = 172;
    static constexpr int ModeCount = 11;

    explicit OsnapDlg(DraftingSettings& settings, QWidget* parent = nullptr);

    // The sum of the ticked options' bits.
    int SnapBits() const;
    void accept() override;

private:
    void tickAll(bool on);

    DraftingSettings& settings_;
    int aperture_ = 0;
    std::array<QCheckBox*, ModeCount> options_{};
    QSpinBox* apertureEdit_ = nullptr;
};
