#include "interaction/LayersDropClicks.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "interaction/LayersDrop.h"

void ClickLayerRow(LayersDrop& drop, int row, int x)
{
    QAbstractItemView* list = drop.view();
    // The list lays its rows out once it is shown, in a turn of its own.
    const QModelIndex index = list->model()->index(row, 0);
    if (!PumpUntil([&] { return list->isVisible() && list->visualRect(index).isValid(); })) {
        ADD_FAILURE() << "the layer list does not show row " << row;
        return;
    }
    const QRect r = list->visualRect(index);
    const QPoint global(drop.mapToGlobal(QPoint(0, 0)).x() + x, list->viewport()->mapToGlobal(r.center()).y());
    const QPoint local = list->viewport()->mapFromGlobal(global);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &e);
    }
    HandlePostedEvents();
}

bool ChooseLayer(LayersDrop& drop, const QString& name)
{
    QTest::mouseClick(&drop, Qt::LeftButton, Qt::NoModifier, drop.rect().center());
    if (!PumpUntil([&] { return drop.view()->isVisible(); }))
        return false;
    PumpEvents(QApplication::doubleClickInterval() + 50);  // a release sooner after opening is ignored
    ClickLayerRow(drop, drop.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive), 120);
    return true;
}
