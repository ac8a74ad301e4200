// The tests' own configuration folder: what is written there, Qt's settings too,
// stays there and goes with it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSettings>

#include "MainWindowFixture.h"

namespace {

void WriteQtSetting(const char* key)
{
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).setValue(QLatin1String(key), 1);
}

TEST(ConfigHome, QtsOwnSettingsStayInTheScopeAndGoWithIt)
{
    QString first;
    {
        ScopedConfigHome home;
        ASSERT_TRUE(home.IsValid());
        first = home.Path();
        WriteQtSetting("FileDialog/first");
    }
    ScopedConfigHome second;
    ASSERT_TRUE(second.IsValid());
    WriteQtSetting("FileDialog/second");
    EXPECT_TRUE(QFileInfo::exists(second.Path() + "/config/QtProject.conf"));
    EXPECT_FALSE(QFileInfo::exists(first)) << "written again after its scope";
    EXPECT_FALSE(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).contains("FileDialog/first"));
}

}  // namespace
