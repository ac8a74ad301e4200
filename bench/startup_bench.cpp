// Time from starting the program to its first painted main window: the program
// is run with DRAVON_EXIT_AFTER_FIRST_PAINT, writes "first paint" once the window
// was painted and closes it. Only the time to that line is measured.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString ProgramPath()
{
    // DRAVON_PROGRAM, when set and not empty, names the program to run; otherwise the path is
    // taken relative to this benchmark's folder.
    const QString set = qEnvironmentVariable("DRAVON_PROGRAM");
    if (!set.isEmpty())
        return set;
    // build/bench/bench_startup -> build/app/dravon
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../app/dravon");
}

void BM_StartToFirstPaint(benchmark::State& state)
{
    const QString program = ProgramPath();
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError("the program is not built");
        return;
    }
    // One temporary folder serves every iteration and is removed when the benchmark ends.
    QTemporaryDir home;  // the configuration, data and runtime folders of every run
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        // Each variable gets its own folder, named after it in lower case, for example
        // xdg_config_home, with owner-only permissions.
        const QString folder = QDir(home.path()).filePath(QString::fromLatin1(variable).toLower());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QLatin1String(variable), folder);
    }
    env.insert("DRAVON_EXIT_AFTER_FIRST_PAINT", "1");
    // Without a platform set, xcb is used when DISPLAY is set and offscreen otherwise.
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", env.contains("DISPLAY") ? "xcb" : "offscreen");
    state.SetLabel(env.value("QT_QPA_PLATFORM").toStdString());

    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        QByteArray out;
        // Reads standard output in waits of at most 50 ms until the marker appears or the program
        // has exited.
        while (!out.contains("first paint") && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(50);
            out += process.readAllStandardOutput();
        }
        // The time is taken before waiting for the exit, so shutting down is not measured.
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        process.waitForFinished(60000);
        if (!out.contains("first paint")) {
            // A program that exited without the marker ends the benchmark with its standard error.
            state.SkipWithError(("no first paint: " + process.readAllStandardError()).constData());
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The application object is needed for applicationDirPath in ProgramPath.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
