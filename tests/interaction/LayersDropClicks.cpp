#include "interaction/LayersDropClicks.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMouseEvent>

#include "common/TestUtil.h"
#include "interaction/LayersDrop.h"

void ClickLayerRow(LayersDrop& drop, int row, int x)
{
    QAbstractItemView* list = drop.view();
    const QRect r = list->visualRect(list->model()->index(row, 0));
    const QPoint global(drop.mapToGlobal(QPoint(0, 0)).x() + x, list->viewport()->mapToGlobal(r.center()).y());
    const QPoint local = list->viewport()->mapFromGlobal(global);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &e);
    }
    PumpEvents(30);
}
