// The program of the updater's chain test: an updater set up like the real
// program's, but against the test server (UPDATER_TEST_ROOT), the test authority
// and the test key, installing without asking.
#include <QCoreApplication>

#include <cstdio>

#include "HttpsTestServer.h"
#include "UpdateSigning.h"
#include "UpdaterTestKit.h"
#include "support/FileNames.h"
#include "updater/Updater.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeUpdaterUi ui;
    // The arguments as the file system's bytes, as the program passes them.
    Updater updater(EnvironmentMap::FromSystem(), ArgumentsFromBytes(argc, argv), app.applicationFilePath());
    updater.SetAppName("Vexlor")
        .SetWebRoot(qEnvironmentVariable("UPDATER_TEST_ROOT"))
        .SetDescription("Dravon CAD")
        .SetExtensions({"*.vxd"})
        .SetPublicKey(TestPublicKey())
        .SetCaCertificates(TestAuthority())
        .SetUi(&ui);
    updater.ConfirmInstall = false;
    updater.VersionsTimeoutMs = 20000;
    if (updater.Run() && updater.ReportResult())
        std::puts("running");
    return 0;
}
