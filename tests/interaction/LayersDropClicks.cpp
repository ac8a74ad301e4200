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
    MovePointerOverList(drop, global);
    const QPoint local = list->viewport()->mapFromGlobal(global);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &e);
    }
    HandlePostedEvents();
}

void MovePointerOverList(LayersDrop& drop, const QPoint& global)
{
    QWidget* viewport = drop.view()->viewport();
    const QPoint local = viewport->mapFromGlobal(global);
    QMouseEvent e(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
}

bool ChooseLayer(LayersDrop& drop, const QString& name)
{
    QTest::mouseClick(&drop, Qt::LeftButton, Qt::NoModifier, drop.rect().center());
    if (!PumpUntil([&] { return drop.view()->isVisible(); }))
        return false;
    // The pointer goes from the control over the list first, as a person's does: the
    // list takes a release that follows its opening click within a double click's
    // time only after a move away from that click.
    QWidget* viewport = drop.view()->viewport();
    const QPoint opened = drop.mapToGlobal(drop.rect().center());
    QPoint farthest = viewport->mapToGlobal(QPoint(0, 0));
    for (const QPoint corner : {viewport->rect().topRight(), viewport->rect().bottomLeft(), viewport->rect().bottomRight()})
        if ((viewport->mapToGlobal(corner) - opened).manhattanLength() > (farthest - opened).manhattanLength())
            farthest = viewport->mapToGlobal(corner);
    MovePointerOverList(drop, farthest);
    ClickLayerRow(drop, drop.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive), 120);
    return true;
}
