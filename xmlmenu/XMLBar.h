#pragma once
// What the bar builders fill: a menu (bar) or a toolbar. The host writes one
// procedure against this face and uses it for both kinds of bar.
#include <functional>

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

class XMLBar {
public:
    virtual ~XMLBar() = default;
    virtual void AddEntry(const QString& text, const QImage& icon, bool enabled, std::function<void()> action) = 0;
    virtual void AddSubMenu(const QString& text, const QImage& icon, const std::function<void(XMLBar&)>& content) = 0;
    // The control is borrowed: the bar never deletes it and lets it go when cleared.
    virtual void AddCtrl(QWidget* ctrl, QSize size, bool enabled) = 0;
};

// Builds a bar's entries; the bars call it again whenever their content is renewed.
using XMLBarContent = std::function<void(XMLBar&)>;
