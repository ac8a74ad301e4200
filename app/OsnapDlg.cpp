/*
 * Builds one check box per snap bit from the kModes table, loads them and the aperture from the
 * settings, and on OK rebuilds the mode from the boxes. The aperture is held in aperture_, which
 * only the spin box's edits update, and accept writes that value.
 */
#include "app/OsnapDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/DialogButtons.h"
#include "support/Translate.h"

namespace {

// name becomes the box's object name; caption is translated for its label.
struct Mode {
    const char* name;
    const char* caption;
};

// Bit i of the snap mode, in bit order; the first five stand in the left column.
const Mode kModes[OsnapDlg::ModeCount] = {
    {"SnapEndOption", "Endpoint"},
    {"SnapMidOption", "Midpoint"},
    {"SnapCenterOption", "Center"},
    {"SnapNodeOption", "Node"},
    {"SnapNearestOption", "Nearest point"},
    {"SnapIntersectionOption", "Intersection"},
    {"SnapFaceIntersectionOption", "Intersection with face"},
    {"SnapTangentOption", "Tangent"},
    {"SnapInsertionOption", "Insertion"},
    {"SnapQuadrantOption", "Quadrant"},
    {"SnapPerpendicularOption", "Perpendicular"},
};
// Bits 0 to 4 fill rows 0 to 4 of column 0, and the rest start again at row 0 of column 1. Bit 7,
// Tangent, lands at row 2, column 1.
constexpr int kLeftColumn = 5;

}  // namespace

OsnapDlg::OsnapDlg(DraftingSettings& settings, QWidget* parent) : VexlorDialog(parent), settings_(settings)
{
    cancelResult = 0;
    setObjectName(QStringLiteral("OsnapDlg"));
    setWindowTitle(tr_("Object snap settings"));

    auto* modes = new QGridLayout;
    for (int bit = 0; bit < ModeCount; ++bit) {
        auto* box = new QCheckBox(tr_(kModes[bit].caption), this);
        box->setObjectName(QLatin1String(kModes[bit].name));
        // options_ is indexed by bit; the loading loop, SnapBits and accept all rely on that
        // order.
        options_[size_t(bit)] = box;
        const bool left = bit < kLeftColumn;
        modes->addWidget(box, left ? bit : bit - kLeftColumn, left ? 0 : 1);
    }

    QPushButton* setBtn = NamedButton(tr_("Set all"), "setBtn", this);
    QPushButton* clearBtn = NamedButton(tr_("Clear all"), "clearBtn", this);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(setBtn);
    top->addWidget(clearBtn);

    apertureEdit_ = new QSpinBox(this);
    apertureEdit_->setObjectName(QStringLiteral("apertureEdit"));
    apertureEdit_->setRange(2, 60);
    auto* aperture = new QHBoxLayout;
    aperture->addWidget(new QLabel(tr_("Snap aperture size"), this));
    aperture->addWidget(apertureEdit_);
    aperture->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(modes);
    layout->addLayout(aperture);
    layout->addStretch(1);
    layout->addLayout(OkCancelRow(this));
    resize(LayoutWidth, LayoutHeight);

    connect(setBtn, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(clearBtn, &QPushButton::clicked, this, [this] { tickAll(false); });
    // The size only changes when edited here: a stored size outside the editor's
    // range is kept unless the user picks another.
    connect(apertureEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { aperture_ = v; });

    const int bits = settings_.SnapMode;
    aperture_ = settings_.ApertureSize;
    // The blocker stops setValue from firing valueChanged, even when setValue clamps. A stored 80
    // shows as 60, but aperture_ keeps 80.
    const QSignalBlocker blocker(apertureEdit_);
    for (int bit = 0; bit < ModeCount; ++bit)
        options_[size_t(bit)]->setChecked((bits >> bit) & 1);
    apertureEdit_->setValue(aperture_);
}

int OsnapDlg::SnapBits() const
{
    int bits = 0;
    // With Endpoint, Center and Tangent ticked, the result is 1 + 4 + 128 = 133.
    for (int bit = 0; bit < ModeCount; ++bit)
        if (options_[size_t(bit)]->isChecked())
            bits |= 1 << bit;
    return bits;
}

void OsnapDlg::tickAll(bool on)
{
    // Only the boxes change; the settings are written when OK is pressed.
    for (QCheckBox* box : options_)
        box->setChecked(on);
}

void OsnapDlg::accept()
{
    const int bits = SnapBits();  // bits above the eleven modes are dropped
    settings_.SnapMode = bits;
    settings_.ApertureSize = aperture_;
    // The change callback is optional and is called only when it has been set.
    if (settings_.WhenChange)
        settings_.WhenChange();
    // OK with no mode ticked ends with 0, the same result Cancel gives.
    done(bits);
}
