/*
 * Builds the drafting settings form and keeps it in step with copy_, a private copy of the nine
 * settings. The constructor wires each control to write its own field of copy_. It then fills
 * copy_ from the settings and calls load, which shows the copy with signals blocked. accept writes
 * the whole copy back at once. Nothing reaches the settings before accept, so Cancel has nothing
 * to undo.
 */
#include "app/DraftingDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/ColorButton.h"
#include "app/DialogButtons.h"
#include "app/SpinBoxes.h"
#include "support/Translate.h"

namespace {

// An integer spin box with an object name and an inclusive range. A value outside the range is
// clamped when it is set.
QSpinBox* intSpin(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(minimum, maximum);
    return spin;
}

// Every option check box is labelled "Enabled"; the title of its group box says what it enables.
QCheckBox* option(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(tr_("Enabled"), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

}  // namespace

DraftingDlg::DraftingDlg(DraftingSettings& settings, QWidget* parent) : VexlorDialog(parent), settings_(settings)
{
    // Makes Cancel and the close box end with 0, the value DraftingDialog reports for a cancel.
    cancelResult = 0;
    setObjectName(QStringLiteral("DraftingDlg"));
    setWindowTitle(tr_("Object snap settings"));

    crossEdit_ = intSpin(this, "crossEdit", 2, 60);
    pickboxEdit_ = intSpin(this, "pickboxEdit", 2, 60);
    auto* sizes = new QFormLayout;
    sizes->addRow(tr_("Crosshair size :"), crossEdit_);
    sizes->addRow(tr_("Pickbox size :"), pickboxEdit_);

    auto* polar = new QGroupBox(tr_("Polar mode"), this);
    polarOption_ = option(polar, "polarOption");
    auto* quadrants = new QRadioButton(tr_("4 quadrants"), polar);
    auto* octants = new QRadioButton(tr_("8 octants"), polar);
    quadrants->setObjectName(QStringLiteral("polarSwitch0"));
    octants->setObjectName(QStringLiteral("polarSwitch1"));
    polarSwitch_ = new QButtonGroup(this);
    polarSwitch_->setObjectName(QStringLiteral("polarSwitch"));
    // Button ids 0 and 1 stand for 4 and 8 quadrants. The idClicked handler and load translate
    // between ids and counts.
    polarSwitch_->addButton(quadrants, 0);
    polarSwitch_->addButton(octants, 1);
    auto* polarLayout = new QHBoxLayout(polar);
    polarLayout->addWidget(polarOption_);
    auto* switchLayout = new QVBoxLayout;
    switchLayout->addWidget(quadrants);
    switchLayout->addWidget(octants);
    polarLayout->addLayout(switchLayout);

    auto* track = new QGroupBox(tr_("Temporary track points"), this);
    otrackOption_ = option(track, "otrackOption");
    otrackEdit_ = intSpin(track, "otrackEdit", 200, 1000);
    auto* trackLayout = new QFormLayout(track);
    trackLayout->addRow(otrackOption_);
    trackLayout->addRow(tr_("Activation delay"), otrackEdit_);

    auto* plane = new QGroupBox(tr_("Plane selection tool"), this);
    planeOption_ = option(plane, "planeOption");
    planeColor_ = new ColorButton(plane);
    planeColor_->setObjectName(QStringLiteral("planeColor"));
    planeEdit_ = new PreciseSpinBox(0.0, 1.0, plane);
    planeEdit_->setObjectName(QStringLiteral("planeEdit"));
    auto* planeLayout = new QFormLayout(plane);
    planeLayout->addRow(planeOption_);
    planeLayout->addRow(tr_("Color :"), planeColor_);
    planeLayout->addRow(tr_("Transparency :"), planeEdit_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sizes);
    layout->addWidget(polar);
    layout->addWidget(track);
    layout->addWidget(plane);
    layout->addStretch(1);
    layout->addLayout(OkCancelRow(this));
    resize(LayoutWidth, LayoutHeight);

    // Each control stores its own value into the copy: a value it could not show
    // (out of its range in a hand-edited file) stays as it was unless changed here.
    connect(crossEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { copy_.crossSize = v; });
    connect(pickboxEdit_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { copy_.pickboxSize = v; });
    connect(polarOption_, &QCheckBox::toggled, this, [this](bool on) { copy_.polarMode = on; });
    // Only a click reports here, not setChecked from load. Id 1 stores 8 and id 0 stores 4, so a
    // stored 6 shows as 4 quadrants and stays 6 until a button is clicked.
    connect(polarSwitch_, &QButtonGroup::idClicked, this, [this](int id) { copy_.polarQuadrants = id == 1 ? 8 : 4; });
    connect(otrackOption_, &QCheckBox::toggled, this, [this](bool on) { copy_.temporaryTrack = on; });
    connect(otrackEdit_, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { copy_.temporaryTrackTime = uint32_t(v); });
    connect(planeOption_, &QCheckBox::toggled, this, [this](bool on) { copy_.planeSelector = on; });
    // ColorButton reports through a callback, not a signal, so the handler reads the colour back
    // from the button.
    planeColor_->WhenChange = [this] { copy_.planeSelectorColor = planeColor_->GetColor(); };
    connect(planeEdit_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this](double v) { copy_.planeSelectorTransparency = v; });

    // Filled after the connections exist. load blocks their signals, so showing the copy cannot
    // write into it.
    copy_.crossSize = settings_.CrossSize;
    copy_.pickboxSize = settings_.PickboxSize;
    copy_.polarMode = settings_.PolarMode;
    copy_.polarQuadrants = settings_.PolarQuadrants;
    copy_.temporaryTrack = settings_.TemporaryTrack;
    copy_.temporaryTrackTime = settings_.TemporaryTrackTime;
    copy_.planeSelector = settings_.PlaneSelector;
    copy_.planeSelectorColor = settings_.PlaneSelectorColor;
    copy_.planeSelectorTransparency = settings_.PlaneSelectorTransparency;
    load();
}

void DraftingDlg::load()
{
    // Loading is not editing: a spin clamping a stored value must not store it.
    const QSignalBlocker b1(crossEdit_), b2(pickboxEdit_), b3(polarOption_), b4(polarSwitch_), b5(otrackOption_),
        b6(otrackEdit_), b7(planeOption_), b8(planeEdit_);
    crossEdit_->setValue(copy_.crossSize);
    pickboxEdit_->setValue(copy_.pickboxSize);
    polarOption_->setChecked(copy_.polarMode);
    // 8 selects octants; any other stored count selects quadrants and leaves copy_ unchanged.
    polarSwitch_->button(copy_.polarQuadrants == 8 ? 1 : 0)->setChecked(true);
    otrackOption_->setChecked(copy_.temporaryTrack);
    // Capped before the conversion to int. A stored 5000 shows as 1000 while copy_ keeps 5000, and
    // a value above the int range cannot turn negative.
    otrackEdit_->setValue(int(std::min<uint32_t>(copy_.temporaryTrackTime, 1000u)));
    planeOption_->setChecked(copy_.planeSelector);
    planeColor_->SetColor(copy_.planeSelectorColor);
    planeEdit_->setValue(copy_.planeSelectorTransparency);
}

void DraftingDlg::accept()
{
    // All nine values are written before the callback runs, so a listener sees the complete new
    // settings rather than a mix of old and new.
    settings_.CrossSize = copy_.crossSize;
    settings_.PickboxSize = copy_.pickboxSize;
    settings_.PolarMode = copy_.polarMode;
    settings_.PolarQuadrants = copy_.polarQuadrants;
    settings_.TemporaryTrack = copy_.temporaryTrack;
    settings_.TemporaryTrackTime = copy_.temporaryTrackTime;
    settings_.PlaneSelector = copy_.planeSelector;
    settings_.PlaneSelectorColor = copy_.planeSelectorColor;
    settings_.PlaneSelectorTransparency = copy_.planeSelectorTransparency;
    if (settings_.WhenChange)
        settings_.WhenChange();
    // done(1) closes the modal loop, and RunDialog returns this 1.
    done(1);
}
