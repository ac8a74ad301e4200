#pragma once
// The drafting settings dialog: crosshair and pickbox sizes, polar tracking,
// temporary track points and the plane selection tool. It edits a copy of those
// nine settings and applies it on OK, which fires the settings' change callback;
// Cancel and the close box change nothing. Ends with 1 after OK, 0 otherwise.
#include "app/VexlorDialog.h"
#include "interaction/DraftingSettings.h"

class ColorButton;
class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

class DraftingDlg : public VexlorDialog {
public:
    static constexpr int LayoutWidth = 292;
    static constexpr int LayoutHeight = 284;

    explicit DraftingDlg(DraftingSettings& settings, QWidget* parent = nullptr);

    void accept() override;

private:
    // The nine values this dialog edits.
    struct Values {
        int crossSize = 0;
        int pickboxSize = 0;
        bool polarMode = false;
        int polarQuadrants = 4;
        bool temporaryTrack = false;
        uint32_t temporaryTrackTime = 0;
        bool planeSelector = false;
        Color planeSelectorColor = Color(-1, -1, -1);
        double planeSelectorTransparency = 0;
    };
    void load();

    DraftingSettings& settings_;
    Values copy_;
    QSpinBox* crossEdit_ = nullptr;
    QSpinBox* pickboxEdit_ = nullptr;
    QCheckBox* polarOption_ = nullptr;
    QButtonGroup* polarSwitch_ = nullptr;
    QCheckBox* otrackOption_ = nullptr;
    QSpinBox* otrackEdit_ = nullptr;
    QCheckBox* planeOption_ = nullptr;
    ColorButton* planeColor_ = nullptr;
    QDoubleSpinBox* planeEdit_ = nullptr;
};
