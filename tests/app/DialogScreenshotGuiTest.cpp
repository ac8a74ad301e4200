// Every dialog as a user first sees it, on a drawing holding the default library:
// no caption cut off, no two controls on top of each other. DRAVON_SCREENSHOT
// names a PNG file; each dialog is kept beside it as <file>-<dialog>.png.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <QAbstractButton>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "app/DefaultMaterials.h"
#include "app/DraftingDlg.h"
#include "app/LayerDlg.h"
#include "app/MaterialDlg.h"
#include "app/OsnapDlg.h"
#include "app/ShapeInfoDlg.h"
#include "app/TextureDlg.h"
#include "common/PaintWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "database/ShapeOps.h"
#include "database/VexlorTransaction.h"

namespace {

// Captions that do not fit their control, and sibling controls that overlap.
QStringList LayoutFaults(const QWidget& dialog)
{
    QStringList faults;
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        // Widgets hidden within the dialog are skipped, as are children and grandchildren of item
        // views, such as viewports and cell editors.
        if (!w->isVisibleTo(&dialog) || qobject_cast<const QAbstractItemView*>(w->parentWidget()) ||
            (w->parentWidget() && qobject_cast<const QAbstractItemView*>(w->parentWidget()->parentWidget())))
            continue;
        const bool captioned = qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w);
        const auto* label = qobject_cast<const QLabel*>(w);
        // Labels that show a pixmap are exempt from the width check. A button 60 wide whose hint
        // is 75 yields a fault such as "okButton "OK" is 60 wide, needs 75".
        if (captioned && !(label && !label->pixmap().isNull()) && w->width() < w->minimumSizeHint().width())
            faults << QStringLiteral("%1 \"%2\" is %3 wide, needs %4")
                          .arg(w->objectName(), label ? label->text() : qobject_cast<const QAbstractButton*>(w)->text())
                          .arg(w->width())
                          .arg(w->minimumSizeHint().width());
        // The height check covers every captioned widget, including labels that show a pixmap.
        if (w->height() < w->minimumSizeHint().height() && captioned)
            faults << QStringLiteral("%1 is %2 high, needs %3")
                          .arg(w->objectName())
                          .arg(w->height())
                          .arg(w->minimumSizeHint().height());
    }
    // The overlap pass looks at every widget, plus the dialog itself, as a parent of siblings.
    QList<QWidget*> parents = dialog.findChildren<QWidget*>();
    parents << const_cast<QWidget*>(&dialog);
    for (const QWidget* parent : parents) {
        // Item views, spin boxes and widgets inside item views are left out, since their own
        // internal children lie on top of one another.
        if (qobject_cast<const QAbstractItemView*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent) ||
            qobject_cast<const QAbstractItemView*>(parent->parentWidget()))
            continue;
        // Geometries are in the parent's coordinates, so only direct children of one parent are
        // compared.
        const QList<QWidget*> children = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Starting j at i + 1 tests each unordered pair once.
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j) {
                const QWidget* a = children[i];
                const QWidget* b = children[j];
                // Separate windows are skipped, because their geometry is not in the parent's
                // coordinates.
                if (a->isVisibleTo(&dialog) && b->isVisibleTo(&dialog) && !a->isWindow() && !b->isWindow() &&
                    a->geometry().intersects(b->geometry()))
                    faults << QStringLiteral("%1 overlaps %2").arg(a->objectName(), b->objectName());
            }
    }
    return faults;
}

class DialogScreenshots : public testing::Test {
protected:
    void SetUp() override
    {
        // Adds the default material library to db, and points the dialogs' table target at db.
        AddDefaultMaterials(db);
        target.database = &db;
    }

    void Check(QDialog& dialog, const QString& name)
    {
        dialog.show();
        // Layout is checked only after the window is exposed, posted layout events are handled and
        // a paint has happened, so geometries are final.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, WindowWaitMs()));
        ASSERT_TRUE(HandlePostedEvents());  // the layout's requests
        ASSERT_TRUE(WaitForPaint(dialog));
        const QString keep = qEnvironmentVariable("DRAVON_SCREENSHOT");
        if (!keep.isEmpty())
            dialog.grab().save(QString(keep).replace(".png", "-" + name + ".png"));
        const QStringList faults = LayoutFaults(dialog);
        // EXPECT rather than ASSERT, so reject below still closes the dialog when faults are
        // found.
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join('\n').toStdString();
        dialog.reject();
    }

    VexlorDatabase db;
    TableTarget target;
    DraftingSettings settings;
};

}  // namespace

TEST_F(DialogScreenshots, Layers)
{
    LayerDlg d(target, QString());
    Check(d, "layers");
}

TEST_F(DialogScreenshots, Materials)
{
    MaterialDlg d(target, "Wood-Cherry");
    Check(d, "materials");
}

TEST_F(DialogScreenshots, Textures)
{
    TextureDlg d(target, "Wood-Cherry");
    Check(d, "textures");
}

TEST_F(DialogScreenshots, DraftingSettings)
{
    DraftingDlg d(settings);
    Check(d, "drafting");
}

TEST_F(DialogScreenshots, ObjectSnap)
{
    OsnapDlg d(settings);
    Check(d, "osnap");
}

TEST_F(DialogScreenshots, ShapeInformation)
{
    ShapeInfoDlg d(ShapeInfoText(BRepPrimAPI_MakeBox(10., 20., 30.).Shape()));
    Check(d, "shapeinfo");
}
