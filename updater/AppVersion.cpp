/*
 * Parses, prints, orders and filters version numbers; ordering compares major, then minor, then
 * devel, and the header's <, > and != are built from the <= and == here.
 */
#include "updater/AppVersion.h"

#include <QStringList>

#include "support/Numbers.h"

AppVersion& AppVersion::Parse(const QString& text)
{
    // An empty text has no pieces at all (not one empty piece): it is 0.0.0.
    const QStringList pieces = text.isEmpty() ? QStringList() : text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // A piece past the end is 0 and one with no leading digit is NullPiece: "2..x" gives 2,
    // NullPiece, NullPiece, and "1.4" gives 1.4.0.
    auto piece = [&](int i) { return i < pieces.size() ? ScanInt(pieces[i]).value_or(NullPiece) : 0; };
    major = piece(0);
    minor = piece(1);
    devel = piece(2);
    return *this;
}

QString AppVersion::ToString() const
{
    QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    // So 1.4.0 prints as "1.4", which Parse reads back as the same version.
    if (devel != 0)
        text += QLatin1Char('.') + QString::number(devel);
    return text;
}

bool operator<=(const AppVersion& a, const AppVersion& b)
{
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    return a.devel <= b.devel;
}

bool operator==(const AppVersion& a, const AppVersion& b)
{
    return a.major == b.major && a.minor == b.minor && a.devel == b.devel;
}

AppVersionList::AppVersionList(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    for (const QString& line : plain.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        versions_.push_back(AppVersion(line));
}

QString AppVersionList::ToString() const
{
    QString text;
    for (const AppVersion& v : versions_)
        text += v.ToString() + QLatin1Char('\n');
    return text;
}

AppVersion AppVersionList::MaxVersion(const AppVersion& initial, const AppVersion& bound, bool allowDevel) const
{
    AppVersion best = initial;
    for (const AppVersion& v : versions_)
        if ((allowDevel || !v.IsDevelopmentBuild()) && v <= bound && v > best)
            best = v;
    return best;
}
